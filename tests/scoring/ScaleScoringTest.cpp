/*
 * Checks how item answers become per-scale direct scores, centiles and Z values, centiles per age
 * column, and batched centile lookups. Answers are either built from five answer strings with
 * answers() or written to a temporary case database and read back with readItemAnswers. Scoring
 * runs against a NormsFile built once per suite, or against a copy with rows removed or altered.
 * The fixture norms follow simple rules stated in the tests: at age a, centile d + a / 2, mean s +
 * a and deviation 4. A final test checks that one shared NormReader scores many cases exactly as
 * each case scores alone.
 */
#include "ScoringFixture.h"

#include "base/database/Recordset.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseRecord.h"
#include "results/CaseNotices.h"
#include "scoring/CaseAnswers.h"
#include "scoring/CaseResult.h"
#include "scoring/NormLookups.h"
#include "scoring/ScaleScoring.h"

#include <gtest/gtest.h>

using namespace tavex;
using namespace tavex::scoring;
using namespace scoringtest;
using namespace tavex::norms::scale;

namespace {

// Every scale's figures at once, so that a failure shows the whole table.
struct Figures {
    // Index 0 is never compared by expectFigures. Indexes TOTAL through PCG hold, in order, TOTAL,
    // HM, HS, HVP, HVC, PCF and PCG, as the blanks test below bears out.
    std::array<double, 8> directa;
    std::array<std::optional<double>, 8> centil;
    std::array<std::optional<double>, 8> z;
};

// The ASSERT returns from this helper at the first mismatch in the presence of a Z value, so later
// scales go unchecked in that call.
void expectFigures(const Puntuacions &scores, const Figures &expected)
{
    for (int s = TOTAL; s <= PCG; ++s) {
        SCOPED_TRACE(norms::scaleCodeText(s).toStdString());
        EXPECT_EQ(scores.directa[s], expected.directa[s]);
        EXPECT_EQ(scores.centil[s], expected.centil[s]);
        ASSERT_EQ(scores.z[s].has_value(), expected.z[s].has_value());
        if (expected.z[s]) {
            EXPECT_DOUBLE_EQ(*scores.z[s], *expected.z[s]);
        }
    }
}

// One NormsFile serves the whole suite: it is created in SetUpTestSuite and deleted in
// TearDownTestSuite, and tests read it through **barems.
class ScaleScoring : public ::testing::Test {
protected:
    static void SetUpTestSuite() { barems = new NormsFile; }
    static void TearDownTestSuite()
    {
        delete barems;
        barems = nullptr;
    }
    static NormsFile *barems;
};
NormsFile *ScaleScoring::barems = nullptr;

} // namespace

TEST(CaseAnswers, ReadsEveryItemColumnWithNullAsUnanswered)
{
    TempDir temp;
    createCaseDatabase(temp.path("c.mdb"), "k");
    auto database = db::Database::open(temp.path("c.mdb"), {.key = "k"});
    CaseEntries entries;
    entries.eap = "T12";
    entries.name = "Anna";
    entries.birthYear = "2015";
    // The five strings hold 18, 19, 21, 19 and 16 items. The third string's 21st character is
    // therefore item 58, and the last character of the fifth string is item 93.
    entries.answers = {"3 1", "", "000000000000000000002", "1                 3",
                       "5              4"};
    auto list = database->openRecordset("Alumne");
    list->addNew();
    writeCase(*list, entries, 2026, QDateTime());
    list->update();
    auto row = database->openQuery("SELECT * FROM \"Alumne\"");

    // answers() builds the same ItemAnswers from the same strings, so the round trip through the
    // database must match it exactly.
    EXPECT_EQ(readItemAnswers(*row), (answers("3 1", "", "000000000000000000002",
                                              "1                 3", "5              4")));
    const ItemAnswers read = readItemAnswers(*row);
    EXPECT_EQ(read[0], 3);             // item 1, column 43
    EXPECT_EQ(read[1], std::nullopt);  // blank inside a string
    EXPECT_EQ(read[17], std::nullopt); // item 18, past the end of a short string
    EXPECT_EQ(read[57], 2);            // item 58, the last HVP item
    EXPECT_EQ(read[76], 3);            // item 77, column 119
    EXPECT_EQ(read[77], 5);            // item 78, the first problem answer
    EXPECT_EQ(read[92], 4);            // item 93, column 135
}

