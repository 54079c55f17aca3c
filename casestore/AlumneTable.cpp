#include "casestore/AlumneTable.h"

#include "base/DurableFile.h"
#include "base/PrivateFiles.h"
#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "casestore/AnswerRows.h"

#include <QDir>

#include <stdexcept>

namespace tavex {
namespace alumne {

const QStringList &columnNames()
{
    static const QStringList names = [] {
        QStringList n{QStringLiteral("Referència"), "EAP", "Inicials", "AnyNaix", "TEscol", "TCas"};
        // Internal support resources (minutes per week), then external ones.
        n << "RecMestreSuport"
          << "RecMestreEE"
          << "RecEducador"
          << "RecAuxiliarEE"
          << "RecMestreAL"
          << "RecMestrePT"
          << "RecPsicopedagog"
          << "RecFisioterapeuta"
          << "RecATS";
        n << "RecExtCREDA"
          << "RecExtFisioterapeuta"
          << "RecExtDeficientVisual"
          << "RecExtCompensatoria"
          << "RecExtAltres";
        n << "GC01"
          << "GC02"
          << "GC03"
          << "GC04";
        n << "DescGenere"
          << "DescIdioma"
          << "DescExpressio"
          << "DescEstatCivil"
          << "DescEstatLegal"
          << "DescDiagPrincipal"
          << "DescDiagSecundari1"
          << "DescDiagSecundari2"
          << "DescDiagSecundari3"
          << "DescRetardMental"
          << "DescVisio"
          << "DescAudicio"
          << "DescEpilepsia"
          << "DescSalut"
          << "DescAtencioMedica"
          << "DescMedicacio"
          << "DescMobilitatBracMa"
          << "DescMobilitat"
          << "DescAjutsMoure";
        for (const AnswerRow &row : AnswerRows)
            for (int k = 1; k <= row.items; ++k)
                n << QStringLiteral("%1%2")
                         .arg(QLatin1String(row.code))
                         .arg(k, 2, 10, QLatin1Char('0'));
        n << "Edat"
          << "DataDesat";
        Q_ASSERT(n.size() == ColumnCount);
        return n;
    }();
    return names;
}

QStringList createStatements(bool server)
{
    const QStringList &names = columnNames();
    QStringList columns;
    // AUTOINCREMENT: a deleted case's number is never given to another case.
    columns << QStringLiteral("\"Referència\" INTEGER PRIMARY KEY AUTOINCREMENT");
    columns << QStringLiteral("\"EAP\" TEXT(10)");
    columns << QStringLiteral("\"Inicials\" TEXT(50)");
    for (int i = AnyNaix; i < DataDesat; ++i)
        columns << QStringLiteral("\"%1\" INTEGER").arg(names[i]);
    columns << QStringLiteral("\"DataDesat\" TEXT(19)");
    if (server) {
        columns << QStringLiteral("\"Versio\" INTEGER NOT NULL DEFAULT 1");
        // A server role name is at most 63 bytes.
        columns << QStringLiteral("\"DesatPer\" TEXT(63)");
    }
    return QStringList{
               "CREATE TABLE \"Alumne\" (\n  " + columns.join(",\n  ") + "\n)",
           }
           + indexStatements();
}

QStringList indexStatements()
{
    // The case list's two orders; each index also holds the five columns
    // the list shows, so a list is read from the index alone. The indexes of
    // earlier versions lacked the date of the last save.
    return {
        QStringLiteral("DROP INDEX IF EXISTS \"AlumneOrdreAlfa\""),
        QStringLiteral("DROP INDEX IF EXISTS \"AlumneOrdreNum\""),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"AlumneLlistaAlfa\" ON \"Alumne\" "
                       "(\"EAP\", \"AnyNaix\", \"Inicials\", \"Referència\", \"DataDesat\")"),
        QStringLiteral("CREATE INDEX IF NOT EXISTS \"AlumneLlistaNum\" ON \"Alumne\" "
                       "(\"Referència\", \"EAP\", \"AnyNaix\", \"Inicials\", \"DataDesat\")"),
    };
}

} // namespace alumne

void upgradeAlumne(db::Database &database)
{
    db::Database::Transaction transaction(database);
    bool hasDate = true;
    try {
        // Unquoted: the engine takes an unknown quoted name for a text.
        database.execute(QStringLiteral("SELECT DataDesat FROM Alumne LIMIT 0"));
    } catch (const db::DbError &) {
        hasDate = false; // a file from before the column
    }
    if (!hasDate)
        database.execute(
            QStringLiteral("ALTER TABLE \"Alumne\" ADD COLUMN \"DataDesat\" TEXT(19)"));
    for (const QString &statement : alumne::indexStatements())
        database.execute(statement);
    transaction.commit();
}

void createAlumne(db::Database &database)
{
    db::Database::Transaction transaction(database);
    for (const QString &statement : alumne::createStatements(database.isServer()))
        database.execute(statement);
    transaction.commit();
}

void createCaseDatabase(const QString &path, const QString &key)
{
    // Named: the engine opens it by name. Never put over a file: an existing
    // one is a user's cases.
    DurableFile file(path);
    QString why;
    if (!file.create(&why))
        throw std::runtime_error(QStringLiteral("No es pot crear %1: %2.")
                                     .arg(QDir::toNativeSeparators(path), why)
                                     .toStdString());
    db::OpenOptions options;
    options.create = true;
    options.key = key;
    auto database = db::Database::open(file.path(), options);
    createAlumne(*database);
    database->close();
    if (bool taken = false; !file.putInPlaceAsNew(path, PrivateFileMode, &taken, &why))
        throw std::runtime_error(QStringLiteral("No es pot crear %1: %2.")
                                     .arg(QDir::toNativeSeparators(path), why)
                                     .toStdString());
}

} // namespace tavex
