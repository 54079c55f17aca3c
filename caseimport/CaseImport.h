#pragma once

#include "base/datafolder/AppPaths.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace tavex::db {
class Database;
}

namespace tavex::caseimport {

class CaseSource;

// What became of one row of the source.
enum class RowOutcome {
    Imported,       // added under its own number
    Renumbered,     // added under a new number: its own was taken by another case
    AlreadyPresent, // the target holds the same case already
    RepeatedInFile, // the same row, number included, came earlier in the file
};

// A row of the source the report names: one not added as it is, one with
// values a save would never have written (added all the same, as they are
// stored), or one with values changed on the way in (makeStorable).
struct ReportLine {
    qint64 row = 0;     // its place in the source, from 1
    QVariant reference; // Referència as the source stores it
    QString name;       // Inicials as the source stores it
    RowOutcome outcome = RowOutcome::Imported;
    // Imported: its number; Renumbered: the new one; AlreadyPresent: the
    // target's case it equals; RepeatedInFile: the earlier row's place.
    qint64 other = 0;
    QStringList doubts; // RowChecks' phrases
    // The values changed on the way in, each with the reason.
    QStringList changes;
};

struct ImportCounts {
    qint64 found = 0;
    qint64 toImport = 0; // Imported and Renumbered
    qint64 renumbered = 0;
    qint64 alreadyPresent = 0;
    qint64 repeatedInFile = 0;
    qint64 doubtful = 0; // rows with doubts, whatever became of them
    qint64 changed = 0;  // rows with values changed on the way in
    bool operator==(const ImportCounts &) const = default;
};

struct ImportReport {
    QString source;
    ImportCounts counts;
    std::vector<ReportLine> lines; // in the source's order
    bool written = false;          // the cases were added (not a trial)
    QString backup;                // the dated backup made before writing
};

// The cases written so far of those to write; false to stop (nothing is
// then added).
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

// A failure of the import itself (the target, its backup): a Catalan text.
class ImportError : public std::runtime_error {
public:
    explicit ImportError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The trial: reads the source and the target and says what an import would
// do. Writes nothing. Throws SourceError or ImportError.
ImportReport planImport(CaseSource &source, db::Database &target);

// The import: the same reading as the trial, then every case to add in one
// transaction on `target` (opened for writing), which no one else may write
// from the reading to the end. With `datedBackupOf` (the data folder's case
// database, when that is the target) a dated backup named for `now` is
// written first; a team's database on a server is backed up by its own
// tools instead. Each case added is marked as imported until someone saves
// it (casestore/ImportMarks.h): on the file by the system's user at `now`,
// on the server by the member and the server's clock. A failure, a stop
// asked by `progress` or a killed process leaves the target as it was.
// Throws SourceError or ImportError (also for a team database set up
// before the marks, trial included); returns with `written` false when
// stopped.
ImportReport importCases(CaseSource &source, db::Database &target,
                         const std::optional<AppPaths> &datedBackupOf, const QDateTime &now,
                         const ImportProgress &progress = {});

// The report's summary, one Catalan sentence a line: cases found, to add
// (or added), already there, repeated in the file, renumbered, doubtful,
// and, when there are any, those with values changed on the way in.
QString summaryText(const ImportReport &report);

// The backup an import into `target` makes first: the data folder's dated
// backup for the file; none for a team's database on a server, which the
// server's own tools back up.
std::optional<AppPaths> datedBackupFor(const db::Database &target, const AppPaths &paths);

// Why an import into a team's database on a server made no backup.
QString noBackupOnServerText();

// One line's outcome as the report says it ("referència antiga → nova" for
// a renumbered case).
QString outcomeText(const ReportLine &line);

} // namespace tavex::caseimport
