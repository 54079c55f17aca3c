// The case list read a page at a time, on the file and on the team's server:
// a list longer than a page gives the same rows, in the same order, with
// the same texts as reading every row at once, and stays whole when cases
// change under it; a search finds matches far down the table.
#include "base/database/Recordset.h"
#include "base/datafolder/Session.h"
#include "caselist/CaseList.h"
#include "caselist/CaseListQueries.h"
#include "caselist/NameOrder.h"
#include "casestore/CaseSearch.h"
#include "casestore/ImportMarks.h"
#include "support/AlumneOnBoth.h"

#include <gtest/gtest.h>
#include <set>

using namespace tavex;
using namespace tavex::caselist;

namespace {

// Many more cases than a page of the list holds.
constexpr int Cases = 300;

class ListPagingOnBoth : public AlumneOnBoth {
protected:
    void SetUp() override
    {
        AlumneOnBoth::SetUp();
        if (!db)
            return;
        if (onServer())
            db->executeOnServer("ALTER TABLE \"Alumne\" DISABLE TRIGGER USER");
        // Few names, teams, years and dates, blanks among them, so that
        // every order has long runs of ties across the pages.
        const QVariant names[] = {"Àngel", "alba", {}, "Bernat", "àlex", "", "Zoe", "Àlex"};
        const QVariant teams[] = {"B01", {}, "B02", "", "B03"};
        const QVariant years[] = {2010, {}, 2012, 2011};
        const QVariant saved[] = {"2026-03-04T09:00:00", {}, "2025-12-31T23:59:59"};
        const QVariant savers[] = {"pere", "Àngela", {}, "anna"};
        db::Database::Transaction together(*db);
        for (qint64 reference = 1; reference <= Cases; ++reference) {
            const auto pick = [&](const auto &values) {
                return values[(reference * 7 + reference / 5) % std::size(values)];
            };
            db->execute("INSERT INTO \"Alumne\" (\"Referència\", \"EAP\", \"Inicials\", "
                        "\"AnyNaix\", \"DataDesat\") VALUES (?, ?, ?, ?, ?)",
                        {reference, pick(teams), names[reference % std::size(names)], pick(years),
                         saved[reference % std::size(saved)]});
            if (onServer())
                db->execute("UPDATE \"Alumne\" SET \"DesatPer\" = ? WHERE \"Referència\" = ?",
                            {savers[reference % std::size(savers)], reference});
        }
        together.commit();
        state.BDCasos = db.get();
    }
    void TearDown() override { state.LlistaCasos.reset(); }

    bool onServer() const { return GetParam() == BackEnd::Server; }
    int columns() const { return onServer() ? ListColumns::ServerCount : ListColumns::Count; }

    // The list in `order` read whole, every row's texts at once, then its
    // names put in reading order.
    std::vector<ListRow> readWhole(const ListOrder &order)
    {
        CaseListModel whole;
        auto list = db->openQuery(orderSql(order));
        whole.fill(*list, readImportMarks(*db));
        std::vector<ListRow> rows(size_t(whole.rows()));
        for (int r = 0; r < whole.rows(); ++r)
            for (int c = 0; c < columns(); ++c)
                rows[size_t(r)][size_t(c)] = whole.text(r, c);
        orderNames(rows, order);
        return rows;
    }

    // The list in `order` as the panel has it: shown, then its header clicked.
    void listIn(CaseList &list, const ListOrder &order)
    {
        ASSERT_EQ(list.rebuild(), CaseList::Rebuilt::Listed);
        for (int click = 0; click < 2 && !(list.order() == order); ++click)
            list.orderBy(order.column);
        ASSERT_TRUE(list.order() == order);
    }

    Session state;
};

TEST_P(ListPagingOnBoth, EveryOrderReadByPagesIsTheWholeReadRowForRow)
{
    for (int column = 0; column < columns(); ++column)
        for (bool descending : {false, true}) {
            const ListOrder order{column, descending};
            SCOPED_TRACE(orderDescription(order).toStdString());
            const std::vector<ListRow> whole = readWhole(order);
            ASSERT_EQ(int(whole.size()), Cases);
            CaseList list(state);
            listIn(list, order);
            ASSERT_EQ(list.model().rows(), Cases);
            // From the last row up, so that pages are read out of order.
            for (int row = Cases - 1; row >= 0; --row) {
                for (int c = 0; c < columns(); ++c)
                    ASSERT_EQ(list.model().text(row, c), whole[size_t(row)][size_t(c)])
                        << "row " << row << ", column " << c;
                EXPECT_EQ(list.referenceAt(row),
                          whole[size_t(row)][ListColumns::Refe].toLongLong());
            }
        }
}

TEST_P(ListPagingOnBoth, CasesSavedOrDeletedWhileTheListIsShownKeepItWhole)
{
    CaseList list(state);
    listIn(list, ordreNum());
    ASSERT_EQ(list.model().text(0, ListColumns::Refe), "1"); // the first page read
    // Far down, in pages not read yet: one case renamed, another gone.
    db->execute("UPDATE \"Alumne\" SET \"Inicials\" = ? WHERE \"Referència\" = ?",
                {QStringLiteral("Queralt"), 200});
    db->execute("DELETE FROM \"Alumne\" WHERE \"Referència\" = ?", {250});

    EXPECT_EQ(list.model().rows(), Cases);
    EXPECT_EQ(list.model().text(199, ListColumns::Alumne), "Queralt");
    // The case gone keeps its row and number until the list is read again;
    // opening it finds no case, as for a case another member deleted.
    EXPECT_EQ(list.model().text(249, ListColumns::Refe), "250");
    EXPECT_EQ(list.model().text(249, ListColumns::Alumne), "");
    EXPECT_EQ(list.referenceAt(249), 250);
    EXPECT_EQ(list.referenceAt(250), 251);
    EXPECT_EQ(list.model().text(250, ListColumns::Refe), "251");

    ASSERT_EQ(list.rebuild(), CaseList::Rebuilt::Listed);
    list.orderBy(ListColumns::Refe);
    EXPECT_EQ(list.model().rows(), Cases - 1);
    EXPECT_EQ(list.referenceAt(249), 251);
}

TEST_P(ListPagingOnBoth, ASearchFindsMatchesFarDownTheTable)
{
    db->execute("UPDATE \"Alumne\" SET \"Inicials\" = ? WHERE \"Referència\" IN (?, ?)",
                {QStringLiteral("Xènia Puig"), 260, 299});
    const auto query = search::buildQuery({.name = QStringLiteral("XENIA")});
    ASSERT_TRUE(query);
    auto matches = search::findCases(*db, *query);
    ASSERT_EQ(matches->recordCount(), 2);
    std::set<qint64> found{search::readFoundCase(*matches).referencia};
    ASSERT_TRUE(search::moveToNextMatch(*matches));
    found.insert(search::readFoundCase(*matches).referencia);
    EXPECT_EQ(found, (std::set<qint64>{260, 299}));
    EXPECT_FALSE(search::moveToNextMatch(*matches));
}

TAVEX_ON_BOTH_BACK_ENDS(ListPagingOnBoth);

} // namespace
