#include "base/database/Connection.h"

#include <vector>

namespace tavex::db {

Connection::~Connection()
{
    close();
}

void Connection::require() const
{
    if (!m_engine->isOpen())
        throw DbError(ErrorKind::Other, QStringLiteral("La base de dades està tancada."));
}

void Connection::close()
{
    if (!m_engine->isOpen())
        return;
    // Recordsets hold statements; finalize them first or the file stays held.
    const std::vector<RowReader *> open(m_readers.begin(), m_readers.end());
    for (RowReader *reader : open)
        reader->detach();
    m_readers.clear();
    m_engine->close();
}

void Connection::beforeWrite()
{
    for (RowReader *reader : m_readers)
        reader->releaseRow();
}

std::unique_ptr<EngineStatement> Connection::prepare(const QString &sql, const Params &params) const
{
    require();
    auto statement = m_engine->prepare(sql);
    statement->bind(params);
    return statement;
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
