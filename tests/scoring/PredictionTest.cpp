#include "ScoringFixture.h"

#include "base/text/NumberText.h"
#include "results/PredictionText.h"
#include "scoring/Prediction.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace tavex;
using namespace tavex::scoring;
using namespace tavex::results;
using namespace scoringtest;
using namespace tavex::norms::type;

TEST(Prognosis, PositiveBeyondTheThresholdOnTheSideOfRefPositiva)
{
    struct Case {
        float index, refPositiva, error;
        bool positive;
    } cases[] = {
        // Threshold -2 x 25 / 100 = -.5.
        {-0.6f, -2, 25, true},
        {-0.4f, -2, 25, false},
        {-0.5f, -2, 25, false}, // equal to the threshold
        {-3.0f, -2, 25, true},
        // Mirrored: threshold .5.
        {0.6f, 2, 25, true},
        {0.4f, 2, 25, false},
        {0.5f, 2, 25, false},
        // Signs that differ, or a zero, are negative however far out.
        {5.0f, -2, 25, false},
        {-5.0f, 2, 25, false},
        {0.0f, -2, 25, false},
        {-5.0f, 0, 25, false},
        // An error of 0 puts the threshold at 0.
        {-0.01f, -2, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << ", RefPositiva " << c.refPositiva
                                        << ", error " << c.error);
        EXPECT_EQ(isPositive(c.index, c.refPositiva, c.error), c.positive);
    }
}

class Predictions : public ::testing::Test {
protected:
    static void SetUpTestSuite() { barems = new NormsFile; }
    static void TearDownTestSuite()
    {
        delete barems;
        barems = nullptr;
    }
    static NormsFile *barems;

    // Every item answered 0 except those given (item number, answer).
    static ItemAnswers answered(std::initializer_list<std::pair<int, std::optional<int>>> items)
    {
        ItemAnswers a;
        a.fill(0);
        for (const auto &[item, value] : items)
            a[std::size_t(item - 1)] = value;
        return a;
    }
};
NormsFile *Predictions::barems = nullptr;

