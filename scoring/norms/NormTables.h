#pragma once

#include "scoring/norms/ScaleCodes.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace tavex::norms {

// The three norm tables in memory, as read from their CSV files or made by the
// illustrative generator. `line` is the CSV line a row came from (0 when the
// row was not read from a file).

struct CentilRow {
    int edat = 0;
    QString escala;
    int directa = 0;
    double centil = 0;
    int line = 0;
};

struct GaussRow {
    int edat = 0;
    QString escala;
    double mitjana = 0;
    double desvia = 0;
    int line = 0;
};

struct PredictorRow {
    int edat = 0;
    QString tipus;
    double constant = 0;
    std::array<double, ItemCount> items{}; // coefficient of item k at items[k - 1]
    double refPositiva = 0;
    double refNegativa = 0;
    double errorPrediccio = 0;
    int line = 0;
};

struct NormTables {
    std::vector<CentilRow> centils;
    std::vector<GaussRow> gauss;
    std::vector<PredictorRow> predictors;
    // Made up by the illustrative generator, not for assessing pupils: the
    // mark travels from the generator's CSV folder into the database.
    bool illustrative = false;
};

// Column order of table Predictors. Its values are read by ordinal, so this
// order is part of the format of both the CSV file and the database.
namespace predictors {
inline constexpr int Edat = 0;
inline constexpr int Tipus = 1;
inline constexpr int Constant = 2;
constexpr int itemOrdinal(int item)
{
    return 2 + item;
} // items 1..93: ordinals 3..95
inline constexpr int RefPositiva = 96;
inline constexpr int RefNegativa = 97;
inline constexpr int ErrorPrediccio = 98;
inline constexpr int ColumnCount = 99;
} // namespace predictors

// Column names, in order, of each table (the CSV header and the database columns).
const QStringList &centilsColumns(); // Edat, Escala, Directa, Centil
const QStringList &gaussColumns();   // Edat, Escala, Mitjana, Desvia
const QStringList &
predictorsColumns(); // Edat, Tipus, Constant, Item01..Item93, RefPositiva, RefNegativa, ErrorPrediccio

} // namespace tavex::norms
