// The case list's plain pieces: its order switch, the reference read from a
// row and the column widths. Its queries are tested on both engines with
// the case store's (tests/casestore/CaseStoreOnBothTest.cpp).
#include "caselist/CaseListQueries.h"
#include "caselist/CaseListModel.h"

#include <gtest/gtest.h>

using namespace tavex::caselist;

TEST(CaseListQueries, TheOrderSwitch)
{
    EXPECT_EQ(toggledOrder("Alfa"), "Num");
    EXPECT_EQ(toggledOrder("Num"), "Alfa");
    EXPECT_EQ(toggledOrder(""), "Alfa") << "anything but Alfa goes back to Alfa";
}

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

    const char *keys[] = {"EAP", "Alumne", "Any", "Refe", "Desat"};
    const char *headers[] = {"EAP", "Alumne/a", "Any Naix.", "Referència", "Desat"};
    for (int c = 0; c < CaseListModel::ColumnCount; ++c) {
        EXPECT_EQ(CaseListModel::columnKey(c), QString::fromUtf8(keys[c]));
        EXPECT_EQ(CaseListModel::headerText(c), QString::fromUtf8(headers[c]));
    }
}
