#include "app/Aplicacio.h"
#include "app/Principal.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // No display name: on X11 Qt would append it to every window title,
    // message boxes included, and their titles are exactly their own text.
    QApplication::setApplicationName(QStringLiteral("TAVEX Anàlisi"));

    // The settings are read here, once, and handed down.
    tavex::Aplicacio aplicacio;
    // The key dialog may be the only window before the main one: closing it
    // must not end the program.
    QApplication::setQuitOnLastWindowClosed(false);
    if (!aplicacio.start(tavex::AppPaths::fromEnvironment(), qEnvironmentVariable("TAVEX_PRINTER"),
                         tavex::caseDatabasePassword()))
        return 1;
    QApplication::setQuitOnLastWindowClosed(true);
    aplicacio.window()->showMaximized();
    return app.exec();
}
