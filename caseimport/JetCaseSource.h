#pragma once

#include "caseimport/CaseSource.h"

#include <memory>

namespace tavex::caseimport {

// Table Alumne of a Jet (Access) case database, through the Jet reader.
// Throws SourceError (the reader's Catalan message) when the file cannot
// be read or has no table Alumne.
std::unique_ptr<CaseSource> openJetSource(const QString &path);

} // namespace tavex::caseimport
