#include "scoring/norms/NormsSchemaCheck.h"

#include "base/database/Connection.h"
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "scoring/norms/NormTables.h"
#include "scoring/norms/NormsCsv.h"

namespace tavex::norms {
namespace {

QString missingColumn(const QString &table, const QString &column)
{
    return QStringLiteral("a la taula %1 hi falta la columna %2.").arg(table, column);
}

// A stored value as a field of the norm files, so that the files' rules
// judge it: a value that could not be a field of its column never becomes a
// valid one on the way (separators, line breaks and blanks at the ends are
// written as "?", a blob as "<blob>").
QByteArray asField(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::LongLong: return QByteArray::number(value.toLongLong());
    case QMetaType::Double: return QByteArray::number(value.toDouble(), 'g', 17);
    case QMetaType::QByteArray: return QByteArrayLiteral("<blob>");
    default: break;
    }
    QByteArray text = value.toString().toUtf8();
    for (char &c : text)
        if (c == ',' || c == '\n' || c == '\r' || c == '"')
            c = '?';
    qsizetype first = 0;
    while (first < text.size() && QChar::isSpace(uchar(text[first])))
        text[first++] = '?';
    for (qsizetype last = text.size() - 1; last >= first && QChar::isSpace(uchar(text[last]));
         --last)
        text[last] = '?';
    return text.isEmpty() ? QByteArrayLiteral("?") : text;
}

// One table as the text of its norm file, and each line's row described by
// its key, for the message.
struct TableText {
    QByteArray csv;
    QStringList keys; // keys[line - 2]
};

TableText tableText(db::Database &database, const QString &table, const QStringList &columns)
{
    QStringList quoted;
    for (const QString &column : columns)
        quoted << db::quoteIdentifier(column);
    const int keyColumns = table == QStringLiteral("Centils") ? 3 : 2;
    // A file's rows come as they were written; the server keeps no such
    // order, so its rows come by their key.
    const QString order = database.isServer()
                              ? QStringList(quoted.mid(0, keyColumns)).join(QStringLiteral(", "))
                              : QStringLiteral("rowid");
    auto rows = database.openQuery(QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", "))
                                   + QStringLiteral(" FROM ") + db::quoteIdentifier(table)
                                   + QStringLiteral(" ORDER BY ") + order);
    TableText text;
    text.csv = columns.join(u',').toUtf8() + '\n';
    if (rows->recordCount() == 0)
        return text;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        QList<QByteArray> fields;
        for (int i = 0; i < columns.size(); ++i)
            fields << asField(rows->field(i));
        text.csv += fields.join(',') + '\n';
        QStringList key;
        for (int i = 0; i < keyColumns; ++i)
            key << columns[i] + u'=' + QString::fromUtf8(fields[i]).left(40);
        text.keys << key.join(QStringLiteral(", "));
    }
    return text;
}

} // namespace

QString normsContentFault(db::Database &database)
{
    const QString names[] = {QStringLiteral("Centils"), QStringLiteral("Gauss"),
                             QStringLiteral("Predictors")};
    const TableText tables[] = {tableText(database, names[0], centilsColumns()),
                                tableText(database, names[1], gaussColumns()),
                                tableText(database, names[2], predictorsColumns())};
    try {
        parseNormsCsv(tables[0].csv, tables[1].csv, tables[2].csv);
    } catch (const NormsError &error) {
        const QString files[] = {CentilsFile, GaussFile, PredictorsFile};
        for (int t = 0; t < 3; ++t) {
            if (error.file() != files[t])
                continue;
            const qsizetype row = error.line() - 2;
            if (row >= 0 && row < tables[t].keys.size())
                return QStringLiteral("a la taula %1, a la fila %2: %3")
                    .arg(names[t], tables[t].keys[row], error.rule());
            return QStringLiteral("a la taula %1: %2").arg(names[t], error.rule());
        }
        return error.message();
    }
    return {};
}

QString normsSchemaFault(db::Database &database)
{
    const QString centils = QStringLiteral("Centils");
    const QString gauss = QStringLiteral("Gauss");
    const QString predictors = QStringLiteral("Predictors");
    for (const QString &table : {centils, gauss, predictors})
        if (!database.hasTable(table))
            return QStringLiteral("hi falta la taula %1.").arg(table);

    // Centils and Gauss are read by column name.
    const std::pair<QString, QStringList> byName[] = {{centils, centilsColumns()},
                                                      {gauss, gaussColumns()}};
    for (const auto &[table, wanted] : byName) {
        const QStringList present = database.columnNames(table);
        for (const QString &column : wanted)
            if (!present.contains(column, Qt::CaseInsensitive))
                return missingColumn(table, column);
    }

    // Predictors: its keys by name, every value by its place, so every
    // column must be there and in order.
    const QStringList present = database.columnNames(predictors);
    const QStringList &wanted = predictorsColumns();
    for (int i = 0; i < wanted.size(); ++i) {
        if (i >= present.size() || present[i].compare(wanted[i], Qt::CaseInsensitive) != 0) {
            if (!present.contains(wanted[i], Qt::CaseInsensitive))
                return missingColumn(predictors, wanted[i]);
            return QStringLiteral(
                       "a la taula %1 la columna %2 no és al seu lloc: ha de ser la número %3.")
                .arg(predictors, wanted[i])
                .arg(i + 1);
        }
    }
    return {};
}

} // namespace tavex::norms
