#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace tavex::scoring {

// Who the results are about: the case as stored when it was scored.
struct CaseHeading {
    QString nom;                    // the name or reference
    std::optional<int> edatCas;     // the stored age, not the norm age; none when no age
    QString anyNaixement;           // the birth year
    QString cas;                    // the case as the list names it ("B07-12"); empty if none
    std::optional<QDateTime> desat; // the last save; none for a case saved before it was kept
};

} // namespace tavex::scoring
