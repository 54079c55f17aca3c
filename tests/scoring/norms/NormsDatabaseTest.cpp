// The norms database built from the shipped tables: the shape the scoring,
// the centile graph and the profile rely on.
#include "NormsTestSupport.h"
#include "support/TempDir.h"

#include "scoring/norms/IllustrativeNorms.h"
#include "scoring/norms/NormsCsv.h"
#include "scoring/norms/NormsDatabase.h"
#include "scoring/norms/ScaleCodes.h"
#include "shell/database/Database.h"
#include "shell/database/Recordset.h"

#include <gtest/gtest.h>

namespace {

using namespace tavex;
using namespace tavex::norms;

const QString ShippedNorms = QStringLiteral(TAVEX_SOURCE_DIR "/data/norms");

std::unique_ptr<db::Database> openReadOnly(const QString &path)
{
    db::OpenOptions options;
    options.exclusive = false;
    options.readOnly = true;
    return db::Database::open(path, options);
}

class BuiltNorms : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new TempDir;
        writeNormsDatabase(readNormsCsv(ShippedNorms), dir->path("Barems.mdb"));
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    static TempDir *dir;
};
TempDir *BuiltNorms::dir = nullptr;

TEST_F(BuiltNorms, CentilsOfEachAgeAndScaleRunFromZeroToTheLargestScore)
{
    auto database = openReadOnly(dir->path("Barems.mdb"));
    for (int age : NormAges) {
        for (const ScaleCode &s : Scales) {
            SCOPED_TRACE(QStringLiteral("edat %1, escala %2")
                             .arg(age)
                             .arg(scaleCodeText(s.index))
                             .toStdString());
            auto rows = database->openQuery(
                "SELECT * FROM Centils WHERE Edat = ? AND Escala = ? ORDER BY Directa",
                {age, scaleCodeText(s.index)});
            ASSERT_EQ(rows->recordCount(), s.largestDirect + 1);
            double previous = 0;
            for (int position = 0; !rows->eof(); rows->moveNext(), ++position) {
                ASSERT_EQ(rows->field("Directa").toInt(), position);
                const double centile = rows->field("Centil").toDouble();
                EXPECT_GE(centile, previous);
                EXPECT_LE(centile, 100.0);
                previous = centile;
            }
        }
    }
}

TEST_F(BuiltNorms, PopulationRowsInCentilsAndGaussOnly)
{
    auto database = openReadOnly(dir->path("Barems.mdb"));
    const db::Params population{PopulationAge};
    EXPECT_EQ(database->scalar("SELECT count(*) FROM Centils WHERE Edat = ?", population).toInt(),
              541);
    EXPECT_EQ(database->scalar("SELECT count(*) FROM Gauss WHERE Edat = ?", population).toInt(), 7);
    EXPECT_EQ(
        database->scalar("SELECT count(*) FROM Predictors WHERE Edat = ?", population).toInt(), 0);
    EXPECT_EQ(database->scalar("SELECT count(*) FROM Predictors").toInt(), 14 * 5);
    EXPECT_EQ(database->scalar("SELECT min(Desvia) > 0 FROM Gauss").toInt(), 1);
}

TEST_F(BuiltNorms, PredictorsColumnsSitAtTheirOrdinals)
{
    auto database = openReadOnly(dir->path("Barems.mdb"));
    auto predictorsTable = database->openRecordset("Predictors");
    ASSERT_EQ(predictorsTable->fieldCount(), 99);
    const std::pair<int, const char *> expected[] = {
        {0, "Edat"},    {1, "Tipus"},        {2, "Constant"},     {3, "Item01"},
        {95, "Item93"}, {96, "RefPositiva"}, {97, "RefNegativa"}, {98, "ErrorPrediccio"},
    };
    for (const auto &[ordinal, name] : expected)
        EXPECT_EQ(predictorsTable->fieldName(ordinal), QLatin1String(name))
            << "ordinal " << ordinal;

    // The values read by ordinal are those of the file.
    const NormTables tables = readNormsCsv(ShippedNorms);
    const PredictorRow &row = tables.predictors.front();
    ASSERT_TRUE(predictorsTable->findFirst("Edat = ? AND Tipus = ?", {row.edat, row.tipus}));
    EXPECT_EQ(predictorsTable->field(predictors::Constant).toDouble(), row.constant);
    for (int item = 1; item <= ItemCount; ++item)
        EXPECT_EQ(predictorsTable->field(predictors::itemOrdinal(item)).toDouble(),
                  row.items[item - 1])
            << item;
    EXPECT_EQ(predictorsTable->field(predictors::RefPositiva).toDouble(), row.refPositiva);
    EXPECT_EQ(predictorsTable->field(predictors::RefNegativa).toDouble(), row.refNegativa);
    EXPECT_EQ(predictorsTable->field(predictors::ErrorPrediccio).toDouble(), row.errorPrediccio);
}

TEST(NormsTool, OnlyNormsFromTheGeneratorCarryTheIllustrativeMark)
{
    // The shipped folder is the generator's; a copy of its three tables
    // alone stands for real norms written as CSV.
    TempDir dir;
    QDir().mkpath(dir.path("real"));
    for (const QString &name : {CentilsFile, GaussFile, PredictorsFile})
        ASSERT_TRUE(QFile::copy(ShippedNorms + u'/' + name, dir.path("real/" + name)))
            << name.toStdString();
    ASSERT_EQ(runNormsTool(ShippedNorms, dir.path("illustrative.mdb")).exitCode, 0);
    ASSERT_EQ(runNormsTool(dir.path("real"), dir.path("real.mdb")).exitCode, 0);
    EXPECT_TRUE(hasIllustrativeMark(*openReadOnly(dir.path("illustrative.mdb"))));
    EXPECT_FALSE(hasIllustrativeMark(*openReadOnly(dir.path("real.mdb"))));

    // The generator writes the mark with its tables.
    writeNormsCsv(generateIllustrativeNorms(), dir.path("generated"));
    EXPECT_TRUE(QFile::exists(dir.path("generated/" + IllustrativeMarkFile)));
    EXPECT_TRUE(readNormsCsv(dir.path("generated")).illustrative);
    EXPECT_FALSE(readNormsCsv(dir.path("real")).illustrative);
}

TEST(NormAge, OlderCasesUseTheSixteenYearNorms)
{
    const std::pair<int, int> cases[] = {{3, 3}, {10, 10}, {16, 16}, {17, 16}, {40, 16}};
    for (const auto &[age, normAge] : cases)
        EXPECT_EQ(edatBarem(age), normAge) << "age " << age;
}

TEST(NormsTool, ReplacesAnOldFileButNotOneHeldByTheProgram)
{
    TempDir dir;
    const QString target = dir.path("Barems.mdb");
    dir.write("Barems.mdb", "not a database");
    ToolRun run = runNormsTool(ShippedNorms, target);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(openReadOnly(target)->scalar("SELECT count(*) FROM Gauss").toInt(), 15 * 7);

    const QByteArray before = dir.read("Barems.mdb");
    {
        // The running program holds its databases exclusively.
        auto held = db::Database::open(target);
        EXPECT_TRUE(isDatabaseHeld(target));
        run = runNormsTool(ShippedNorms, target);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("està obert per un altre programa")) << run.err.toStdString();
    }
    EXPECT_EQ(dir.read("Barems.mdb"), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Barems.mdb"});
    EXPECT_FALSE(isDatabaseHeld(target));
}

} // namespace
