#include "caselist/NameOrder.h"

#include "base/NumberText.h"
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

} // namespace

void orderNamesWithinGroups(std::vector<Row> &rows)
{
    QCollator collator{QLocale(QLocale::Catalan, QLocale::Spain)};
    collator.setCaseSensitivity(Qt::CaseSensitive); // case only breaks ties
    std::vector<QCollatorSortKey> keys;
    std::vector<qint64> references;
    std::vector<std::size_t> order;
    std::vector<Row> sorted;
    for (std::size_t begin = 0; begin < rows.size();) {
        std::size_t end = begin + 1;
        while (end < rows.size() && sameGroup(rows[begin], rows[end]))
            ++end;
        if (end - begin > 1) {
            keys.clear();
            references.clear();
            for (std::size_t i = begin; i < end; ++i) {
                keys.push_back(collator.sortKey(rows[i][ListColumns::Alumne]));
                references.push_back(leadingNumber(rows[i][ListColumns::Refe]));
            }
            order.resize(end - begin);
            std::iota(order.begin(), order.end(), std::size_t(0));
            std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
                const int byName = keys[a].compare(keys[b]);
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
