#pragma once

#include "scoring/norms/NormTables.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace tavex::norms {

// The norm tables travel as three CSV files in one folder: comma-separated,
// "." as the decimal separator, a header line with the column names in order.
inline const QString CentilsFile = QStringLiteral("Centils.csv");
inline const QString GaussFile = QStringLiteral("Gauss.csv");
inline const QString PredictorsFile = QStringLiteral("Predictors.csv");
// Present only in a folder of illustrative norms (written by the generator).
inline const QString IllustrativeMarkFile = QStringLiteral("IL-LUSTRATIUS.txt");

// The largest norm file read. The real tables take well under a megabyte;
// anything far larger is some other file, refused before it fills memory.
inline constexpr qint64 MaxNormsFileBytes = 20 * 1024 * 1024;

// A norm file that breaks a rule. The message, in Catalan, names the file,
// the line (when the fault is on one) and the rule, ready to show the user.
class NormsError : public std::runtime_error {
public:
    NormsError(const QString &file, int line, const QString &rule);
    // For a source that tells its faults its own way: `message` is shown whole.
    NormsError(const QString &file, int line, const QString &rule, const QString &message);
    const QString &message() const { return m_message; }
    const QString &file() const { return m_file; }
    int line() const { return m_line; } // 0 when the fault is not on one line
    const QString &rule() const { return m_rule; }

private:
    QString m_file;
    int m_line;
    QString m_rule;
    QString m_message;
};

// Reads the three files of `folder` and checks every rule: header, fields per
// line, numbers, codes and ages, ranges, no duplicate and no missing key, every
// direct score from 0 to the scale's largest, centiles that never fall; the
// text must be UTF-8 (lines may end in LF, CR LF or CR) and hold no NUL byte.
// Throws NormsError at the first fault found.
NormTables readNormsCsv(const QString &folder);

// The same for file contents already in memory.
NormTables parseNormsCsv(const QByteArray &centils, const QByteArray &gauss,
                         const QByteArray &predictors);

// How the messages name a source of norm tables other than the CSV folder:
// each table ("«Barems.mdb», taula Gauss"), what a row is called ("fila"),
// and the number of the header line, so that the first row after it is 1.
struct NormsSource {
    QString centils;
    QString gauss;
    QString predictors;
    QString lineWord;
    int headerLine = 1;
};

// The same checks for tables of another source, written as CSV text in the
// columns' order (one checker for every source).
NormTables parseNormsTables(const QByteArray &centils, const QByteArray &gauss,
                            const QByteArray &predictors, const NormsSource &source);

// The files' text, with fixed number formatting so that the same tables always
// give the same bytes.
QByteArray centilsCsv(const NormTables &tables);
QByteArray gaussCsv(const NormTables &tables);
QByteArray predictorsCsv(const NormTables &tables);

// Writes the three files into `folder` (created when missing). Throws
// std::runtime_error with a Catalan message when a file cannot be written.
void writeNormsCsv(const NormTables &tables, const QString &folder);

} // namespace tavex::norms
