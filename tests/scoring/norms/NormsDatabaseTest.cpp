// The norms database built from the shipped tables: the shape the scoring,
// the centile graph and the profile rely on.
#include "NormsTestSupport.h"
#include "support/FileModes.h"
#include "support/JetFixtures.h"
#include "support/LinksAndPipes.h"
#include "support/TempDir.h"

#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "casestore/AlumneTable.h"
#include "scoring/norms/IllustrativeNorms.h"
#include "scoring/norms/NormsCsv.h"
#include "scoring/norms/NormsDatabase.h"
#include "scoring/norms/ScaleCodes.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace tavex;
using namespace tavex::norms;

// Builds one norms database from the shipped CSV folder for the whole suite; every test below only
// opens it read-only, so none may write to it.
class BuiltNorms : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the tables are read and written a single
    // time; the folder is held through a static pointer because it must outlive each test object.
    static void SetUpTestSuite()
    {
        dir = new TempDir;
        writeNormsDatabase(readNormsCsv(ShippedNorms), dir->path("Barems.mdb"));
    }
    static void TearDownTestSuite()
    {
        // Resetting the pointer after deleting it leaves no dangling folder between suite runs.
        delete dir;
        dir = nullptr;
    }
    static TempDir *dir;
};
TempDir *BuiltNorms::dir = nullptr;

// For each norm age and scale, the rows ordered by direct score must cover every score from 0 to
// the largest without gaps, with centiles that never fall and never pass 100.
TEST_F(BuiltNorms, CentilsOfEachAgeAndScaleRunFromZeroToTheLargestScore)
{
    auto database = openReadOnly(dir->path("Barems.mdb"));
    for (int age : NormAges) {
        for (const ScaleCode &s : Scales) {
            SCOPED_TRACE(QStringLiteral("edat %1, escala %2")
                             .arg(age)
                             .arg(scaleCodeText(s.index))
                             .toStdString());
            auto rows = database->openQuery("SELECT * FROM \"Centils\" WHERE \"Edat\" = ? AND "
                                            "\"Escala\" = ? ORDER BY \"Directa\"",
                                            {age, scaleCodeText(s.index)});
            // The scores run from 0 to largestDirect inclusive, so a largest score of 18 needs 19
            // rows; ASSERT ends the whole test at the first bad count rather than reading a short
            // recordset.
            ASSERT_EQ(rows->recordCount(), s.largestDirect + 1);
            // Starting from 0 also requires the first centile to be non-negative.
            double previous = 0;
            for (int position = 0; !rows->eof(); rows->moveNext(), ++position) {
                // Directa equal to its position proves there is neither a missing nor a repeated
                // score.
                ASSERT_EQ(rows->field("Directa").toInt(), position);
                const double centil = rows->field("Centil").toDouble();
                EXPECT_GE(centil, previous);
                EXPECT_LE(centil, 100.0);
                previous = centil;
            }
        }
    }
}

TEST_F(BuiltNorms, PopulationRowsInCentilsAndGaussOnly)
{
    auto database = openReadOnly(dir->path("Barems.mdb"));
    const db::Params population{PopulationAge};
    // 541 is the sum of largestDirect + 1 over all scales, the same per-scale count the previous
    // test checks for each age.
    EXPECT_EQ(
        database->scalar("SELECT count(*) FROM \"Centils\" WHERE \"Edat\" = ?", population).toInt(),
        541);
    // One Gauss row per scale, seven in all, for the population.
    EXPECT_EQ(
        database->scalar("SELECT count(*) FROM \"Gauss\" WHERE \"Edat\" = ?", population).toInt(),
        7);
    // The population has no prediction rows; the 70 rows of Predictors are 14 ages × 5 types, i.e.
    // every norm age except the population.
    EXPECT_EQ(database->scalar("SELECT count(*) FROM \"Predictors\" WHERE \"Edat\" = ?", population)
                  .toInt(),
              0);
    EXPECT_EQ(database->scalar("SELECT count(*) FROM \"Predictors\"").toInt(), 14 * 5);
    // The comparison yields 1 only when the smallest deviation is positive, so no scale can have a
    // zero or negative deviation.
    EXPECT_EQ(database->scalar("SELECT min(\"Desvia\") > 0 FROM \"Gauss\"").toInt(), 1);
}

