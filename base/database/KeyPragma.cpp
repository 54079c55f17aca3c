#include "base/database/KeyPragma.h"

#include "base/database/DbError.h"
#include "base/database/SqliteEngine.h"
#include "base/keys/CaseKey.h"

#include <sqlite3.h>

namespace tavex::db {

QByteArray keyPragma(const char *pragma, const QString &key)
{
    QString statement = QStringLiteral("PRAGMA %1 = '").arg(QLatin1String(pragma));
    // Room for the whole statement at once: a growing string would leave
    // parts of the key behind in the buffers it outgrew.
    statement.reserve(statement.size() + 2 * key.size() + 2);
    for (const QChar c : key) {
        statement += c;
        if (c == u'\'')
            statement += c;
    }
    statement += QStringLiteral("';");
    QByteArray text = statement.toUtf8();
    wipeSecret(statement);
    return text;
}

void rekey(sqlite3 *handle, const QString &newKey)
{
    if (newKey.isEmpty())
        throw DbError(ErrorKind::Other, QStringLiteral("La clau nova és buida."));
    QByteArray statement = keyPragma("rekey", newKey);
    char *error = nullptr;
    const int rc = sqlite3_exec(handle, statement.constData(), nullptr, nullptr, &error);
    wipeSecret(statement);
    const QString text = error ? QString::fromUtf8(error) : QString::fromUtf8(sqlite3_errstr(rc));
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        throw DbError(sqliteErrorKind(rc), text);
}

} // namespace tavex::db
