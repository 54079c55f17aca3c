/*
 * Turns a DbError into the Catalan text a user is shown. engineErrorText asks engineErrorMeaning
 * for a sentence. That sentence comes from the server table or the file table, depending on
 * onServer(). The engine's own words are tidied by tidyServerText, and everything is handed to the
 * header's QString overload of engineErrorText, which lays out the final message.
 */
#include "base/database/DbError.h"

#include <QStringList>

namespace tavex {
namespace {

// Only the kind matters for a file. Kinds with no file sentence here, such as Other, LoginRefused,
// NoRight, Gone and NoAnswer, fall to the default and give an empty string.
QString fileErrorMeaning(db::ErrorKind kind)
{
    using db::ErrorKind;
    switch (kind) {
    case ErrorKind::Damaged: return QStringLiteral("El fitxer de dades està malmès.");
    case ErrorKind::WrongKey:
        return QStringLiteral("La clau d'accés no és la correcta, o el fitxer no és una base de "
                              "dades de TAVEX Anàlisi o està malmès.");
    case ErrorKind::Full:
        return QStringLiteral("El disc és ple: allibereu-hi espai i torneu-ho a provar.");
    case ErrorKind::ReadOnly:
        return QStringLiteral("El fitxer o la seva carpeta només es poden llegir: no s'hi pot "
                              "escriure.");
    case ErrorKind::NotFound:
        return QStringLiteral("No s'ha trobat el fitxer de dades, o no es pot obrir.");
    case ErrorKind::Busy:
        return QStringLiteral("Les dades estan en ús per un altre programa: tanqueu-lo i torneu-ho "
                              "a provar.");
    case ErrorKind::DiskFailed:
        return QStringLiteral("El disc no ha pogut llegir o escriure les dades.");
    default: return QString();
    }
}

// Takes the whole error rather than its kind, because Full is split by SQLSTATE. WrongKey,
// ReadOnly, Damaged, NotFound, DiskFailed and Other give an empty string.
QString serverErrorMeaning(const db::DbError &error)
{
    using db::ErrorKind;
    switch (error.kind()) {
    case ErrorKind::NoRight:
        return QStringLiteral("El servidor de l'equip no us dona permís per a fer-ho.");
    case ErrorKind::LoginRefused:
        return QStringLiteral("El servidor de l'equip no ha acceptat l'usuari o la contrasenya.");
    case ErrorKind::Full:
        // Only state "53100" gets the out-of-disk sentence; any other Full from the server,
        // including an empty state, gets the resources sentence.
        if (error.serverState() == "53100")
            return QStringLiteral("El servidor de l'equip s'ha quedat sense espai al disc: aviseu "
                                  "qui el manté.");
        return QStringLiteral("El servidor de l'equip no té prou recursos ara mateix: torneu-ho "
                              "a provar d'aquí a una estona, i si torna a passar aviseu qui el "
                              "manté.");
    case ErrorKind::Gone:
        return QStringLiteral("S'ha perdut la connexió amb el servidor de l'equip: comproveu la "
                              "xarxa i torneu-ho a provar.");
    case ErrorKind::NoAnswer:
        return QStringLiteral("El servidor de l'equip no respon: comproveu la xarxa, o aviseu qui "
                              "el manté, i torneu-ho a provar.");
    case ErrorKind::Busy:
        return QStringLiteral("Les dades estan en ús per un altre membre de l'equip: torneu-ho a "
                              "provar d'aquí a una estona.");
    default: return QString();
    }
}

} // namespace

QString tidyServerText(const QString &text)
{
    QStringList lines;
    // Example: "FATAL:  x\n\tmore\nDETAIL:\ty" gives "FATAL: x more" and "DETAIL: y", joined as
    // "FATAL: x more\n  DETAIL: y". A blank line is skipped before front() is read, so front()
    // never sees an empty line.
    for (const QString &line : text.split(u'\n')) {
        const QString plain = line.simplified();
        if (plain.isEmpty())
            continue;
        // libpq breaks a long sentence onto a line begun with a tab.
        if (!lines.isEmpty() && line.front().isSpace())
            lines.back() += u' ' + plain;
        else
            lines << plain;
    }
    return lines.join(QStringLiteral("\n  "));
}

QString engineErrorMeaning(const db::DbError &error)
{
    return error.onServer() ? serverErrorMeaning(error) : fileErrorMeaning(error.kind());
}

QString engineErrorText(const QString &what, const db::DbError &error)
{
    const QString meaning = engineErrorMeaning(error);
    const QString said = tidyServerText(error.engineText());
    // These calls resolve to the QString overload, not to this function, because `said` is a
    // QString. With no meaning, the output is just `what` followed by the tidied text.
    if (meaning.isEmpty())
        return engineErrorText(what, said);
    return engineErrorText(QStringLiteral("%1\n%2").arg(what, meaning), said);
}

} // namespace tavex
