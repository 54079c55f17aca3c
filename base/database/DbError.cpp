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

QString engineErrorMeaning(const db::DbError &error)
{
    if (!error.onServer())
        return engineErrorMeaning(error.code());
    const QByteArray &state = error.serverState();
    if (state == "42501")
        return QStringLiteral("El servidor de l'equip no us dona permís per a fer-ho.");
    if (state.startsWith("28"))
        return QStringLiteral("El servidor de l'equip no ha acceptat l'usuari o la contrasenya.");
    if (state == "53100")
        return QStringLiteral("El servidor de l'equip s'ha quedat sense espai al disc: aviseu "
                              "qui el manté.");
    if (state.startsWith("53"))
        return QStringLiteral("El servidor de l'equip no té prou recursos ara mateix: torneu-ho "
                              "a provar d'aquí a una estona, i si torna a passar aviseu qui el "
                              "manté.");
    switch (error.code() & 0xff) {
    // Gone mid-session (08, 57P), or gone without a word.
    case SQLITE_IOERR:
        return QStringLiteral("S'ha perdut la connexió amb el servidor de l'equip: comproveu la "
                              "xarxa i torneu-ho a provar.");
    case SQLITE_BUSY:
        return QStringLiteral("Les dades estan en ús per un altre membre de l'equip: torneu-ho a "
                              "provar d'aquí a una estona.");
    default: return QString();
    }
}

QString engineErrorText(const QString &what, const db::DbError &error)
{
    const QString meaning = engineErrorMeaning(error);
    if (meaning.isEmpty())
        return engineErrorText(what, error.engineText());
    return engineErrorText(QStringLiteral("%1\n%2").arg(what, meaning), error.engineText());
}

} // namespace tavex
