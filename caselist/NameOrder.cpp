#include "caselist/NameOrder.h"

#include "base/text/NumberText.h"
#include "caselist/CaseListQueries.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace tavex::caselist {
namespace {

using Row = ListRow;

bool sameGroup(const Row &a, const Row &b)
{
    return a[ListColumns::EAP] == b[ListColumns::EAP] && a[ListColumns::Any] == b[ListColumns::Any];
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

} // namespace

void orderNamesWithinGroups(std::vector<Row> &rows)
{
    CatalanNames names;
    std::vector<qint64> references;
    std::vector<std::size_t> order;
    std::vector<Row> sorted;
    for (std::size_t begin = 0; begin < rows.size();) {
        std::size_t end = begin + 1;
        while (end < rows.size() && sameGroup(rows[begin], rows[end]))
            ++end;
        if (end - begin > 1) {
            names.clear();
            references.clear();
            for (std::size_t i = begin; i < end; ++i) {
                names.add(rows[i][ListColumns::Alumne]);
                references.push_back(leadingNumber(rows[i][ListColumns::Refe]));
            }
            order.resize(end - begin);
            std::iota(order.begin(), order.end(), std::size_t(0));
            std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                const int byName = names.compare(a, b);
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

} // namespace tavex::caselist
