/*
 * Converts between the stored values of a case row in table Alumne and the case in memory. The
 * readers storedNumber, storedWholeWithin and storedAge turn a stored value into a whole number
 * and reject what is not one. writeColumns writes the entry columns, an age worked out from the
 * birth year and the save moment; writeCase passes it the columns of the panels' entries. readCase
 * first copies every field of the current row into the result, then reads each part from that copy
 * through storedColumn.
 */
#include "casestore/CaseRecord.h"

#include "casestore/SaveDate.h"

#include "base/database/Recordset.h"
#include "base/text/NumberText.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseColumns.h"
#include "casestore/CaseName.h"

#include <cmath>
#include <limits>

namespace tavex {

qint64 storedNumber(const QVariant &value)
{
    return value.isNull() ? 0 : qRound64(value.toDouble());
}

std::optional<int> storedWholeWithin(const QVariant &value, int largest)
{
    double number = 0;
    // Integer types are range-checked as they are, and only a double goes on to the whole-number
    // test below.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const qint64 whole = value.toLongLong();
        if (whole < 0 || whole > largest)
            return std::nullopt;
        return int(whole);
    }
    case QMetaType::Double: number = value.toDouble(); break;
    default: return std::nullopt; // Null, text, blobs: not a number
    }
    // With largest 9: 7.0 gives 7; 2.5 fails the floor test; NaN and infinities fail isfinite; -1
    // and 10 fail the range test.
    if (!std::isfinite(number) || number != std::floor(number) || number < 0 || number > largest)
        return std::nullopt;
    return int(number);
}

std::optional<int> storedAge(const QVariant &value)
{
    constexpr int OldestAge = 120;
    return storedWholeWithin(value, OldestAge);
}

void writeCase(db::Recordset &row, const CaseEntries &entries, int ageYear,
               const QDateTime &savedAt)
{
    writeColumns(row, entryColumns(entries), ageYear, savedAt);
}

void writeColumns(db::Recordset &row, const std::vector<QVariant> &columns, int ageYear,
                  const QDateTime &savedAt)
{
    using namespace alumne;
    // Only the entry columns are written, each from the vector slot with its own column index, so
    // `columns` must hold at least LastEntryColumn + 1 values.
    for (int c = FirstEntryColumn; c <= LastEntryColumn; ++c)
        row.setField(c, columns[std::size_t(c)]);
    // A birth year that is no year gives no age.
    if (const auto birthYear = storedWholeWithin(columns[std::size_t(AnyNaix)], LargestYear))
        row.setField(Edat, qint64(ageYear) - *birthYear);
    // An invalid moment leaves DataDesat as the row already held it.
    if (savedAt.isValid())
        row.setField(DataDesat, storedSaveMoment(savedAt));
}

LoadedCase readCase(const db::Recordset &recordset)
{
    using namespace alumne;
    LoadedCase loaded;
    // The whole record is copied into `row` first, so every later read, and the panels, use this
    // one copy.
    const int columns = recordset.fieldCount();
    loaded.row.reserve(std::size_t(columns));
    for (int column = 0; column < columns; ++column)
        loaded.row.push_back(recordset.field(column));
    const auto field = [&row = loaded.row](int column) { return storedColumn(row, column); };
    // Files of earlier versions or other programs may hold what a save drops.
    loaded.referencia = storedNumber(field(Referencia));
    loaded.eap = field(EAP).toString();
    CaseHeading &heading = loaded.heading;
    heading.name = storedName(field(Inicials).toString());
    heading.birthYear = int(storedNumber(field(AnyNaix)));
    // The label is built from the team and the number read just above, so it must come after them.
    heading.label = caseLabel(loaded.eap, loaded.referencia);
    loaded.schooling = int(storedNumber(field(TEscol)));
    loaded.typology = int(storedNumber(field(TCas)));
    // The nine internal and five external resource columns lie side by side from their first
    // column.
    for (int i = 0; i < 9; ++i)
        loaded.internalResources[i] = storedNumber(field(FirstInternalResource + i));
    for (int i = 0; i < 5; ++i)
        loaded.externalResources[i] = storedNumber(field(FirstExternalResource + i));
    loaded.psychologistModules = int(storedNumber(field(GC01)));
    loaded.socialWorkerModules = int(storedNumber(field(GC02)));
    // Any stored number other than 0 counts as yes.
    loaded.transport = storedNumber(field(GC03)) != 0;
    loaded.diningRoom = storedNumber(field(GC04)) != 0;
    for (int i = 0; i < 19; ++i)
        loaded.descriptive[i] = int(storedNumber(field(FirstDescriptive + i)));
    // Each scale gives one character per item: Null gives a blank, a whole number from 0 to the
    // scale's highest digit gives that digit, anything else gives the mark. With highest digit 3,
    // stored 2 gives "2" and stored 5 gives the mark.
    for (int k = 0; k < AnswerRowCount; ++k) {
        const AnswerRow &scale = AnswerRows[k];
        QString answers;
        for (int j = 0; j < scale.items; ++j) {
            const QVariant value = field(scale.firstColumn + j);
            // highestDigit is a character, so subtracting '0' gives its value: '3' gives 3.
            const int highest = scale.highestDigit - '0';
            if (value.isNull())
                answers += u' ';
            else if (const auto answer = storedWholeWithin(value, highest))
                answers += QString::number(*answer);
            else
                answers += StoredAnswerMark; // shown as stored beside the line, and kept
        }
        loaded.answers[k] = answers;
    }
    heading.edatCas = storedAge(field(Edat));
    // Rows with fewer columns, which have no DataDesat, leave savedAt unset.
    if (columns > DataDesat)
        heading.savedAt = savedMoment(field(DataDesat));
    return loaded;
}

} // namespace tavex
