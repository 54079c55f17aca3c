#pragma once

#include "casestore/CaseEntries.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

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

// What was refused: a save or a delete.
enum class Refused { Save, Delete };

// Why a save or delete was refused.
struct StaleCase {
    bool deleted = false; // the case is no longer there
    // Who saved it meanwhile (a server role), or who deleted it; empty
    // when not known (a deletion the server kept no record of).
    QString by;
    std::optional<QDateTime> at;   // when
    std::optional<qint64> version; // the stored version now; none when deleted
    // What the user is told, in Catalan.
    QString message(Refused refused = Refused::Save) const;
};

// A column of a case and the value a save writes there.
using WrittenColumns = std::vector<std::pair<int, QVariant>>;

// After a save of the case read as `opened` whose outcome was not known
// (the connection was lost, or the server did not answer, while it was
// written): whether the case as stored now, `stale`, is that save: one
// version on from `opened`, saved by this login, and holding `written`.
// Then the save reached the server, and a new one would be refused.
bool isOwnLostSave(db::Database &database, const LoadedCase &opened, const StaleCase &stale,
                   const WrittenColumns &written);

// After a save of a new case whose outcome was not known: the number of
// the case it stored, if it did: a case this login saved with the save
// moment `savedAt` (as stored in DataDesat) and `written` in its columns.
// Empty on the file, where every outcome is known.
std::optional<qint64> findOwnLostInsert(db::Database &database, const QString &savedAt,
                                        const WrittenColumns &written);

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
