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
    if (!aplicacio.start(tavex::AppPaths::fromEnvironment(), qEnvironmentVariable("TAVEX_PRINTER")))
        return 1;
    aplicacio.window()->showMaximized();
    return app.exec();
}
