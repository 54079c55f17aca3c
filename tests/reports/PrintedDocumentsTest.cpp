// The printed documents as drawn on a recording of the A4 printable area:
// the quantities of the page, what a missing figure prints, what draws no
// bar.
#include "base/drawing/RecordingSurface.h"
#include "reports/AnswersSheet.h"
#include "reports/PrintedResults.h"
#include "results/FigureText.h"
#include "results/ResultsCharts.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace tavex;
using drawing::DrawOp;
using drawing::RecordingSurface;

namespace {

// What the documents are drawn on: the printable area of A4, a quarter
// inch in from each edge, above the footer's band; and the paper's width.
constexpr double PageW = 11900 - 2 * 360;
constexpr double PageH = 16840 - 2 * 360 - 360;
constexpr double PaperW = 11900;

double textHeight(double size, bool bold = false)
{
    RecordingSurface s;
    s.Font = {QStringLiteral("Arial"), size, bold};
    return s.TextHeight(QStringLiteral("A"));
}

double textWidth(const QString &text, double size, bool bold = false)
{
    RecordingSurface s;
    s.Font = {QStringLiteral("Arial"), size, bold};
    return s.TextWidth(text);
}

std::vector<DrawOp> textsAt(const RecordingSurface &page, double y)
{
    std::vector<DrawOp> found;
    for (const DrawOp &op : page.ops(DrawOp::Kind::Text))
        if (std::abs(op.y1 - y) < 0.01)
            found.push_back(op);
    return found;
}

const DrawOp *findText(const RecordingSurface &page, const QString &text, std::vector<DrawOp> &keep)
{
    const QList<DrawOp> texts = page.ops(DrawOp::Kind::Text);
    keep.assign(texts.begin(), texts.end());
    for (const DrawOp &op : keep)
        if (op.text == text)
            return &op;
    return nullptr;
}

reports::ResultsReport sampleReport()
{
    reports::ResultsReport r;
    r.heading = {QStringLiteral("Anna Vidal"), 19, 2007};
    scoring::Puntuacions &p = r.puntuacions;
    p.directa = {0, 56, 54, 0, 2, 0, 10, 40};
    // HS has no centile row, PCG no Gauss row: both print "—".
    p.centil = {std::nullopt, 64, 62, std::nullopt, 10, 8, 18, 99};
    p.z = {std::nullopt, 9.75, 9, -4.75, -0.25, 0.5, 12.3, std::nullopt};
    for (int s = 1; s <= scoring::AgeChartScales; ++s)
        r.centilsPerEdat[std::size_t(s)] = {50, 60, 60, 60, 60, 60, 60, 60,
                                            60, 60, 60, 60, 60, 60, 60};

    const auto prediccio = [](std::optional<float> index, std::optional<float> pos,
                              std::optional<float> neg, std::optional<float> error, bool positiu) {
        scoring::Prediccio x;
        x.index = index;
        x.refPositiva = pos;
        x.refNegativa = neg;
        x.errorPrediccio = error;
        x.positiu = positiu;
        return x;
    };
    r.prediccions[1] = prediccio(0.5f, -2, 1.5f, 12.3456f, false);
    r.prediccions[2] = prediccio(-1.25f, -2, 4, 8, true);
    r.prediccions[3] = {}; // no Predictors row
    r.prediccions[4] = prediccio(3, 2, -3, 0.5f, true);
    r.prediccions[5] = prediccio(1, -1, 0, 10, false); // RefNegativa 0: no bar
    for (int s = 1; s <= norms::ScaleCount; ++s) {
        r.edat[std::size_t(s)] = {{5, 3, 0, 1}, 1.0, 1.5};
        r.poblacio[std::size_t(s)] = {{5, 3, 0, 1}, std::nullopt, std::nullopt};
    }
    return r;
}

TEST(PrintedResults, ScoreTableAndBarsWithMissingFigures)
{
    RecordingSurface page(PageW, PageH);
    reports::drawResultsPage(page, sampleReport(), reports::PerfilColumns::design(), PaperW);
    const QStringList texts = page.texts();
    EXPECT_EQ(texts[0], QStringLiteral("Nom: Anna Vidal"));
    EXPECT_EQ(texts[1], QStringLiteral("Edat d'avaluació: 19 anys (any de naixement: 2007)"));
    for (const char *figure : {"56", "64", "9.750", "9", "-4.750", "-.250", ".500", "12.300", "40"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(figure))) << figure;
    // HS centile, PCG Z, and the whole row of the type without predictors.
    EXPECT_EQ(texts.count(missingFigure()), 2 + 3);

    // Bars: one per scale with a centile above 0; HS (missing) draws none.
    const double y0 = std::nearbyint(5 * textHeight(14));
    const double l = textHeight(9);
    const QList<DrawOp> lines = page.ops(DrawOp::Kind::Line);
    for (int s = 1; s <= norms::ScaleCount; ++s) {
        const results::BarShading shading = results::barShadingOf(s, y0, l);
        const auto inBar = [&](const DrawOp &op) {
            return op.y1 == op.y2 && op.y1 >= shading.top
                   && op.y1 <= shading.top + 2 * shading.halfHeight && op.colour != drawing::Black
                   && op.x2 > op.x1;
        };
        const auto count = std::count_if(lines.begin(), lines.end(), inBar);
        if (s == norms::scale::HS)
            EXPECT_EQ(count, 0) << "scale " << s;
        else
            EXPECT_GT(count, shading.halfHeight) << "scale " << s;
    }
}

TEST(PrintedResults, PredictionTableInTheProfilePanelsColumns)
{
    RecordingSurface page(PageW, PageH);
    reports::drawResultsPage(page, sampleReport(), reports::PerfilColumns::design(), PaperW);
    std::vector<DrawOp> keep;
    const double f = PageW / 9252;

    // Each heading centred in its caption's box scaled to the page.
    const struct {
        const char *caption;
        double left, width;
    } headings[] = {{"Tipologia d'excepcionalitat", 240, 2892},
                    {"Índex de predicció", 3120, 2172},
                    {"Pronòstic", 5400, 1332},
                    {"Error de predicció", 6840, 2172}};
    double py = 0;
    for (const auto &h : headings) {
        const DrawOp *op = findText(page, QString::fromUtf8(h.caption), keep);
        ASSERT_NE(op, nullptr) << h.caption;
        EXPECT_NEAR((op->x1 + op->x2) / 2, (h.left + h.width / 2) * f, 0.01) << h.caption;
        py = op->y1;
    }
    // Rows start two lines under the headings, one line apart.
    const double l = textHeight(9);
    const double ry = std::nearbyint(py + 2 * l);
    const auto row = [&](int t) {
        QStringList found;
        for (const DrawOp &op : textsAt(page, ry + (t - 1) * l))
            found << op.text;
        return found;
    };
    EXPECT_EQ(row(1), (QStringList{"Dèficit INTEL·LECTUAL", ".500", "12.35 %", "negatiu"}));
    EXPECT_EQ(row(2), (QStringList{"Dèficit VISUAL", "-1.250", "8 %", "POSITIU"}));
    EXPECT_EQ(row(3), (QStringList{"Dèficit AUDICIÓ/LLENG.", "—", "—", "—"}));
    EXPECT_EQ(row(4), (QStringList{"Dèficit MOTRIU", "3", ".5 %", "POSITIU"}));
    const DrawOp *positiu = findText(page, "POSITIU", keep);
    ASSERT_NE(positiu, nullptr);
    EXPECT_EQ(positiu->colour, drawing::RGB(255, 0, 0));

    // Profile: bars only for the types that have one. Bands of 1/11 of the
    // height from 7 lines under the first row to the bottom of the page.
    const double top = ry + 7 * l;
    const double band = (PageH - top) / 11;
    const QList<DrawOp> lines = page.ops(DrawOp::Kind::Line);
    for (int t = 1; t <= 5; ++t) {
        const double y0 = top + (2 * t - 1) * band;
        const auto shaded = std::count_if(lines.begin(), lines.end(), [&](const DrawOp &op) {
            return op.y1 == op.y2 && op.y1 >= y0 && op.y1 <= y0 + band
                   && drawing::blueOf(op.colour) > 0 && drawing::redOf(op.colour) == 0;
        });
        if (t == 3 || t == 5)
            EXPECT_EQ(shaded, 0) << "type " << t;
        else
            EXPECT_GT(shaded, band / 2) << "type " << t;
    }
    // No colour band behind the bars on paper: nothing vertical in colour.
    EXPECT_TRUE(std::none_of(lines.begin(), lines.end(), [&](const DrawOp &op) {
        return op.x1 == op.x2 && op.y1 >= top && op.colour != drawing::Black;
    }));
}

TEST(PrintedResults, CentilGraphPageHasFourteenPlotsInSevenBands)
{
    RecordingSurface page(PageW, PageH);
    reports::drawCentilGraphPage(page, sampleReport());
    const double lb = textHeight(9, true);
    const double l = textHeight(9);
    const double labels = 1.2 * textWidth("999", 9);
    const double gh = PageH / 7 - lb - 100 - 1.5 * l;
    const double gw = PageW / 2 - 200 - labels;
    const double gl = 100 + labels;

    std::vector<DrawOp> boxes;
    for (const DrawOp &op : page.ops(DrawOp::Kind::Box))
        boxes.push_back(op);
    ASSERT_EQ(boxes.size(), 14u);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const int s = int(i / 2) + 1;
        EXPECT_NEAR(boxes[i].x1, i % 2 ? PageW / 2 + gl : gl, 1e-6);
        EXPECT_NEAR(boxes[i].y1, PageH * (s - 1) / 7 + lb, 1e-6);
        EXPECT_NEAR(boxes[i].x2 - boxes[i].x1, gw, 1e-6);
        EXPECT_NEAR(boxes[i].y2 - boxes[i].y1, gh, 1e-6);
    }

