/*
 * Checks how a scale's centile rows become the bar increments of a distribution graph, and how one
 * scale and age's rows are read together with their mean and deviation. The first test runs a
 * table of centile lists through centilIncrements. The other two build a NormsFile of fixture
 * norms, either whole or with some rows removed, and check what distribucioAt returns from it.
 */
#include "ScoringFixture.h"

#include "scoring/Distribucio.h"

#include <gtest/gtest.h>

using namespace tavex;
using namespace tavex::scoring;
using namespace scoringtest;

// A worked case: in {10, 45, 46} the first row draws 10. The rise 45 - 10 = 35 is drawn at 20.
// Then 46 rises by only 1, so the cap limits the bar drawn but not the centile remembered for the
// next rise.
TEST(CentilIncrements, RiseOverTheLastRisingCentilCappedAt20)
{
    // Each case gives one increment per centile row, so the two vectors always have the same
    // length, including the empty case.
    struct Case {
        const char *what;
        std::vector<double> centils;
        std::vector<int> increments;
    } cases[] = {
        {"the first point is the first centile itself", {7.4, 7.4}, {7, 0}},
        {"the first point is capped at 20", {25.4, 26}, {20, 1}},
        {"a first centile of a half rounds to even", {2.5, 3}, {2, 1}},
        {"equal centiles give 0", {10, 10, 10, 12}, {10, 0, 0, 2}},
        {"a rise above 20 is drawn at 20", {10, 45, 46}, {10, 20, 1}},
        // 25.4 rounds to 25: 25.4 rises above it by .4, which rounds to 0.
        {"a rise below a half gives 0", {25, 25.4, 26.4}, {20, 0, 1}},
        // 27.5 - 25 = 2.5 -> 2, last 28; 29.5 - 28 = 1.5 -> 2, last 30.
        {"halves round to even, in the rise and in the last centile",
         {25, 27.5, 29.5, 30.4, 31},
         {20, 2, 2, 0, 1}},
        {"a falling centile gives 0 and is not remembered", {50, 40, 51}, {20, 0, 1}},
        {"a single row", {100}, {20}},
        {"no rows", {}, {}},
    };
    for (const Case &c : cases) {
        // The trace labels a failure with the case's description, so a failing row of the table
        // can be found.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(centilIncrements(c.centils), c.increments);
    }
}

TEST(Distribucio, ReadsTheRowsOfOneScaleAndAgeWithItsMeanAndDeviation)
{
    NormsFile norms;
    // HM at age 5: centile d + 2.5, mean 2 + 5, deviation 4.
    const Distribucio hm = distribucioAt(*norms, norms::scale::HM, 5);
    ASSERT_EQ(hm.increments.size(), 55u);
    EXPECT_EQ(hm.increments[0], 2); // 2.5 -> 2, and the last centile is 2
    EXPECT_EQ(hm.increments[1], 2); // 3.5 - 2 = 1.5 -> 2, last 4
    EXPECT_EQ(hm.increments[2], 0); // 4.5 - 4 = .5 -> 0, last 4
    EXPECT_EQ(hm.increments[3], 2); // 5.5 - 4 = 1.5 -> 2, last 6
    // The mean and deviation come straight from the Gauss row as exact doubles, so they are
    // compared with EXPECT_EQ and no tolerance.
    EXPECT_EQ(hm.mitjana, 7.0);
    EXPECT_EQ(hm.desvia, 4.0);

    // The population rows of PCG: centile d + .25, mean 7.
    const Distribucio pcg = distribucioAt(*norms, norms::scale::PCG, norms::PopulationAge);
    ASSERT_EQ(pcg.increments.size(), 33u);
    // The first population row is 0 + .25, which rounds to 0.
    EXPECT_EQ(pcg.increments[0], 0);
    // Row 32 is 32.25; the row before it, 31.25, left 31 as the last centile, so the rise is 1.25,
    // which rounds to 1.
    EXPECT_EQ(pcg.increments[32], 1);
    EXPECT_EQ(pcg.mitjana, 7.0);
}

TEST(Distribucio, MissingRowsGiveAnEmptyGraph)
{
    // Both the centile rows and the Gauss row of HS at age 6 are dropped, so neither the bars nor
    // the mean can be found.
    NormsFile damaged(
        fixtureWithout([](const norms::CentilRow &r) { return r.edat == 6 && r.escala == "HS"; },
                       [](const norms::GaussRow &r) { return r.edat == 6 && r.escala == "HS"; }));
    const Distribucio hs = distribucioAt(*damaged, norms::scale::HS, 6);
    EXPECT_TRUE(hs.increments.empty());
    EXPECT_EQ(hs.mitjana, std::nullopt);
    EXPECT_EQ(hs.desvia, std::nullopt);

    // Only HS at 6 was removed; HM at age 2 is empty because the fixture holds no rows at that
    // age.
    const Distribucio noAge = distribucioAt(*damaged, norms::scale::HM, 2);
    EXPECT_TRUE(noAge.increments.empty());
    EXPECT_EQ(noAge.mitjana, std::nullopt);
}
