#pragma once

#include "base/datafolder/AppPaths.h"

#include <QDateTime>
#include <QString>

namespace tavex {

struct Session;
struct SessionFiles;

// What the session knew of its databases just before it closed them.
struct ClosingView {
    bool caseOpen = false;
    bool normsOpen = false;
    QString caseTable; // the table whose rows are the cases
    qint64 cases = -1; // its rows as the session sees them
    QString caseFault; // what stopped the session from counting them
    bool caseWritten = false; // the session changed rows of the case database
};

// Counts the cases, the rows of `caseTable`, through the session's own
// connection. Run before closing.
ClosingView viewBeforeClosing(Session &state, const QString &caseTable);

// What the engine found in each database file at the end. A database that
// was not open has nothing to copy.
struct ClosingHealth {
    bool caseOpen = false;
    bool normsOpen = false;
    QString caseFault;  // empty: sound
    QString normsFault; // empty: sound
};

// Run once the databases are closed: checks each file that was open as it
// lies on disk, on a connection of its own (the session's connection would
// answer from its cache). The case database must pass the engine's quick
// check and hold as many cases as the session knew of, unless the session
// wrote nothing to it and it still holds the very bytes start-up checked;
// the norms database, which the program never writes, must be the very file
// start-up checked.
ClosingHealth checkAfterClosing(const AppPaths &paths, const SessionFiles &files,
                                const ClosingView &view);

// Once the databases are closed: copies each sound database into the
// application folder and keeps a dated copy of the sound case database
// (named for `now`). A damaged database is never copied, so its last good
// copies stay as they are. Returns what the user must be told, in Catalan,
// or an empty text when everything was written.
QString writeClosingCopies(const AppPaths &paths, const ClosingHealth &health,
                           const QDateTime &now);

} // namespace tavex
