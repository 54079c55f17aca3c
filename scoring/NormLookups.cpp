#include "scoring/NormLookups.h"

#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "scoring/norms/NormTables.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace tavex::scoring {
namespace {

// Number of a Predictors field in single precision; Null or text reads as 0.
float single(const QVariant &value)
{
    return float(value.toDouble());
}

std::optional<float> reference(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const float v = float(value.toDouble(&ok));
    return ok && std::isfinite(v) ? std::optional<float>(v) : std::nullopt;
}

int scaleIndexOfText(const QVariant &code)
{
    return norms::scaleIndexOf(code.toString().toStdString());
}

std::optional<double> number(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double v = value.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> deviation(const QVariant &value)
{
    const std::optional<double> v = number(value);
    return v && *v > 0 ? v : std::nullopt;
}

// "(a AND b) OR (a AND b) ..." with `count` terms.
QString anyOf(const QString &term, std::size_t count)
{
    QStringList terms;
    for (std::size_t i = 0; i < count; ++i)
        terms << term;
    return terms.join(QStringLiteral(" OR "));
}

using AgeScale = std::pair<int, int>;
using AgeScaleScore = std::tuple<int, int, int>;

// Keys per query, well within the engine's limit on bound values.
constexpr std::size_t KeysPerQuery = 100;

// Runs `query` on consecutive slices of `keys` of at most KeysPerQuery.
template <typename Key, typename Query> void inSlices(const std::vector<Key> &keys, Query query)
{
    for (std::size_t first = 0; first < keys.size(); first += KeysPerQuery)
        query(std::vector<Key>(keys.begin() + std::ptrdiff_t(first),
                               keys.begin()
                                   + std::ptrdiff_t(std::min(keys.size(), first + KeysPerQuery))));
}

// The centile of each (age, scale, direct score) that has a norm row.
std::map<AgeScaleScore, std::optional<double>> exactRows(db::Database &barems,
                                                         const std::vector<CentilKey> &keys)
{
    std::map<AgeScaleScore, std::optional<double>> found;
    inSlices(keys, [&](const std::vector<CentilKey> &slice) {
        db::Params params;
        for (const CentilKey &key : slice)
            params << key.edat << norms::scaleCodeText(key.scale) << key.directa;
        // Each term is one look-up in the index on (Edat, Escala, Directa).
        const auto rows = barems.openQuery(
            R"(SELECT "Edat", "Escala", "Directa", "Centil" FROM "Centils" WHERE )"
                + anyOf(QStringLiteral(R"(("Edat" = ? AND "Escala" = ? AND "Directa" = ?))"),
                        slice.size()),
            params);
        for (const auto &row : rows->readColumns({"Edat", "Escala", "Directa", "Centil"}))
            found.emplace(AgeScaleScore{row[0].toInt(), scaleIndexOfText(row[1]), row[2].toInt()},
                          number(row[3]));
    });
    return found;
}

// The last norm row of each (age, scale): its direct score and centile.
std::map<AgeScale, std::pair<int, std::optional<double>>>
lastRows(db::Database &barems, const std::vector<AgeScale> &wanted)
{
    std::map<AgeScale, std::pair<int, std::optional<double>>> last;
    inSlices(wanted, [&](const std::vector<AgeScale> &slice) {
        db::Params params;
        for (const auto &[edat, scale] : slice)
            params << edat << norms::scaleCodeText(scale);
        // The row whose direct score is its (age, scale)'s greatest, found
        // through the table's key index; a server refuses a column outside
        // GROUP BY beside max().
        const auto rows = barems.openQuery(
            R"(SELECT "Edat", "Escala", "Directa" AS "Ultima", "Centil" )"
            R"(FROM "Centils" c WHERE ()"
                + anyOf(QStringLiteral(R"(("Edat" = ? AND "Escala" = ?))"), slice.size())
                + R"() AND "Directa" = (SELECT max(d."Directa") FROM "Centils" d )"
                  R"(WHERE d."Edat" = c."Edat" AND d."Escala" = c."Escala"))",
            params);
        for (const auto &row : rows->readColumns({"Edat", "Escala", "Ultima", "Centil"}))
            last.emplace(AgeScale{row[0].toInt(), scaleIndexOfText(row[1])},
                         std::pair{row[2].toInt(), number(row[3])});
    });
    return last;
}

} // namespace

std::vector<std::optional<double>> lookUpCentils(db::Database &barems,
                                                 const std::vector<CentilKey> &keys)
{
    std::vector<std::optional<double>> centils(keys.size());
    if (keys.empty())
        return centils;

    const auto found = exactRows(barems, keys);
    std::set<AgeScale> missing;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto hit = found.find({keys[i].edat, keys[i].scale, keys[i].directa});
        if (hit != found.end())
            centils[i] = hit->second;
        else
            missing.insert({keys[i].edat, keys[i].scale});
    }
    if (missing.empty())
        return centils;

