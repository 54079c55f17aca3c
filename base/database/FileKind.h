#pragma once

#include <QString>

namespace tavex::db {

// What lies at a path where a database file is expected, told from the file
// system and the file's first bytes only (no engine, no key). Both functions
// read the file through a descriptor of their own: not for a database this
// process holds, whose lock closing that descriptor would let go of.
enum class FileKind {
    Missing,   // nothing there
    NotAFile,  // a folder, pipe, device or socket, a link to one, or a broken link
    Empty,     // a file of 0 bytes
    Plain,     // an unencrypted database (the norms database is one)
    Jet,       // an Access (Jet) database, as a team's older setting keeps its data, whole or
               // with a damaged header (refused as damaged when read)
    Encrypted, // anything else: an encrypted database (the case database) or no database at all
};

FileKind fileKind(const QString &path);

// The names of the tables of the unencrypted database at `path`, read on a
// connection of its own; empty when it cannot be read.
QStringList plainTableNames(const QString &path);

} // namespace tavex::db
