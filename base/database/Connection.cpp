#include "base/database/Connection.h"

#include <sqlite3.h>
#include <vector>

namespace tavex::db {

Connection::~Connection()
{
    close();
}

sqlite3 *Connection::require() const
{
    if (!m_handle)
        throw DbError(SQLITE_MISUSE, QStringLiteral("La base de dades està tancada."));
    return m_handle;
}

void Connection::close()
{
    if (!m_handle)
        return;
    // Recordsets hold statements; finalize them first or the file stays held.
    const std::vector<RowReader *> open(m_readers.begin(), m_readers.end());
    for (RowReader *reader : open)
        reader->detach();
    m_readers.clear();
    sqlite3_close(m_handle);
    m_handle = nullptr;
}

void Connection::beforeWrite()
{
    for (RowReader *reader : m_readers)
        reader->releaseRow();
}

void Connection::fail(int code) const
{
    const QString text = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle))
                                  : QString::fromUtf8(sqlite3_errstr(code));
    throw DbError(code, text);
}

void Connection::check(int code) const
{
    if (code != SQLITE_OK && code != SQLITE_ROW && code != SQLITE_DONE)
        fail(code);
}

// The engine reads ISNULL as a postfix operator, so a call IsNull(x) is
// renamed to our function of the same meaning. Quoted text and names are left as they are.
QString translateSql(const QString &sql)
{
    static const QString word = QStringLiteral("isnull");
    QString out;
    out.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size();) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype end = sql.indexOf(close, i + 1);
            end = end < 0 ? sql.size() : end + 1;
            out += sql.mid(i, end - i);
            i = end;
            continue;
        }
        if (c.isLetter() || c == u'_') {
            qsizetype end = i;
            while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_'))
                ++end;
            const QString token = sql.mid(i, end - i);
            qsizetype next = end;
            while (next < sql.size() && sql[next].isSpace())
                ++next;
            const bool call = next < sql.size() && sql[next] == u'(';
            out += call && token.compare(word, Qt::CaseInsensitive) == 0
                       ? QStringLiteral("tavex_isnull")
                       : token;
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

sqlite3_stmt *Connection::prepareUnbound(const QString &sql) const
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = translateSql(sql).toUtf8();
    const int rc =
        sqlite3_prepare_v2(require(), text.constData(), int(text.size()), &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        fail(rc);
    }
    return statement;
}

sqlite3_stmt *Connection::prepare(const QString &sql, const Params &params) const
{
    sqlite3_stmt *statement = prepareUnbound(sql);
    try {
        bindParams(statement, params);
    } catch (...) {
        sqlite3_finalize(statement);
        throw;
    }
    return statement;
}

void bindParams(sqlite3_stmt *statement, const Params &params)
{
    if (params.size() != sqlite3_bind_parameter_count(statement))
        throw DbError(SQLITE_RANGE,
                      QStringLiteral("Nombre de valors incorrecte per a la consulta."));
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &value = params[i];
        const int index = i + 1;
        int rc = SQLITE_OK;
        if (value.isNull()) {
            rc = sqlite3_bind_null(statement, index);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(statement, index, value.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(statement, index, value.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(statement, index, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                rc = sqlite3_bind_blob(statement, index, bytes.constData(), int(bytes.size()),
                                       SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray text = value.toString().toUtf8();
                rc = sqlite3_bind_text(statement, index, text.constData(), int(text.size()),
                                       SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK)
            throw DbError(rc, QString::fromUtf8(sqlite3_errstr(rc)));
    }
}

QVariant columnValue(sqlite3_stmt *statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(statement, column)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(statement, column));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(
            reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
            sqlite3_column_bytes(statement, column)));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                       sqlite3_column_bytes(statement, column)));
    default: return QVariant();
    }
}

QString quoteIdentifier(const QString &name)
{
    QString inner = name;
    if (inner.startsWith(u'[') && inner.endsWith(u']'))
        inner = inner.mid(1, inner.size() - 2);
    else if (inner.startsWith(u'"') && inner.endsWith(u'"'))
        inner =
            inner.mid(1, inner.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return u'"' + QString(inner).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace tavex::db