    // A score beyond the norm rows (a PCG of severities entered as 5) reads
    // the last row; a gap inside the rows is a damaged file and stays empty.
    const auto last = lastRows(barems, std::vector<AgeScale>(missing.begin(), missing.end()));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (found.count({keys[i].edat, keys[i].scale, keys[i].directa}))
            continue;
        const auto row = last.find({keys[i].edat, keys[i].scale});
        if (row != last.end() && keys[i].directa > row->second.first)
            centils[i] = row->second.second;
    }
    return centils;
}

std::array<GaussValues, norms::ScaleCount + 1> gaussAt(db::Database &barems, int edat)
{
    std::array<GaussValues, norms::ScaleCount + 1> gauss{};
    std::array<bool, norms::ScaleCount + 1> seen{};
    const auto rows = barems.openQuery(
        QStringLiteral(R"(SELECT "Escala", "Mitjana", "Desvia" FROM "Gauss" WHERE "Edat" = ?)"),
        {edat});
    for (const auto &row : rows->readColumns({"Escala", "Mitjana", "Desvia"})) {
        const int scale = scaleIndexOfText(row[0]);
        if (scale == 0 || seen[std::size_t(scale)])
            continue; // the first row of a scale counts
        seen[std::size_t(scale)] = true;
        gauss[std::size_t(scale)] = {number(row[1]), deviation(row[2])};
    }
    return gauss;
}

GaussValues gaussOf(db::Database &barems, int edat, int scale)
{
    const auto rows = barems.openQuery(
        QStringLiteral(
            R"(SELECT "Mitjana", "Desvia" FROM "Gauss" WHERE "Edat" = ? AND "Escala" = ? LIMIT 1)"),
        {edat, norms::scaleCodeText(scale)});
    if (rows->recordCount() == 0)
        return {};
    return {number(rows->field(0)), deviation(rows->field(1))};
}

PredictorsAtAge readPredictors(db::Database &barems, int edat)
{
    PredictorsAtAge byType{};
    // All five types of the age at once; their values are read by column order.
    const auto rows =
        barems.openQuery(QStringLiteral(R"(SELECT * FROM "Predictors" WHERE "Edat" = ?)"), {edat});
    if (rows->fieldCount() < norms::predictors::ColumnCount)
        return byType; // not a Predictors table this program can read
    for (; !rows->eof(); rows->moveNext()) {
        const int type =
            norms::typeIndexOf(rows->field(QStringLiteral("Tipus")).toString().toStdString());
        if (type == 0 || byType[std::size_t(type)])
            continue; // the first row of a type counts
        PredictorValues values;
        values.constant = single(rows->field(norms::predictors::Constant));
        for (int item = 1; item <= norms::ItemCount; ++item)
            values.coefficients[std::size_t(item - 1)] =
                single(rows->field(norms::predictors::itemOrdinal(item)));
        values.refPositiva = reference(rows->field(norms::predictors::RefPositiva));
        values.refNegativa = reference(rows->field(norms::predictors::RefNegativa));
        values.errorPrediccio = reference(rows->field(norms::predictors::ErrorPrediccio));
        byType[std::size_t(type)] = values;
    }
    return byType;
}

} // namespace tavex::scoring
