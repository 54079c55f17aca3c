// Text is measured with the real fonts, in twips, the same on every surface.
#include "base/drawing/FontMetrics.h"
#include "base/drawing/RecordingSurface.h"

#include <gtest/gtest.h>

using namespace tavex::drawing;

// Windows has Arial itself; Linux has Liberation Sans, with Arial's metrics.
#ifdef Q_OS_WIN
constexpr char arialOnThisSystem[] = "Arial";
#else
constexpr char arialOnThisSystem[] = "Liberation Sans";
#endif

TEST(FontMetrics, ArialResolvesToArialOrLiberationSans)
{
    EXPECT_EQ(FontMetrics::resolvedFamily({"Arial", 10, false}), arialOnThisSystem);
    EXPECT_EQ(FontMetrics::resolvedFamily({"Arial", 9, true}), arialOnThisSystem);
}

TEST(FontMetrics, WidthsAreTwipsOfTheRealFont)
{
    RecordingSurface s;
    s.Font = {"Arial", 10, false};
    // A, B and C are 0.667, 0.667 and 0.722 em wide; 10 points are 200 twips.
    EXPECT_NEAR(s.TextWidth("ABC"), 2.056 * 200, 4);
    EXPECT_LT(s.TextWidth("i"), s.TextWidth("ii"));
    EXPECT_LT(s.TextWidth("ii"), s.TextWidth("iii"));
    EXPECT_LT(s.TextWidth("Punt. Z"), s.TextWidth("Punt. CENTIL"));
    EXPECT_EQ(s.TextWidth(""), 0);

    // Sizes scale the width; bold is wider.
    const double at10 = s.TextWidth("Habilitats Motores");
    s.Font.Size = 20;
    EXPECT_NEAR(s.TextWidth("Habilitats Motores"), 2 * at10, 0.01 * at10);
    s.Font = {"Arial", 10, true};
    EXPECT_GT(s.TextWidth("Habilitats Motores"), at10);
}

TEST(FontMetrics, OneLineHeightWhateverTheText)
{
    RecordingSurface s;
    for (const FontStyle &font : {FontStyle{"Arial", 9, false}, FontStyle{"Arial", 10.2, true},
                                  FontStyle{"Arial", 14, false}}) {
        s.Font = font;
        const double line = s.TextHeight("A");
        // Ascent, descent and gap of the font: about 1.15 em.
        EXPECT_NEAR(line, 1.15 * font.Size * 20, 0.03 * font.Size * 20) << font.Size;
        for (const char *text : {"", "ABC", "g", "Ágyp", "88", "Edat d'avaluació: "})
            EXPECT_EQ(s.TextHeight(text), line) << text;
        EXPECT_EQ(s.TextHeight("Nom\nEdat"), 2 * line);
    }
}
