#include "base/database/Cursor.h"

#include "base/database/Connection.h"
#include "base/database/DbError.h"

namespace tavex::db {

Cursor::Cursor(std::shared_ptr<Connection> connection, std::unique_ptr<EngineStatement> statement)
    : m_connection(std::move(connection)), m_statement(std::move(statement))
{
}

Cursor::~Cursor() = default;

bool Cursor::next()
{
    m_connection->require();
    return m_statement->step();
}

QVariant Cursor::value(int column) const
{
    return m_statement->value(column);
}

int Cursor::columnCount() const
{
    return m_statement->columnCount();
}

void Cursor::rerun(const Params &params)
{
    m_statement->bind(params);
}

} // namespace tavex::db
