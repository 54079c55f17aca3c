#pragma once

#include <QHashFunctions>
#include <QVariant>

#include <vector>

namespace tavex::caseimport {

// A fingerprint of a case's stored values, to tell the same case in two
// files apart from a different one without keeping either row: 128 bits of
// SHA-1, so that two different cases never share one in practice.
struct RowDigest {
    quint64 high = 0;
    quint64 low = 0;
    bool operator==(const RowDigest &) const = default;
};

inline size_t qHash(const RowDigest &digest, size_t seed = 0)
{
    return ::qHash(digest.low ^ digest.high, seed);
}

// The fingerprint of ordinals 1 to 136 of a row of Alumne: everything a
// case holds but its number (Referència) and the moment of its last save
// (DataDesat), which a file of another program does not have. A number is
// taken by its value whatever its type (1995, 1995.0 and a yes/no true as
// 1 are one value), so a value read back after it was stored gives the
// same fingerprint; a text and a number never match.
RowDigest caseDigest(const std::vector<QVariant> &row);

} // namespace tavex::caseimport
