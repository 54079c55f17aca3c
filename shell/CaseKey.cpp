/*
 * Opens the case database, asking the user for a key when the engine rejects the configured one.
 * The supplied `open` callback does the opening and throws db::DbError on failure. Only
 * SQLITE_NOTADB counts as a wrong key; any other error goes to the caller. Every key obtained from
 * the asker is wiped after its try, and wipeSecret overwrites text only when no other string
 * shares it.
 */
#include "shell/CaseKey.h"

#include "shell/database/DbError.h"

#include <QDir>
#include <algorithm>
#include <sqlite3.h>

namespace tavex {

const QString &defaultCaseKey()
{
    static const QString key = QStringLiteral("TOLK");
    return key;
}

void wipeSecret(QString &secret)
{
    // A shared or static text belongs to someone else too: only let go of it.
    if (!secret.isEmpty() && secret.isDetached())
        std::fill(secret.begin(), secret.end(), QChar(u'\0'));
    secret = QString();
}

void wipeSecret(QByteArray &secret)
{
    if (!secret.isEmpty() && secret.isDetached())
        std::fill(secret.begin(), secret.end(), '\0');
    secret = QByteArray();
}

KeyedOpen openWithKey(const QString &configured, const KeyAsker &ask,
                      const std::function<void(const QString &key)> &open)
{
    try {
        open(configured);
        // defaultKey tells the caller the file is under the widely known key.
        return {KeyedOpen::Opened, configured == defaultCaseKey()};
    } catch (const db::DbError &error) {
        // The engine tells a wrong key only by not recognising the file.
        if (!ask || error.code() != SQLITE_NOTADB)
            throw;
    }
    for (int tries = 0; tries < KeyTries; ++tries) {
        // The first prompt gets false, and each later prompt gets true because the previous key
        // failed.
        std::optional<QString> key = ask(tries > 0);
        if (!key)
            return {KeyedOpen::Cancelled};
        try {
            open(*key);
            // Compared before wiping, since wiping empties the key.
            const bool isDefault = *key == defaultCaseKey();
            wipeSecret(*key);
            return {KeyedOpen::Opened, isDefault};
        } catch (const db::DbError &error) {
            // Wiped before any rethrow, so no path keeps the key alive.
            wipeSecret(*key);
            if (error.code() != SQLITE_NOTADB)
                throw;
        }
    }
    // Reached after KeyTries keys all failed with SQLITE_NOTADB.
    return {KeyedOpen::WrongEveryTry};
}

QString wrongKeyText(const QString &caseDatabase)
{
    return QStringLiteral("La clau no és correcta.\n\n"
                          "Si la clau és la bona, el fitxer %1 pot estar malmès.\n"
                          "El programa es tancarà.")
        .arg(QDir::toNativeSeparators(caseDatabase));
}

} // namespace tavex
