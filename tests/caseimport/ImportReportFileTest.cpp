// The report written beside the exports: its exact bytes under any locale,
// its name, its mode.

#include "support/FileModes.h"
#include "support/TempDir.h"

#include "caseimport/ReportFile.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace tavex;
using namespace tavex::caseimport;

TEST(ImportReportFile, WritesEveryLineAsCsvGuardedAgainstFormulas)
{
    ImportReport report;
    report.lines = {
        {2, qint64(42), QStringLiteral("=HIPERENLLAÇ(\"x\")"), RowOutcome::Renumbered, 351, {}},
        {3, qint64(7), QStringLiteral("Soler, Pau"), RowOutcome::RepeatedInFile, 1, {}},
        {5,
         12.5,
         QStringLiteral("Àngels"),
         RowOutcome::Imported,
         13,
         {QStringLiteral("Edat 7.5 no és cap edat en anys"), QStringLiteral("TEscol buit")}},
        {9, QVariant(), QString(), RowOutcome::AlreadyPresent, 4, {}},
        // A name that would steer a terminal and one changed on the way in.
        {10,
         qint64(10),
         QStringLiteral("Pol\x1b[2J\r\nFila 99"),
         RowOutcome::Imported,
         10,
         {},
         {QStringLiteral("Inicials «Anna\\x00Puig» queda com a «Anna�Puig»: …")}},
    };
    TempDir temp;
    const QString folder = temp.path(QStringLiteral("dades/Exportació"));
    const QDateTime when{QDate(2026, 12, 13), QTime(9, 41, 5)};
    const QString path = writeReportFile(report, folder, when);
    EXPECT_EQ(path, folder + QStringLiteral("/Importació-20261213-094105.csv"));
    EXPECT_EQ(temp.read(QStringLiteral("dades/Exportació/Importació-20261213-094105.csv")),
              QByteArray("\xEF\xBB\xBF"
                         "Fila,Referència,Inicials,Resultat,Referència a la base de dades,"
                         "Valors dubtosos,Valors canviats\r\n"
                         "2,42,\"'=HIPERENLLAÇ(\"\"x\"\")\",referència 42 → 351,351,,\r\n"
                         "3,7,\"Soler, Pau\",repetida al fitxer (igual que la fila 1),,,\r\n"
                         "5,12.5,Àngels,s'afegeix,13,Edat 7.5 no és cap edat en anys; TEscol "
                         "buit,\r\n"
                         "9,buit,,ja hi és (referència 4),4,,\r\n"
                         "10,10,Pol\\x1B[2J\\x0D\\x0AFila 99,s'afegeix,10,,"
                         "Inicials «Anna\\x00Puig» queda com a «Anna�Puig»: …\r\n"));
    EXPECT_EQ(modeOf(path), PrivateFileBits);
    EXPECT_EQ(modeOf(folder), PrivateFolderBits);

    // A second report in the same second keeps the first.
    EXPECT_EQ(writeReportFile(report, folder, when),
              folder + QStringLiteral("/Importació-20261213-094105-2.csv"));
    EXPECT_TRUE(QFileInfo::exists(path));
}
