#include "base/jet/JetFile.h"

#include "base/database/Database.h"
#include "base/database/FileKind.h"
#include "casestore/AlumneTable.h"

#include "support/FileModes.h"
#include "support/JetFixtures.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <random>

using namespace tavex::jet;

namespace {

// The kind of each column of Alumne, by ordinal, as the case file stores it.
JetType alumneType(int ordinal)
{
    if (ordinal == 0)
        return JetType::Integer32;
    if (ordinal <= 2)
        return JetType::Text;
    if (ordinal == 3)
        return JetType::Double;
    if (ordinal <= 5)
        return JetType::Integer16;
    if (ordinal <= 19)
        return JetType::Double;
    if (ordinal <= 21)
        return JetType::Integer16;
    if (ordinal <= 23)
        return JetType::Boolean;
    if (ordinal <= 42)
        return JetType::Integer16;
    return JetType::Double;
}

QString alumneName(int ordinal)
{
    static const QStringList named = {"Referència", "EAP", "Inicials", "AnyNaix", "TEscol", "TCas"};
    if (ordinal < named.size())
        return named[ordinal];
    if (ordinal >= 20 && ordinal <= 23)
        return QStringLiteral("GC0%1").arg(ordinal - 19);
    if (ordinal == 136)
        return QStringLiteral("Edat");
    return QStringLiteral("Camp%1").arg(ordinal);
}

// Whether a value read equals the expected CSV field, type included: a Null
// only as a null variant, a text only as a QString, a number as its type.
::testing::AssertionResult sameValue(const QVariant &value, const ExpectedField &expected,
                                     JetType type)
{
    auto fail = [&] {
        return ::testing::AssertionFailure()
               << "read " << value.typeName() << " «" << value.toString().toStdString()
               << "», expected "
               << (expected.isNull() ? "Null" : "«" + expected.text.toStdString() + "»");
    };
    if (type != JetType::Boolean && expected.isNull())
        return value.isValid() ? fail() : ::testing::AssertionSuccess();
    switch (type) {
    case JetType::Text:
        if (value.typeId() != QMetaType::QString || value.toString() != expected.text
            || !expected.quoted)
            return fail();
        break;
    case JetType::Boolean:
        if (value.typeId() != QMetaType::Bool || value.toBool() != (expected.text == u"1"))
            return fail();
        break;
    case JetType::Integer16:
    case JetType::Integer32:
        if (value.typeId() != QMetaType::LongLong
            || value.toLongLong() != expected.text.toLongLong())
            return fail();
        break;
    default:
        if (value.typeId() != QMetaType::Double || value.toDouble() != expected.text.toDouble())
            return fail();
    }
    return ::testing::AssertionSuccess();
}

// A copy of a fixture with `bytes` put at `offset`, or cut to `size` bytes.
QString patchedCopy(const TempDir &dir, const QString &fixture, qint64 offset,
                    const QByteArray &bytes)
{
    QFile source(jetFixture(fixture));
    source.open(QIODevice::ReadOnly);
    QByteArray content = source.readAll();
    content.replace(offset, bytes.size(), bytes);
    dir.write(QStringLiteral("copia.mdb"), content);
    return dir.path(QStringLiteral("copia.mdb"));
}

QString cutCopy(const TempDir &dir, const QString &fixture, qint64 size)
{
    QFile source(jetFixture(fixture));
    source.open(QIODevice::ReadOnly);
    dir.write(QStringLiteral("tallat.mdb"), source.read(size));
    return dir.path(QStringLiteral("tallat.mdb"));
}

// Little-endian bytes of `value`, `size` of them.
QByteArray littleEndian(quint32 value, int size)
{
    QByteArray bytes;
    for (int i = 0; i < size; ++i)
        bytes += char(value >> (8 * i));
    return bytes;
}

} // namespace

// Alumne's 137 columns in stored order, with their names (accents included)
// and kinds; the file opens although its header carries a database password.
TEST(JetFile, CaseFileColumnsInStoredOrderWithNamesAndTypes)
{
    const JetFile file(jetFixture("TAVEX-Kelmar.mdb"));
    EXPECT_EQ(file.jetVersion(), 4);
    EXPECT_EQ(file.tableNames(), QStringList{"Alumne"});
    const JetTable table = file.table("Alumne");
    ASSERT_EQ(table.columns().size(), 137u);
    for (int ordinal = 0; ordinal < 137; ++ordinal) {
        SCOPED_TRACE(ordinal);
        EXPECT_EQ(table.columns()[size_t(ordinal)].name, alumneName(ordinal));
        EXPECT_EQ(table.columns()[size_t(ordinal)].type, alumneType(ordinal));
    }
    EXPECT_EQ(table.columnIndex("Referència"), 0);
    EXPECT_EQ(table.columnIndex("Edat"), 136);
    EXPECT_EQ(table.columnIndex("Referencia"), -1);
    EXPECT_EQ(table.catalogRowCount(), 301);
}

