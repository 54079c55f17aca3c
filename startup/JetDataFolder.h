#pragma once

#include "base/datafolder/AppPaths.h"
#include "base/datafolder/JetDataFiles.h"

#include <QDateTime>
#include <QString>

namespace tavex {

struct JetConversion {
    QString fault;   // Catalan, naming the file; empty when both came in
    QString summary; // what came in, for the user
    QString report;  // the import report's CSV file; empty when no cases came in
};

// Turns the Jet files into this program's databases in the data folder: the
// cases into a new case database under `caseKey`, the norms into a new norms
// database. Both are written whole first; only then are the Jet originals
// copied, untouched, into the backups folder (named "<name> (Access)
// AAAAMMDD-HHMMSS.mdb", never pruned nor restored from) and the new files
// put in their place (see JetReplacement). One conversion of a data folder
// at a time: another one running is said in `fault`, as is a file another
// one converted after `found` was read. On any failure the new files are
// removed and every original is where and as it was.
JetConversion convertJetDataFiles(const AppPaths &paths, const JetDataFiles &found,
                                  const QString &caseKey, const QDateTime &now);

// What the user may do after declining the conversion of `found`: answer
// «Sí» at the next start, or give the commands that bring the files in
// with the program closed, one a line, each ready to be typed as it is.
QString jetCommandsAdvice(const AppPaths &paths, const JetDataFiles &found);

} // namespace tavex
