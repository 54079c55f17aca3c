#include "app/Aplicacio.h"
#include "app/Principal.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("TAVEX Anàlisi"));
    QApplication::setApplicationDisplayName(QStringLiteral("TAVEX Anàlisi"));

    tavex::Aplicacio aplicacio;
    if (!aplicacio.start(tavex::AppPaths::fromEnvironment()))
        return 1;
    aplicacio.window()->showMaximized();
    return app.exec();
}
