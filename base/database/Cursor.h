#pragma once

#include "base/database/DbError.h"
#include "base/database/Engine.h"
#include "base/database/Params.h"

#include <QVariant>

#include <memory>

namespace tavex::db {

class Connection;

// The rows of a query read once, forward only, without a dynaset's keys:
// for reading many rows in one pass (an export of every case). The query
// can be run again with other values, without preparing it again.
class Cursor {
public:
    ~Cursor();
    Cursor(const Cursor &) = delete;
    Cursor &operator=(const Cursor &) = delete;

    // Steps to the next row; false after the last. Throws DbError.
    bool next();
    QVariant value(int column) const;
    int columnCount() const;
    // Starts the query again from its first row with `params` bound.
    void rerun(const Params &params);

private:
    friend class Database;
    Cursor(std::shared_ptr<Connection> connection, std::unique_ptr<EngineStatement> statement);

    std::shared_ptr<Connection> m_connection;
    std::unique_ptr<EngineStatement> m_statement;
};

} // namespace tavex::db