// For example, TOTAL is scale 1, so its Z is -(1 + 8) / 4 = -9 / 4, and its centile is 0 + 8 / 2 =
// 4.
TEST_F(ScaleScoring, NoAnswerGivesZeroScoresTheCentilOfTheirNormRowAndTheZOfZero)
{
    // Age 8: mean s + 8, deviation 4, so Z = -(s + 8) / 4; the row of direct
    // score 0 holds centile 4, and a direct score of 0 is looked up like any.
    expectFigures(CalculaPuntuacions(noAnswers(), 8, **barems),
                  {{0, 0, 0, 0, 0, 0, 0, 0},
                   {std::nullopt, 4.0, 4.0, 4.0, 4.0, 4.0, 4.0, 4.0},
                   {std::nullopt, -9 / 4.0, -10 / 4.0, -11 / 4.0, -12 / 4.0, -13 / 4.0, -14 / 4.0,
                    -15 / 4.0}});
}

TEST_F(ScaleScoring, AllAnsweredZeroScoresLikeNoAnswer)
{
    // These zeros fill all 93 items.
    const ItemAnswers zeros =
        answers("000000000000000000", "0000000000000000000", "000000000000000000000",
                "0000000000000000000", "0000000000000000");
    const Puntuacions scores = CalculaPuntuacions(zeros, 8, **barems);
    expectFigures(scores, {{0, 0, 0, 0, 0, 0, 0, 0},
                           {std::nullopt, 4.0, 4.0, 4.0, 4.0, 4.0, 4.0, 4.0},
                           {std::nullopt, -9 / 4.0, -10 / 4.0, -11 / 4.0, -12 / 4.0, -13 / 4.0,
                            -14 / 4.0, -15 / 4.0}});
}

// TOTAL is HM 6 + HS 19 + HVP 0 + HVC 5 = 30; the problem answers add nothing to it. Centiles stay
// unrounded here: 30 + 4.5 = 34.5.
TEST_F(ScaleScoring, BlanksAddNothingAndProblemAnswersSplitIntoOddAndEven)
{
    // HM 3+1+2 with blanks between, HS 19 x 1, HVP nothing, HVC 2 + 3.
    // Problem answers 1..16: frequencies (odd) 1 2 3 4 5 0 1 2 = 18,
    // severities (even) 0 0 0 0 0 0 0 5 = 5.
    const ItemAnswers items = answers("3  1      2", "1111111111111111111", "",
                                      "2                 3", "1020304050001025");
    // Age 9: centile d + 4.5, mean s + 9, deviation 4.
    expectFigures(CalculaPuntuacions(items, 9, **barems),
                  {{0, 30, 6, 19, 0, 5, 18, 5},
                   {std::nullopt, 34.5, 10.5, 23.5, 4.5, 9.5, 22.5, 9.5},
                   {std::nullopt, (30 - 10) / 4.0, (6 - 11) / 4.0, (19 - 12) / 4.0, (0 - 13) / 4.0,
                    (5 - 14) / 4.0, (18 - 15) / 4.0, (5 - 16) / 4.0}});
}

TEST_F(ScaleScoring, AgesAbove16AreScoredAt16)
{
    const ItemAnswers items = answers("333", "2", "1", "", "11");
    const Puntuacions at16 = CalculaPuntuacions(items, 16, **barems);
    // Age 16: centile d + 8, mean s + 16.
    expectFigures(at16, {{0, 12, 9, 2, 1, 0, 1, 1},
                         {std::nullopt, 20.0, 17.0, 10.0, 9.0, 8.0, 9.0, 9.0},
                         {std::nullopt, (12 - 17) / 4.0, (9 - 18) / 4.0, (2 - 19) / 4.0,
                          (1 - 20) / 4.0, (0 - 21) / 4.0, (1 - 22) / 4.0, (1 - 23) / 4.0}});
    // Each older age must give the same arrays as age 16, including empty entries.
    for (int age : {17, 20, 99}) {
        SCOPED_TRACE(age);
        const Puntuacions older = CalculaPuntuacions(items, age, **barems);
        EXPECT_EQ(older.directa, at16.directa);
        EXPECT_EQ(older.centil, at16.centil);
        EXPECT_EQ(older.z, at16.z);
    }
}

