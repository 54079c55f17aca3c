#include "base/database/ConnectionString.h"

#include <QRegularExpression>
#include <QStringList>
#include <libpq-fe.h>

namespace tavex::db {

QString withoutPassword(const QString &text)
{
    static const QRegularExpression keyword(
        QStringLiteral(R"(password\s*=\s*('(?:[^'\\]|\\.)*'?|\S*))"),
        QRegularExpression::CaseInsensitiveOption);
    // postgresql://user:secret@host
    static const QRegularExpression uri(
        QStringLiteral(R"(((?:postgres|postgresql)://[^:/@\s]*):[^@\s]*@)"),
        QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    out.replace(keyword, QStringLiteral("password=***"));
    out.replace(uri, QStringLiteral("\\1:***@"));
    return out;
}

bool ServerAddress::isLocal() const
{
    // libpq tries every host of a list: each must be this machine.
    const QStringList hosts = host.split(u',', Qt::SkipEmptyParts);
    for (const QString &one : hosts) {
        const QString h = one.trimmed();
        if (h.startsWith(u'/') || h.startsWith(u'@'))
            continue; // a Unix socket folder (or an abstract one)
        if (h.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0 || h == u"::1"
            || h.startsWith(QStringLiteral("127.")))
            continue;
        return false;
    }
    return true;
}

bool ServerAddress::requiresTls() const
{
    return sslMode == u"require" || sslMode == u"verify-ca" || sslMode == u"verify-full";
}

bool parseServerAddress(const QString &conninfo, ServerAddress *address, QString *error)
{
    char *message = nullptr;
    PQconninfoOption *options = PQconninfoParse(conninfo.toUtf8().constData(), &message);
    if (!options) {
        if (error)
            *error = withoutPassword(message ? QString::fromUtf8(message).trimmed()
                                             : QStringLiteral("sense memòria"));
        PQfreemem(message);
        return false;
    }
    ServerAddress found;
    QString hostAddress;
    for (PQconninfoOption *option = options; option->keyword; ++option) {
        if (!option->val)
            continue;
        const QString value = QString::fromUtf8(option->val);
        if (qstrcmp(option->keyword, "host") == 0)
            found.host = value;
        else if (qstrcmp(option->keyword, "hostaddr") == 0)
            hostAddress = value;
        else if (qstrcmp(option->keyword, "sslmode") == 0)
            found.sslMode = value;
    }
    PQconninfoFree(options);
    // libpq goes to the address when it has one; the name is then only for TLS.
    if (!hostAddress.isEmpty())
        found.host = hostAddress;
    if (found.host.isEmpty())
        found.host = qEnvironmentVariable("PGHOST");
    if (found.sslMode.isEmpty())
        found.sslMode = qEnvironmentVariable("PGSSLMODE");
    *address = found;
    return true;
}

} // namespace tavex::db
