#include "base/drawing/TextFit.h"

#include "base/drawing/Surface.h"

#include <QTextBoundaryFinder>
#include <vector>

namespace tavex::drawing {
namespace {

// The first `length` characters and "…", without the blanks before it.
QString cutAt(const QString &text, qsizetype length)
{
    QString head = text.left(length);
    while (!head.isEmpty() && head.back().isSpace())
        head.chop(1);
    return head + QChar(0x2026);
}

} // namespace

QString fittedText(const Surface &surface, const QString &text, double width)
{
    if (surface.TextWidth(text) <= width)
        return text;
    const QString ellipsis(QChar(0x2026));
    // Cut only between user-perceived characters: never inside a surrogate
    // pair nor between a letter and its accent.
    std::vector<qsizetype> cuts;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = graphemes.toNextBoundary(); at > 0 && at < text.size();
         at = graphemes.toNextBoundary())
        cuts.push_back(at);
    // The longest head that fits with the ellipsis, found by halving.
    std::size_t low = 0;
    std::size_t high = cuts.size();
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (surface.TextWidth(cutAt(text, cuts[mid - 1])) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    if (low == 0)
        return surface.TextWidth(ellipsis) <= width ? ellipsis : QString();
    return cutAt(text, cuts[low - 1]);
}

void printWithin(Surface &surface, const QString &text)
{
    surface.Print(fittedText(surface, text, surface.ScaleWidth() - surface.CurrentX));
}

} // namespace tavex::drawing
