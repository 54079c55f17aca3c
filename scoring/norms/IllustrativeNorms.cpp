/*
 * Generates a complete, deterministic set of made-up norm tables marked illustrative. For each
 * norm age and scale, a normal model from illustrativeScaleModel gives one Centils row per direct
 * score from 0 to the scale's largest, plus its Gauss row; the population rows then average the
 * ages. Only the Predictors rows use the seeded generator, drawn age by age and type by type, so a
 * seed always yields the same coefficients and the other tables do not depend on it.
 */
#include "scoring/norms/IllustrativeNorms.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace tavex::norms {
namespace {

// splitmix64: tiny, and the same sequence everywhere (the standard library's
// distributions are not).
class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [low, high).
    double between(double low, double high)
    {
        // The top 53 bits of next times 2^-53 give a fraction in [0, 1), stretched to the range.
        return low + (high - low) * double(next() >> 11) * 0x1.0p-53;
    }
    // Uniform in [low, high].
    int integer(int low, int high) { return low + int(next() % std::uint64_t(high - low + 1)); }

private:
    std::uint64_t m_state;
};

double rounded(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // Adding 0.0 turns a -0.0 result into 0.0, so rounded(-0.00004, 4) gives an unsigned 0.
    return std::round(value * scale) / scale + 0.0;
}

double normalCdf(double z)
{
    // Standard normal distribution function through the complementary error function.
    return 0.5 * std::erfc(-z / std::sqrt(2.0));
}

// The scale (2..7) an item counts in.
int scaleOfItem(int item)
{
    for (int index = scale::HM; index <= scale::PCG; ++index) {
        const ScaleCode &s = scaleAt(index);
        if (item >= s.firstItem && item <= s.lastItem && (item - s.firstItem) % s.itemStep == 0)
            return index;
    }
    return 0;
}

std::vector<int> itemsOf(std::initializer_list<int> scales)
{
    std::vector<int> items;
    for (int index : scales) {
        const ScaleCode &s = scaleAt(index);
        for (int item = s.firstItem; item <= s.lastItem; item += s.itemStep)
            items.push_back(item);
    }
    return items;
}

// The items a type's prediction is mainly about, and a few it may borrow.
struct ItemPools {
    std::vector<int> main;
    std::vector<int> borrowed;
};

ItemPools poolsOf(int typeIndex)
{
    switch (typeIndex) {
    case type::INT: return {itemsOf({scale::HS, scale::HVP, scale::HVC}), itemsOf({scale::HM})};
    case type::VIS: return {itemsOf({scale::HVC, scale::HM}), itemsOf({scale::HVP})};
    case type::AUD: return {itemsOf({scale::HS}), itemsOf({scale::HVC})};
    case type::MOT: return {itemsOf({scale::HM}), itemsOf({scale::HVP})};
    default: {
        std::vector<int> behaviour = itemsOf({scale::PCF, scale::PCG});
        // The two behaviour scales' items are merged and sorted into item order.
        std::sort(behaviour.begin(), behaviour.end());
        return {behaviour, itemsOf({scale::HS})};
    }
    }
}

// `count` different items of `pool`, drawn without repeats.
std::vector<int> draw(Random &random, std::vector<int> pool, int count)
{
    // A partial Fisher–Yates shuffle: position i takes a random item from i onward, so the first
    // count positions hold distinct items; a count above the pool size gives the whole pool.
    count = std::min<int>(count, int(pool.size()));
    for (int i = 0; i < count; ++i)
        std::swap(pool[std::size_t(i)], pool[std::size_t(random.integer(i, int(pool.size()) - 1))]);
    pool.resize(std::size_t(count));
    return pool;
}

// The expected answer to one item at an age: its scale's mean spread evenly.
double meanAnswer(int item, int age)
{
    const int index = scaleOfItem(item);
    return illustrativeScaleModel(index, age).mean / scaleAt(index).itemCount();
}

double answerDeviation(int item, int age)
{
    const int index = scaleOfItem(item);
    return illustrativeScaleModel(index, age).deviation / scaleAt(index).itemCount();
}

