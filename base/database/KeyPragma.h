#pragma once

#include <QByteArray>
#include <QString>

namespace tavex::db {

class Database;

// The statement "PRAGMA <pragma> = '<key>';" as UTF-8. A key cannot be bound,
// so its quotes are doubled. The caller wipes it (wipeSecret) once it has run.
QByteArray keyPragma(const char *pragma, const QString &key);

// Encrypts the whole open database again under `newKey`; the database must
// have been opened with its current key and have no recordsets open.
// Throws DbError when the engine refuses.
void rekey(Database &database, const QString &newKey);

} // namespace tavex::db