    const QStringList texts = page.texts();
    EXPECT_EQ(texts[0], QStringLiteral("Ubicació en l'edat: TOTAL TAVEX"));
    EXPECT_EQ(texts[1], QStringLiteral("Ubicació en la població: TOTAL TAVEX"));
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Ubicació en la població: Hab. per a la Vida Comunitària")));
    // TOTAL is labelled every 20 up to 220, the others every 5; "10" is
    // also on every y axis.
    EXPECT_EQ(texts.count("220"), 2);
    EXPECT_EQ(texts.count("230"), 0);
    EXPECT_EQ(texts.count("10"), 14 + 2 * 6);
    // The population graphs have no Gauss row here: no orange curve there.
    const QList<DrawOp> dots = page.ops(DrawOp::Kind::Dot);
    ASSERT_FALSE(dots.isEmpty());
    EXPECT_TRUE(std::all_of(dots.begin(), dots.end(), [&](const DrawOp &op) {
        return op.x1 < PageW / 2 && op.colour == drawing::RGB(255, 100, 0) && op.width == 2;
    }));
}

TEST(AnswersSheet, GridsOfTheirScalesWithShortStringsLeftBlank)
{
    RecordingSurface page(PageW, PageH);
    CaseEntries entries;
    entries.name = QStringLiteral("Anna");
    entries.eap = QStringLiteral("DVI");
    entries.birthYear = QStringLiteral("2012");
    entries.answers = {"333", "", "012301230123012", "1", "5432105432104321"};
    reports::drawAnswersSheet(page, entries);

    const QStringList texts = page.texts();
    EXPECT_EQ(texts.mid(0, 4), (QStringList{"Anna", "DVI", "2012", "Habilitats Motores"}));
    const double m = PageW / 20;
    std::vector<DrawOp> keep;
    const DrawOp *name = findText(page, "Anna", keep);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->x1, m);
    EXPECT_EQ(name->y1, std::nearbyint(2 * m));

    // n + 1 blue vertical lines and three horizontal ones per block.
    const QList<DrawOp> lines = page.ops(DrawOp::Kind::Line);
    const auto verticals = std::count_if(lines.begin(), lines.end(), [](const DrawOp &op) {
        return op.x1 == op.x2 && op.colour == drawing::RGB(0, 0, 255);
    });
    EXPECT_EQ(verticals, 19 + 20 + 22 + 20 + 17);
    EXPECT_EQ(lines.size(), verticals + 5 * 3);

    // The widest grid (HVP) is 21 cells of 1.5 times "88", rounded.
    RecordingSurface measure;
    measure.Font = {QStringLiteral("Arial"), 12, false};
    const double e = std::nearbyint(1.5 * measure.TextWidth("88"));
    const double g = m + 1.2 * measure.TextWidth("Resposta");
    double right = 0;
    for (const DrawOp &op : lines)
        right = std::max(right, op.x1);
    EXPECT_NEAR(right, g + 21 * e, 1e-6);

    // HVP answers 16 to 21 are blanks: nothing visible in those cells.
    const DrawOp *hvp = findText(page, "Habilitats per a la Vida Personal", keep);
    ASSERT_NE(hvp, nullptr);
    const double answerRow = hvp->y2 + measure.TextHeight() / 2 + 2 * measure.TextHeight();
    QString hvpAnswers;
    for (const DrawOp &op : textsAt(page, answerRow))
        if (op.x1 >= g)
            hvpAnswers += op.text;
    EXPECT_EQ(hvpAnswers, QStringLiteral("012301230123012") + QString(6, u' '));
}

