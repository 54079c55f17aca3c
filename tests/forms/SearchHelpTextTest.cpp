// The search help: its two paragraphs letter for letter, and how they are
// wrapped onto a surface.
#include "forms/SearchHelpText.h"
#include "base/drawing/FontMetrics.h"
#include "base/drawing/RecordingSurface.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace tavex;
using drawing::DrawOp;

namespace {

const char *const Paragraph1 =
    "     Marqueu les caselles dels camps que voleu fer servir per a la cerca i doneu un valor a "
    "cada camp marcat. La cerca es realitzarà a partir dels camps i valors seleccionats. Pel que "
    "fa al nom de la persona, es verifica si la cadena introduïda forma part d'algun dels noms "
    "enregistrats a la base de dades. La resta de camps se cerquen literalment a partir del seu "
    "valor numèric.";
const char *const Paragraph2 =
    "     Una vegada introduïts els valors de cerca, polseu el botó [Procedir] per a iniciar-la, "
    "o bé el botó [Cancel·lar] per  a anul·lar-la. Si es troba algun cas que s'ajusti als "
    "criteris introduïts, es presentarà i el primer botó canviarà a [Següent cas] a fi de, si ho "
    "desitgeu, seguir cercant nous casos que s'ajustin als criteris entrats. Una vegada "
    "localitzat un cas, podeu polsar el botó [Editar el cas], en la columna general a "
    "l'esquerra, per a modificar-lo o revisar-lo.";

} // namespace

TEST(SearchHelpText, ParagraphsAreTheExactTexts)
{
    const QStringList &p = search::helpParagraphs();
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0], QString::fromUtf8(Paragraph1));
    EXPECT_EQ(p[1], QString::fromUtf8(Paragraph2));
}

// Every width from the design panel down to a narrow one and up to a wide
// screen: lines start at 500, stay within the limit (a paragraph's last line
// only within the panel), break after a blank
// only when the next word would not fit, and give the paragraphs back.
TEST(SearchHelpText, WrapsGreedilyAtBlanksWithinTheLimit)
{
    const QStringList &paragraphs = search::helpParagraphs();
    for (double width : {9252.0, 3000.0, 4321.7, 6000.0, 12500.4, 18000.0, 27000.0}) {
        SCOPED_TRACE(width);
        drawing::RecordingSurface surface(width, 9000);
        surface.Font = drawing::FontStyle{QStringLiteral("Arial"), 12, false};
        surface.ForeColor = drawing::RGB(192, 192, 192);
        const double top = 2280;
        const double end = search::printHelpText(surface, top);

        const double limit = std::round(width - 1000);
        const double lineHeight = drawing::FontMetrics::lineHeight(surface.Font);
        const QList<DrawOp> lines = surface.ops(DrawOp::Kind::Text);
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(surface.ops().size(), lines.size()) << "only text is drawn";
        EXPECT_DOUBLE_EQ(end, top + double(lines.size()) * lineHeight);

        int paragraph2 = -1;
        QString joined;
        for (int i = 0; i < lines.size(); ++i) {
            const DrawOp &line = lines[i];
            SCOPED_TRACE(line.text.toStdString());
            EXPECT_EQ(line.x1, search::HelpLeft);
            EXPECT_DOUBLE_EQ(line.y1, top + i * lineHeight) << "one line under the other";
            const bool lastOfParagraph =
                i + 1 == lines.size()
                || lines[i + 1].text.startsWith(QStringLiteral("     Una vegada"));
            if (lastOfParagraph) // printed unmeasured: it may reach into the margin, not off the panel
                EXPECT_LE(search::HelpLeft + surface.TextWidth(line.text), width);
            else
                EXPECT_LT(surface.TextWidth(line.text), limit);
            EXPECT_EQ(line.font, surface.Font);
            EXPECT_EQ(line.colour, surface.ForeColor);
            if (line.text.startsWith(QStringLiteral("     Una vegada")))
                paragraph2 = i;
            joined += line.text;
        }
        ASSERT_GT(paragraph2, 0);
        EXPECT_EQ(joined, paragraphs[0] + paragraphs[1]);

        // Within a paragraph: each line but the last ends with its breaking
        // blank, and the next word (with its blank) would not have fitted.
        for (int i = 0; i + 1 < lines.size(); ++i) {
            if (i + 1 == paragraph2) {
                EXPECT_EQ(lines[i].text, paragraphs[0].right(lines[i].text.size()))
                    << "paragraph 1 ends on the line before paragraph 2";
                continue;
            }
            const QString &text = lines[i].text;
            const QString &next = lines[i + 1].text;
            EXPECT_TRUE(text.endsWith(u' ')) << text.toStdString();
            const qsizetype blank = next.indexOf(u' ', 1);
            const QString nextWord = blank < 0 ? next : next.left(blank + 1);
            EXPECT_FALSE(limit > surface.TextWidth(text + nextWord))
                << "broke early before " << nextWord.toStdString();
        }
    }
}