// The scoring reads Predictors by ordinal, so the layout is fixed: 99 columns are Edat, Tipus,
// Constant, 93 items and the three prognosis values, putting Item01 at 3 and Item93 at 3 + 92 =
// 95.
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
    // The first row of the CSV is located by its key pair (Edat, Tipus); the reads below then go
    // through the predictors:: ordinals, tying those constants to the layout checked above.
    const PredictorRow &row = tables.predictors.front();
    ASSERT_TRUE(
        predictorsTable->findFirst("\"Edat\" = ? AND \"Tipus\" = ?", {row.edat, row.tipus}));
    EXPECT_EQ(predictorsTable->field(predictors::Constant).toDouble(), row.constant);
    for (int item = 1; item <= ItemCount; ++item)
        EXPECT_EQ(predictorsTable->field(predictors::itemOrdinal(item)).toDouble(),
                  row.items[item - 1])
            << item;
    EXPECT_EQ(predictorsTable->field(predictors::RefPositiva).toDouble(), row.refPositiva);
    EXPECT_EQ(predictorsTable->field(predictors::RefNegativa).toDouble(), row.refNegativa);
    EXPECT_EQ(predictorsTable->field(predictors::ErrorPrediccio).toDouble(), row.errorPrediccio);
}

// The database is marked illustrative only when the source folder holds the mark file; copying
// just the three tables, without it, stands for real norms.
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
    // Ages up to 16 map to themselves; every age above 16 maps to 16.
    const std::pair<int, int> cases[] = {{3, 3}, {10, 10}, {16, 16}, {17, 16}, {40, 16}};
    for (const auto &[age, normAge] : cases)
        EXPECT_EQ(edatBarem(age), normAge) << "age " << age;
}

// What lies at a path, as the tool must leave it when it refuses.
QString shapeOf(const QString &path)
{
    // QFileInfo follows links for isDir and exists, so a broken link reads "link to …: nothing"
    // and a link to a pipe "link to …: special"; a regular file is identified by the SHA-256 of
    // its bytes.
    const QFileInfo info(path);
    QString shape = info.isSymLink() ? "link to " + info.symLinkTarget() + ": " : QString();
    if (info.isDir())
        return shape + "folder";
    if (!info.exists())
        return shape + "nothing";
    if (!info.isFile())
        return shape + "special";
    QFile file(path);
    return shape
           + (file.open(QIODevice::ReadOnly) ? QString::fromLatin1(
                  QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex())
                                             : "unreadable");
}

// A full shipped Gauss table has 15 × 7 rows, so this count shows the tool wrote the whole
// database.
int gaussRows(const QString &path)
{
    return openReadOnly(path)->scalar("SELECT count(*) FROM \"Gauss\"").toInt();
}

