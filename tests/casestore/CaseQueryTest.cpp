// The query built from the ticked criteria: its SQL text and its bound values.
#include "casestore/CaseSearch.h"

#include <gtest/gtest.h>

using tavex::search::buildQuery;
using tavex::search::Criteria;

// Each row pairs the ticked criteria with the exact SQL text expected and the values bound to its
// placeholders, in order.
TEST(CaseQuery, TickedCriteriaBecomeBoundConditionsInFieldOrder)
{
    struct Case {
        const char *what;
        Criteria criteria;
        const char *sql; // empty: no query at all
        QVariantList params;
    };
    // A quote and a comment marker, to show that the name reaches the database only as a bound
    // value and never inside the SQL text.
    const QString hostile = QStringLiteral("' Or 1=1 --");
    // An empty name differs from an unset one: it asks for a Null or empty name and binds nothing.
    // A zero schooling or typology is still a condition.
    const Case cases[] = {
        {"nothing ticked", {}, "", {}},
        {"name fragment",
         {.name = QStringLiteral("Pere")},
         "SELECT * FROM \"Alumne\" WHERE InStr(\"Inicials\",?)>0",
         {QStringLiteral("Pere")}},
        {"empty name",
         {.name = QString()},
         "SELECT * FROM \"Alumne\" WHERE (\"Inicials\" IS NULL Or \"Inicials\"='')",
         {}},
        {"empty name and team",
         {.name = QString(), .team = QStringLiteral("B03")},
         "SELECT * FROM \"Alumne\" WHERE (\"Inicials\" IS NULL Or \"Inicials\"='') And \"EAP\"=?",
         {QStringLiteral("B03")}},
        {"name and team",
         {.name = QStringLiteral("Pere"), .team = QStringLiteral("B03")},
         "SELECT * FROM \"Alumne\" WHERE InStr(\"Inicials\",?)>0 And \"EAP\"=?",
         {QStringLiteral("Pere"), QStringLiteral("B03")}},
        {"hostile name stays a value",
         {.name = hostile},
         "SELECT * FROM \"Alumne\" WHERE InStr(\"Inicials\",?)>0",
         {hostile}},
        {"all five",
         {.name = QStringLiteral("O'Neill"),
          .birthYear = 2010,
          .team = QStringLiteral("DVI"),
          .schooling = 2,
          .typology = 0},
         "SELECT * FROM \"Alumne\" WHERE InStr(\"Inicials\",?)>0 And \"AnyNaix\"=? And \"EAP\"=? "
         "And "
         "\"TEscol\"=? And \"TCas\"=?",
         {QStringLiteral("O'Neill"), qint64(2010), QStringLiteral("DVI"), 2, 0}},
        {"lists only",
         {.schooling = 0, .typology = 5},
         "SELECT * FROM \"Alumne\" WHERE \"TEscol\"=? And \"TCas\"=?",
         {0, 5}},
    };
    for (const Case &c : cases) {
        // The case label is attached to every failure reported inside the loop body.
        SCOPED_TRACE(c.what);
        const auto query = buildQuery(c.criteria);
        // A query is built exactly when any criterion is set.
        EXPECT_EQ(c.criteria.any(), query.has_value());
        if (!*c.sql) {
            EXPECT_FALSE(query);
            continue;
        }
        ASSERT_TRUE(query);
        EXPECT_EQ(query->sql, QString::fromUtf8(c.sql));
        EXPECT_EQ(query->params, c.params);
        // One bound value per placeholder, so the text and the list cannot drift apart.
        EXPECT_EQ(query->sql.count(u'?'), query->params.size());
    }
}
