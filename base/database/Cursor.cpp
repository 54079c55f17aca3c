#include "base/database/Cursor.h"

#include "base/database/Connection.h"
#include "base/database/DbError.h"

#include <sqlite3.h>

namespace tavex::db {

Cursor::Cursor(std::shared_ptr<Connection> connection, sqlite3_stmt *statement)
    : m_connection(std::move(connection)), m_statement(statement)
{
}

Cursor::~Cursor()
{
    sqlite3_finalize(m_statement);
}

bool Cursor::next()
{
    m_connection->require();
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        m_connection->fail(rc);
    return false;
}

QVariant Cursor::value(int column) const
{
    return columnValue(m_statement, column);
}

int Cursor::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

void Cursor::rerun(const Params &params)
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    bindParams(m_statement, params);
}

} // namespace tavex::db
