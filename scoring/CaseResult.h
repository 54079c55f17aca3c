#pragma once

#include "base/database/DbError.h"
#include "casestore/AnswerRows.h"
#include "casestore/CaseHeading.h"
#include "scoring/NormReader.h"
#include "scoring/ScoreTypes.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace tavex::db {
class Database;
}

// The one scoring of the open case. It is made when a case is opened or
// saved, from the case as stored and the norms; the results panels and the
// printed results only read it, so that everything they show is the same
// figure for the same fact.

namespace tavex::scoring {

// Unanswered items per block: HM, HS, HVP, HVC and the 16 problem-behaviour
// answers (PC), as in AnswerRows.
inline constexpr int AnswerBlocks = AnswerRowCount;
struct BlankCounts {
    std::array<int, AnswerBlocks> perBlock{};
    int total() const;
};
BlankCounts countBlanks(const ItemAnswers &answers);

struct CaseResult {
    CaseHeading heading; // name, birth year and age as stored
    ItemAnswers answers{};
    Puntuacions puntuacions;
    CentilsPerEdat centilsPerEdat{};
    Prediccions prediccions{};
    // Per scale index 1..7 (0 unused): the distribution at the case's norm
    // age and in the whole population.
    std::array<Distribucio, norms::ScaleCount + 1> edat;
    std::array<Distribucio, norms::ScaleCount + 1> poblacio;
    BlankCounts blanks;
    bool illustrativeNorms = false;
    // Set when the norms could not be read: then only the direct scores and
    // the blank counts are known.
    std::optional<db::DbError> normsFailure;
};

// Scores the case `stored` (as stored: its age is the assessment age) with
// its stored `answers` against `barems` (null: none open, and only the
// direct scores are known). A case with no age has no figure at all. Never
// throws: a norms database that cannot be read leaves its figures empty and
// says why in normsFailure.
CaseResult scoreCase(const CaseHeading &stored, const ItemAnswers &answers, db::Database *barems);
// The same with the norms read through `barems`, which remembers what it
// read: scoring many cases against one reader asks the file each thing once.
CaseResult scoreCase(const CaseHeading &stored, const ItemAnswers &answers, NormReader &barems);

// How the results panels learn about the open case: its one scoring (null
// while no case is open) and whether the forms hold unsaved edits.
struct OpenCaseView {
    const CaseResult *result = nullptr;
    bool unsavedEdits = false;
};

} // namespace tavex::scoring
