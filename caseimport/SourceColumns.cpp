/*
 * Validates the column names of a source's Alumne before an import. Each named column must sit at
 * its ordinal, compared without case. The count must equal the columns before DataDesat or, for
 * this program's own format, all columns with DataDesat last. Returns the first fault found as a
 * Catalan message, or an empty string when the layout fits.
 */
#include "caseimport/SourceColumns.h"

#include "casestore/AlumneTable.h"

#include <QDir>
#include <QRegularExpression>

namespace tavex::caseimport {

namespace {

// The ordinals whose names are part of the format.
constexpr int NamedColumns[] = {alumne::Referencia, alumne::EAP,  alumne::Inicials, alumne::AnyNaix,
                                alumne::TEscol,     alumne::TCas, alumne::GC01,     alumne::GC02,
                                alumne::GC03,       alumne::GC04, alumne::Edat};

} // namespace

QString sourceColumnsFault(const QStringList &names, const QString &file, bool ownFormat)
{
    const QString table =
        QStringLiteral("La taula Alumne de %1").arg(QDir::toNativeSeparators(file));
    const QStringList &expected = alumne::columnNames();
    const bool countFits =
        names.size() == alumne::ColumnsBeforeDataDesat || names.size() == alumne::ColumnCount;
    // Messages count positions from 1: a column expected at ordinal 2 and found at index 5 is
    // reported at position 6, where it should be at 3.
    for (const int ordinal : NamedColumns) {
        const QString &name = expected[ordinal];
        if (ordinal < names.size() && names[ordinal].compare(name, Qt::CaseInsensitive) == 0)
            continue;
        // The escaped, anchored pattern matches the whole name only, ignoring case, so a column
        // that was moved is told apart from one that is missing.
        const qsizetype elsewhere = names.indexOf(
            QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(name)),
                               QRegularExpression::CaseInsensitiveOption));
        if (elsewhere >= 0)
            return QStringLiteral("%1 té la columna %2 a la posició %3, i ha de ser a la %4. "
                                  "No s'ha importat res.")
                .arg(table, name)
                .arg(elsewhere + 1)
                .arg(ordinal + 1);
        // With a fitting count, names[ordinal] exists, because every named ordinal lies below
        // either count; so the wrong name found there can be quoted.
        if (countFits)
            return QStringLiteral("%1 té a la posició %2 la columna %3, i hi ha de ser %4. "
                                  "No s'ha importat res.")
                .arg(table)
                .arg(ordinal + 1)
                .arg(names[ordinal], name);
        return QStringLiteral("%1 no té la columna %2 (posició %3). No s'ha importat res.")
            .arg(table, name)
            .arg(ordinal + 1);
    }
    // A table with ColumnCount columns passes only in own format and only with DataDesat last. Any
    // other file of that size gets the count message asking for ColumnsBeforeDataDesat.
    const bool withDate =
        ownFormat && names.size() == alumne::ColumnCount
        && names.last().compare(expected[alumne::DataDesat], Qt::CaseInsensitive) == 0;
    if (names.size() != alumne::ColumnsBeforeDataDesat && !withDate)
        return QStringLiteral("%1 té %2 columnes i n'hi calen %3%4. No s'ha importat res.")
            .arg(table)
            .arg(names.size())
            .arg(alumne::ColumnsBeforeDataDesat)
            .arg(ownFormat
                     ? QStringLiteral(" (o %1, la darrera DataDesat)").arg(alumne::ColumnCount)
                     : QString());
    return {};
}

} // namespace tavex::caseimport
