#include "caseimport/RowDigest.h"

#include "casestore/AlumneTable.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>

namespace tavex::caseimport {

namespace {

void addWord(QByteArray &out, quint64 word)
{
    const quint64 stored = qToLittleEndian(word);
    out.append(reinterpret_cast<const char *>(&stored), sizeof stored);
}

void addNumber(QByteArray &out, double number)
{
    if (number == 0)
        number = 0; // -0 and 0 are one value
    quint64 bits;
    std::memcpy(&bits, &number, sizeof bits);
    out.append('n');
    addWord(out, bits);
}

void addBytes(QByteArray &out, char kind, const QByteArray &bytes)
{
    out.append(kind);
    addWord(out, quint64(bytes.size()));
    out.append(bytes);
}

} // namespace

RowDigest caseDigest(const std::vector<QVariant> &row)
{
    // Hashed in one piece: many small pieces cost more than the hash itself.
    QByteArray values;
    values.reserve(2048);
    for (int ordinal = alumne::EAP; ordinal <= alumne::Edat; ++ordinal) {
        const QVariant &value = row[size_t(ordinal)];
        switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr: values.append('z'); break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double: addNumber(values, value.toDouble()); break;
        case QMetaType::QByteArray: addBytes(values, 'b', value.toByteArray()); break;
        default: addBytes(values, 't', value.toString().toUtf8()); break;
        }
    }
    const QByteArray result = QCryptographicHash::hash(values, QCryptographicHash::Sha1);
    // Copied out first: read straight from the array, the compiler cannot
    // tell that a SHA-1 result always has its 20 bytes.
    std::array<char, 20> bytes{};
    std::memcpy(bytes.data(), result.constData(),
                std::min(bytes.size(), std::size_t(result.size())));
    return {qFromLittleEndian<quint64>(bytes.data()), qFromLittleEndian<quint64>(bytes.data() + 8)};
}

} // namespace tavex::caseimport
