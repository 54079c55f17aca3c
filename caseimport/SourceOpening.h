#pragma once

#include "base/keys/CaseKey.h"
#include "caseimport/CaseSource.h"

#include <memory>

namespace tavex::caseimport {

// Opens `path` as a source of cases: a Jet (Access) case database, or a case
// database of this program (another member's file), whose key is tried
// first as `caseKey`, then asked of `ask` as at start. The columns of
// Alumne are checked (SourceColumns.h). Nothing when the user gave up on
// the key; SourceError with the reason (Catalan, naming the file) when the
// file is missing, empty, no case database, the case database `target`
// itself, or has the wrong columns.
std::unique_ptr<CaseSource> openCaseSource(const QString &path, const QString &target,
                                           const QString &caseKey, const KeyAsker &ask);

} // namespace tavex::caseimport
