#include "casestore/AlumneQueries.h"

#include "casestore/AlumneTable.h"

#include <QStringList>

namespace tavex::alumne {

QString casesByTeamAndYearSql()
{
    // The file puts a missing value first in an ascending order, the server
    // last: "X" IS NOT NULL, false for a missing one, comes first on both.
    // The file's list index holds the same terms (indexStatements()).
    return QStringLiteral("SELECT * FROM \"Alumne\" ORDER BY (\"EAP\" IS NOT NULL), \"EAP\", "
                          "(\"AnyNaix\" IS NOT NULL), \"AnyNaix\", (\"Inicials\" IS NOT NULL), "
                          "\"Inicials\", \"Referència\"");
}

QString casesByReferenceSql()
{
    // The reference is the key, never missing and never twice: the terms
    // after it order nothing, on either engine.
    return QStringLiteral(
        "SELECT * FROM \"Alumne\" ORDER BY \"Referència\", \"EAP\", \"AnyNaix\", \"Inicials\"");
}

QString caseByReferenceSql()
{
    return QStringLiteral("SELECT * FROM \"Alumne\" WHERE \"Referència\" = ?");
}

QString everyCaseSql()
{
    return QStringLiteral("SELECT * FROM \"Alumne\"");
}

QString everyCaseWithRowNumberSql()
{
    return QStringLiteral("SELECT rowid, * FROM \"Alumne\"");
}

QString storedBytesSql(const QString &column)
{
    const QString quoted = u'"' + QString(column).replace(u'"', QStringLiteral("\"\"")) + u'"';
    return QStringLiteral("SELECT CAST(%1 AS BLOB) FROM \"Alumne\" WHERE rowid = ?").arg(quoted);
}

QString caseCountSql()
{
    return QStringLiteral("SELECT count(*) FROM \"Alumne\"");
}

QString teamsAndReferencesSql()
{
    return QStringLiteral("SELECT \"EAP\", \"Referència\" FROM \"Alumne\"");
}

QString savedByAndWhenSql()
{
    return QStringLiteral(
        "SELECT \"DesatPer\", \"DataDesat\", \"Versio\" FROM \"Alumne\" WHERE \"Referència\" = ?");
}

QString insertCaseSql(int width)
{
    QStringList names, marks;
    for (int i = 0; i < width; ++i) {
        names << QStringLiteral("\"%1\"").arg(columnNames()[i]);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO \"Alumne\" (%1) VALUES (%2)")
        .arg(names.join(u','), marks.join(u','));
}

QString casesWhereSql(const QString &conditions)
{
    return QStringLiteral("SELECT * FROM \"Alumne\" WHERE ") + conditions;
}

} // namespace tavex::alumne
