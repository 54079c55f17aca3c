/*
 * Keeps every norm read of one open norms file in maps keyed by what was asked, so each row set is
 * queried once and later asks return the stored copy. Every accessor except centils goes through
 * remembered, while centils gathers its misses into a single lookUpCentils call.
 */
#include "scoring/NormReader.h"

#include "scoring/Distribucio.h"
#include "scoring/norms/NormsDatabase.h"

namespace tavex::scoring {
namespace {

// What `map` holds under `key`, read with `read` the first time it is asked.
template <typename Map, typename Key, typename Read>
const typename Map::mapped_type &remembered(Map &map, const Key &key, Read read)
{
    // Map nodes never move, so the returned reference stays valid while the reader lives; if read
    // throws, nothing is emplaced and the next ask reads again.
    auto found = map.find(key);
    if (found == map.end())
        found = map.emplace(key, read()).first;
    return found->second;
}

} // namespace

std::vector<std::optional<double>> NormReader::centils(const std::vector<CentilKey> &keys)
{
    const auto keyOf = [](const CentilKey &k) { return std::tuple{k.edat, k.scale, k.directa}; };
    // Only keys not yet remembered are queued, and they are answered in the same order; a key
    // repeated in keys is queued twice and emplace keeps the first answer.
    std::vector<CentilKey> unknown;
    for (const CentilKey &key : keys)
        if (!m_centils.count(keyOf(key)))
            unknown.push_back(key);
    if (!unknown.empty()) {
        const std::vector<std::optional<double>> read = lookUpCentils(m_barems, unknown);
        for (std::size_t i = 0; i < unknown.size(); ++i)
            m_centils.emplace(keyOf(unknown[i]), read[i]);
    }
    std::vector<std::optional<double>> centils;
    centils.reserve(keys.size());
    for (const CentilKey &key : keys)
        centils.push_back(m_centils.at(keyOf(key)));
    return centils;
}

const std::array<GaussValues, norms::ScaleCount + 1> &NormReader::gaussAt(int edat)
{
    return remembered(m_gauss, edat, [&] { return scoring::gaussAt(m_barems, edat); });
}

const Distribucio &NormReader::distribucioAt(int scaleIndex, int age)
{
    return remembered(m_distributions, std::pair{scaleIndex, age},
                      [&] { return scoring::distribucioAt(m_barems, scaleIndex, age); });
}

const PredictorsAtAge &NormReader::predictorsAt(int edat)
{
    return remembered(m_predictors, edat, [&] { return readPredictors(m_barems, edat); });
}

bool NormReader::illustrative()
{
    // The mark is read on the first ask only.
    if (!m_illustrative)
        m_illustrative = norms::hasIllustrativeMark(m_barems);
    return *m_illustrative;
}

} // namespace tavex::scoring
