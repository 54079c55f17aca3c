#pragma once

#include <QString>

#include <array>
#include <string_view>

namespace tavex::norms {

// One of the seven result scales. The scale index is the same everywhere: the
// column of the score table and the row of the results chart.
struct ScaleCode {
    int index;             // 1..7
    std::string_view code; // as written in the norm tables: [Escala]='HM'
    std::string_view caption;
    int largestDirect; // the last direct score the norm rows cover
    // Items counted: firstItem, firstItem + itemStep, ..., lastItem.
    int firstItem;
    int lastItem;
    int itemStep;

    constexpr int itemCount() const { return (lastItem - firstItem) / itemStep + 1; }
};

inline constexpr int ScaleCount = 7;

// Captions are UTF-8.
inline constexpr std::array<ScaleCode, ScaleCount> Scales{{
    {1, "TOTAL", "TOTAL TAVEX", 231, 1, 77, 1},
    {2, "HM", "Habilitats Motores", 54, 1, 18, 1},
    {3, "HS", "Habilitats Socials i Comunicatives", 57, 19, 37, 1},
    {4, "HVP", "Habilitats per a la Vida Personal", 63, 38, 58, 1},
    {5, "HVC", "Habilitats per a la Vida Comunitària", 57, 59, 77, 1},
    {6, "PCF", "Freqüència de Problemes de Conducta", 40, 78, 92, 2},
    {7, "PCG", "Gravetat dels Problemes de Conducta", 32, 79, 93, 2},
}};

// Scale indexes by name.
namespace scale {
inline constexpr int TOTAL = 1;
inline constexpr int HM = 2;
inline constexpr int HS = 3;
inline constexpr int HVP = 4;
inline constexpr int HVC = 5;
inline constexpr int PCF = 6;
inline constexpr int PCG = 7;
} // namespace scale

// Items are numbered 1..93 in answer-string order: 77 adaptive items answered
// 0..3, then the 16 problem-behaviour answers (odd: frequency, even: severity).
inline constexpr int ItemCount = 93;
inline constexpr int FirstProblemItem = 78;

constexpr const ScaleCode &scaleAt(int index)
{
    return Scales[std::size_t(index - 1)];
}

// Scale index of a code, 0 when there is no such scale. Codes are matched exactly.
constexpr int scaleIndexOf(std::string_view code)
{
    for (const ScaleCode &s : Scales)
        if (s.code == code)
            return s.index;
    return 0;
}

// One of the five exceptionality types the profile predicts.
struct TypeCode {
    int index;             // 1..5
    std::string_view code; // as written in the norm tables: [Tipus]='INT'
    std::string_view caption;
};

inline constexpr int TypeCount = 5;

inline constexpr std::array<TypeCode, TypeCount> Types{{
    {1, "INT", "Dèficit INTEL·LECTUAL"},
    {2, "VIS", "Dèficit VISUAL"},
    {3, "AUD", "Dèficit AUDICIÓ/LLENG."},
    {4, "MOT", "Dèficit MOTRIU"},
    {5, "ALT", "ALTRES"},
}};

// Type indexes by name.
namespace type {
inline constexpr int INT = 1;
inline constexpr int VIS = 2;
inline constexpr int AUD = 3;
inline constexpr int MOT = 4;
inline constexpr int ALT = 5;
} // namespace type

constexpr const TypeCode &typeAt(int index)
{
    return Types[std::size_t(index - 1)];
}

// Type index of a code, 0 when there is no such type.
constexpr int typeIndexOf(std::string_view code)
{
    for (const TypeCode &t : Types)
        if (t.code == code)
            return t.index;
    return 0;
}

// Norm ages: every norm row is keyed by one of them. 999 is the whole norm
// population; the prediction tables have no population rows.
inline constexpr int FirstNormAge = 3;
inline constexpr int LastNormAge = 16;
inline constexpr int PopulationAge = 999;
inline constexpr int AgeCount = LastNormAge - FirstNormAge + 1; // 14

inline constexpr std::array<int, AgeCount + 1> NormAges{
    3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, PopulationAge};

constexpr bool isYearAge(int age)
{
    return age >= FirstNormAge && age <= LastNormAge;
}
constexpr bool isNormAge(int age)
{
    return isYearAge(age) || age == PopulationAge;
}

// The norm age a case is scored at: its age when below 17, else the oldest
// norm age. There is no lower limit here; the forms only offer ages from 3 up.
constexpr int edatBarem(int edatCas)
{
    return edatCas < 17 ? edatCas : LastNormAge;
}

// The same texts as QString, for the screens and the printouts.
QString scaleCodeText(int index);
QString scaleCaption(int index);
QString typeCodeText(int index);
QString typeCaption(int index);

} // namespace tavex::norms
