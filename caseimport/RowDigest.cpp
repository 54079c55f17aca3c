#include "caseimport/RowDigest.h"

#include "casestore/AlumneTable.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <cstring>

namespace tavex::caseimport {

namespace {

void addNumber(QCryptographicHash &hash, double number)
{
    if (number == 0)
        number = 0; // -0 and 0 are one value
    quint64 bits;
    std::memcpy(&bits, &number, sizeof bits);
    const quint64 stored = qToLittleEndian(bits);
    hash.addData(QByteArrayView("n", 1));
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&stored), sizeof stored));
}

void addBytes(QCryptographicHash &hash, char kind, const QByteArray &bytes)
{
    const quint64 length = qToLittleEndian(quint64(bytes.size()));
    hash.addData(QByteArrayView(&kind, 1));
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(&length), sizeof length));
    hash.addData(bytes);
}

} // namespace

RowDigest caseDigest(const std::vector<QVariant> &row)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (int ordinal = alumne::EAP; ordinal <= alumne::Edat; ++ordinal) {
        const QVariant &value = row[size_t(ordinal)];
        switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr: hash.addData(QByteArrayView("z", 1)); break;
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::Double: addNumber(hash, value.toDouble()); break;
        case QMetaType::QByteArray: addBytes(hash, 'b', value.toByteArray()); break;
        default: addBytes(hash, 't', value.toString().toUtf8()); break;
        }
    }
    const QByteArray result = hash.result();
    return {qFromLittleEndian<quint64>(result.constData()),
            qFromLittleEndian<quint64>(result.constData() + 8)};
}

} // namespace tavex::caseimport
