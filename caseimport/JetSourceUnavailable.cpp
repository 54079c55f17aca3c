#include "caseimport/JetCaseSource.h"

#include <QDir>

namespace tavex::caseimport {

// Until the Jet reader is in the build: a Jet file is named and refused.
std::unique_ptr<CaseSource> openJetSource(const QString &path)
{
    throw SourceError(QStringLiteral("%1 és una base de dades Access (Jet), que aquesta versió "
                                     "encara no llegeix. No s'ha importat res.")
                          .arg(QDir::toNativeSeparators(path)));
}

} // namespace tavex::caseimport
