#pragma once

#include "casestore/CaseEntries.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace tavex {

namespace db {
class Database;
class Recordset;
} // namespace db

// Two members of a team may open the same case on the team's server. A
// save or a delete of a case that someone else saved or deleted since it
// was opened is refused: the case's version (column Versio) is checked in
// the same statement that writes. On the file there is no version: one
// program holds it at a time, and every save goes through.

// The version of a case as it was opened; none on the file.
std::optional<qint64> openedVersion(const LoadedCase &opened);

// Why a save or delete was refused.
struct StaleCase {
    bool deleted = false;             // the case is no longer there
    QString savedBy;                  // who saved it meanwhile (a server role)
    std::optional<QDateTime> savedAt; // when
    // What the user is told, in Catalan.
    QString message() const;
};

// Before update() of a new case begun with addNew() on `row`: notes who
// saves it, when the database keeps that (on the server).
void noteSaver(db::Database &database, db::Recordset &row);

// Stores the edit begun with edit() on `open`, whose current row is the
// case read as `opened` (readCase): only if nobody has saved or deleted the
// case since, and then with the version counted up and the saver noted.
// Empty when it was stored; else why not, with nothing written and the
// edit cancelled. Without a version (the file) it is update().
std::optional<StaleCase> storeOpenedCase(db::Database &database, db::Recordset &open,
                                         const LoadedCase &opened);

// Deletes the current row of `open`, the case read as `opened`, only if
// nobody has saved or deleted it since. Empty when it was deleted.
std::optional<StaleCase> deleteOpenedCase(db::Database &database, db::Recordset &open,
                                          const LoadedCase &opened);

} // namespace tavex
