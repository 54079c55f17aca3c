#include "base/database/ConnectionString.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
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
        else if (qstrcmp(option->keyword, "user") == 0)
            found.user = value;
    }
    PQconninfoFree(options);
    // libpq goes to the address when it has one; the name is then only for TLS.
    if (!hostAddress.isEmpty())
        found.host = hostAddress;
    if (found.host.isEmpty())
        found.host = qEnvironmentVariable("PGHOST");
    if (found.sslMode.isEmpty())
        found.sslMode = qEnvironmentVariable("PGSSLMODE");
    if (found.user.isEmpty())
        found.user = qEnvironmentVariable("PGUSER");
    *address = found;
    return true;
}

namespace {

bool isUri(const QString &conninfo)
{
    const QString start = conninfo.trimmed();
    return start.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive)
           || start.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

// A value between single quotes, its quotes and backslashes escaped.
QString quotedValue(const QString &value)
{
    QString escaped = value;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'\'', QStringLiteral("\\'"));
    return u'\'' + escaped + u'\'';
}

} // namespace

QString withLogin(const QString &conninfo, const QString &user, const QString &password)
{
    QList<std::pair<QString, QString>> login;
    if (!user.isEmpty())
        login.append({QStringLiteral("user"), user});
    if (!password.isEmpty())
        login.append({QStringLiteral("password"), password});
    QString out = conninfo.trimmed();
    const bool uri = isUri(out);
    for (const auto &[keyword, value] : login) {
        if (uri) {
            out += out.contains(u'?') ? u'&' : u'?';
            out += keyword + u'=' + QString::fromLatin1(QUrl::toPercentEncoding(value));
        } else {
            if (!out.isEmpty())
                out += u' ';
            out += keyword + u'=' + quotedValue(value);
        }
    }
    return out;
}

} // namespace tavex::db