// Every row equals the generator's, value for value: Null apart from an
// empty text, 7.5, negative numbers, accents, l·l and Ł (outside Latin-1).
TEST(JetFile, CaseFileRowsEqualTheExpectedRows)
{
    const auto expected = readExpectedCsv(jetFixture("TAVEX-Kelmar.expected.csv"));
    ASSERT_EQ(expected.size(), 302u);
    JetFile file(jetFixture("TAVEX-Kelmar.mdb"));
    JetTable table = file.table("Alumne");
    const auto rows = table.readAll();
    ASSERT_EQ(rows.size(), 301u);
    EXPECT_EQ(table.rowsRead(), 301);
    for (size_t r = 0; r < rows.size(); ++r) {
        ASSERT_EQ(rows[r].size(), 137u);
        ASSERT_EQ(expected[r + 1].size(), 137u);
        for (int c = 0; c < 137; ++c)
            EXPECT_TRUE(sameValue(rows[r][size_t(c)], expected[r + 1][size_t(c)], alumneType(c)))
                << "row " << r + 1 << ", column " << alumneName(c).toStdString();
    }
    // The odd ones by sight, so that a fault in the comparison cannot hide them.
    auto byReference = [&](qint64 reference) {
        for (const auto &row : rows)
            if (row[0].toLongLong() == reference)
                return row;
        return std::vector<QVariant>{};
    };
    EXPECT_EQ(byReference(9)[2], QVariant(QString()));
    EXPECT_FALSE(byReference(9)[2].isNull());
    EXPECT_FALSE(byReference(11)[2].isValid());
    EXPECT_EQ(byReference(18)[2].toString(), QString::fromUtf8("Łukasz Nowak"));
    EXPECT_EQ(byReference(5)[2].toString().count(QString::fromUtf8("l·l")), 1);
    EXPECT_EQ(byReference(32)[136].toDouble(), 7.5);
    EXPECT_EQ(byReference(31)[136].toDouble(), -1.0);
}

// The reader stops after the last row and stays stopped.
TEST(JetFile, NextAfterTheEndGivesNothing)
{
    JetFile file(jetFixture("Alumne-sense-columna.mdb"));
    JetTable table = file.table("Alumne");
    EXPECT_EQ(table.columns().size(), 136u);
    EXPECT_EQ(table.readAll().size(), 5u);
    std::vector<QVariant> values;
    EXPECT_FALSE(table.next(values));
    EXPECT_EQ(table.rowsRead(), 5);
}

// The norms file's three tables hold exactly our shipped norm tables.
TEST(JetFile, NormsFileTablesEqualTheShippedCsv)
{
    JetFile file(jetFixture("Barems.mdb"));
    for (const QString name : {"Centils", "Gauss", "Predictors"}) {
        SCOPED_TRACE(name.toStdString());
        const auto csv =
            readExpectedCsv(QStringLiteral(TAVEX_SOURCE_DIR "/data/norms/") + name + ".csv");
        ASSERT_GT(csv.size(), 1u);
        JetTable table = file.table(name);
        ASSERT_EQ(table.columns().size(), csv[0].size());
        for (size_t c = 0; c < csv[0].size(); ++c)
            EXPECT_EQ(table.columns()[c].name, csv[0][c].text);
        const auto rows = table.readAll();
        ASSERT_EQ(rows.size(), csv.size() - 1);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const QString &want = csv[r + 1][c].text;
                const QVariant &got = rows[r][c];
                if (table.columns()[c].type == JetType::Text)
                    EXPECT_EQ(got.toString(), want) << "row " << r + 1;
                else
                    EXPECT_EQ(got.toDouble(), want.toDouble())
                        << "row " << r + 1 << " column " << c;
            }
        }
    }
}

