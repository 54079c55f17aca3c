// Published norms kept as a Jet (Access) file become our norms database
// through the same checks as the CSV folder, without the illustrative mark.
#include "NormsTestSupport.h"
#include "support/JetFixtures.h"
#include "support/TempDir.h"

#include "base/database/Database.h"
#include "base/database/FileKind.h"
#include "base/database/Recordset.h"
#include "scoring/norms/NormsCsv.h"
#include "scoring/norms/NormsDatabase.h"
#include "scoring/norms/NormsJet.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using namespace tavex;
using namespace tavex::norms;

// Every row of a table, every column, in the order the database keeps them.
std::vector<std::vector<QVariant>> tableRows(db::Database &database, const QString &table)
{
    auto rows =
        database.openQuery(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
    std::vector<std::vector<QVariant>> all;
    for (; !rows->eof(); rows->moveNext()) {
        std::vector<QVariant> values;
        for (int c = 0; c < rows->fieldCount(); ++c)
            values.push_back(rows->field(c));
        all.push_back(values);
    }
    return all;
}

} // namespace

TEST(NormsJet, PublishedJetNormsGiveTheSameDatabaseWithoutTheIllustrativeMark)
{
    TempDir dir;
    const ProgramRun fromJet = runNormsTool(jetFixture("Barems.mdb"), dir.path("jet.mdb"));
    ASSERT_EQ(fromJet.exitCode, 0) << fromJet.err.toStdString();
    EXPECT_TRUE(fromJet.err.isEmpty()) << fromJet.err.toStdString();
    ASSERT_EQ(runNormsTool(ShippedNorms, dir.path("csv.mdb")).exitCode, 0);

    auto jet = openReadOnly(dir.path("jet.mdb"));
    auto csv = openReadOnly(dir.path("csv.mdb"));
    EXPECT_FALSE(hasIllustrativeMark(*jet));
    EXPECT_TRUE(hasIllustrativeMark(*csv));
    QStringList csvTables = db::plainTableNames(dir.path("csv.mdb"));
    csvTables.removeAll(QStringLiteral("Illustratius"));
    EXPECT_EQ(db::plainTableNames(dir.path("jet.mdb")), csvTables);
    for (const QString table : {"Centils", "Gauss", "Predictors"}) {
        SCOPED_TRACE(table.toStdString());
        const auto jetRows = tableRows(*jet, table);
        const auto csvRows = tableRows(*csv, table);
        ASSERT_EQ(jetRows.size(), csvRows.size());
        for (size_t r = 0; r < jetRows.size(); ++r)
            ASSERT_EQ(jetRows[r], csvRows[r]) << "row " << r + 1;
    }
}

// A Jet source that cannot be used is named with its fault, and the target
// (here a norms database of an earlier run) is left exactly as it was.
TEST(NormsJet, BadJetSourcesAreRefusedAndTheTargetIsLeftAsItWas)
{
    const auto shown = [](const QString &name) {
        return QDir::toNativeSeparators(jetFixture(name));
    };
    const struct {
        QString source;
        QString expected;
    } cases[] = {
        {jetFixture("Barems-sense-columna.mdb"), "La taula «Gauss» de «"
                                                     + shown("Barems-sense-columna.mdb")
                                                     + "» no té cap columna «Desvia»."},
        {jetFixture("no-jet.mdb"),
         "«" + shown("no-jet.mdb") + "» no és un fitxer de base de dades Access (Jet)."},
        {jetFixture("buit.mdb"),
         "«" + shown("buit.mdb") + "» és buit: no és un fitxer de base de dades Access (Jet)."},
        {jetFixture("TAVEX-Kelmar.mdb"),
         "«" + shown("TAVEX-Kelmar.mdb") + "» no té cap taula «Centils»."},
    };
    TempDir earlier;
    ASSERT_EQ(runNormsTool(ShippedNorms, earlier.path("Barems.mdb")).exitCode, 0);
    const QByteArray before = earlier.read("Barems.mdb");

    for (const auto &c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        TempDir dir;
        dir.write("out/Barems.mdb", before);
        const ProgramRun run = runNormsTool(c.source, dir.path("out/Barems.mdb"));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.expected + "\nNo s'ha escrit cap base de dades.\n");
        EXPECT_EQ(dir.read("out/Barems.mdb"), before);
        EXPECT_EQ(QDir(dir.path("out")).entryList(QDir::Files | QDir::Hidden),
                  QStringList{"Barems.mdb"});
    }
}

// A fault in a table of a non-CSV source is told by the table and its row,
// counting rows from 1 after the header, also inside the rule's own text.
TEST(NormsJet, FaultsOfAnotherSourceAreNamedByTableAndRow)
{
    const NormTables shipped = readNormsCsv(ShippedNorms);
    QByteArray gauss = gaussCsv(shipped);
    // Row 3 again as row 106 (the table has 105): a repeated key.
    const QList<QByteArray> lines = gauss.split('\n');
    gauss += lines[3] + '\n';
    const NormsSource source{"«B.mdb», taula Centils", "«B.mdb», taula Gauss",
                             "«B.mdb», taula Predictors", "fila", 0};
    try {
        parseNormsTables(centilsCsv(shipped), gauss, predictorsCsv(shipped), source);
        ADD_FAILURE() << "accepted";
    } catch (const NormsError &error) {
        EXPECT_EQ(error.message(), "«B.mdb», taula Gauss, fila 106: la fila de l'edat 3 i l'escala "
                                   "HS està repetida (ja és a la fila 3).");
        EXPECT_EQ(error.line(), 106);
    }
}

// The Jet reader fills the same tables as the CSV reader, row for row.
TEST(NormsJet, ReadsTheJetTablesIntoTheSameNormTables)
{
    const NormTables fromJet = readNormsJet(jetFixture("Barems.mdb"));
    const NormTables fromCsv = readNormsCsv(ShippedNorms);
    EXPECT_FALSE(fromJet.illustrative);
    EXPECT_EQ(centilsCsv(fromJet), centilsCsv(fromCsv));
    EXPECT_EQ(gaussCsv(fromJet), gaussCsv(fromCsv));
    EXPECT_EQ(predictorsCsv(fromJet), predictorsCsv(fromCsv));
    // Rows are numbered in the Jet table, not by CSV line.
    EXPECT_EQ(fromJet.gauss.front().line, 1);
    EXPECT_EQ(fromJet.gauss.back().line, 105);
}
