/*
 * Checks orderNames, which takes rows in the engine's order and reorders names into Catalan
 * reading order. Under ordreAlfa only the names inside each run of the same team and year move.
 * Under an ascending or descending name order the whole list is sorted by name, and under any
 * other order the rows are left as they are. Equal names go by reference, compared as numbers.
 * rowsOf and linesOf turn pipe-separated text into rows and back, so each case reads as lines.
 */
#include "caselist/NameOrder.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace tavex::caselist;

namespace {

// Each line must hold at least four '|'-separated fields: team, name, year and reference, in that
// order.
std::vector<ListRow> rowsOf(const QStringList &lines)
{
    std::vector<ListRow> rows;
    for (const QString &line : lines) {
        const QStringList f = line.split(u'|');
        rows.push_back({f[0], f[1], f[2], f[3]});
    }
    return rows;
}

// Joins only the first four fields of each row, the inverse of rowsOf.
QStringList linesOf(const std::vector<ListRow> &rows)
{
    QStringList lines;
    for (const auto &row : rows)
        lines << QStringList{row[0], row[1], row[2], row[3]}.join(u'|');
    return lines;
}

} // namespace

TEST(NameOrder, NamesReadInCatalanOrderWithinEachTeamAndYear)
{
    // The engine order is what the database returns; the listed order is what orderNames must
    // leave. References 9 and 10 show that ties compare as numbers, not as text, where "10" would
    // come first.
    const struct {
        const char *what;
        QStringList engineOrder; // EAP|name|year|reference, as the engine gives them
        QStringList listed;
    } cases[] = {
        {"case and accents do not split the alphabet",
         {"B01|Bernat|2012|1", "B01|Zoe|2012|2", "B01|alba|2012|3", "B01|Àngel|2012|4",
          "B01|àlex|2012|5"},
         {"B01|alba|2012|3", "B01|àlex|2012|5", "B01|Àngel|2012|4", "B01|Bernat|2012|1",
          "B01|Zoe|2012|2"}},
        {"teams and years keep their places",
         {"B01|Zoe|2010|1", "B01|Anna|2011|2", "B02|Èric|2010|3", "B02|ona|2010|4",
          "B02|Eva|2010|5"},
         {"B01|Zoe|2010|1", "B01|Anna|2011|2", "B02|Èric|2010|3", "B02|Eva|2010|5",
          "B02|ona|2010|4"}},
        {"equal names by reference, numerically",
         {"B01|Pere|2010|10", "B01|Pere|2010|9", "B01|Anna|2010|100"},
         {"B01|Anna|2010|100", "B01|Pere|2010|9", "B01|Pere|2010|10"}},
        {"many equal names by reference",
         {"B01|Anna|2012|7", "B01|Anna|2012|5", "B01|Anna|2012|8", "B01|Anna|2012|6",
          "B01|Anna|2012|3", "B01|Anna|2012|4"},
         {"B01|Anna|2012|3", "B01|Anna|2012|4", "B01|Anna|2012|5", "B01|Anna|2012|6",
          "B01|Anna|2012|7", "B01|Anna|2012|8"}},
        {"ç, l·l and ñ among their letters",
         {"B01|Lluís|2010|1", "B01|Ramon|2010|2", "B01|Çaterina|2010|3", "B01|Núria|2010|4",
          "B01|Cèlia|2010|5", "B01|Nil|2010|6"},
         {"B01|Çaterina|2010|3", "B01|Cèlia|2010|5", "B01|Lluís|2010|1", "B01|Nil|2010|6",
          "B01|Núria|2010|4", "B01|Ramon|2010|2"}},
        {"one row and no rows", {"B01|x|2010|1"}, {"B01|x|2010|1"}},
        {"no rows", {}, {}},
    };
    for (const auto &c : cases) {
        auto rows = rowsOf(c.engineOrder);
        // orderNames sorts in place; the second case shows teams and years keeping their places,
        // with Zoe of 2010 staying ahead of Anna of 2011.
        orderNames(rows, ordreAlfa());
        EXPECT_EQ(linesOf(rows), c.listed) << c.what;
    }
}

// Both Pere rows keep 9 before 10 in both directions, so ties by reference always run upwards
// while the names themselves reverse. Teams are ignored, which is why B03 precedes B02.
TEST(NameOrder, OrderedByNameTheWholeListGoesEitherWayEqualNamesByNumberUpwards)
{
    const QStringList engineOrder{"B02|Pere|2010|10", "B01|Anna|2012|3", "B03|Pere|2011|9",
                                  "B01|Òscar|2010|2"};
    const struct {
        ListOrder order;
        QStringList listed;
    } cases[] = {
        {{ListColumns::Alumne, false},
         {"B01|Anna|2012|3", "B01|Òscar|2010|2", "B03|Pere|2011|9", "B02|Pere|2010|10"}},
        {{ListColumns::Alumne, true},
         {"B03|Pere|2011|9", "B02|Pere|2010|10", "B01|Òscar|2010|2", "B01|Anna|2012|3"}},
        // An order by anything else is the engine's.
        {ordreNum(), engineOrder},
        {{ListColumns::Any, true}, engineOrder},
    };
    for (const auto &c : cases) {
        // The rows are rebuilt from the engine order for each case, because the previous case
        // sorted them in place.
        auto rows = rowsOf(engineOrder);
        orderNames(rows, c.order);
        EXPECT_EQ(linesOf(rows), c.listed) << c.order.column << c.order.descending;
    }
}