TEST_F(ScaleScoring, ScoreBeyondTheLastNormRowTakesTheLastRowsCentil)
{
    // Seven severities of 5: PCG 35, above its last norm row (32). At age 10
    // the last row holds 32 + 5 = 37. A PCG of exactly 32 reads its own row.
    const Puntuacions beyond =
        CalculaPuntuacions(answers("", "", "", "", "0505050505050500"), 10, **barems);
    EXPECT_EQ(beyond.directa[PCG], 35);
    EXPECT_EQ(beyond.centil[PCG], 37.0);
    EXPECT_DOUBLE_EQ(*beyond.z[PCG], (35 - 17) / 4.0);

    // The severities here are 5 x 6 + 2 = 32, exactly the last row, which also gives 32 + 5.
    const Puntuacions last =
        CalculaPuntuacions(answers("", "", "", "", "0505050505050200"), 10, **barems);
    EXPECT_EQ(last.directa[PCG], 32);
    EXPECT_EQ(last.centil[PCG], 37.0);
}

TEST(ScaleScoringDamagedNorms, MissingRowsLeaveThoseFiguresEmpty)
{
    // At age 8: no HM row for direct score 5 (a gap), no PCF rows at all, no
    // HS Gauss row, and an HVP deviation of 0.
    norms::NormTables tables = fixtureWithout(
        [](const norms::CentilRow &r) {
            return r.edat == 8 && ((r.escala == "HM" && r.directa == 5) || r.escala == "PCF");
        },
        [](const norms::GaussRow &r) { return r.edat == 8 && r.escala == "HS"; });
    // A deviation of 0 is expected to leave HVP without a Z, just as a missing Gauss row does for
    // HS.
    for (norms::GaussRow &row : tables.gauss)
        if (row.edat == 8 && row.escala == "HVP")
            row.desvia = 0;
    NormsFile damaged(tables);

    const ItemAnswers items = answers("311", "2", "1", "1", "3");
    const Puntuacions scores = CalculaPuntuacions(items, 8, *damaged);
    // HM 5 falls in the gap, so it gets no centile but still gets a Z of (5 - 10) / 4. HS 2 gets
    // centile 2 + 4 = 6 but no Z. PCF 3 gets a Z but no centile, and PCG 0 reads its row for 4.
    expectFigures(scores, {{0, 9, 5, 2, 1, 1, 3, 0},
                           {std::nullopt, 13.0, std::nullopt, 6.0, 5.0, 5.0, std::nullopt, 4.0},
                           {std::nullopt, (9 - 9) / 4.0, (5 - 10) / 4.0, std::nullopt, std::nullopt,
                            (1 - 13) / 4.0, (3 - 14) / 4.0, (0 - 15) / 4.0}});

    // A case younger than any norm age finds nothing at all.
    const Puntuacions tooYoung = CalculaPuntuacions(items, 2, *damaged);
    for (int s = TOTAL; s <= PCG; ++s) {
        EXPECT_EQ(tooYoung.centil[s], std::nullopt) << s;
        EXPECT_EQ(tooYoung.z[s], std::nullopt) << s;
    }
}

// Column 0 is the population, and column c is age c + 2: column 1 is age 3, column 9 is age 11 and
// column 14 is age 16.
TEST_F(ScaleScoring, CentilsByAgeRoundHalvesToEvenAndLookUpZeroScores)
{
    // HM 3, HS 0, HVP 63 (21 x 3), HVC 0: TOTAL 66.
    Puntuacions scores =
        CalculaPuntuacions(answers("3", "", "333333333333333333333", "", ""), 12, **barems);
    ASSERT_EQ(scores.directa[HVP], 63);
    // Centile d + a / 2 at age a (at most 100), d + 0.25 in the population.
    struct Cell {
        int scale;
        int column;
        int centil;
    } cells[] = {
        {TOTAL, 1, 68}, // age 3: 66 + 1.5 = 67.5 -> 68
        {HM, 1, 4},     // 3 + 1.5 = 4.5 -> 4
        {HM, 3, 6},     // age 5: 5.5 -> 6
        {HM, 2, 5},     // age 4: 5
        {HM, 14, 11},   // age 16: 11
        {HM, 0, 3},     // population: 3.25 -> 3
        {HS, 1, 2},     // 0 + 1.5 -> 2, looked up although the score is 0
        {HS, 3, 2},     // 2.5 -> 2
        {HS, 0, 0},     // .25 -> 0
        {HVP, 14, 71},  // 63 + 8
        {HVC, 9, 6},    // age 11: 5.5 -> 6
    };
    const CentilsPerEdat table = lookUpCentilsPerEdat(scores, **barems);
    for (const Cell &c : cells) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << ", column " << c.column);
        EXPECT_EQ(table[c.scale][c.column], c.centil);
    }
    // Every column of TOTAL through HVC is expected to hold a centile.
    for (int s = TOTAL; s <= HVC; ++s)
        for (int column = 0; column < AgeChartColumns; ++column)
            EXPECT_TRUE(table[s][column].has_value()) << s << " " << column;
}

