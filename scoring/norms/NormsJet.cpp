#include "scoring/norms/NormsJet.h"

#include "base/jet/JetFile.h"
#include "scoring/norms/NormsCsv.h"

#include <QDateTime>
#include <QDir>

#include <charconv>

namespace tavex::norms {
namespace {

using jet::JetFile;
using jet::JetTable;

[[noreturn]] void refuse(const QString &path, const QString &message)
{
    throw NormsError(path, 0, message, message);
}

QString tablePlace(const QString &path, const QString &table)
{
    return QStringLiteral("«%1», taula %2").arg(QDir::toNativeSeparators(path), table);
}

// A value as a CSV field for the checker: a Null as an empty field (which it
// refuses as such), a number in the shortest text that reads back the same.
QByteArray field(const QVariant &value)
{
    if (!value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double: {
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, value.toDouble()).ptr;
        return QByteArray(buffer, int(end - buffer));
    }
    case QMetaType::LongLong: return QByteArray::number(value.toLongLong());
    case QMetaType::Bool: return value.toBool() ? "1" : "0";
    case QMetaType::QString: return value.toString().toUtf8();
    case QMetaType::QDateTime: return value.toDateTime().toString(Qt::ISODate).toUtf8();
    default: return QByteArrayLiteral("(dades binàries)");
    }
}

// The columns of `table` the checker reads, in its order, as CSV text with
// `header` as the header line. `ordinals` are the columns' places in the
// Jet table.
QByteArray tableCsv(const QString &path, JetTable &table, const QStringList &header,
                    const std::vector<int> &ordinals)
{
    QByteArray out = header.join(u',').toUtf8() + '\n';
    std::vector<QVariant> values;
    qint64 row = 0;
    while (table.next(values)) {
        ++row;
        QList<QByteArray> fields;
        for (size_t i = 0; i < ordinals.size(); ++i) {
            QByteArray text = field(values[size_t(ordinals[i])]);
            // The text travels as one CSV field: it may not carry the
            // separators themselves. No valid code or number does.
            if (text.contains(',') || text.contains('"') || text.contains('\n')
                || text.contains('\r'))
                refuse(path,
                       QStringLiteral("%1, fila %2: «%3» no és un valor vàlid per a la columna %4.")
                           .arg(tablePlace(path, table.name()))
                           .arg(row)
                           .arg(QString::fromUtf8(text).simplified(), header[qsizetype(i)]));
            fields << text;
        }
        out += fields.join(',') + '\n';
    }
    return out;
}

// The places of `names` in `table`, found by name.
std::vector<int> byName(const JetFile &file, const JetTable &table, const QStringList &names)
{
    std::vector<int> ordinals;
    for (const QString &name : names) {
        const int at = table.columnIndex(name);
        if (at < 0)
            refuse(file.path(), jet::noColumnText(file.path(), table.name(), name));
        ordinals.push_back(at);
    }
    return ordinals;
}

JetTable openTable(const JetFile &file, const QString &name)
{
    if (!file.hasTable(name))
        refuse(file.path(), jet::noTableText(file.path(), name));
    return file.table(name);
}

} // namespace

NormTables readNormsJet(const QString &path)
{
    try {
        const JetFile file(path);
        JetTable centils = openTable(file, QStringLiteral("Centils"));
        JetTable gauss = openTable(file, QStringLiteral("Gauss"));
        JetTable predictorsTable = openTable(file, QStringLiteral("Predictors"));

        const std::vector<int> centilsOrdinals = byName(file, centils, centilsColumns());
        const std::vector<int> gaussOrdinals = byName(file, gauss, gaussColumns());
        // Edat and Tipus are found by name; every value after them by its place.
        std::vector<int> predictorsOrdinals =
            byName(file, predictorsTable, predictorsColumns().mid(predictors::Edat, 2));
        const int columnCount = int(predictorsTable.columns().size());
        if (columnCount < predictors::ColumnCount)
            refuse(path, QStringLiteral("La taula «Predictors» de «%1» té %2 columnes i n'hi calen "
                                        "%3: Edat, Tipus, la constant, els 93 ítems, RefPositiva, "
                                        "RefNegativa i ErrorPrediccio, en aquest ordre.")
                             .arg(QDir::toNativeSeparators(path))
                             .arg(columnCount)
                             .arg(predictors::ColumnCount));
        for (int ordinal = predictors::Constant; ordinal < predictors::ColumnCount; ++ordinal)
            predictorsOrdinals.push_back(ordinal);

        const NormsSource source{tablePlace(path, centils.name()), tablePlace(path, gauss.name()),
                                 tablePlace(path, predictorsTable.name()), QStringLiteral("fila"),
                                 0};
        NormTables tables = parseNormsTables(
            tableCsv(path, centils, centilsColumns(), centilsOrdinals),
            tableCsv(path, gauss, gaussColumns(), gaussOrdinals),
            tableCsv(path, predictorsTable, predictorsColumns(), predictorsOrdinals), source);
        tables.illustrative = false;
        return tables;
    } catch (const jet::JetError &error) {
        refuse(path, error.message());
    }
}

} // namespace tavex::norms
