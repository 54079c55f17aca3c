#pragma once

#include "scoring/NormLookups.h"
#include "scoring/ScoreTypes.h"

#include <array>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace tavex::db {
class Database;
}

namespace tavex::scoring {

// The values of one Predictors row, in the precision the prediction uses.
struct PredictorValues {
    float constant = 0;
    std::array<float, norms::ItemCount> coefficients{}; // item k at k - 1
    std::optional<float> refPositiva;
    std::optional<float> refNegativa;
    std::optional<float> errorPrediccio;
};

// The Predictors rows of one norm age by type index (0 unused); a type
// without its row is empty, and so is every type of a table this program
// cannot read.
using PredictorsAtAge = std::array<std::optional<PredictorValues>, norms::TypeCount + 1>;

// The norms a scoring reads, each asked of the file once and remembered for
// the life of the reader: the norms do not change while their file is open,
// and scoring many cases (an export) asks the same few rows again and again.
// A read that fails throws db::DbError and remembers nothing.
class NormReader {
public:
    explicit NormReader(db::Database &barems) : m_barems(barems) {}

    std::vector<std::optional<double>> centils(const std::vector<CentilKey> &keys);
    const std::array<GaussValues, norms::ScaleCount + 1> &gaussAt(int edat);
    const Distribucio &distribucio(int scaleIndex, int age);
    const PredictorsAtAge &predictorsAt(int edat);
    bool illustrative();

private:
    db::Database &m_barems;
    std::map<std::tuple<int, int, int>, std::optional<double>> m_centils;
    std::map<int, std::array<GaussValues, norms::ScaleCount + 1>> m_gauss;
    std::map<std::pair<int, int>, Distribucio> m_distributions;
    std::map<int, PredictorsAtAge> m_predictors;
    std::optional<bool> m_illustrative;
};

} // namespace tavex::scoring
