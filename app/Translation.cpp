/*
 * Loads Qt's Catalan catalogue from Qt's own translations folder and installs it on the
 * application, returning whether both steps worked.
 */
#include "app/Translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tavex {

bool installCatalanTranslation(QCoreApplication &app)
{
    auto *translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ca"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The application is its parent; deleting it here keeps an empty translator from
        // lingering.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace tavex
