#pragma once

#include "base/database/DbError.h"
#include "base/database/Engine.h"
#include "base/database/Params.h"
#include "base/database/RowReader.h"

#include <QString>
#include <memory>
#include <set>

namespace tavex::db {

// The engine connection behind a Database, shared with its recordsets.
class Connection {
public:
    explicit Connection(std::unique_ptr<Engine> engine) : m_engine(std::move(engine)) {}
    ~Connection();

    Engine &engine() const { return *m_engine; }
    // The file's handle; null on a server.
    sqlite3 *handle() const { return m_engine->sqliteHandle(); }
    bool isOpen() const { return m_engine->isOpen(); }
    // Throws DbError when the connection is closed.
    void require() const;
    void close();

    // Prepares `sql` and binds `params`.
    std::unique_ptr<EngineStatement> prepare(const QString &sql, const Params &params = {}) const;

    // Recordsets let go of the rows they are reading before anything is written.
    void beforeWrite();

    void attach(RowReader *reader) { m_readers.insert(reader); }
    void detach(RowReader *reader) { m_readers.erase(reader); }

    // Bumped by every write, so recordsets know to read their current row again.
    quint64 generation() const { return m_generation; }
    void changed() { ++m_generation; }

private:
    std::unique_ptr<Engine> m_engine;
    std::set<RowReader *> m_readers;
    quint64 m_generation = 0;
};

// A table or column name as a quoted identifier, whatever quotes it came in.
QString quoteIdentifier(const QString &name);

} // namespace tavex::db
