#include "base/database/DbError.h"

#include <sqlite3.h>

namespace tavex {

QString engineErrorMeaning(int code)
{
    // Extended codes carry the primary one in their low byte.
    switch (code & 0xff) {
    case SQLITE_CORRUPT: return QStringLiteral("El fitxer de dades està malmès.");
    case SQLITE_NOTADB:
        return QStringLiteral("La clau d'accés no és la correcta, o el fitxer no és una base de "
                              "dades de TAVEX Anàlisi o està malmès.");
    case SQLITE_FULL:
        return QStringLiteral("El disc és ple: allibereu-hi espai i torneu-ho a provar.");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("El fitxer o la seva carpeta només es poden llegir: no s'hi pot "
                              "escriure.");
    case SQLITE_CANTOPEN:
        return QStringLiteral("No s'ha trobat el fitxer de dades, o no es pot obrir.");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Les dades estan en ús per un altre programa: tanqueu-lo i torneu-ho "
                              "a provar.");
    case SQLITE_IOERR: return QStringLiteral("El disc no ha pogut llegir o escriure les dades.");
    default: return QString();
    }
}

QString engineErrorText(const QString &what, const db::DbError &error)
{
    const QString meaning = engineErrorMeaning(error.code());
    if (meaning.isEmpty())
        return engineErrorText(what, error.engineText());
    return engineErrorText(QStringLiteral("%1\n%2").arg(what, meaning), error.engineText());
}

} // namespace tavex
