#pragma once

// A small norms database with values that are easy to work out by hand (not
// the shipped tables), and answers written as the answer panel shows them.

#include "support/TempDir.h"

#include "base/database/Database.h"
#include "scoring/ScoreTypes.h"
#include "scoring/norms/NormTables.h"
#include "scoring/norms/NormsDatabase.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace scoringtest {

using namespace tavex;

// Centil of direct score d at year age a: d + a / 2 (so odd ages give
// halves), at most 100; in the population d + 0.25.
inline double fixtureCentil(int age, int directa)
{
    return age == norms::PopulationAge ? directa + 0.25 : std::min(100.0, directa + age / 2.0);
}

// Mean s + a of scale index s at year age a (s in the population), deviation 4.
inline double fixtureMitjana(int age, int scale)
{
    return scale + (age == norms::PopulationAge ? 0 : age);
}
inline constexpr double FixtureDesvia = 4.0;

// Every type at every age: constant 5, no coefficients, references -1 and 1,
// error 10. At age 16 two types are set for the prediction tests:
//   INT: constant -0.6, item 1 x 0.5;  RefPositiva -2, RefNegativa 1.5, error 25
//   VIS: constant 0, item 2 x 0.25, item 93 x 0.5;  RefPositiva 2, RefNegativa -3, error 25
inline norms::NormTables fixtureNorms()
{
    norms::NormTables tables;
    for (int age : norms::NormAges) {
        for (const norms::ScaleCode &s : norms::Scales) {
            const QString code = norms::scaleCodeText(s.index);
            for (int d = 0; d <= s.largestDirect; ++d)
                tables.centils.push_back({age, code, d, fixtureCentil(age, d)});
            tables.gauss.push_back({age, code, fixtureMitjana(age, s.index), FixtureDesvia});
        }
        if (age == norms::PopulationAge)
            continue;
        for (const norms::TypeCode &t : norms::Types) {
            norms::PredictorRow row;
            row.edat = age;
            row.tipus = norms::typeCodeText(t.index);
            row.constant = 5;
            row.refPositiva = -1;
            row.refNegativa = 1;
            row.errorPrediccio = 10;
            if (age == 16 && t.index == norms::type::INT) {
                row.constant = -0.6;
                row.items[0] = 0.5;
                row.refPositiva = -2;
                row.refNegativa = 1.5;
                row.errorPrediccio = 25;
            }
            if (age == 16 && t.index == norms::type::VIS) {
                row.constant = 0;
                row.items[1] = 0.25;
                row.items[92] = 0.5;
                row.refPositiva = 2;
                row.refNegativa = -3;
                row.errorPrediccio = 25;
            }
            tables.predictors.push_back(row);
        }
    }
    return tables;
}

// A norms database made from `tables` in a scratch folder, open for reading.
struct NormsFile {
    TempDir temp;
    std::unique_ptr<db::Database> database;
    explicit NormsFile(const norms::NormTables &tables = fixtureNorms())
    {
        norms::writeNormsDatabase(tables, temp.path("Barems.mdb"));
        db::OpenOptions options;
        options.exclusive = false;
        options.readOnly = true;
        database = db::Database::open(temp.path("Barems.mdb"), options);
    }
    db::Database &operator*() { return *database; }
};

// The fixture with rows taken out, as in a damaged norms file.
inline norms::NormTables
fixtureWithout(const std::function<bool(const norms::CentilRow &)> &centil,
               const std::function<bool(const norms::GaussRow &)> &gauss = {})
{
    norms::NormTables tables = fixtureNorms();
    std::erase_if(tables.centils, centil);
    if (gauss)
        std::erase_if(tables.gauss, gauss);
    return tables;
}

// The answers of the five answer strings, as typed on the answer panel: a
// digit per item, a blank for an unanswered one, short strings end unanswered.
inline scoring::ItemAnswers answers(const char *hm, const char *hs, const char *hvp,
                                    const char *hvc, const char *pc)
{
    scoring::ItemAnswers items;
    const char *strings[] = {hm, hs, hvp, hvc, pc};
    const int lengths[] = {18, 19, 21, 19, 16};
    int first = 0;
    for (int row = 0; row < 5; ++row) {
        for (int i = 0; strings[row][i] != '\0' && i < lengths[row]; ++i)
            if (strings[row][i] != ' ')
                items[std::size_t(first + i)] = strings[row][i] - '0';
        first += lengths[row];
    }
    return items;
}

inline scoring::ItemAnswers noAnswers()
{
    return {};
}

} // namespace scoringtest
