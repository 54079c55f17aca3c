#include "results/CaseHeadingPicture.h"

#include "base/drawing/Surface.h"
#include "base/drawing/TextFit.h"
#include "results/ResultsDescription.h"
#include "scoring/WholeNumbers.h"

#include <algorithm>

namespace tavex::results {

namespace {

constexpr double NoticeGap = 400; // twips between notices on one line

// Prints a notice at the current position; one wider than `maxWidth` is
// printed smaller so that it fits, on a line of the usual height.
void printNotice(drawing::Surface &surface, const Notice &notice, double maxWidth = 0)
{
    const drawing::ColorValue colour = surface.ForeColor;
    const bool bold = surface.Font.Bold;
    const double size = surface.Font.Size;
    if (notice.warning) {
        surface.ForeColor = NoticeRed;
        surface.Font.Bold = true;
    }
    const double lineTop = surface.CurrentY;
    const double lineHeight = surface.TextHeight(notice.text);
    const double width = surface.TextWidth(notice.text);
    if (maxWidth > 0 && width > maxWidth)
        surface.Font.Size = size * maxWidth / width * 0.98;
    surface.Print(notice.text);
    surface.CurrentY = lineTop + lineHeight;
    surface.ForeColor = colour;
    surface.Font.Bold = bold;
    surface.Font.Size = size;
}

} // namespace

double printCaseHeading(drawing::Surface &surface, const CaseHeading &heading,
                        const std::vector<Notice> &notices, bool wholeTwipLineHeight,
                        std::vector<TwipsBox> *lineBoxes)
{
    const double width = surface.ScaleWidth();
    const double margin = width / 50;
    const double measured = surface.TextHeight(QStringLiteral("ABC"));
    const double h0 = wholeTwipLineHeight ? wholeNumber(measured) : measured;
    surface.CurrentY = h0;
    // Each line from the margin, where it lies kept for whoever asked.
    const auto printLine = [&](const auto &print) {
        const double top = surface.CurrentY;
        surface.CurrentX = margin;
        print();
        if (lineBoxes)
            lineBoxes->push_back({margin, top, width - 2 * margin, surface.CurrentY - top});
    };
    // Each line cut with "…" at the right edge rather than run off it.
    printLine([&] { drawing::printWithin(surface, headingNameLine(heading)); });
    printLine([&] { drawing::printWithin(surface, headingAgeLine(heading)); });
    for (const Notice &notice : notices)
        printLine([&] { printNotice(surface, notice, width - 2 * margin); });
    // Half a line between the last notice and the rule, as between the
    // heading and its rule.
    const double shift = notices.empty() ? 0.0 : (double(notices.size()) - 0.5) * h0;
    surface.Line(margin, 4 * h0 + shift, width - margin, 4 * h0 + shift);
    return shift;
}

void printNoticeLine(drawing::Surface &surface, const std::vector<Notice> &notices, double left,
                     double top, double width)
{
    if (notices.empty())
        return;
    const double size = surface.Font.Size;
    const auto lineWidth = [&] {
        double w = NoticeGap * double(notices.size() - 1);
        for (const Notice &n : notices) {
            const bool bold = surface.Font.Bold;
            surface.Font.Bold = n.warning;
            w += surface.TextWidth(n.text);
            surface.Font.Bold = bold;
        }
        return w;
    };
    const double natural = lineWidth();
    if (natural > width && natural > 0)
        surface.Font.Size = std::max(1.0, size * width / natural * 0.98);
    double x = left;
    for (const Notice &n : notices) {
        surface.CurrentX = x;
        surface.CurrentY = top;
        const bool bold = surface.Font.Bold;
        surface.Font.Bold = n.warning;
        const double w = surface.TextWidth(n.text);
        surface.Font.Bold = bold;
        printNotice(surface, n);
        x += w + NoticeGap;
    }
    surface.Font.Size = size;
}

} // namespace tavex::results
