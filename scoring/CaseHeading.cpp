/*
 * Prints the case's name line and age line at the top of a surface, then a rule beneath them, all
 * placed by the height of one text line.
 */
#include "scoring/CaseHeading.h"

#include "casestore/CaseName.h"
#include "scoring/WholeNumbers.h"
#include "shell/drawing/Surface.h"
#include "shell/drawing/TextFit.h"

namespace tavex::scoring {

void printCaseHeading(drawing::Surface &surface, const CaseHeading &heading,
                      bool wholeTwipLineHeight)
{
    const double width = surface.ScaleWidth();
    const double margin = width / 50;
    const double measured = surface.TextHeight(QStringLiteral("ABC"));
    // With wholeTwipLineHeight the measured height goes through wholeNumber first, so every
    // position derived from h0 uses the same rounded height.
    const double h0 = wholeTwipLineHeight ? wholeNumber(measured) : measured;
    surface.CurrentX = margin;
    surface.CurrentY = h0;
    // Each line cut with "…" at the right edge rather than run off it.
    drawing::printWithin(surface, QStringLiteral("Nom: ") + storedName(heading.nom));
    surface.CurrentX = margin;
    drawing::printWithin(surface, QStringLiteral("Edat d'avaluació: ")
                                      + QString::number(heading.edatCas)
                                      + QStringLiteral(" anys (any de naixement: ")
                                      + heading.anyNaixement + QStringLiteral(")"));
    // The rule sits at four line heights, below the two text lines that start at h0; with h0 = 200
    // it is drawn at 800.
    surface.Line(margin, 4 * h0, width - margin, 4 * h0);
}

} // namespace tavex::scoring
