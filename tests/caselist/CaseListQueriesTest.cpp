// The case list's plain pieces: its orders, the column widths. Its queries
// are tested on both engines in ListOrderTest.cpp.
#include "caselist/CaseListQueries.h"
#include "caselist/CaseListModel.h"
#include "casestore/AlumneQueries.h"

#include <gtest/gtest.h>

using namespace tavex;
using namespace tavex::caselist;

// A click on a column other than the current order's starts that column ascending, whatever way
// the old order went; a click on the same column flips its direction. The third case shows that
// EAP ascending compares equal to ordreAlfa().
TEST(CaseListQueries, AClickOrdersByItsColumnAndASecondTurnsTheOrderRound)
{
    using C = ListColumns;
    // Each row holds the order before, the column clicked, the order expected, and how that order
    // is described aloud.
    const struct {
        ListOrder before;
        int clicked;
        ListOrder after;
        const char *told;
    } cases[] = {
        {ordreAlfa(), C::Refe, ordreNum(), "Ordenada per Referència, en ordre ascendent"},
        {ordreAlfa(), C::EAP, {C::EAP, true}, "Ordenada per EAP, en ordre descendent"},
        {{C::EAP, true}, C::EAP, ordreAlfa(), "Ordenada per EAP, en ordre ascendent"},
        {{C::Alumne, true}, C::Desat, {C::Desat, false}, "Ordenada per Desat, en ordre ascendent"},
        {{C::DesatPer, false},
         C::DesatPer,
         {C::DesatPer, true},
         "Ordenada per Desat per, en ordre descendent"},
    };
    for (const auto &c : cases) {
        const ListOrder after = clickedOrder(c.before, c.clicked);
        // A failing case is named by its expected description.
        EXPECT_TRUE(after == c.after) << c.told;
        // The expected text holds accented letters, so it is read as UTF-8 before comparing.
        EXPECT_EQ(orderDescription(after), QString::fromUtf8(c.told));
    }
    // The list's first two orders are the queries they always were.
    EXPECT_EQ(orderSql(ordreAlfa()), alumne::casesByTeamAndYearSql());
    // ordreNum() must produce exactly the reference-ordered query of the case store.
    EXPECT_EQ(orderSql(ordreNum()), alumne::casesByReferenceSql());
}

// Widths are tenths of the list: a tenth of 605 is 60.5, rounded up to 61, while four tenths give
// 242 exactly; a zero width gives zero columns.
TEST(CaseListQueries, ColumnsTakeOneFourTwoOneAndOneTenthsOfTheList)
{
    const struct {
        int width;
        std::array<int, 5> widths;
    } cases[] = {
        {1000, {100, 400, 200, 100, 100}},
        {605, {61, 242, 121, 61, 61}}, // halves round up
        {0, {0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CaseListModel::columnWidths(c.width), c.widths) << c.width;

    // Both arrays are indexed by column, so they must hold at least ColumnCount entries.
    const char *keys[] = {"EAP", "Alumne", "Any", "Refe", "Desat"};
    const char *headers[] = {"EAP", "Alumne/a", "Any Naix.", "Referència", "Desat"};
    for (int c = 0; c < CaseListModel::ColumnCount; ++c) {
        EXPECT_EQ(CaseListModel::columnKey(c), QString::fromUtf8(keys[c]));
        EXPECT_EQ(CaseListModel::headerText(c), QString::fromUtf8(headers[c]));
    }
}
