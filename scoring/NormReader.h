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

// The norms a scoring reads, each asked of the file once and remembered for
// the life of the reader: the norms do not change while their file is open,
// and scoring many cases (an export) asks the same few rows again and again.
// A read that fails throws db::DbError and remembers nothing.
class NormReader {
public:
    explicit NormReader(db::Database &barems) : m_barems(barems) {}

    std::vector<std::optional<double>> centils(const std::vector<CentilKey> &keys);
    const std::array<GaussValues, norms::ScaleCount + 1> &gaussAt(int edat);
    const Distribucio &distribucioAt(int scaleIndex, int age);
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
