#include "caselist/NameOrder.h"

#include "base/text/NumberText.h"

#include <QCollator>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace tavex::caselist {
namespace {

using Row = ListRow;

// Names compared in Catalan order. Sort keys are made once per name where
// they can be trusted; Qt's keys on Windows fill only half of the key and
// compare it as UTF-16, so equal names may come out unequal and letters out
// of order: there each pair is compared by the system instead.
class CatalanNames {
public:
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
    // Opening the system's collator takes longer than ordering a short
    // list: one, kept.
    static const QCollator &catalan()
    {
        thread_local const QCollator collator = [] {
            QCollator c{QLocale(QLocale::Catalan, QLocale::Spain)};
            c.setCaseSensitivity(Qt::CaseSensitive); // case only breaks ties
            return c;
        }();
        return collator;
    }
    const QCollator &collator_ = catalan();
#ifdef Q_OS_WIN
    std::vector<QString> names_;
#else
    std::vector<QCollatorSortKey> names_;
#endif
};

// Rows that agree on every one of `columns`.
bool sameRun(const Row &a, const Row &b, const std::vector<int> &columns)
{
    for (int column : columns)
        if (a[size_t(column)] != b[size_t(column)])
            return false;
    return true;
}

// Sorts the texts of `column` within each run of rows agreeing on
// `runColumns`, downwards when `descending`; ties by case number upwards.
void orderTextWithinRuns(std::vector<Row> &rows, int column, const std::vector<int> &runColumns,
                         bool descending)
{
    std::vector<qint64> references;
    std::vector<int> runs;
    std::vector<QString> names;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        references.push_back(leadingNumber(rows[i][ListColumns::Refe]));
        names.push_back(rows[i][size_t(column)]);
        runs.push_back(i > 0 && sameRun(rows[i - 1], rows[i], runColumns) ? runs.back() : int(i));
    }
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (std::size_t i : readingOrder(references, runs, nameRanks(names), descending))
        sorted.push_back(std::move(rows[i]));
    rows.swap(sorted);
}

} // namespace

// A long list repeats its names: each is collated once.
std::vector<int> nameRanks(const std::vector<QString> &names)
{
    QHash<QString, int> distinctOf;
    std::vector<int> distinct(names.size());
    std::vector<const QString *> texts;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto known = distinctOf.constFind(names[i]);
        if (known != distinctOf.constEnd()) {
            distinct[i] = *known;
            continue;
        }
        distinct[i] = int(texts.size());
        distinctOf.insert(names[i], distinct[i]);
        texts.push_back(&names[i]);
    }
    CatalanNames collated;
    for (const QString *text : texts)
        collated.add(*text);
    std::vector<std::size_t> sorted(texts.size());
    std::iota(sorted.begin(), sorted.end(), std::size_t(0));
    std::sort(sorted.begin(), sorted.end(),
              [&](std::size_t a, std::size_t b) { return collated.compare(a, b) < 0; });
    // Names the collator finds equal share a rank.
    std::vector<int> rankOfDistinct(texts.size());
    int rank = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i > 0 && collated.compare(sorted[i - 1], sorted[i]) != 0)
            ++rank;
        rankOfDistinct[sorted[i]] = rank;
    }
    std::vector<int> ranks(names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        ranks[i] = rankOfDistinct[size_t(distinct[i])];
    return ranks;
}

std::vector<std::size_t> readingOrder(const std::vector<qint64> &references,
                                      const std::vector<int> &runs, const std::vector<int> &ranks,
                                      bool descending)
{
    std::vector<std::size_t> order(references.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // Runs keep their places: the run's first row comes before any later run.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        if (!runs.empty() && runs[a] != runs[b])
            return runs[a] < runs[b];
        if (ranks[a] != ranks[b])
            return descending ? ranks[a] > ranks[b] : ranks[a] < ranks[b];
        return references[a] < references[b];
    });
    return order;
}

bool ordersNames(const ListOrder &order)
{
    return order.column == ListColumns::EAP || order.column == ListColumns::Alumne
           || order.column == ListColumns::DesatPer;
}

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
