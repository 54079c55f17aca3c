/*
 * Draws the one-page answers sheet onto a Surface. drawAnswersSheet sets Arial 12, derives every
 * measure of the grid from text sizes the Surface reports for that font, prints the three identity
 * lines and then calls drawBlock once per answer row in AnswerRows order. drawBlock moves CurrentX
 * and CurrentY itself, so each block starts where the previous printing left the pen. The pairs of
 * empty Print() calls leave the blank lines after the identity lines and between blocks.
 */
#include "reports/AnswersSheet.h"

#include "base/drawing/Surface.h"
#include "base/drawing/TextFit.h"
#include "casestore/CaseName.h"
#include "scoring/WholeNumbers.h"

namespace tavex::reports {

using drawing::Surface;

namespace {

constexpr drawing::ColorValue GridColour = drawing::RGB(0, 0, 255);

// Titles on paper, in answer-box order.
constexpr std::array<const char *, AnswerRowCount> BlockTitles{
    "Habilitats Motores", "Habilitats Socials i Comunicatives", "Habilitats per a la Vida Personal",
    "Habilitats per a la Vida Comunitària", "Problemes de Conducta"};

void printAt(Surface &surface, const QString &text, double x, double y)
{
    surface.CurrentX = x;
    surface.CurrentY = y;
    surface.Print(text);
}

// The measures of the grid, filled once by drawAnswersSheet and only read by drawBlock; the
// letters after each field are the names the layout is worked out in.
struct Cells {
    double margin = 0;   // m
    double resposta = 0; // R
    double item = 0;     // I
    double line = 0;     // H
    double cell = 0;     // e
    double gridLeft = 0; // g
};

void drawBlock(Surface &surface, const Cells &c, const QString &title, QString answers, int items)
{
    // A short answer string is padded with spaces so that answers[i - 1] stays in range for every
    // item and an unanswered cell is printed blank.
    if (answers.size() < items)
        answers = answers.leftJustified(items, u' ');
    surface.CurrentX = c.margin;
    surface.Print(title);
    // The top grid line runs where the title left the pen (y0 - H/2), the divider at y0 + 1.5H and
    // the bottom at y0 + 3.5H. The numbers print at y0 and the answers at y0 + 2H, each in its own
    // two-line band. With H = 10 and the title ending at 100: lines at 100, 120 and 140, numbers
    // at 105 and answers at 125.
    const double y0 = surface.CurrentY + c.line / 2;
    surface.CurrentY = y0;

    printAt(surface, QStringLiteral("Ítem"), c.gridLeft - 0.1 * c.resposta - c.item, y0);
    printAt(surface, QStringLiteral("Resposta"), c.gridLeft - 0.1 * c.resposta - c.resposta,
            y0 + 2 * c.line);

    const double top = y0 - c.line / 2;
    const double bottom = y0 + 3.5 * c.line;
    const double right = c.gridLeft + items * c.cell;
    for (const double y : {top, y0 + 1.5 * c.line, bottom})
        surface.Line(c.gridLeft, y, right, y, GridColour);
    for (int j = 0; j <= items; ++j) {
        const double x = c.gridLeft + j * c.cell;
        surface.Line(x, top, x, bottom, GridColour);
    }

    for (int i = 1; i <= items; ++i) {
        const double cellLeft = c.gridLeft + (i - 1) * c.cell;
        const QString number = QString::number(i);
        // Centred by offsetting half of the cell's spare width: with e = 30 and a number 10 wide,
        // it prints 10 in from the cell's left edge.
        printAt(surface, number, cellLeft + (c.cell - surface.TextWidth(number)) / 2, y0);
        const QString answer(answers[i - 1]);
        printAt(surface, answer, cellLeft + (c.cell - surface.TextWidth(answer)) / 2,
                y0 + 2 * c.line);
    }
}

} // namespace

void drawAnswersSheet(Surface &surface, const CaseEntries &entries)
{
    surface.Font.Name = QStringLiteral("Arial");
    surface.Font.Size = 12;

    Cells c;
    c.margin = surface.ScaleWidth() / 20;
    c.resposta = surface.TextWidth(QStringLiteral("Resposta"));
    c.item = surface.TextWidth(QStringLiteral("Ítem"));
    c.line = surface.TextHeight(QStringLiteral("88"));
    // A cell is one and a half times the width of two digits, so two-digit item numbers fit with
    // room to spare; it is passed through scoring::wholeNumber so the vertical lines fall on whole
    // units.
    c.cell = scoring::wholeNumber(1.5 * surface.TextWidth(QStringLiteral("88")));
    c.gridLeft = c.margin + 1.2 * c.resposta;

    // The identity lines begin two margins down from the top.
    surface.CurrentY = scoring::wholeNumber(2 * c.margin);
    // One line each, cut with "…" rather than run off the paper.
    for (const QString &line : {storedName(entries.name), entries.eap, entries.birthYear}) {
        surface.CurrentX = c.margin;
        drawing::printWithin(surface, line);
    }
    surface.Print();
    surface.Print();

    for (int k = 0; k < AnswerRowCount; ++k) {
        // No gap is added before the first block; the two Print() calls above already separate it
        // from the identity lines.
        if (k > 0) {
            surface.Print();
            surface.Print();
        }
        drawBlock(surface, c, QString::fromUtf8(BlockTitles[std::size_t(k)]),
                  entries.answers[std::size_t(k)], AnswerRows[std::size_t(k)].items);
    }
}

} // namespace tavex::reports
