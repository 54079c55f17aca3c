/*
 * Turns the entry panels' state into Alumne column values by ordinal, and compares two panel
 * states column by column so that saving an opened case writes only what the user changed.
 * entryState gives what the user sees behind a column, and entryChanged compares two of those.
 * entryColumns gives what a save would write. keptColumns puts the stored value back in every
 * column whose entry the user left alone. changedColumns goes further and keeps only the values
 * that differ from the stored row.
 */
#include "casestore/CaseColumns.h"

#include "base/text/NumberText.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseName.h"

namespace tavex {
namespace {

// The highest ticked box counts: 1 + its index, 0 when none is ticked.
int highestTicked(const std::array<bool, 4> &boxes)
{
    // A later ticked box overrides an earlier one, so {true, false, true, false} gives 3 and the
    // first tick is lost.
    int value = 0;
    for (int i = 0; i < 4; ++i)
        if (boxes[std::size_t(i)])
            value = i + 1;
    return value;
}

// Every ticked box of a group, one bit a box: what the user sees of it.
template <std::size_t N> int tickedBits(const std::array<bool, N> &boxes)
{
    // Unlike highestTicked, this keeps every box: {true, false, true, false} gives 0b101 = 5, so
    // unticking box 1 still counts as a change.
    int bits = 0;
    for (std::size_t i = 0; i < N; ++i)
        if (boxes[i])
            bits |= 1 << i;
    return bits;
}

// The answer line and item of an answer column, or {-1, -1}.
std::pair<int, int> answerOf(int ordinal)
{
    // The ranges come from AnswerRows. For example, ordinal 62 falls in HS (61 to 79) and gives
    // {1, 1}.
    for (int k = 0; k < AnswerRowCount; ++k) {
        const AnswerRow &scale = AnswerRows[std::size_t(k)];
        if (ordinal >= scale.firstColumn && ordinal < scale.firstColumn + scale.items)
            return {k, ordinal - scale.firstColumn};
    }
    return {-1, -1};
}

// The character an answer line shows for an item; a blank past its end.
QChar answerCharacter(const CaseEntries &entries, int row, int item)
{
    const QString &line = entries.answers[std::size_t(row)];
    // Padding with blanks makes a short line compare equal to the same line with trailing blanks.
    return item < line.size() ? line[item] : QChar(u' ');
}

// What the user sees of the entry behind column `ordinal`.
QVariant entryState(const CaseEntries &e, int ordinal)
{
    using namespace alumne;
    // Ordinals matched by no branch here (Referència, Edat, DataDesat) fall through to a Null, so
    // they never count as changed.
    switch (ordinal) {
    case EAP: return e.eap;
    case Inicials: return e.name;
    case AnyNaix: return e.birthYear;
    case TEscol: return e.schooling;
    case TCas: return e.typology;
    case GC01: return tickedBits(e.psychologistModules);
    case GC02: return tickedBits(e.socialWorkerModules);
    case GC03: return tickedBits(e.transport);
    case GC04: return tickedBits(e.diningRoom);
    default: break;
    }
    if (ordinal >= FirstInternalResource && ordinal < FirstInternalResource + 9)
        return e.internalResources[std::size_t(ordinal - FirstInternalResource)];
    if (ordinal >= FirstExternalResource && ordinal < FirstExternalResource + 5)
        return e.externalResources[std::size_t(ordinal - FirstExternalResource)];
    if (ordinal >= FirstDescriptive && ordinal < FirstDescriptive + 19)
        return e.descriptive[std::size_t(ordinal - FirstDescriptive)];
    const auto [row, item] = answerOf(ordinal);
    if (row >= 0)
        return QString(answerCharacter(e, row, item));
    return {};
}

} // namespace

QVariant storedColumn(const std::vector<QVariant> &row, int ordinal)
{
    return ordinal >= 0 && ordinal < int(row.size()) ? row[std::size_t(ordinal)] : QVariant();
}

std::vector<QVariant> entryColumns(const CaseEntries &entries)
{
    using namespace alumne;
    // There are LastEntryColumn + 1 = 136 slots, and slot 0 (Referència) stays Null.
    std::vector<QVariant> columns(std::size_t(LastEntryColumn + 1));
    const auto set = [&columns](int ordinal, const QVariant &value) {
        columns[std::size_t(ordinal)] = value;
    };
    set(EAP, entries.eap);
    set(Inicials, storedName(entries.name));
    set(AnyNaix, leadingNumber(entries.birthYear));
    set(TEscol, entries.schooling);
    set(TCas, entries.typology);
    for (int i = 0; i < 9; ++i)
        set(FirstInternalResource + i, leadingNumber(entries.internalResources[std::size_t(i)]));
    for (int i = 0; i < 5; ++i)
        set(FirstExternalResource + i, leadingNumber(entries.externalResources[std::size_t(i)]));
    set(GC01, highestTicked(entries.psychologistModules));
    set(GC02, highestTicked(entries.socialWorkerModules));
    set(GC03, entries.transport[0]);
    set(GC04, entries.diningRoom[0]);
    for (int i = 0; i < 19; ++i)
        set(FirstDescriptive + i, entries.descriptive[std::size_t(i)]);
    for (int k = 0; k < AnswerRowCount; ++k) {
        const AnswerRow &scale = AnswerRows[std::size_t(k)];
        for (int j = 0; j < scale.items; ++j) {
            // A blank item is stored as Null and a digit as its value, so '2' is stored as 2.
            const QChar c = answerCharacter(entries, k, j);
            set(scale.firstColumn + j, c == u' ' ? QVariant() : QVariant(c.digitValue()));
        }
    }
    return columns;
}

bool entryChanged(const CaseEntries &a, const CaseEntries &b, int ordinal)
{
    return entryState(a, ordinal) != entryState(b, ordinal);
}

std::vector<QVariant> keptColumns(const CaseEntries &now, const CaseEntries &shown,
                                  const std::vector<QVariant> &stored)
{
    std::vector<QVariant> columns = entryColumns(now);
    // An untouched entry keeps the row's own value, so a stored value the panels cannot show, such
    // as one shown as StoredAnswerMark, survives the save.
    for (int c = FirstEntryColumn; c <= LastEntryColumn; ++c)
        if (!entryChanged(now, shown, c))
            columns[std::size_t(c)] = storedColumn(stored, c);
    return columns;
}

std::vector<std::pair<int, QVariant>> changedColumns(const CaseEntries &now,
                                                     const CaseEntries &shown,
                                                     const std::vector<QVariant> &stored)
{
    std::vector<std::pair<int, QVariant>> changes;
    const std::vector<QVariant> values = entryColumns(now);
    for (int c = FirstEntryColumn; c <= LastEntryColumn; ++c) {
        // Only entries the user changed are compared, so that stored values the panels merely
        // redisplayed are not rewritten.
        if (!entryChanged(now, shown, c))
            continue;
        const QVariant before = storedColumn(stored, c);
        const QVariant &after = values[std::size_t(c)];
        // A Null and a value differ whatever the value; two values by what they hold.
        const bool same =
            before.isNull() == after.isNull()
            && (before.isNull() || before == after
                || (before.typeId() != QMetaType::QString && after.typeId() != QMetaType::QString
                    && before.toDouble() == after.toDouble()));
        // Because non-string values are compared as doubles, a stored integer 30 and an int 30 of
        // another type count as the same, and no change is written for them.
        if (!same)
            changes.emplace_back(c, after);
    }
    return changes;
}

} // namespace tavex
