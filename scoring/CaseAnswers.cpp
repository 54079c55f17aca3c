#include "scoring/CaseAnswers.h"

#include "casestore/AlumneTable.h"
#include "shell/database/Recordset.h"

#include <QStringList>
#include <cmath>

namespace tavex::scoring {
namespace {

// A stored value as a whole number within [0, largest]; empty otherwise.
std::optional<int> wholeWithin(const QVariant &value, int largest)
{
    double number = 0;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const qint64 whole = value.toLongLong();
        if (whole < 0 || whole > largest)
            return std::nullopt;
        return int(whole);
    }
    case QMetaType::Double: number = value.toDouble(); break;
    default: return std::nullopt; // text, blobs: not a number
    }
    if (!std::isfinite(number) || number != std::floor(number) || number < 0 || number > largest)
        return std::nullopt;
    return int(number);
}

int largestAnswer(int item)
{
    return item <= norms::scaleAt(norms::scale::HVC).lastItem ? 3 : 5;
}

} // namespace

ItemAnswers readItemAnswers(const db::Recordset &caseRow)
{
    ItemAnswers answers;
    for (int item = 1; item <= norms::ItemCount; ++item) {
        const QVariant value = caseRow.field(alumne::itemColumn(item));
        if (!value.isNull())
            answers[std::size_t(item - 1)] =
                wholeWithin(value, largestAnswer(item)).value_or(NoAnswer);
    }
    return answers;
}

std::vector<int> itemsForaDeRang(const ItemAnswers &answers)
{
    std::vector<int> items;
    for (int item = 1; item <= norms::ItemCount; ++item)
        if (answers[std::size_t(item - 1)] == NoAnswer)
            items.push_back(item);
    return items;
}

QString avisForaDeRang(const std::vector<int> &items)
{
    QStringList numbers;
    for (int item : items)
        numbers << QString::number(item);
    return QStringLiteral("El cas té respostes fora de rang: ítems %1.")
        .arg(numbers.join(QStringLiteral(", ")));
}

std::optional<int> storedAge(const QVariant &value)
{
    return value.isNull() ? std::nullopt : wholeWithin(value, 120);
}

QString avisSenseEdat()
{
    return QStringLiteral("L'edat del cas no és vàlida: no se'n calcula cap puntuació.");
}

} // namespace tavex::scoring
