#include "app/Aplicacio.h"
#include "app/Principal.h"
#include "app/StartCheck.h"
#include "app/Translation.h"
#include "app/Version.h"
#include "shell/DesktopKeyStore.h"
#include "shell/CNumbers.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <cstring>
#include <optional>

namespace {

bool hasOption(int argc, char **argv, const char *option)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], option) == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Answered before any window system is needed.
    if (hasOption(argc, argv, "--version")) {
        std::printf("TAVEX Anàlisi %s\n", tavex::ProgramVersion);
        return 0;
    }
    const bool check = hasOption(argc, argv, "--check");
    if (check && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);

    tavex::useCNumbersEverywhere(); // files hold the same bytes under any locale
    // No display name: on X11 Qt would append it to every window title,
    // message boxes included, and their titles are exactly their own text.
    QApplication::setApplicationName(QStringLiteral("TAVEX Anàlisi"));
    QApplication::setApplicationVersion(QString::fromLatin1(tavex::ProgramVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral("cat.tavex.Analisi"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("cat.tavex.Analisi")));
    // Qt's own texts (standard dialogs, edit menus) in Catalan too.
    tavex::installCatalanTranslation(app);

    std::optional<tavex::StartCheck> checkRun;
    if (check)
        checkRun.emplace();

    // The settings are read here, once, and handed down. A check run has no
    // person to unlock the desktop's key store: it does without.
    tavex::DesktopKeyStore desktopKeys;
    tavex::Aplicacio aplicacio(check ? nullptr : &desktopKeys);
    // The key dialog may be the only window before the main one: closing it
    // must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!aplicacio.start(tavex::AppPaths::fromEnvironment(), qEnvironmentVariable("TAVEX_PRINTER"),
                         tavex::caseDatabasePassword()))
        return 1;
    QApplication::setQuitOnLastWindowClosed(true);
    aplicacio.window()->showMaximized();
    if (checkRun)
        checkRun->closeAtStartState(aplicacio);
    const int status = app.exec();
    return checkRun ? checkRun->exitStatus(status) : status;
}
