#pragma once

#include "casestore/AnswerRows.h"

#include <QByteArray>
#include <QString>
#include <array>

// The answers export: a small text file per case with its identity and its
// five answer strings, for the team's other tools. Ten lines in
// Windows-1252, each ended by CR LF.

namespace tavex::reports {

// What goes into the file: the entries as they stand on the panels, and the
// case number and age of the stored row.
struct AnswersExport {
    QString eap;          // displayed text of the team list
    QString nom;          // the name or reference text
    QString anyNaixement; // displayed text of the birth-year list
    qint64 referencia = 0;
    qint64 edat = 0; // the stored age
    std::array<QString, AnswerRowCount> answers;
};

// The first line of every file.
QString exportHeaderLine();

// The team code, a hyphen, the case number with at least five digits and
// ".xp": B07-00012.xp. A character that cannot stand in a file name (a
// slash, a backslash, a control character) becomes "_", so the file always
// lands in the export folder.
QString exportFileName(const QString &eap, qint64 referencia);

// `text` in Windows-1252. A character that set cannot hold becomes its
// nearest form there where the system's transliteration has one ("Ł" gives
// "L"), otherwise "?". Without the system's converter only ASCII passes.
QByteArray toWindows1252(const QString &text);

// The whole file: the header line, name, team code, birth year, the age as
// " 9 ", and the five answer strings exactly as given, each line ended by
// CR LF.
QByteArray exportFileBytes(const AnswersExport &entries);

struct ExportOutcome {
    bool ok = false;
    QString path;  // the file written, or the one that could not be
    QString error; // when !ok: what went wrong, with the system's own text
};

// Creates `folder` when missing and writes the file of `entries` into it,
// replacing a file of the same name whole or not at all. Writes nothing when
// the system cannot convert to Windows-1252.
ExportOutcome writeAnswersExport(const QString &folder, const AnswersExport &entries);

// Title and text of the box that tells where the answers went.
QString exportDoneTitle();
QString exportDoneMessage(const QString &nom, const QString &path);

} // namespace tavex::reports