// A heading wider than the page is cut with "…" at the printable edge, on
// the answers sheet and on the results page; one that fits is left whole.
// A name stored with a line break prints on one line.
TEST(PrintedHeadings, AreCutAtThePrintableEdgeNeverRunOffThePaper)
{
    const QString ellipsis(QChar(0x2026));
    const struct {
        const char *what;
        QString name;
        QString printed; // what the line starts with; cut when it ends with "…"
        bool cut;
    } names[] = {
        {"fifty wide capitals", QString(50, u'W'), QString(30, u'W'), true},
        {"fifty wide accented capitals", QString(50, QChar(0x0174)), QString(30, QChar(0x0174)),
         true},
        {"a short name", QStringLiteral("Núria Puig"), QStringLiteral("Núria Puig"), false},
        {"a pasted line break", QStringLiteral("Anna\nRoca"), QStringLiteral("Anna Roca"), false},
    };
    for (const auto &n : names) {
        SCOPED_TRACE(n.what);
        CaseEntries entries;
        entries.name = n.name;
        entries.eap = QStringLiteral("DVI");
        entries.birthYear = QStringLiteral("2012");
        RecordingSurface sheet(PageW, PageH);
        reports::drawAnswersSheet(sheet, entries);
        reports::ResultsReport report = sampleReport();
        report.heading.name = n.name;
        RecordingSurface results(PageW, PageH);
        reports::drawResultsPage(results, report, reports::PerfilColumns::design(), PaperW);

        for (const auto &[page, prefix] :
             {std::pair{&sheet, QString()}, std::pair{&results, QStringLiteral("Nom: ")}}) {
            const QList<DrawOp> texts = page->ops(DrawOp::Kind::Text);
            const auto line = std::find_if(texts.begin(), texts.end(), [&](const DrawOp &op) {
                return op.text.startsWith(prefix + n.printed.left(4));
            });
            ASSERT_NE(line, texts.end());
            EXPECT_LE(line->x2, PageW) << line->text.toStdString();
            EXPECT_TRUE(line->text.startsWith(prefix + n.printed)) << line->text.toStdString();
            EXPECT_EQ(line->text.endsWith(ellipsis), n.cut) << line->text.toStdString();
            EXPECT_FALSE(line->text.contains(u'\n'));
            if (n.cut) {
                // Cut at the edge, not before: one more letter would not fit.
                RecordingSurface measure;
                measure.Font = line->font;
                const QString longer = line->text.chopped(1) + n.name.at(0) + ellipsis;
                EXPECT_GT(line->x1 + measure.TextWidth(longer), PageW);
            } else {
                EXPECT_EQ(line->text, prefix + n.printed);
            }
        }
    }
}

} // namespace
