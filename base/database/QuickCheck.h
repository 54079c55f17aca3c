#pragma once

#include <QString>

namespace tavex::db {

class Database;

// Runs the engine's quick integrity check on an open database. Returns an
// empty text when the file is sound, else what the engine found (its own
// text), which is also what an engine error during the check gives.
//
// The check reads pages through the connection's cache: on a connection that
// has been working on the file it does not see damage written to the file
// since those pages were read. To check a file as it lies on disk, use
// checkOpenedFile() on a connection that has just been opened, or
// checkFileOnDisk().
QString quickCheckFault(Database &database);

// True when rows were inserted, changed or deleted through the file
// connection `database` since it opened; false on a server.
bool rowsChangedSinceOpen(const Database &database);

// What a check of a database file as it lies on disk found.
struct FileCheck {
    QString fault;    // empty: sound; else what the engine found, in its own words
    qint64 rows = -1; // the rows of the counted table, when one was asked for
    bool sound() const { return fault.isEmpty(); }
};

// Checks `database` straight after it was opened, when the connection has
// read nothing but the schema, so that every page comes from the disk: the
// quick check, then the rows of `countedTable` when one is named.
FileCheck checkOpenedFile(Database &database, const QString &countedTable = {});

// Checks the file at `path` on a read-only connection of its own, opened for
// this check and closed again: what checkOpenedFile() finds there, or the
// engine's text when the file cannot even be opened (a wrong key included).
FileCheck checkFileOnDisk(const QString &path, const QString &key,
                          const QString &countedTable = {});

} // namespace tavex::db
