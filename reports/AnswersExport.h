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

// The team code, a hyphen and the case number with at least five digits:
// B07-00012. A character that cannot stand in a file name (a slash, a
// backslash, a control character) becomes "_", so that a file named by it
// always lands in its folder. Export files and printed PDFs begin so.
QString caseFileStem(const QString &eap, qint64 referencia);

// caseFileStem and ".xp": B07-00012.xp.
QString exportFileName(const QString &eap, qint64 referencia);

// `text` in Windows-1252, the same bytes on every machine whatever its
// locale. A character that set cannot hold is spelled with the letters of
// its compatibility decomposition, accents dropped ("ő" gives "o", "Ŀ" gives
// "L·"), or by a fixed table of letters that do not decompose ("Ł" gives
// "L", "ı" gives "i"); anything else becomes "?".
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
// replacing a file of the same name whole or not at all.
ExportOutcome writeAnswersExport(const QString &folder, const AnswersExport &entries);

// Title and text of the box that tells where the answers went.
QString exportDoneTitle();
QString exportDoneMessage(const QString &nom, const QString &path);

} // namespace tavex::reports
