/*
 * Turns a case's stored item columns into answers: each item is read from its own column, Null
 * stays unanswered and a value outside the item's range becomes NoAnswer, which itemsOutOfRange
 * then lists.
 */
#include "scoring/CaseAnswers.h"

#include "base/database/Recordset.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseRecord.h"

#include <QStringList>

namespace tavex::scoring {
namespace {

int largestAnswer(int item)
{
    // Items up to the last HVC item take 0 to 3; every later item takes 0 to 5.
    return item <= norms::scaleAt(norms::scale::HVC).lastItem ? 3 : 5;
}

} // namespace

std::optional<int> storedAnswer(const QVariant &value, int item)
{
    if (value.isNull())
        return std::nullopt;
    return storedWholeWithin(value, largestAnswer(item)).value_or(NoAnswer);
}

ItemAnswers readItemAnswers(const db::Recordset &caseRow)
{
    ItemAnswers answers;
    for (int item = 1; item <= norms::ItemCount; ++item) {
        answers[std::size_t(item - 1)] =
            storedAnswer(caseRow.field(alumne::itemColumn(item)), item);
    }
    return answers;
}

ItemAnswers readItemAnswers(const std::vector<QVariant> &storedRow)
{
    ItemAnswers answers;
    for (int item = 1; item <= norms::ItemCount; ++item) {
        const auto column = std::size_t(alumne::itemColumn(item));
        answers[std::size_t(item - 1)] =
            storedAnswer(column < storedRow.size() ? storedRow[column] : QVariant(), item);
    }
    return answers;
}

std::vector<int> itemsOutOfRange(const ItemAnswers &answers)
{
    std::vector<int> items;
    for (int item = 1; item <= norms::ItemCount; ++item)
        if (answers[std::size_t(item - 1)] == NoAnswer)
            items.push_back(item);
    return items;
}

} // namespace tavex::scoring
