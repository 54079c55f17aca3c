#include "results/FigureText.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using tavex::results::figureText;
using tavex::results::plainNumberText;

TEST(FigureText, RoundsToThreeDecimalsAndWritesThePlainFigure)
{
    struct Case {
        double value;
        const char *plain;
        const char *zeroFilled;
    } cases[] = {
        {12, "12", "12"},
        {35.5, "35.5", "35.500"},
        {0.5, ".5", ".500"},
        {-0.25, "-.25", "-.250"},
        {1.234, "1.234", "1.234"},
        {12.5, "12.5", "12.500"},
        {1.5, "1.5", "1.500"},
        {2, "2", "2"},
        {-1, "-1", "-1"},
        {1.23456, "1.235", "1.235"},
        {100, "100", "100"},
        {-2.25, "-2.25", "-2.250"},
        // Ties go to the even digit, judged on the figure as it is written.
        {0.0625, ".062", ".062"},
        {2.0005, "2", "2"},
        {1.2345, "1.234", "1.234"},
        {1.2355, "1.236", "1.236"},
        {0.0015, ".002", ".002"},
        {0.0025, ".002", ".002"},
        {-1.0625, "-1.062", "-1.062"},
        // Just beyond a tie rounds the near way.
        {0.00051, ".001", ".001"},
        {2.00049, "2", "2"},
        // Carries run through every 9.
        {0.9995, "1", "1"},
        {-0.9995, "-1", "-1"},
        {99.9996, "100", "100"},
        // Whatever rounds to zero is a plain 0, never -0 or -.000.
        {0, "0", "0"},
        {-0.0, "0", "0"},
        {-0.0004, "0", "0"},
        {-0.0005, "0", "0"},
        {0.0005, "0", "0"},
        {1e-300, "0", "0"},
        // Binary noise does not show.
        {0.1 + 0.2, ".3", ".300"},
        {-2.5 / 3.0, "-.833", "-.833"},
        // No exponent for large numbers.
        {1e21, "1000000000000000000000", "1000000000000000000000"},
        {123456789.125, "123456789.125", "123456789.125"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(figureText(c.value), QString::fromLatin1(c.plain));
        EXPECT_EQ(figureText(c.value, true), QString::fromLatin1(c.zeroFilled));
    }
}

TEST(FigureText, IgnoresTheLocaleAndGivesNothingForNonNumbers)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Catalan, QLocale::Spain));
    EXPECT_EQ(figureText(1234.5), "1234.5");
    QLocale::setDefault(saved);

    EXPECT_EQ(figureText(std::numeric_limits<double>::quiet_NaN()), "");
    EXPECT_EQ(figureText(std::numeric_limits<double>::infinity(), true), "");
}

TEST(PlainNumberText, KeepsUpToSevenSignificantDigitsWithoutRounding)
{
    struct Case {
        float value;
        const char *text;
    } cases[] = {
        {-1.49f, "-1.49"},
        {1.34f, "1.34"},
        {24.4f, "24.4"},
        {0.1f, ".1"},
        {-0.5f, "-.5"},
        {2.0f, "2"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {1.2345f, "1.2345"},      // figure text would give 1.234
        {0.0001234f, ".0001234"}, // figure text would give 0
        {1.2345678f, "1.234568"},
        {1.0000001f, "1"},
        {12345678.0f, "12345680"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(plainNumberText(c.value), QString::fromLatin1(c.text));
    }
}

// What a screen reader's Catalan voice is given for a figure shown: a
// decimal comma, a 0 before a leading separator and the hyphen as the sign,
// which espeak-ng reads "menys"; the figure's digits as shown.
TEST(SpokenFigure, GivesTheShownFigureWithACommaAndALeadingZero)
{
    using tavex::results::spokenFigure;
    struct Case {
        double value;
        bool zeroFill;
        const char *shown;
        const char *spoken;
    } cases[] = {
        {9.2, false, "9.2", "9,2"},
        {12, false, "12", "12"},
        {0, false, "0", "0"},
        {0.564, true, ".564", "0,564"},
        {0.5, true, ".500", "0,500"},
        {-1.348, true, "-1.348", "-1,348"},
        {-0.25, false, "-.25", "-0,25"},
        {-3, true, "-3", "-3"},
        {1234.5, false, "1234.5", "1234,5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        ASSERT_EQ(figureText(c.value, c.zeroFill), QString::fromLatin1(c.shown));
        EXPECT_EQ(spokenFigure(figureText(c.value, c.zeroFill)), QString::fromLatin1(c.spoken));
    }
    // Texts around figures, as the profile and the printouts write them.
    const struct {
        const char *shown;
        const char *spoken;
    } texts[] = {
        {"8.1 %", "8,1 %"}, {".5 %", "0,5 %"}, {"12 %", "12 %"},
        {"—", "—"},         {"", ""},          {"41.5: fora de l'escala", "41,5: fora de l'escala"},
    };
    for (const auto &t : texts)
        EXPECT_EQ(spokenFigure(QString::fromUtf8(t.shown)), QString::fromUtf8(t.spoken)) << t.shown;
}
