#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace tavex::db {

// The statement "PRAGMA <pragma> = '<key>';" as UTF-8. A key cannot be bound,
// so its quotes are doubled. The caller wipes it (wipeSecret) once it has run.
QByteArray keyPragma(const char *pragma, const QString &key);

// Encrypts the whole open database `handle` again under `newKey`; it must
// have been opened with its current key and have no recordsets open.
// Throws DbError when the engine refuses.
void rekey(sqlite3 *handle, const QString &newKey);

} // namespace tavex::db
