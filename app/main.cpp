#include "app/Aplicacio.h"
#include "app/CommandLine.h"
#include "app/Principal.h"
#include "app/ProgramIcon.h"
#include "app/StartCheck.h"
#include "app/Translation.h"
#include "app/Version.h"
#include "base/keys/DesktopKeyStore.h"
#include "base/keys/ProcessHardening.h"
#include "base/text/CNumbers.h"
#include "base/text/ConsoleText.h"

#include <QApplication>
#include <cstdio>
#include <optional>

int main(int argc, char **argv)
{
    // Holds the case database key: no core file, no other process reading its memory.
    tavex::hardenProcess();
    tavex::useStartingConsole();
    // Answered before any window system is needed: no display may be there.
    const tavex::CommandLine line = tavex::readCommandLine(argc, argv);
    switch (line.action) {
    case tavex::CommandLine::Help:
        tavex::writeConsoleText(stdout, QString::fromUtf8(tavex::usageText()));
        return 0;
    case tavex::CommandLine::Version:
        tavex::writeConsoleLine(
            stdout, QStringLiteral("TAVEX Anàlisi %1").arg(QLatin1String(tavex::ProgramVersion)));
        return 0;
    case tavex::CommandLine::Wrong:
        tavex::writeConsoleText(stderr, QStringLiteral("tavex: no s'entén «%1».\nFeu servir "
                                                       "«tavex --help» per veure les opcions.\n")
                                            .arg(QString::fromStdString(line.wrong)));
        return tavex::WrongUsageStatus;
    case tavex::CommandLine::Run:
    case tavex::CommandLine::Check: break;
    }
    const bool check = line.action == tavex::CommandLine::Check;
    if (check && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (tavex::noDisplay(line)) {
        std::fputs("tavex: no hi ha cap pantalla on obrir la finestra (DISPLAY i "
                   "WAYLAND_DISPLAY són buides).\n",
                   stderr);
        return 1;
    }

    QApplication app(argc, argv);

    tavex::useCNumbersEverywhere(); // files hold the same bytes under any locale
    // No display name: on X11 Qt would append it to every window title,
    // message boxes included, and their titles are exactly their own text.
    QApplication::setApplicationName(QStringLiteral("TAVEX Anàlisi"));
    QApplication::setApplicationVersion(QString::fromLatin1(tavex::ProgramVersion));
    QGuiApplication::setDesktopFileName(QStringLiteral("cat.tavex.Analisi"));
    QApplication::setWindowIcon(tavex::programIcon());
    // Qt's own texts (standard dialogs, edit menus) in Catalan too.
    tavex::installCatalanTranslation(app);

    std::optional<tavex::StartCheck> checkRun;
    if (check)
        checkRun.emplace();

    // The settings are read here, once, and handed down. A check run has no
    // person to unlock the desktop's key store, nor to type a login to the
    // team's server: it does without.
    tavex::DesktopKeyStore desktopKeys;
    tavex::Aplicacio aplicacio(check ? nullptr : &desktopKeys, check);
    // The key dialog may be the only window before the main one: closing it
    // must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!aplicacio.start(tavex::AppPaths::fromEnvironment(), qEnvironmentVariable("TAVEX_PRINTER"),
                         tavex::configuredCaseKey()))
        return 1;
    QApplication::setQuitOnLastWindowClosed(true);
    aplicacio.window()->showMaximized();
    if (checkRun)
        checkRun->closeAtStartState(aplicacio);
    const int status = app.exec();
    return checkRun ? checkRun->exitStatus(status) : status;
}
