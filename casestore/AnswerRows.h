#pragma once

#include <QString>
#include <array>

namespace tavex {

// The five answer strings of a case, in the order they are typed, checked
// and stored: one character per item, a digit or a blank.
struct AnswerRow {
    const char *code;        // HM, HS, HVP, HVC, PC
    int items;               // N: the characters a complete string has
    char highestDigit;       // '3' for the adaptive scales, '5' for problem behaviour
    int firstColumn;         // ordinal in Alumne of item 1
    const char *caption;     // above the answer box (UTF-8)
    const char *messageName; // how messages name the scale (UTF-8)
};

inline constexpr int AnswerRowCount = 5;

inline constexpr std::array<AnswerRow, AnswerRowCount> AnswerRows{{
    {"HM", 18, '3', 43, "Habilitats motores", "d'habilitats motores"},
    {"HS", 19, '3', 61, "Habilitats socials i comunicatives",
     "d'habilitats socials i comunicatives"},
    {"HVP", 21, '3', 80, "Habilitats per a la vida personal",
     "d'habilitats per a la vida personal"},
    {"HVC", 19, '3', 101, "Habilitats per a la vida a la comunitat",
     "d'habilitats per a la vida comunitària"},
    {"PC", 16, '5', 120, "Problemes de conducta", "de problemes de conducta"},
}};

// Whether `c` may stand in an answer string of row `row`: a blank or an accepted digit.
constexpr bool isAnswerCharacter(int row, QChar c)
{
    return c == u' '
           || (c >= u'0' && c.unicode() <= char16_t(AnswerRows[std::size_t(row)].highestDigit));
}

} // namespace tavex