PredictorRow predictorRow(Random &random, int age, int typeIndex)
{
    PredictorRow row;
    row.edat = age;
    row.tipus = typeCodeText(typeIndex);

    const ItemPools pools = poolsOf(typeIndex);
    // Between 10 and 20 items in all, 0 to 2 of them borrowed; a small main pool gives fewer.
    const int wanted = random.integer(10, 20);
    const int borrowed = random.integer(0, 2);
    std::vector<int> items = draw(random, pools.main, wanted - borrowed);
    for (int item : draw(random, pools.borrowed, borrowed))
        items.push_back(item);
    std::sort(items.begin(), items.end());

    // Better adaptive skills push the index up, more problem behaviour pushes
    // it down; a positive prognosis lies on the negative side (RefPositiva < 0).
    // Weights are scaled so that answers one deviation below the age's means
    // give an index of about -1, near RefPositiva.
    std::vector<double> weights;
    double spread = 0;
    for (int item : items) {
        weights.push_back(random.between(0.5, 1.5));
        spread += weights.back() * answerDeviation(item, age);
    }
    // Dividing by spread makes the sum of weight × scale × answer deviation fall between 0.8 and
    // 1.2 before rounding.
    const double scale = random.between(0.8, 1.2) / spread;
    double constant = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int item = items[i];
        const double sign = item < FirstProblemItem ? 1.0 : -1.0;
        double coefficient = sign * rounded(weights[i] * scale, 4);
        // A coefficient that rounds to 0 becomes 0.0001 with its sign, since the prediction treats
        // a 0 coefficient as an item it does not need.
        if (coefficient == 0)
            coefficient = sign * 0.0001;
        row.items[std::size_t(item - 1)] = coefficient;
        // The constant cancels the expected answers, so answers at every item's mean give an index
        // near 0.
        constant -= coefficient * meanAnswer(item, age);
    }
    row.constant = rounded(constant, 4);
    row.refPositiva = rounded(random.between(-1.5, -0.8), 2);
    row.refNegativa = rounded(random.between(0.8, 1.5), 2);
    row.errorPrediccio = rounded(random.between(5, 30), 1);
    return row;
}

} // namespace

ScaleModel illustrativeScaleModel(int scaleIndex, int age)
{
    const double years = age - FirstNormAge;
    switch (scaleIndex) {
    case scale::TOTAL: {
        ScaleModel total{0, 0};
        for (int index = scale::HM; index <= scale::HVC; ++index) {
            const ScaleModel part = illustrativeScaleModel(index, age);
            total.mean += part.mean;
            total.deviation += part.deviation;
        }
        // The parts' deviations are added and scaled by 0.85, so TOTAL's is below their plain sum.
        total.deviation *= 0.85;
        return total;
    }
    case scale::PCF: return {6 - 0.2 * years, 5};
    case scale::PCG: return {4 - 0.15 * years, 4};
    default: {
        const double largest = scaleAt(scaleIndex).largestDirect;
        // Example: largest 40 gives mean 10 at the first norm age and 34 thirteen years on, with
        // deviation 6 at every age.
        return {largest * (0.25 + 0.6 * years / 13), 0.15 * largest};
    }
    }
}

NormTables generateIllustrativeNorms(std::uint64_t seed)
{
    NormTables tables;

    // Centiles by year age, kept unrounded for the population average.
    std::vector<std::vector<std::vector<double>>> centils(AgeCount); // [age][scale][direct]
    for (int age = FirstNormAge; age <= LastNormAge; ++age) {
        auto &byScale = centils[std::size_t(age - FirstNormAge)];
        for (const ScaleCode &s : Scales) {
            const ScaleModel model = illustrativeScaleModel(s.index, age);
            std::vector<double> values;
            for (int direct = 0; direct <= s.largestDirect; ++direct) {
                // Half a point is added to the direct score before the distribution is taken: mean
                // 10, deviation 6 and direct 10 give about 53.3.
                values.push_back(100 * normalCdf((direct + 0.5 - model.mean) / model.deviation));
                tables.centils.push_back(
                    {age, scaleCodeText(s.index), direct, rounded(values.back(), 1)});
            }
            byScale.push_back(std::move(values));
            tables.gauss.push_back(
                {age, scaleCodeText(s.index), rounded(model.mean, 4), rounded(model.deviation, 4)});
        }
    }

    // The whole population: the fourteen ages in equal parts.
    for (const ScaleCode &s : Scales) {
        // Each age's byScale was filled in Scales order, so this column needs Scales listed by
        // index from 1.
        const std::size_t column = std::size_t(s.index - 1);
        for (int direct = 0; direct <= s.largestDirect; ++direct) {
            double sum = 0;
            for (const auto &byScale : centils)
                sum += byScale[column][std::size_t(direct)];
            tables.centils.push_back(
                {PopulationAge, scaleCodeText(s.index), direct, rounded(sum / AgeCount, 1)});
        }
        double meanSum = 0, squareSum = 0;
        for (int age = FirstNormAge; age <= LastNormAge; ++age) {
            const ScaleModel model = illustrativeScaleModel(s.index, age);
            meanSum += model.mean;
            squareSum += model.deviation * model.deviation + model.mean * model.mean;
        }
        const double mean = meanSum / AgeCount;
        // The population is an equal mix of the age normals, so its variance is the mean of
        // deviation² + mean² less the overall mean². Means 10 and 20 with deviation 2 give 254 -
        // 225 = 29, a deviation near 5.39.
        const double deviation = std::sqrt(squareSum / AgeCount - mean * mean);
        tables.gauss.push_back(
            {PopulationAge, scaleCodeText(s.index), rounded(mean, 4), rounded(deviation, 4)});
    }

    Random random(seed);
    for (int age = FirstNormAge; age <= LastNormAge; ++age)
        for (const TypeCode &t : Types)
            tables.predictors.push_back(predictorRow(random, age, t.index));
    tables.illustrative = true;
    return tables;
}

} // namespace tavex::norms