// Each case arranges what lies at the target, runs the tool, and checks either a full write or a
// refusal that names the reason and the path and leaves the target exactly as before.
TEST(NormsTool, WritesOnlyANewFileOrANormsDatabaseAndTellsWhyNot)
{
    TempDir norms;
    writeNormsDatabase(readNormsCsv(ShippedNorms), norms.path("Barems.mdb"));
    // Creates an unencrypted database holding one table with the given name, to stand for a
    // database of the wrong kind.
    const auto plainWithTable = [](const QString &path, const char *table) {
        db::Database::open(path, {.exclusive = false, .create = true})
            ->execute(QStringLiteral("CREATE TABLE %1 (x)").arg(table));
    };
    struct Case {
        const char *name;
        std::function<void(const TempDir &, const QString &target)> arrange;
        // An empty says means the run must succeed.
        const char *says;          // empty: written
        bool linksOrPipes = false; // left out where there are none
        bool keepsAccessFile = false; // written once the Access file there is kept
    } cases[] = {
        {"nothing there yet", [](const TempDir &, const QString &) {}, ""},
        {"a norms database",
         [&](const TempDir &, const QString &t) { QFile::copy(norms.path("Barems.mdb"), t); }, ""},
        {"a link to a norms database",
         [&](const TempDir &d, const QString &t) {
             // The real file sits beside the link; success must write through the link, which
             // stays a link.
             QFile::copy(norms.path("Barems.mdb"), d.path("real.mdb"));
             QFile::link(d.path("real.mdb"), t);
         },
         "", true},
        {"the case database",
         [](const TempDir &, const QString &t) { createCaseDatabase(t, "TOLK"); },
         "pot ser la base de dades de casos"},
        {"a text file", [](const TempDir &d, const QString &) { d.write("Barems.mdb", "notes"); },
         "no és una base de dades de barems"},
        // A team's own file, as the start leaves it when its conversion is
        // declined: replaced as the conversion replaces it.
        {"an Access norms file",
         [](const TempDir &, const QString &t) { QFile::copy(jetFixture("Barems.mdb"), t); }, "",
         false, true},
        // On a USB stick: the link gives way to the new file, the stick's
        // file stays as it was.
        {"a link to an Access norms file",
         [](const TempDir &d, const QString &t) {
             QFile::copy(jetFixture("Barems.mdb"), d.path("llapis.mdb"));
             // The stick's file gets owner read-write and read for others, so the check after the
             // run can show its mode is kept.
             QFile::setPermissions(d.path("llapis.mdb"), QFile::ReadOwner | QFile::WriteOwner
                                                             | QFile::ReadGroup | QFile::ReadOther);
             QFile::link(d.path("llapis.mdb"), t);
         },
         "", true, true},
        {"an Access file of cases",
         [](const TempDir &, const QString &t) { QFile::copy(jetFixture("TAVEX-Kelmar.mdb"), t); },
         "no s'hi han pogut llegir barems"},
        {"an empty file", [](const TempDir &d, const QString &) { d.write("Barems.mdb", ""); },
         "és buit"},
        {"an unencrypted case table",
         [&](const TempDir &, const QString &t) { plainWithTable(t, "Alumne"); },
         "és una base de dades de casos"},
        {"another database", [&](const TempDir &, const QString &t) { plainWithTable(t, "Notes"); },
         "però no de barems"},
        {"a pipe", [](const TempDir &, const QString &t) { LinksAndPipes::makePipe(t); },
         "no és un fitxer normal", true},
        {"a folder", [](const TempDir &, const QString &t) { QDir().mkpath(t); },
         "no és un fitxer normal"},
        {"a link to a pipe",
         [](const TempDir &d, const QString &t) {
             LinksAndPipes::makePipe(d.path("pipe"));
             QFile::link(d.path("pipe"), t);
         },
         "no és un fitxer normal", true},
        {"a broken link",
         [](const TempDir &d, const QString &t) { QFile::link(d.path("gone"), t); },
         "no és un fitxer normal", true},
    };
    for (const Case &c : cases) {
        // Cases that need links or pipes are skipped where the platform cannot make them.
        if (c.linksOrPipes && !LinksAndPipes::Possible)
            continue;
        SCOPED_TRACE(c.name);
        TempDir dir;
        const QString target = dir.path("Barems.mdb");
        c.arrange(dir, target);
        // Shape and listing are taken before the run; hidden and system entries are included so a
        // temporary file left behind would show.
        const QString before = shapeOf(target);
        const QStringList entries =
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const ProgramRun run = runNormsTool(ShippedNorms, target);
        // The listing is sorted by name, so adding Barems.mdb to an empty folder keeps it sorted.
        QStringList expected =
            entries.contains("Barems.mdb") ? entries : entries + QStringList{"Barems.mdb"};
        if (*c.says == '\0') {
            ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(gaussRows(target), 15 * 7);
            // The target stays a link only when it was one and no Access file was replaced;
            // replacing an Access file swaps the link for a new file.
            EXPECT_EQ(QFileInfo(target).isSymLink(),
                      before.startsWith("link") && !c.keepsAccessFile);
        } else {
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.says))) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QDir::toNativeSeparators(target)))
                << run.err.toStdString();
            EXPECT_TRUE(run.err.contains("No s'ha escrit cap base de dades."));
            // A refusal must not touch the target, down to its bytes or link.
            EXPECT_EQ(shapeOf(target).toStdString(), before.toStdString());
        }
        // A replaced Access file is first copied into a backup folder: exactly one copy, a regular
        // private file, equal byte for byte to the fixture, and its folder named on stdout.
        if (c.keepsAccessFile) {
            // Kept first, byte for byte, a file of its own and the user's only.
            const QDir backups(dir.path("Còpies de seguretat"));
            const QStringList kept = backups.entryList({"Barems (Access) *.mdb"}, QDir::Files);
            ASSERT_EQ(kept.size(), 1) << run.out.toStdString();
            const QString copy = backups.filePath(kept.front());
            EXPECT_FALSE(QFileInfo(copy).isSymLink());
            EXPECT_EQ(modeOf(copy), PrivateFileBits);
            QFile keptFile(copy);
            ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
            QFile original(jetFixture("Barems.mdb"));
            ASSERT_TRUE(original.open(QIODevice::ReadOnly));
            EXPECT_EQ(keptFile.readAll(), original.readAll());
            EXPECT_TRUE(run.out.contains(QDir::toNativeSeparators(backups.path())))
                << run.out.toStdString();
            expected << "Còpies de seguretat";
            // Appending the backup folder breaks name order, so the list is sorted again.
            expected.sort();
        }
        if (c.linksOrPipes && c.keepsAccessFile) {
            // Only the link-to-Access case: the stick's file keeps its bytes and its mode.
            EXPECT_EQ(shapeOf(dir.path("llapis.mdb")), shapeOf(jetFixture("Barems.mdb")));
            EXPECT_EQ(modeOf(dir.path("llapis.mdb")), SharedFileBits);
        }
        EXPECT_EQ(
            QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            expected)
            << "no temporary file is left";
    }
}

