#include "results/SheetRows.h"

#include "results/ResultsDescription.h"

namespace tavex::results {

std::vector<SheetRow> sheetRows(const DadesResultats &input, const SheetBoxes &boxes)
{
    // The lines come in the order of the boxes: the heading's, the
    // scales', the charts' title and the charts'.
    const QStringList lines =
        resultatsLines(input.heading, input.notices, input.puntuacions, input.centilsPerEdat);
    std::vector<SheetRow> rows;
    for (const TwipsBox &box : boxes.headingLines)
        rows.push_back({lines.at(qsizetype(rows.size())), box});
    for (const ResultsRow &r : ResultsRows)
        rows.push_back(
            {lines.at(qsizetype(rows.size())), boxes.scaleRows[std::size_t(r.escala)], r.escala});
    rows.push_back({lines.at(qsizetype(rows.size())), boxes.ageChartsTitle});
    for (int k = 1; k <= AgeChartScales; ++k)
        rows.push_back({lines.at(qsizetype(rows.size())), boxes.ageCharts[std::size_t(k)]});
    return rows;
}

} // namespace tavex::results
