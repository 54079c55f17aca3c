/*
 * Builds the Catalan notice texts that head the results and gathers them into ordered lists of
 * Notice values, each marked as a warning (drawn in red) or not. panelNotices collects the age,
 * illustrative-norms and unsaved-edits notices. headingNotices puts out-of-range items and blank
 * items ahead of those and then appends panelNotices' list, so both lists end in the same order.
 * An empty text from blanksNotice means the notice does not apply.
 */
#include "results/CaseNotices.h"

#include "scoring/CaseAnswers.h"

#include <QStringList>

namespace tavex::results {

QString blanksNotice(const BlankCounts &blanks)
{
    const int total = blanks.total();
    // Without blank items there is nothing to say; the empty text tells headingNotices to leave
    // the notice out.
    if (total == 0)
        return QString();
    const auto &n = blanks.perBlock;
    // The five per-block counts fill the brackets in the order HM, HS, HVP, HVC, PC, and a total
    // of 1 takes the singular "ítem".
    return QStringLiteral("Atenció: %1 %2 sense resposta (HM %3, HS %4, HVP %5, HVC %6, PC %7); "
                          "compten com a 0.")
        .arg(total)
        .arg(total == 1 ? QStringLiteral("ítem") : QStringLiteral("ítems"))
        .arg(n[0])
        .arg(n[1])
        .arg(n[2])
        .arg(n[3])
        .arg(n[4]);
}

QString illustrativeNotice()
{
    return QStringLiteral("BAREMS IL·LUSTRATIUS: no vàlids per avaluar");
}

QString unsavedNotice()
{
    return QStringLiteral("Hi ha canvis sense desar: es mostren els resultats del cas desat.");
}

QString outOfRangeNotice(const std::vector<int> &items)
{
    QStringList numbers;
    for (int item : items)
        numbers << QString::number(item);
    return QStringLiteral("El cas té respostes fora de rang: ítems %1.")
        .arg(numbers.join(QStringLiteral(", ")));
}

QString avisSenseEdat()
{
    return QStringLiteral("L'edat del cas no és vàlida: no se'n calcula cap puntuació.");
}

std::vector<Notice> panelNotices(const CaseResult &result, bool unsavedEdits)
{
    std::vector<Notice> notices;
    // An age that tests false gives the first warning, ahead of the norms warning.
    if (!result.heading.edatCas)
        notices.push_back({avisSenseEdat(), true});
    if (result.illustrativeNorms)
        notices.push_back({illustrativeNotice(), true});
    if (unsavedEdits)
        notices.push_back({unsavedNotice(), false});
    return notices;
}

std::vector<Notice> headingNotices(const CaseResult &result, bool unsavedEdits)
{
    std::vector<Notice> notices;
    // The scan of the answers runs once, and its list of items is both the test and the text.
    if (const std::vector<int> bad = itemsOutOfRange(result.answers); !bad.empty())
        notices.push_back({outOfRangeNotice(bad), true});
    if (const QString blanks = blanksNotice(result.blanks); !blanks.isEmpty())
        notices.push_back({blanks, false});
    // The panel notices are moved in after the sheet's own ones, keeping their internal order.
    for (Notice &notice : panelNotices(result, unsavedEdits))
        notices.push_back(std::move(notice));
    return notices;
}

} // namespace tavex::results