TEST_F(Predictions, IndexIsTheConstantPlusEachItemTimesItsCoefficient)
{
    // At 16, INT: -.6 + item 1 x .5; VIS: item 2 x .25 + item 93 x .5.
    struct Case {
        const char *what;
        ItemAnswers items;
        std::optional<float> intIndex;
        const char *intPrognosis;
        float visIndex;
        const char *visPrognosis;
    } cases[] = {
        {"all zero", answered({}), -0.6f, "POSITIU", 0.0f, "negatiu"},
        {"item 1 raises INT above its threshold", answered({{1, 1}}), -0.1f, "negatiu", 0.0f,
         "negatiu"},
        {"the last item counts", answered({{2, 2}, {93, 1}}), -0.6f, "POSITIU", 1.0f, "POSITIU"},
        {"VIS exactly at its threshold", answered({{2, 2}}), -0.6f, "POSITIU", 0.5f, "negatiu"},
        // A blank item whose coefficient is not 0 leaves nothing to predict:
        // no index and no prognosis; the same blank does not disturb a type
        // whose coefficient for it is 0.
        {"item 1 blank", answered({{1, std::nullopt}, {2, 3}}), std::nullopt, "—", 0.75f,
         "POSITIU"},
        {"a blank no type counts", answered({{50, std::nullopt}}), -0.6f, "POSITIU", 0.0f,
         "negatiu"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Prediccions p = predict(c.items, 16, **barems);
        ASSERT_EQ(p[INT].index.has_value(), c.intIndex.has_value());
        if (c.intIndex) {
            EXPECT_FLOAT_EQ(*p[INT].index, *c.intIndex);
            EXPECT_EQ(p[INT].sense, SensePrediccio::Cap);
        } else {
            EXPECT_EQ(p[INT].sense, SensePrediccio::Respostes);
            EXPECT_EQ(noCalculableText(p[INT].sense),
                      QStringLiteral("no calculable: falten respostes"));
            EXPECT_EQ(barFactor(p[INT]), std::nullopt) << "no bar";
            EXPECT_EQ(p[INT].refPositiva, -2.0f) << "the row's references stay";
        }
        EXPECT_EQ(pronosticText(p[INT]), QString::fromUtf8(c.intPrognosis));
        ASSERT_TRUE(p[VIS].index);
        EXPECT_FLOAT_EQ(*p[VIS].index, c.visIndex);
        EXPECT_EQ(pronosticText(p[VIS]), QString::fromUtf8(c.visPrognosis));
    }
}

TEST_F(Predictions, ReadsTheReferencesAndAgesAbove16UseThe16Rows)
{
    const Prediccions at16 = predict(answered({}), 16, **barems);
    EXPECT_EQ(at16[INT].refPositiva, -2.0f);
    EXPECT_EQ(at16[INT].refNegativa, 1.5f);
    EXPECT_EQ(at16[INT].errorPrediccio, 25.0f);
    EXPECT_EQ(at16[VIS].refNegativa, -3.0f);
    // Every other type: constant 5, references -1 and 1, error 10.
    EXPECT_EQ(at16[ALT].index, 5.0f);
    EXPECT_EQ(at16[ALT].errorPrediccio, 10.0f);
    EXPECT_FALSE(at16[ALT].positiu);

    for (int age : {17, 18, 40}) {
        SCOPED_TRACE(age);
        const Prediccions older = predict(answered({}), age, **barems);
        for (int t = INT; t <= ALT; ++t) {
            EXPECT_EQ(older[t].index, at16[t].index);
            EXPECT_EQ(older[t].refPositiva, at16[t].refPositiva);
            EXPECT_EQ(older[t].positiu, at16[t].positiu);
        }
    }
    EXPECT_EQ(predict(answered({}), 15, **barems)[INT].index, 5.0f);
}

TEST_F(Predictions, MissingRowsLeaveEverythingEmptyAndNoPrognosis)
{
    // No Predictors rows below age 3, nor for the population.
    for (int age : {2, 0}) {
        const Prediccions p = predict(answered({}), age, **barems);
        for (int t = INT; t <= ALT; ++t) {
            EXPECT_EQ(p[t].index, std::nullopt);
            EXPECT_EQ(p[t].sense, SensePrediccio::Barems);
            EXPECT_EQ(pronosticText(p[t]), QStringLiteral("—"));
            EXPECT_EQ(noCalculableText(p[t].sense), QStringLiteral("no calculable: falten barems"));
            EXPECT_EQ(p[t].refPositiva, std::nullopt);
            EXPECT_EQ(p[t].errorPrediccio, std::nullopt);
            EXPECT_FALSE(p[t].positiu);
            EXPECT_EQ(barFactor(p[t]), std::nullopt);
        }
    }

    // One type missing at one age leaves the others whole.
    norms::NormTables tables = fixtureNorms();
    std::erase_if(tables.predictors,
                  [](const norms::PredictorRow &r) { return r.edat == 16 && r.tipus == "VIS"; });
    NormsFile damaged(tables);
    const Prediccions p = predict(answered({}), 16, *damaged);
    EXPECT_EQ(p[VIS].index, std::nullopt);
    EXPECT_EQ(p[INT].index, -0.6f);
    EXPECT_TRUE(p[INT].positiu);
}

TEST(BarFactor, SameSignPointsToThePositiveSideOtherwiseScalesByRefNegativa)
{
    struct Case {
        std::optional<float> index, refPositiva, refNegativa;
        std::optional<float> factor;
    } cases[] = {
        {-1.0f, -2.0f, 1.5f, -0.5f}, // shares the sign: -I / R
        {-2.0f, -2.0f, 1.5f, -1.0f}, // at RefPositiva: the left quarter mark
        {-6.0f, -2.0f, 1.5f, -2.0f}, // three times RefPositiva: clamped
        {3.0f, 2.0f, -1.5f, -1.5f},  // mirrored, still to the left
        {1.5f, -2.0f, 1.5f, 1.0f},   // signs differ: I / RefNegativa
        {4.0f, -2.0f, 1.5f, 2.0f},   // clamped
        {-3.0f, 2.0f, -1.5f, 2.0f},
        {0.0f, -2.0f, 1.5f, 0.0f},                 // the index of a blank item: no bar
        {-1.0f, 2.0f, -4.0f, 0.25f},               // signs differ
        {4.0f, -2.0f, 4.0f, 1.0f},                 // at RefNegativa: the right quarter mark
        {40.0f, -2.0f, 4.0f, 2.0f},                // clamped right
        {-6.0f, -2.0f, 4.0f, -2.0f},               // clamped left
        {std::nullopt, -2.0f, 4.0f, std::nullopt}, // no index
        // A reference of 0 (refused by the norms tool) gives no bar, used or not.
        {1.0f, 2.0f, 0.0f, std::nullopt},
        {-1.0f, 2.0f, 0.0f, std::nullopt},
        {1.0f, 0.0f, 4.0f, std::nullopt},
        {1.0f, 0.0f, 0.0f, std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt}, // no Predictors row
    };
    for (const Case &c : cases) {
        Prediccio p;
        p.index = c.index;
        p.refPositiva = c.refPositiva;
        p.refNegativa = c.refNegativa;
        SCOPED_TRACE(testing::Message() << "index " << c.index.value_or(-99) << ", RefPositiva "
                                        << c.refPositiva.value_or(-99) << ", RefNegativa "
                                        << c.refNegativa.value_or(-99));
        const std::optional<float> factor = barFactor(p);
        ASSERT_EQ(factor.has_value(), c.factor.has_value());
        if (c.factor) {
            EXPECT_FLOAT_EQ(*factor, *c.factor);
        }
    }
}

TEST(ErrorText, TheProfileAndItsPrintoutWriteTheSameUnderAnyLocale)
{
    const QLocale saved;
    struct Case {
        std::optional<float> error;
        const char *shown;
        const char *spoken;
    } cases[] = {
        {12.3456f, "12.35 %", "12,35 %"}, {8.1f, "8.1 %", "8,1 %"}, {8.0f, "8 %", "8 %"},
        {0.5f, ".5 %", "0,5 %"},          {0.0f, "0 %", "0 %"},     {std::nullopt, "—", "—"},
    };
    for (const QLocale &locale : {QLocale(QLocale::Catalan, QLocale::Spain), QLocale::c()}) {
        QLocale::setDefault(locale);
        for (const Case &e : cases) {
            SCOPED_TRACE(e.shown);
            Prediccio p;
            p.errorPrediccio = e.error;
            EXPECT_EQ(errorText(p), QString::fromUtf8(e.shown));
            EXPECT_EQ(spokenFigure(errorText(p)), QString::fromUtf8(e.spoken));
        }
    }
    QLocale::setDefault(saved);
}

TEST_F(Predictions, AnItemThatIsNoAnswerLeavesEveryPredictionEmpty)
{
    // Item 50 enters no prediction at 16, yet a stored value that is no
    // answer says the case itself cannot be trusted.
    for (const int item : {1, 50}) {
        const Prediccions p = predict(answered({{item, NoAnswer}}), 16, **barems);
        for (int type = 1; type <= norms::TypeCount; ++type) {
            EXPECT_FALSE(p[type].index.has_value()) << item << " " << type;
            EXPECT_FALSE(p[type].positiu) << item << " " << type;
        }
    }
}