// One data page of the case file damaged where a disk or a copy would:
// each damage is told by what is wrong, naming the file, before a row made
// up of what it points at reaches the caller.
TEST(JetFile, DamagedDataPagesAreToldByWhatIsWrong)
{
    using namespace kelmar;
    const qsizetype count = FirstRowsPage + RowCount;
    // Reference 13, deleted: its place is 0xcc38.
    const qsizetype deletedPlace = 31 * PageSize + RowPlaces;
    const struct {
        const char *what;
        qsizetype offset;
        QByteArray bytes;
        QString says;
    } cases[] = {
        {"a count of rows too large for a page", count, littleEndian(285, 2),
         "la pàgina 27 de la taula «Alumne» diu que té 285 files, que no hi caben"},
        {"a count one larger, the free space taken for a row", count, littleEndian(5, 2),
         "la fila 5 de la pàgina 27 de la taula «Alumne» surt dels límits de la pàgina"},
        {"a count one smaller", count, littleEndian(3, 2),
         "la taula «Alumne» ha de tenir 301 files i només se n'han pogut llegir 300"},
        {"a row placed over the row before it", FirstRowsPage + RowPlaces + 2,
         littleEndian(0xc40, 2),
         "la fila 2 de la pàgina 27 de la taula «Alumne» surt dels límits de la pàgina"},
        {"a deleted row brought back", deletedPlace + 1, littleEndian(0x8c, 1),
         "la taula «Alumne» ha de tenir 301 files i n'hi ha més"},
        {"a page of another table", FirstRowsPage + 4, littleEndian(23, 4),
         "la pàgina 27, que el mapa de la taula «Alumne» dona com a seva, no és una pàgina de "
         "dades d'aquesta taula"},
        {"a reference the counter never gave", FirstRow + 2, littleEndian(305, 4),
         "una fila de la taula «Alumne» té a la columna «Referència» el número 305, i el "
         "comptador d'aquesta columna només ha donat els números de l'1 al 304"},
        {"a reference no counter gives", FirstRow + 2, littleEndian(0, 4),
         "una fila de la taula «Alumne» té a la columna «Referència» el número 0, i el "
         "comptador d'aquesta columna només ha donat els números de l'1 al 304"},
        {"a count of columns libmdb cannot follow", FirstRow, littleEndian(0xffff, 2),
         "una fila de la taula «Alumne» no es pot llegir"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const QString path = patchedCopy(dir, "TAVEX-Kelmar.mdb", c.offset, c.bytes);
        try {
            JetFile(path).table("Alumne").readAll();
            ADD_FAILURE() << "read whole";
        } catch (const JetError &error) {
            EXPECT_EQ(error.fault(), JetFault::Damaged);
            EXPECT_EQ(error.message(), "«" + QDir::toNativeSeparators(path)
                                           + "» està incomplet o malmès: " + c.says + ".");
        }
    }
}

// Each file that cannot be read is refused with a Catalan message naming it.
TEST(JetFile, BadFilesAreRefusedWithTheirMessage)
{
    TempDir dir;
    dir.write("carpeta/res.txt", "x");
    const QString folder = dir.path("carpeta");
    const QString missing = dir.path("no-hi-es.mdb");
    // A page key in a header whose pages are plain: libmdb decodes every page
    // with it and finds no catalog, as with pages encrypted some other way.
    TempDir keyed;
    const QString withKey =
        patchedCopy(keyed, "TAVEX-Kelmar.mdb", 0x3E, QByteArray("\x11\x22\x33\x44", 4));
    TempDir cut1, cut2, cut3;
    const QString headerOnly = cutCopy(cut1, "TAVEX-Kelmar.mdb", 4096);
    const QString noCatalog = cutCopy(cut2, "TAVEX-Kelmar.mdb", 2 * 4096);
    const QString halfPage = cutCopy(cut3, "TAVEX-Kelmar.mdb", 104 * 4096 + 2048);
    // A header whose first bytes are damaged, and one lost whole: the pages
    // after it still tell a Jet file, which no key would open.
    TempDir header1, header2;
    header1.write("capcalera.mdb", kelmarWithDamagedHeader());
    const QString damagedHeader = header1.path("capcalera.mdb");
    const QString noHeader = patchedCopy(header2, "TAVEX-Kelmar.mdb", 0, QByteArray(4096, '\0'));
    const QString noJet = jetFixture("no-jet.mdb");
    const QString empty = jetFixture("buit.mdb");
    const QString truncated = jetFixture("TAVEX-Kelmar-truncat.mdb");

    struct Case {
        QString path;
        JetFault fault;
        QString message;
    };
    const auto n = [](const QString &path) { return QDir::toNativeSeparators(path); };
    const QString headerDamaged =
        QStringLiteral("» està incomplet o malmès: la seva capçalera no és la d'una base de dades "
                       "Access (Jet), però la resta del fitxer sí que ho és.");
    const std::vector<Case> cases = {
        {noJet, JetFault::NotJet,
         "«" + n(noJet) + "» no és un fitxer de base de dades Access (Jet)."},
        {empty, JetFault::NotJet,
         "«" + n(empty) + "» és buit: no és un fitxer de base de dades Access (Jet)."},
        {folder, JetFault::Unreachable,
         "«" + n(folder) + "» és una carpeta, no un fitxer de base de dades Access (Jet)."},
        {missing, JetFault::Unreachable, "No es troba «" + n(missing) + "»."},
        {withKey, JetFault::Encrypted,
         "«" + n(withKey)
             + "» és una base de dades Access amb les pàgines xifrades, i no es pot llegir. "
               "Obriu-la amb Access, traieu-ne el xifratge i torneu-ho a provar."},
        {headerOnly, JetFault::Damaged,
         "«" + n(headerOnly)
             + "» està incomplet o malmès: el fitxer s'acaba abans del catàleg de taules."},
        {noCatalog, JetFault::Damaged,
         "«" + n(noCatalog)
             + "» està incomplet o malmès: el fitxer s'acaba abans del catàleg de taules."},
        {halfPage, JetFault::Damaged,
         "«" + n(halfPage) + "» està incomplet o malmès: el fitxer s'acaba a mitja pàgina."},
        {damagedHeader, JetFault::Damaged, "«" + n(damagedHeader) + headerDamaged},
        {noHeader, JetFault::Damaged, "«" + n(noHeader) + headerDamaged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            JetFile file(c.path);
            ADD_FAILURE() << "opened";
        } catch (const JetError &error) {
            EXPECT_EQ(error.fault(), c.fault);
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(error.file(), c.path);
        }
        EXPECT_FALSE(JetFile::looksLikeJet(c.path) && c.fault == JetFault::NotJet);
    }

    // A file cut short opens (its catalog is whole) but its table is refused
    // before a row is read, not after the 93 rows libmdb would give.
    JetFile file(truncated);
    try {
        file.table("Alumne");
        ADD_FAILURE() << "table read";
    } catch (const JetError &error) {
        EXPECT_EQ(error.fault(), JetFault::Damaged);
        EXPECT_EQ(error.message(),
                  "«" + n(truncated)
                      + "» està incomplet o malmès: la taula «Alumne» té dades més "
                        "enllà del final del fitxer (el fitxer només té 52 pàgines).");
    }
}

TEST(JetFile, UnreadableFileIsRefusedNamingIt)
{
    if (!UnreadableFilesPossible())
        GTEST_SKIP()
            << "root reads any file, and a Windows file loses reading by an access list only";
    TempDir dir;
    dir.write("tancat.mdb", "x");
    QFile::setPermissions(dir.path("tancat.mdb"), {});
    try {
        JetFile file(dir.path("tancat.mdb"));
        ADD_FAILURE() << "opened";
    } catch (const JetError &error) {
        EXPECT_EQ(error.fault(), JetFault::Unreachable);
        EXPECT_EQ(error.message(), "No s'ha pogut llegir «"
                                       + QDir::toNativeSeparators(dir.path("tancat.mdb"))
                                       + "»: no teniu permís per fer-ho.");
    }
}

// A table asked for by a name the file lacks is refused naming both.
TEST(JetFile, MissingTableIsRefusedNamingFileAndTable)
{
    const JetFile file(jetFixture("Barems.mdb"));
    EXPECT_TRUE(file.hasTable("Gauss"));
    EXPECT_FALSE(file.hasTable("Alumne"));
    const QString shown = QDir::toNativeSeparators(jetFixture("Barems.mdb"));
    try {
        file.table("Alumne");
        ADD_FAILURE() << "table read";
    } catch (const JetError &error) {
        EXPECT_EQ(error.fault(), JetFault::NoTable);
        EXPECT_EQ(error.message(), "«" + shown + "» no té cap taula «Alumne».");
    }
}

// The header tells a Jet file from anything else, without libmdb; when the
// header is damaged, the pages after it do. An encrypted case database is
// never taken for one: its pages look random.
TEST(JetFile, LooksLikeJetByTheHeaderOrThePages)
{
    TempDir dir;
    dir.write("carpeta/x", "x");
    dir.write("capcalera.mdb", kelmarWithDamagedHeader());
    EXPECT_TRUE(JetFile::looksLikeJet(jetFixture("Barems.mdb")));
    EXPECT_TRUE(JetFile::looksLikeJet(jetFixture("TAVEX-Kelmar-truncat.mdb")));
    EXPECT_TRUE(JetFile::looksLikeJet(dir.path("capcalera.mdb")));
    EXPECT_FALSE(JetFile::looksLikeJet(jetFixture("no-jet.mdb")));
    EXPECT_FALSE(JetFile::looksLikeJet(jetFixture("buit.mdb")));
    EXPECT_FALSE(JetFile::looksLikeJet(dir.path("carpeta")));
    EXPECT_FALSE(JetFile::looksLikeJet(dir.path("no-hi-es.mdb")));
    EXPECT_FALSE(JetFile::looksLikeJet(QStringLiteral(TAVEX_SOURCE_DIR "/data/norms")));

    // An encrypted case database of some pages, and random bytes in whole
    // pages of every size a Jet file has.
    const QString cases = dir.path("casos.mdb");
    tavex::createCaseDatabase(cases, QStringLiteral("TOLK"));
    {
        auto database = tavex::db::Database::open(cases, {.exclusive = false, .key = "TOLK"});
        for (int i = 0; i < 40; ++i)
            database->execute(QStringLiteral("INSERT INTO \"Alumne\" (\"Inicials\") VALUES (?)"),
                              {QString(200, QChar(u'a' + i % 26))});
    }
    std::mt19937 random(20261215);
    QByteArray noise(16 * 4096, '\0');
    for (char &byte : noise)
        byte = char(random());
    dir.write("soroll.mdb", noise);
    for (const QString &file : {cases, dir.path("soroll.mdb")}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_GE(QFileInfo(file).size(), 12 * 1024);
        EXPECT_FALSE(JetFile::looksLikeJet(file));
        EXPECT_EQ(tavex::db::fileKind(file), tavex::db::FileKind::Encrypted);
    }
    EXPECT_EQ(tavex::db::fileKind(dir.path("capcalera.mdb")), tavex::db::FileKind::Jet);
}

// A table read from a file lives on after the file object is gone.
TEST(JetFile, TableOutlivesItsFileObject)
{
    std::optional<JetTable> table;
    {
        JetFile file(jetFixture("Barems.mdb"));
        table.emplace(file.table("Gauss"));
    }
    EXPECT_EQ(table->readAll().size(), 105u);
}

// Texts come as UTF-8 whatever character set libmdb's own variable names.
TEST(JetFile, TextsAreUnicodeWhateverTheEnvironmentSays)
{
    qputenv("MDBICONV", "ISO-8859-1");
    JetFile file(jetFixture("TAVEX-Kelmar.mdb"));
    qunsetenv("MDBICONV");
    JetTable table = file.table("Alumne");
    std::vector<QVariant> values;
    QStringList names;
    while (table.next(values))
        names << values[2].toString();
    EXPECT_TRUE(names.contains(QString::fromUtf8("Łukasz Nowak")));
    EXPECT_TRUE(names.contains(QString::fromUtf8("Maria Àngels d'Alòs i Fàbregas")));
}

// Table definitions and the catalog damaged at random (seeded, so each run
// tries the same files): libmdb walks what it finds without checks, so each
// file must be read whole or refused with a message, never end the process.
TEST(JetFile, DamagedTableDefinitionsAreRefusedNotFollowed)
{
    std::mt19937 random(20261213);
    for (const QString name : {"TAVEX-Kelmar.mdb", "Barems.mdb"}) {
        QFile source(jetFixture(name));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray original = source.readAll();
        // Table definition pages start with 2.
        std::vector<qsizetype> definitions;
        for (qsizetype page = 1; page < original.size() / 4096; ++page)
            if (original[page * 4096] == 2)
                definitions.push_back(page);
        ASSERT_GE(definitions.size(), 2u);
        for (int attempt = 0; attempt < 150; ++attempt) {
            QByteArray bytes = original;
            const int changes = 1 + int(random() % 20);
            for (int k = 0; k < changes; ++k) {
                const qsizetype page = definitions[random() % definitions.size()];
                // Mostly the header of the page, where the counts and maps lie.
                const qsizetype offset = random() % 4 ? random() % 64 : random() % 4096;
                bytes[page * 4096 + offset] = char(random());
            }
            TempDir dir;
            dir.write("malmes.mdb", bytes);
            SCOPED_TRACE(attempt);
            try {
                const JetFile file(dir.path("malmes.mdb"));
                for (const QString &table : file.tableNames())
                    file.table(table).readAll();
            } catch (const JetError &error) {
                EXPECT_TRUE(
                    error.message().contains(QDir::toNativeSeparators(dir.path("malmes.mdb"))))
                    << error.message().toStdString();
            }
        }
    }
}
