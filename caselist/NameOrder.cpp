#include "caselist/NameOrder.h"

#include "base/text/NumberText.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace tavex::caselist {
namespace {

using Row = ListRow;

// Rows that agree on every one of `columns`.
bool sameRun(const Row &a, const Row &b, const std::vector<int> &columns)
{
    for (int column : columns)
        if (a[size_t(column)] != b[size_t(column)])
            return false;
    return true;
}

// Names of one run, compared in Catalan order. Sort keys are made once per
// row where they can be trusted; Qt's keys on Windows fill only half of the
// key and compare it as UTF-16, so equal names may come out unequal and
// letters out of order: there each pair is compared by the system instead.
class CatalanNames {
public:
    CatalanNames()
    {
        collator_.setCaseSensitivity(Qt::CaseSensitive); // case only breaks ties
    }
    void clear() { names_.clear(); }
    void add(const QString &name)
    {
#ifdef Q_OS_WIN
        names_.push_back(name);
#else
        names_.push_back(collator_.sortKey(name));
#endif
    }
    int compare(std::size_t a, std::size_t b) const
    {
#ifdef Q_OS_WIN
        return collator_.compare(names_[a], names_[b]);
#else
        return names_[a].compare(names_[b]);
#endif
    }

private:
    QCollator collator_{QLocale(QLocale::Catalan, QLocale::Spain)};
#ifdef Q_OS_WIN
    std::vector<QString> names_;
#else
    std::vector<QCollatorSortKey> names_;
#endif
};

// Sorts the texts of `column` within each run of rows agreeing on
// `runColumns`, downwards when `descending`; ties by case number upwards.
void orderTextWithinRuns(std::vector<Row> &rows, int column, const std::vector<int> &runColumns,
                         bool descending)
{
    CatalanNames names;
    std::vector<qint64> references;
    std::vector<std::size_t> order;
    std::vector<Row> sorted;
    for (std::size_t begin = 0; begin < rows.size();) {
        std::size_t end = begin + 1;
        while (end < rows.size() && sameRun(rows[begin], rows[end], runColumns))
            ++end;
        if (end - begin > 1) {
            names.clear();
            references.clear();
            for (std::size_t i = begin; i < end; ++i) {
                names.add(rows[i][size_t(column)]);
                references.push_back(leadingNumber(rows[i][ListColumns::Refe]));
            }
            order.resize(end - begin);
            std::iota(order.begin(), order.end(), std::size_t(0));
            std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                const int byName = descending ? names.compare(b, a) : names.compare(a, b);
                return byName != 0 ? byName < 0 : references[a] < references[b];
            });
            sorted.clear();
            for (std::size_t i : order)
                sorted.push_back(std::move(rows[begin + i]));
            std::move(sorted.begin(), sorted.end(), rows.begin() + std::ptrdiff_t(begin));
        }
        begin = end;
    }
}

} // namespace

void orderNames(std::vector<Row> &rows, const ListOrder &order)
{
    switch (order.column) {
    case ListColumns::EAP:
        orderTextWithinRuns(rows, ListColumns::Alumne, {ListColumns::EAP, ListColumns::Any}, false);
        break;
    case ListColumns::Alumne:
    case ListColumns::DesatPer:
        orderTextWithinRuns(rows, order.column, {}, order.descending);
        break;
    default: break;
    }
}

} // namespace tavex::caselist
