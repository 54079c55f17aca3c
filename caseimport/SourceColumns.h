#pragma once

#include <QString>
#include <QStringList>

namespace tavex::caseimport {

// Why the columns of table Alumne of `file` cannot be read by ordinal, or
// empty when they can: 137 columns (or 138, the last DataDesat, when
// `ownFormat`, a file of this program), the named ones under their names at
// their places. Names are compared as the engines compare them, without
// regard to letter case. Other columns have no name of their own and may
// be called anything.
QString sourceColumnsFault(const QStringList &names, const QString &file, bool ownFormat);

} // namespace tavex::caseimport
