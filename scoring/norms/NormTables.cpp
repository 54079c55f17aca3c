/*
 * Builds each table's column list once, on the first call, and returns that same list on every
 * later call; each list gives both the CSV header and the database column order.
 */
#include "scoring/norms/NormTables.h"

namespace tavex::norms {

const QStringList &centilsColumns()
{
    static const QStringList names{"Edat", "Escala", "Directa", "Centil"};
    return names;
}

const QStringList &gaussColumns()
{
    static const QStringList names{"Edat", "Escala", "Mitjana", "Desvia"};
    return names;
}

const QStringList &predictorsColumns()
{
    static const QStringList names = [] {
        QStringList n{"Edat", "Tipus", "Constant"};
        // Item numbers are padded to two digits, so item 7 is named Item07.
        for (int item = 1; item <= ItemCount; ++item)
            n << QStringLiteral("Item%1").arg(item, 2, 10, QLatin1Char('0'));
        n << "RefPositiva"
          << "RefNegativa"
          << "ErrorPrediccio";
        Q_ASSERT(n.size() == predictors::ColumnCount);
        return n;
    }();
    return names;
}

} // namespace tavex::norms
