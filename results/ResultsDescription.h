#pragma once

#include "casestore/CaseHeading.h"
#include "results/CaseNotices.h"
#include "scoring/ScoreTypes.h"

#include <vector>

#include <QString>
#include <QStringList>

namespace tavex::results {
using namespace scoring; // the figures it shows

// What a screen reader says for the results sheet, a line each: the
// heading's lines ("Nom: ...", "Edat d'avaluació: ...", then each notice),
// one line per scale in the table's order, "<name>: Punt. directa <d>;
// Punt. CENTIL <c>; Punt. Z <z>" with the texts as drawn, the title of the
// small charts, then one line per small chart, "<title>: població <c>; 3:
// <c>; ...; 16: <c>". A missing figure reads "—".
QStringList resultatsLines(const CaseHeading &heading, const std::vector<Notice> &notices,
                           const Puntuacions &puntuacions, const CentilsPerEdat &centilsPerEdat);
// The same lines as one text.
QString descripcioResultats(const CaseHeading &heading, const std::vector<Notice> &notices,
                            const Puntuacions &puntuacions, const CentilsPerEdat &centilsPerEdat);

// The heading's two lines as printed.
QString headingNameLine(const CaseHeading &heading);
QString headingAgeLine(const CaseHeading &heading);

} // namespace tavex::results
