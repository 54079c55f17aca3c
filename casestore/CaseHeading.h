#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tavex {

// Who a stored case is about, as the results and the printouts head it: read
// with the case, and scored with it as it was then.
struct CaseHeading {
    QString name;                     // Inicials, the name or reference
    std::optional<int> edatCas;       // Edat, the stored age, not the norm age; none when no age
    std::optional<int> birthYear;     // AnyNaix; none when no case is read
    QString label;                    // the case as the list names it ("B07-12"); empty if none
    std::optional<QDateTime> savedAt; // DataDesat; none for a case saved before it was kept
};

} // namespace tavex