// Column 6 is age 8, column 7 age 9 and column 8 age 10. Age 10 gives its own row for direct score
// 2: 2 + 5 = 7.
TEST(CentilsPerEdatDamagedNorms, ScoresBeyondTheRowsAndGapsFollowTheScoringRules)
{
    // HM has no row for direct score 2 at age 8; at age 9 its rows stop at 1.
    NormsFile damaged(fixtureWithout([](const norms::CentilRow &r) {
        return r.escala == "HM"
               && ((r.edat == 8 && r.directa == 2) || (r.edat == 9 && r.directa > 1));
    }));
    // Only HM's direct score is set; the expectations below concern HM alone.
    Puntuacions scores;
    scores.directa[HM] = 2;
    const CentilsPerEdat table = lookUpCentilsPerEdat(scores, *damaged);
    EXPECT_EQ(table[HM][6], std::nullopt); // age 8: a gap
    EXPECT_EQ(table[HM][7], 6);            // age 9: last row, 1 + 4.5 = 5.5 -> 6
    EXPECT_EQ(table[HM][8], 7);            // age 10: its own row
}

TEST_F(ScaleScoring, ManyCentilsAtOnceComeBackInTheirOrder)
{
    // More keys than one query takes, in an order the engine would not give.
    std::vector<CentilKey> keys;
    // Direct scores run downward from 3 past HM's last row, across ages out of order, including
    // 999.
    for (int directa = norms::scaleAt(HM).largestDirect + 3; directa >= 0; --directa)
        for (int edat : {16, 3, 999, 8, 11, 5})
            keys.push_back({edat, HM, directa});
    const auto centils = lookUpCentils(**barems, keys);
    ASSERT_EQ(centils.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // A direct score above largestDirect is expected to take the last row's centile, by the
        // same beyond-the-last-row rule as scoring.
        const int row = std::min(keys[i].directa, norms::scaleAt(HM).largestDirect);
        EXPECT_EQ(centils[i], fixtureCentil(keys[i].edat, row))
            << keys[i].edat << " " << keys[i].directa;
    }
}

