#include "base/database/ConnectionString.h"

#include "base/system/SystemUser.h"

#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <libpq-fe.h>

namespace tavex::db {

namespace {

bool isBlank(QChar c)
{
    // libpq's own test: isspace() in the C locale.
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// The end of a key=value value starting at `from`, read as libpq reads it:
// between single quotes up to the closing one, else up to the first blank;
// either way a backslash takes the next character as it is. In a URI's
// query the value runs to the next '&' instead, blanks included.
qsizetype valueEnd(const QString &text, qsizetype from, bool inQuery)
{
    qsizetype at = from;
    if (!inQuery && at < text.size() && text[at] == u'\'') {
        for (++at; at < text.size(); ++at) {
            if (text[at] == u'\\')
                ++at;
            else if (text[at] == u'\'')
                return at + 1;
        }
        return text.size(); // never closed: all of it may be the password
    }
    for (; at < text.size(); ++at) {
        if (inQuery ? text[at] == u'&' : isBlank(text[at]))
            break;
        if (!inQuery && text[at] == u'\\')
            ++at;
    }
    return qMin(at, text.size());
}

// Whether a keyword libpq knows, then '=', start `text` at `from`.
bool keywordAt(const QString &text, qsizetype from)
{
    static const QStringList keywords = [] {
        QStringList known;
        if (PQconninfoOption *defaults = PQconndefaults()) {
            for (PQconninfoOption *option = defaults; option->keyword; ++option)
                known << QString::fromLatin1(option->keyword);
            PQconninfoFree(defaults);
        }
        return known;
    }();
    qsizetype end = from;
    while (end < text.size() && (text[end].isLetter() || text[end] == u'_'))
        ++end;
    if (!keywords.contains(text.mid(from, end - from)))
        return false;
    while (end < text.size() && isBlank(text[end]))
        ++end;
    return end < text.size() && text[end] == u'=';
}

// The end of an unquoted password at `from` as its writer may have meant
// it: words after it that are no keyword=value (password=Primera Segona)
// are taken as more of it, though libpq refuses such a string.
qsizetype meantValueEnd(const QString &text, qsizetype from)
{
    qsizetype end = valueEnd(text, from, false);
    for (;;) {
        qsizetype next = end;
        while (next < text.size() && isBlank(text[next]))
            ++next;
        if (next >= text.size() || keywordAt(text, next))
            return end;
        end = valueEnd(text, next, false);
    }
}

// `text` with the value of every "password = …" taken out.
QString withoutPasswordKeywords(const QString &text)
{
    static const QString keyword = QStringLiteral("password");
    QString out;
    qsizetype copied = 0;
    for (qsizetype at = text.indexOf(keyword, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(keyword, at + 1, Qt::CaseInsensitive)) {
        // A keyword starts the text, follows a blank, or is a URI's query parameter.
        const QChar before = at > 0 ? text[at - 1] : QChar(u' ');
        if (!isBlank(before) && before != u'?' && before != u'&')
            continue;
        qsizetype equals = at + keyword.size();
        while (equals < text.size() && isBlank(text[equals]))
            ++equals;
        if (equals >= text.size() || text[equals] != u'=')
            continue;
        qsizetype value = equals + 1;
        const bool inQuery = before == u'?' || before == u'&';
        while (!inQuery && value < text.size() && isBlank(text[value]))
            ++value;
        out += QStringView(text).mid(copied, at - copied);
        out += QStringLiteral("password=***");
        const bool quoted = value < text.size() && text[value] == u'\'';
        copied = inQuery || quoted ? valueEnd(text, value, inQuery) : meantValueEnd(text, value);
        at = copied - 1;
    }
    out += QStringView(text).mid(copied);
    return out;
}

// `text` with the password of every postgresql://user:password@host taken
// out. As libpq reads a URI, the part before the host ends at the first '@'
// (and holds no '/'), the user at the first ':' in it.
QString withoutUriPasswords(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("postgres(?:ql)?://"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out = text;
    qsizetype from = 0;
    for (QRegularExpressionMatch match = scheme.match(out, from); match.hasMatch();
         match = scheme.match(out, from)) {
        const qsizetype start = match.capturedEnd();
        from = start;
        qsizetype at = start;
        while (at < out.size() && out[at] != u'@' && out[at] != u'/')
            ++at;
        if (at >= out.size() || out[at] != u'@')
            continue;
        const qsizetype colon = out.indexOf(u':', start);
        if (colon < 0 || colon > at)
            continue;
        out.replace(colon + 1, at - colon - 1, QStringLiteral("***"));
        from = colon + 4;
    }
    return out;
}

} // namespace

QString withoutPassword(const QString &text)
{
    return withoutUriPasswords(withoutPasswordKeywords(text));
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

namespace {

// Why libpq could not read a connection string, in our own words: its
// message quotes the piece it stumbled on, which may be part of a password
// ("password=Primera Segona" is told as missing "=" after "Segona").
QString unreadableReason(const QByteArray &libpqMessage)
{
    if (libpqMessage.contains("unterminated quoted string"))
        return QStringLiteral("unes cometes simples (') s'obren i no es tanquen");
    if (libpqMessage.contains("missing \"=\""))
        return QStringLiteral("hi ha una paraula que no és cap clau=valor; un valor amb espais "
                              "va entre cometes simples ('així')");
    if (libpqMessage.contains("invalid connection option"))
        return QStringLiteral("hi ha una clau que PostgreSQL no coneix; si és part d'un valor "
                              "amb espais o «=», el valor va entre cometes simples ('així')");
    if (libpqMessage.contains("URI") || libpqMessage.contains("percent-encoded"))
        return QStringLiteral("l'adreça postgresql:// no està ben escrita; a l'usuari i la "
                              "contrasenya, els caràcters especials van codificats amb % "
                              "(%40 per a @, %2F per a /)");
    if (libpqMessage.isEmpty())
        return QStringLiteral("no hi ha prou memòria per llegir-la");
    return QStringLiteral("PostgreSQL no la pot llegir");
}

} // namespace

bool parseServerAddress(const QString &conninfo, ServerAddress *address, QString *error)
{
    char *message = nullptr;
    PQconninfoOption *options = PQconninfoParse(conninfo.toUtf8().constData(), &message);
    if (!options) {
        if (error)
            *error = unreadableReason(message ? QByteArray(message) : QByteArray());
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

QString loginUser(const QString &conninfo)
{
    QString user;
    if (PQconninfoOption *options = PQconninfoParse(conninfo.toUtf8().constData(), nullptr)) {
        for (PQconninfoOption *option = options; option->keyword; ++option)
            if (qstrcmp(option->keyword, "user") == 0 && option->val)
                user = QString::fromUtf8(option->val);
        PQconninfoFree(options);
    }
    // libpq's defaults: PGUSER, else the name of the system user.
    if (user.isEmpty()) {
        if (PQconninfoOption *defaults = PQconndefaults()) {
            for (PQconninfoOption *option = defaults; option->keyword; ++option)
                if (qstrcmp(option->keyword, "user") == 0 && option->val)
                    user = QString::fromUtf8(option->val);
            PQconninfoFree(defaults);
        }
    }
    return user.isEmpty() ? systemUserName() : user;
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
