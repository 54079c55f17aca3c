#include "scoring/norms/NormsSchemaCheck.h"

#include "scoring/norms/NormTables.h"
#include "shell/database/Connection.h"
#include "shell/database/Database.h"
#include "shell/database/Recordset.h"

namespace tavex::norms {
namespace {

bool hasTable(db::Database &database, const QString &table)
{
    return database
               .scalar(QStringLiteral(
                           "SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') "
                           "AND name = ? COLLATE NOCASE"),
                       {table})
               .toInt()
           > 0;
}

QStringList columnsOf(db::Database &database, const QString &table)
{
    auto empty = database.openQuery(QStringLiteral("SELECT * FROM ") + db::quoteIdentifier(table)
                                    + QStringLiteral(" WHERE 0"));
    QStringList names;
    for (int i = 0; i < empty->fieldCount(); ++i)
        names << empty->fieldName(i);
    return names;
}

QString missingColumn(const QString &table, const QString &column)
{
    return QStringLiteral("a la taula %1 hi falta la columna %2.").arg(table, column);
}

} // namespace

QString normsSchemaFault(db::Database &database)
{
    const QString centils = QStringLiteral("Centils");
    const QString gauss = QStringLiteral("Gauss");
    const QString predictors = QStringLiteral("Predictors");
    for (const QString &table : {centils, gauss, predictors})
        if (!hasTable(database, table))
            return QStringLiteral("hi falta la taula %1.").arg(table);

    // Centils and Gauss are read by column name.
    const std::pair<QString, QStringList> byName[] = {{centils, centilsColumns()},
                                                      {gauss, gaussColumns()}};
    for (const auto &[table, wanted] : byName) {
        const QStringList present = columnsOf(database, table);
        for (const QString &column : wanted)
            if (!present.contains(column, Qt::CaseInsensitive))
                return missingColumn(table, column);
    }

    // Predictors: its keys by name, every value by its place, so every
    // column must be there and in order.
    const QStringList present = columnsOf(database, predictors);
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
