// The norm lookups read the same figures from the norms file and from the
// team database's norm tables on the server.
#include "scoring/NormLookups.h"
#include "scoring/norms/NormsDatabase.h"
#include "support/BothBackEnds.h"

#include <gtest/gtest.h>

using namespace tavex;

namespace {

// Each test runs once per back end named by GetParam. SetUp writes the norm schema and a small set
// of centile and Gauss rows into db.
class NormLookupsOnBoth : public BothBackEnds {
protected:
    void SetUp() override
    {
        BothBackEnds::SetUp();
        // A skipped or already failing base setup stops here, before any statement is run against
        // db.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The schema statements depend on whether the back end is the server, so each back end
        // gets its tables in its own form.
        for (const QString &statement : norms::normsSchema(GetParam() == BackEnd::Server))
            db->execute(statement);
        // Scale 1 at age 12 has directs 0 to 3 without a gap. Scale 2 lacks 2 and 3 but has a last
        // row at 4. Age 13 lacks direct 2 below its last row 3.
        const struct {
            int edat;
            int scale;
            int directa;
            double centil;
        } centils[] = {
            {12, 1, 0, 10.0},
            {12, 1, 1, 30.0},
            {12, 1, 2, 60.0},
            {12, 1, 3, 95.0},
            {12, 2, 0, 5.0},
            {12, 2, 1, 40.0},
            {12, 2, 4, 99.5},
            // A gap at 2: a damaged table, not a score beyond the rows.
            {13, 1, 0, 20.0},
            {13, 1, 1, 50.0},
            {13, 1, 3, 90.0},
        };
        for (const auto &row : centils)
            db->execute("INSERT INTO \"Centils\" (\"Edat\", \"Escala\", \"Directa\", \"Centil\") "
                        "VALUES (?, ?, ?, ?)",
                        {row.edat, norms::scaleCodeText(row.scale), row.directa, row.centil});
        const struct {
            int scale;
            double mitjana;
            double desvia;
        } gauss[] = {{1, 10.5, 2.25}, {2, 7.0, 0.0}};
        for (const auto &row : gauss)
            db->execute("INSERT INTO \"Gauss\" (\"Edat\", \"Escala\", \"Mitjana\", \"Desvia\") "
                        "VALUES (12, ?, ?, ?)",
                        {norms::scaleCodeText(row.scale), row.mitjana, row.desvia});
    }
};

} // namespace

TEST_P(NormLookupsOnBoth, CentilesExactBeyondTheLastRowAndMissing)
{
    const struct {
        scoring::CentilKey key;
        std::optional<double> centil;
    } cases[] = {
        {{12, 1, 2}, 60.0},         {{12, 1, 0}, 10.0},
        {{12, 1, 7}, 95.0}, // beyond the last row: the last row's
        {{12, 2, 9}, 99.5}, // each scale its own last row
        {{12, 2, 1}, 40.0},         {{12, 2, 3}, std::nullopt}, // inside the rows, no row
        {{13, 1, 2}, std::nullopt}, {{13, 1, 5}, 90.0},
        {{14, 1, 0}, std::nullopt}, // an age without rows
    };
    // All the keys go into one lookUpCentils call, and the answers are expected back in key order,
    // one per key.
    std::vector<scoring::CentilKey> keys;
    for (const auto &c : cases)
        keys.push_back(c.key);
    // The cases cover exact rows, scores beyond the last row, gaps inside the rows, and an age
    // with no rows at all.
    const auto centils = scoring::lookUpCentils(*db, keys);
    ASSERT_EQ(centils.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << cases[i].key.edat << ' ' << cases[i].key.scale << ' '
                                        << cases[i].key.directa);
        EXPECT_EQ(centils[i], cases[i].centil);
    }
}

TEST_P(NormLookupsOnBoth, MeansAndDeviations)
{
    // The result is indexed by scale code; scale 3 has no Gauss row at age 12, so its mean is
    // empty.
    const auto gauss = scoring::gaussAt(*db, 12);
    EXPECT_EQ(gauss[1].mitjana, 10.5);
    EXPECT_EQ(gauss[1].desvia, 2.25);
    EXPECT_EQ(gauss[2].mitjana, 7.0);
    EXPECT_EQ(gauss[2].desvia, std::nullopt); // not greater than 0
    EXPECT_EQ(gauss[3].mitjana, std::nullopt);
    // gaussOf reads the same figures as gaussAt, but for one scale only.
    const auto one = scoring::gaussOf(*db, 12, 1);
    EXPECT_EQ(one.mitjana, 10.5);
    EXPECT_EQ(one.desvia, 2.25);
    // Age 11 has no Gauss rows.
    EXPECT_EQ(scoring::gaussOf(*db, 11, 1).mitjana, std::nullopt);
}

// This registers the fixture's tests for both back ends, so every lookup must agree between the
// norms file and the server tables.
TAVEX_ON_BOTH_BACK_ENDS(NormLookupsOnBoth);
