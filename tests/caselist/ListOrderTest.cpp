// Every order of the case list on the file and on the team's server: by each
// column, both ways, over cases with accented names, blanks and ties.
#include "base/database/Cursor.h"
#include "base/database/Recordset.h"
#include "base/datafolder/Session.h"
#include "caselist/CaseList.h"
#include "caselist/CaseListQueries.h"
#include "casestore/AlumneTable.h"
#include "support/AlumneOnBoth.h"

#include <gtest/gtest.h>

using namespace tavex;
using namespace tavex::caselist;

namespace {

class ListOrderOnBoth : public AlumneOnBoth {
protected:
    void SetUp() override
    {
        AlumneOnBoth::SetUp();
        if (!db)
            return;
        // On the server the triggers stamp who saved each case: written by
        // hand here, as several members would have left them.
        if (onServer())
            db->executeOnServer("ALTER TABLE \"Alumne\" DISABLE TRIGGER USER");
        const struct {
            QVariant team, name, year, saved, by;
        } cases[] = {
            {"B02", "Bernat", 2012, "2026-03-04T09:00:00", "pere"},
            {"B01", "àlex", 2010, {}, "Àngela"},
            {{}, "Zoe", 2012, "2026-01-10T10:00:00", {}},
            {"B01", "Àngel", {}, "2026-03-04T09:00:00", "marta"},
            {"B01", {}, 2010, "2025-12-31T23:59:59", "pere"},
            {"B02", "alba", 2012, {}, "anna"},
            {"B01", "Àngel", 2010, "2026-01-10T10:00:00", "Àngela"},
            {"B02", "Bernat", 2012, "2026-03-04T09:00:00", "pere"}, // the same as case 1
            {"B01", "", 2011, "2026-02-01T08:00:00", ""},
        };
        qint64 reference = 0;
        for (const auto &c : cases) {
            db->execute("INSERT INTO \"Alumne\" (\"Referència\", \"EAP\", \"Inicials\", "
                        "\"AnyNaix\", \"DataDesat\") VALUES (?, ?, ?, ?, ?)",
                        {++reference, c.team, c.name, c.year, c.saved});
            if (onServer())
                db->execute("UPDATE \"Alumne\" SET \"DesatPer\" = ? WHERE \"Referència\" = ?",
                            {c.by, reference});
        }
        state.BDCasos = db.get();
    }
    void TearDown() override { state.LlistaCasos.reset(); }

    bool onServer() const { return GetParam() == BackEnd::Server; }

    // The case numbers as listed in `order`, reached as a user does: the
    // list shown, then clicks on the column's header.
    std::vector<qint64> listed(const ListOrder &order)
    {
        CaseList list(state);
        EXPECT_EQ(list.rebuild(), CaseList::Rebuilt::Listed);
        for (int click = 0; click < 2 && !(list.order() == order); ++click)
            list.orderBy(order.column);
        EXPECT_TRUE(list.order() == order);
        EXPECT_EQ(state.LlistaCasos->recordCount(), 9);
        return list.model().references();
    }

    Session state;
};

TEST_P(ListOrderOnBoth, EachColumnOrdersTheListBothWaysBlanksFirstTiesByCaseNumber)
{
    using C = ListColumns;
    const struct {
        const char *what;
        int column;
        std::vector<qint64> up, down;
    } cases[] = {
        // Team, then birth year and name upwards within the team whichever
        // way the teams go; a blank name first among its team and year.
        {"EAP", C::EAP, {3, 4, 5, 2, 7, 9, 6, 1, 8}, {6, 1, 8, 4, 5, 2, 7, 9, 3}},
        // Case and accents do not split the alphabet; the missing name and
        // the empty one are both blank.
        {"Alumne/a", C::Alumne, {5, 9, 6, 2, 4, 7, 1, 8, 3}, {3, 1, 8, 4, 7, 2, 6, 5, 9}},
        {"Any Naix.", C::Any, {4, 2, 5, 7, 9, 1, 3, 6, 8}, {1, 3, 6, 8, 9, 2, 5, 7, 4}},
        {"Referència", C::Refe, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
        // Two saves in the same second tie.
        {"Desat", C::Desat, {2, 6, 5, 3, 7, 9, 1, 4, 8}, {1, 4, 8, 9, 3, 7, 5, 2, 6}},
        {"Desat per", C::DesatPer, {3, 9, 2, 7, 6, 4, 1, 5, 8}, {1, 5, 8, 4, 6, 2, 7, 3, 9}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.column == C::DesatPer && !onServer())
            continue;
        EXPECT_EQ(listed({c.column, false}), c.up);
        EXPECT_EQ(listed({c.column, true}), c.down);
    }
}

TEST_P(ListOrderOnBoth, AColumnTheListDoesNotHaveChangesNothing)
{
    CaseList list(state);
    ASSERT_EQ(list.rebuild(), CaseList::Rebuilt::Listed);
    list.orderBy(ListColumns::Alumne);
    const std::vector<qint64> byName = list.model().references();
    list.orderBy(ListColumns::ServerCount);
    list.orderBy(-1);
    if (!onServer())
        list.orderBy(ListColumns::DesatPer);
    EXPECT_TRUE(list.order() == (ListOrder{ListColumns::Alumne, false}));
    EXPECT_EQ(list.model().references(), byName);
}

// The file reads each order from an index (by case number, from the table
// itself), one way or the other, without sorting the whole table: the
// list's speed at 100,000 cases depends on it.
TEST_P(ListOrderOnBoth, TheFileReadsEveryOrderFromAnIndex)
{
    if (onServer())
        GTEST_SKIP() << "the server sorts by itself";
    for (int column = 0; column < ListColumns::Count; ++column)
        for (bool descending : {false, true}) {
            QString sql = orderSql({column, descending});
            sql.replace(QStringLiteral("SELECT *"),
                        QStringLiteral("SELECT rowid, \"EAP\", \"Inicials\", \"AnyNaix\", "
                                       "\"Referència\", \"DataDesat\""));
            auto plan = db->openCursor(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
            QStringList steps;
            while (plan->next())
                steps << plan->value(3).toString();
            const QString said = steps.join(QStringLiteral("; "));
            EXPECT_FALSE(said.contains(QStringLiteral("TEMP B-TREE FOR ORDER BY")))
                << column << descending << ": " << said.toStdString();
        }
}

TAVEX_ON_BOTH_BACK_ENDS(ListOrderOnBoth);

} // namespace
