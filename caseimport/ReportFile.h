#pragma once

#include "caseimport/CaseImport.h"

#include <QDateTime>
#include <QString>

namespace tavex::caseimport {

// The report's columns, as the CSV names them.
QStringList reportColumnNames();

// Writes `report` as a CSV file (RFC 4180, UTF-8, the export's guard against
// formulas) into `folder` (made when missing; user-only, as the file),
// named "Importació-AAAAMMDD-HHMMSS.csv" for `when` ("-2", "-3"… when that
// name is taken), complete or not at all: a second report never replaces
// a first. One row per line of the report; texts with their control
// characters written out (withControlsEscaped), so that no value can end or
// break a line.
// Returns its path; throws ImportError.
QString writeReportFile(const ImportReport &report, const QString &folder, const QDateTime &when);

} // namespace tavex::caseimport
