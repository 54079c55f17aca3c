#include "scoring/CaseHeading.h"

#include "scoring/WholeNumbers.h"
#include "shell/drawing/Surface.h"

namespace tavex::scoring {

void printCaseHeading(drawing::Surface &surface, const CaseHeading &heading,
                      bool wholeTwipLineHeight)
{
    const double width = surface.ScaleWidth();
    const double margin = width / 50;
    const double measured = surface.TextHeight(QStringLiteral("ABC"));
    const double h0 = wholeTwipLineHeight ? wholeNumber(measured) : measured;
    surface.CurrentX = margin;
    surface.CurrentY = h0;
    surface.Print(QStringLiteral("Nom: ") + heading.nom);
    surface.CurrentX = margin;
    surface.Print(QStringLiteral("Edat d'avaluació: ")
                  + (heading.edatCas ? QString::number(*heading.edatCas) : QStringLiteral("—"))
                  + QStringLiteral(" anys (any de naixement: ") + heading.anyNaixement
                  + QStringLiteral(")"));
    surface.Line(margin, 4 * h0, width - margin, 4 * h0);
}

} // namespace tavex::scoring