// While the program holds either database of the data folder, the tool must refuse, naming the
// held file, and leave the norms untouched.
TEST(NormsTool, LeavesAFolderWhoseDatabasesTheProgramHoldsAlone)
{
    for (const QString &heldName :
         {QStringLiteral("Barems.mdb"), QStringLiteral("TAVEX-Kelmar.mdb")}) {
        SCOPED_TRACE(heldName.toStdString());
        TempDir dir;
        const QString target = dir.path("Barems.mdb");
        ASSERT_EQ(runNormsTool(ShippedNorms, target).exitCode, 0);
        // The case database is keyed, as the program opens it.
        if (heldName != "Barems.mdb")
            createCaseDatabase(dir.path(heldName), "TOLK");
        const QByteArray before = dir.read("Barems.mdb");
        {
            // The running program holds both databases of its data folder.
            auto held = db::Database::open(dir.path(heldName),
                                           {.key = heldName == "Barems.mdb" ? "" : "TOLK"});
            // The handle stays open for this run only; the block closes it before the checks
            // below.
            const ProgramRun run = runNormsTool(ShippedNorms, target);
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_TRUE(run.err.contains("està en ús")) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QDir::toNativeSeparators(dir.path(heldName))))
                << run.err.toStdString();
        }
        EXPECT_EQ(dir.read("Barems.mdb"), before);
        // With the test's handle closed, any hold still on the target would be the tool's own.
        EXPECT_FALSE(db::isDatabaseHeld(target));
    }
}

} // namespace

// Under masks of 0, 022 and 077, every norms file written must get the same shared mode, so the
// writers set modes themselves.
TEST(NormsFiles, EveryNormsFileIsReadableByAllAndWritableByItsUserWhateverTheUmask)
{
    const NormTables tables = generateIllustrativeNorms();
    for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
        SCOPED_TRACE(mask);
        TempDir dir;
        // The umask is process-wide; the old mask is restored straight after writing so the other
        // tests are unaffected.
        const auto oldMask = ::umask(mask);
        writeNormsCsv(tables, dir.path("csv"));
        writeNormsDatabase(tables, dir.path("Barems.mdb"));
        ::umask(oldMask);
        QStringList files{dir.path("Barems.mdb")};
        for (const QString &name : {CentilsFile, GaussFile, PredictorsFile, IllustrativeMarkFile})
            files << dir.path("csv/" + name);
        for (const QString &file : files)
            EXPECT_EQ(modeOf(file), SharedFileBits) << file.toStdString();
    }
}
