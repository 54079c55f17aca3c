#include "forms/SearchHelpText.h"

#include "base/drawing/Surface.h"

#include <cmath>

namespace tavex::search {

const QStringList &helpParagraphs()
{
    static const QStringList paragraphs{
        QStringLiteral("     Marqueu les caselles dels camps que voleu fer servir per a la cerca i "
                       "doneu un valor a cada camp marcat. ")
            + QStringLiteral("La cerca es realitzarà a partir dels camps i valors seleccionats. "
                             "Pel que fa al nom de la persona, es verifica ")
            + QStringLiteral("si la cadena introduïda forma part d'algun dels noms enregistrats a "
                             "la base de dades. La resta de camps se cerquen ")
            + QStringLiteral("literalment a partir del seu valor numèric."),
        QStringLiteral("     Una vegada introduïts els valors de cerca, polseu el botó [Procedir] "
                       "per a iniciar-la, o bé el botó [Cancel·lar] per  ")
            + QStringLiteral("a anul·lar-la. Si es troba algun cas que s'ajusti als criteris "
                             "introduïts, es presentarà i el primer botó canviarà a [Següent cas] "
                             "a fi ")
            + QStringLiteral(
                "de, si ho desitgeu, seguir cercant nous casos que s'ajustin als "
                "criteris entrats. Una vegada localitzat un cas, podeu polsar el botó ")
            + QStringLiteral(
                "[Editar el cas], en la columna general a l'esquerra, per a modificar-lo "
                "o revisar-lo."),
    };
    return paragraphs;
}

namespace {

// Prints one line at the left edge and returns the top of the next one.
double printLine(drawing::Surface &surface, double top, const QString &line)
{
    surface.CurrentX = HelpLeft;
    surface.CurrentY = top;
    surface.Print(line);
    return surface.CurrentY;
}

} // namespace

double printHelpText(drawing::Surface &surface, double firstLineTop, const QStringList &paragraphs)
{
    const double limit = std::round(surface.ScaleWidth() - 2 * HelpLeft);
    const auto fits = [&](const QString &piece) { return limit > surface.TextWidth(piece); };
    double y = firstLineTop;
    for (const QString &text : paragraphs) {
        // Indexes are 0-based here: the line being built starts at `begin`,
        // `lastBlank` is the blank it may end with (-1: none yet in this line).
        const qsizetype n = text.size();
        qsizetype begin = 0;
        qsizetype lastBlank = -1;
        for (qsizetype k = 0; k < n; ++k) {
            if (k == n - 1) {
                // The rest of the paragraph is printed without measuring it
                // against the limit (its last word may reach into the right
                // margin); only a rest that would run off the panel is broken.
                const QString rest = text.mid(begin);
                const bool offThePanel = HelpLeft + surface.TextWidth(rest) > surface.ScaleWidth();
                if (offThePanel && lastBlank >= begin) {
                    y = printLine(surface, y, text.mid(begin, lastBlank - begin + 1));
                    begin = lastBlank + 1;
                }
                y = printLine(surface, y, text.mid(begin));
            } else if (text[k] == u' ') {
                if (fits(text.mid(begin, k - begin + 1))) {
                    lastBlank = k;
                } else if (lastBlank >= begin) {
                    y = printLine(surface, y, text.mid(begin, lastBlank - begin + 1));
                    begin = lastBlank + 1;
                    // The words after the break may already end here.
                    if (fits(text.mid(begin, k - begin + 1)))
                        lastBlank = k;
                } else {
                    // A word wider than a whole line keeps a line to itself.
                    y = printLine(surface, y, text.mid(begin, k - begin + 1));
                    begin = k + 1;
                    lastBlank = k;
                }
            }
        }
    }
    return y;
}

} // namespace tavex::search
