#pragma once

#include "casestore/AnswerRows.h"
#include "casestore/CaseHeading.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <array>
#include <optional>
#include <vector>

namespace tavex {

// A case as the three entry panels hold it: texts as typed, list choices as
// the panels show them. Saving turns this into a row of Alumne; loading a
// row gives a LoadedCase that the panels show.
struct CaseEntries {
    // General data panel.
    QString eap;                               // displayed text of the team list, Combo1(0)
    QString name;                              // T1, as typed
    QString birthYear;                         // displayed text of the birth-year list, Combo1(3)
    int schooling = 0;                         // list index of Combo1(1)
    int typology = 0;                          // list index of Combo1(2)
    std::array<QString, 9> internalResources;  // Text2(0..8), as typed
    std::array<QString, 5> externalResources;  // Text3(0..4), as typed
    std::array<bool, 4> psychologistModules{}; // Check1(0..3)
    std::array<bool, 4> socialWorkerModules{}; // Check2(0..3)
    std::array<bool, 2> transport{};           // Check3: "sí", "no"
    std::array<bool, 2> diningRoom{};          // Check4: "sí", "no"

    // Descriptive data panel: list index of Combo2(0..18).
    std::array<int, 19> descriptive{};

    // Answer panel: Text1(0..4), as typed.
    std::array<QString, AnswerRowCount> answers;

    bool operator==(const CaseEntries &) const = default;
};

// A stored case, as the loader puts it back on the panels.
struct LoadedCase {
    qint64 referencia = 0; // the case number
    QString eap;
    CaseHeading heading; // its name, age, birth year, label and last save
    int schooling = 0;
    int typology = 0;
    std::array<qint64, 9> internalResources{};
    std::array<qint64, 5> externalResources{};
    int psychologistModules = 0; // GC01: 0 none, else the box number 1..4
    int socialWorkerModules = 0; // GC02
    bool transport = false;      // GC03
    bool diningRoom = false;     // GC04
    std::array<int, 19> descriptive{};
    std::array<QString, AnswerRowCount> answers; // rebuilt, a blank for each empty item
    // Every column of the row as stored, read once: what the scoring and
    // the answers file take, unchanged by what the panels show.
    std::vector<QVariant> row;
};

} // namespace tavex