// Items 1 to 77 feed TOTAL and their own scale. Problem items split by position: item 78 is
// position 1, which is odd and goes to PCF, while items 79 and 93 are even and go to PCG. Each
// affected scale loses its direct score, centile and Z together.
TEST_F(ScaleScoring, StoredValuesThatAreNoAnswerLeaveTheirScalesWithoutAFigure)
{
    // Values as a damaged or hand-edited file may hold them, each in one
    // item of an otherwise sound case (every item answered 1, age 10).
    struct Case {
        const char *what;
        int item;
        QVariant stored;
        std::vector<int> withoutFigure; // scale indexes
    } cases[] = {
        {"9 in an adaptive item", 5, 9, {TOTAL, HM}},
        {"4 in an adaptive item", 40, 4, {TOTAL, HVP}},
        {"2147483648", 60, qint64(2147483648), {TOTAL, HVC}},
        {"a negative answer", 20, -1, {TOTAL, HS}},
        {"text", 21, QStringLiteral("dos"), {TOTAL, HS}},
        {"a blob", 22, QByteArray("\x01\x02", 2), {TOTAL, HS}},
        {"1e300", 79, 1e300, {PCG}},
        {"2.5", 78, 2.5, {PCF}},
        {"6 in a problem answer", 93, 6, {PCG}},
        {"5 in a problem answer is an answer", 93, 5, {}},
        {"2.0 is the whole number 2", 1, 2.0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes a new temporary database, so no stored value carries over to the next
        // case.
        TempDir temp;
        createCaseDatabase(temp.path("c.mdb"), "k");
        auto database = db::Database::open(temp.path("c.mdb"), {.key = "k"});
        auto list = database->openRecordset("Alumne");
        list->addNew();
        // Every one of the 93 items is stored as 1 except the item under test; the age column is
        // set to 10.
        for (int item = 1; item <= norms::ItemCount; ++item)
            list->setField(alumne::itemColumn(item), item == c.item ? c.stored : QVariant(1));
        list->setField(alumne::Edat, 10);
        list->update();
        auto row = database->openQuery("SELECT * FROM \"Alumne\"");

        const ItemAnswers read = readItemAnswers(*row);
        const Puntuacions scores = CalculaPuntuacions(read, 10, **barems);
        const bool bad = !c.withoutFigure.empty();
        // The out-of-range list names only the item under test, and a stored value that is still
        // an answer adds nothing.
        EXPECT_EQ(itemsOutOfRange(read), bad ? std::vector<int>{c.item} : std::vector<int>{});
        if (bad) {
            EXPECT_EQ(tavex::results::outOfRangeNotice(itemsOutOfRange(read)),
                      QStringLiteral("El cas té respostes fora de rang: ítems %1.").arg(c.item));
        }
        for (int s = TOTAL; s <= PCG; ++s) {
            const bool none = std::count(c.withoutFigure.begin(), c.withoutFigure.end(), s) > 0;
            EXPECT_EQ(scores.directa[s].has_value(), !none) << s;
            EXPECT_EQ(scores.centil[s].has_value(), !none) << s;
            EXPECT_EQ(scores.z[s].has_value(), !none) << s;
            // Whatever was stored, a direct score stays within its scale.
            if (scores.directa[s]) {
                // Even huge stored values such as 2147483648 or 1e300 must not push a direct score
                // beyond its scale's last row.
                EXPECT_LE(*scores.directa[s], norms::scaleAt(s).largestDirect) << s;
            }
        }
        const CentilsPerEdat byAge = lookUpCentilsPerEdat(scores, **barems);
        // The population centile of TOTAL exists exactly when TOTAL's direct score does.
        EXPECT_EQ(byAge[TOTAL][0].has_value(), scores.directa[TOTAL].has_value());
    }
}

TEST(NormReader, OneReaderScoresManyCasesExactlyAsEachScoredAlone)
{
    // Damaged at age 8 so that what is missing is remembered as missing.
    NormsFile norms(fixtureWithout(
        [](const norms::CentilRow &r) {
            return r.edat == 8 && ((r.escala == "HM" && r.directa == 5) || r.escala == "PCF");
        },
        [](const norms::GaussRow &r) { return r.edat == 8 && r.escala == "HS"; }));
    const struct {
        int age;
        ItemAnswers items;
    } cases[] = {
        {8, answers("311", "2", "1", "1", "3")}, {16, answers("1", "", "", "", "")},
        {8, answers("1", "2", "", "", "")},      {20, answers("1", "", "", "", "")},
        {3, answers("", "", "", "", "")},        {8, answers("311", "2", "1", "1", "3")},
        {2, answers("3", "", "", "", "")},       {16, answers("333", "2", "1", "1", "55")},
    };
    // One reader serves all eight cases. The age-8 case appears twice and age 16 recurs, so
    // anything it keeps between cases would show up as a difference from scoring each case alone.
    NormReader shared(*norms);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.age);
        const CaseHeading heading{QStringLiteral("Cas"), c.age, 2010};
        const CaseResult alone = scoreCase(heading, c.items, norms.database.get());
        const CaseResult together = scoreCase(heading, c.items, shared);
        EXPECT_EQ(together.puntuacions.directa, alone.puntuacions.directa);
        EXPECT_EQ(together.puntuacions.centil, alone.puntuacions.centil);
        EXPECT_EQ(together.puntuacions.z, alone.puntuacions.z);
        EXPECT_EQ(together.centilsPerEdat, alone.centilsPerEdat);
        for (int t = 1; t <= norms::TypeCount; ++t) {
            EXPECT_EQ(together.prediccions[t].index, alone.prediccions[t].index) << t;
            EXPECT_EQ(together.prediccions[t].positiu, alone.prediccions[t].positiu) << t;
        }
        for (int s = 1; s <= norms::ScaleCount; ++s) {
            EXPECT_EQ(together.edat[s].increments, alone.edat[s].increments) << s;
            EXPECT_EQ(together.edat[s].mitjana, alone.edat[s].mitjana) << s;
            EXPECT_EQ(together.poblacio[s].desvia, alone.poblacio[s].desvia) << s;
        }
        // The illustrative norms must agree as well, not only the scores, predictions and
        // distributions.
        EXPECT_EQ(together.illustrativeNorms, alone.illustrativeNorms);
    }
}
