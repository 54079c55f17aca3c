#include "scoring/NormReader.h"

#include "scoring/Distribucio.h"
#include "scoring/Prediction.h"
#include "scoring/norms/NormsDatabase.h"

namespace tavex::scoring {

std::vector<std::optional<double>> NormReader::centiles(const std::vector<CentileKey> &keys)
{
    const auto keyOf = [](const CentileKey &k) { return std::tuple{k.edat, k.scale, k.directa}; };
    std::vector<CentileKey> unknown;
    for (const CentileKey &key : keys)
        if (!m_centiles.count(keyOf(key)))
            unknown.push_back(key);
    if (!unknown.empty()) {
        const std::vector<std::optional<double>> read = lookUpCentiles(m_barems, unknown);
        for (std::size_t i = 0; i < unknown.size(); ++i)
            m_centiles.emplace(keyOf(unknown[i]), read[i]);
    }
    std::vector<std::optional<double>> centiles;
    centiles.reserve(keys.size());
    for (const CentileKey &key : keys)
        centiles.push_back(m_centiles.at(keyOf(key)));
    return centiles;
}

const std::array<GaussValues, norms::ScaleCount + 1> &NormReader::gaussAt(int edat)
{
    auto found = m_gauss.find(edat);
    if (found == m_gauss.end())
        found = m_gauss.emplace(edat, scoring::gaussAt(m_barems, edat)).first;
    return found->second;
}

const Distribucio &NormReader::distribucio(int scaleIndex, int age)
{
    const std::pair key{scaleIndex, age};
    auto found = m_distributions.find(key);
    if (found == m_distributions.end())
        found = m_distributions.emplace(key, scoring::distribucio(m_barems, scaleIndex, age)).first;
    return found->second;
}

const PredictorsAtAge &NormReader::predictorsAt(int edat)
{
    auto found = m_predictors.find(edat);
    if (found == m_predictors.end())
        found = m_predictors.emplace(edat, readPredictors(m_barems, edat)).first;
    return found->second;
}

bool NormReader::illustrative()
{
    if (!m_illustrative)
        m_illustrative = norms::hasIllustrativeMark(m_barems);
    return *m_illustrative;
}

} // namespace tavex::scoring
