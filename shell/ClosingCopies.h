#pragma once

#include "shell/AppPaths.h"

#include <QDateTime>
#include <QString>

namespace tavex {

struct PubSub;

// What the engine found in each database just before it was closed. A
// database that was not open has nothing to copy.
struct ClosingHealth {
    bool caseOpen = false;
    bool normsOpen = false;
    QString caseFault;  // empty: sound
    QString normsFault; // empty: sound
};

// Runs the engine's quick check on both open databases of `state`.
ClosingHealth checkBeforeClosing(PubSub &state);

// Once the databases are closed: copies each sound database into the
// application folder and keeps a dated copy of the sound case database
// (named for `now`). A damaged database is never copied, so its last good
// copies stay as they are. Returns what the user must be told, in Catalan,
// or an empty text when everything was written.
QString writeClosingCopies(const AppPaths &paths, const ClosingHealth &health,
                           const QDateTime &now);

} // namespace tavex
