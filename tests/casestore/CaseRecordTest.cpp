/*
 * Exercises the mapping between a case's form entries and its Alumne row. writeCase fills the
 * current row of a recordset, update stores it, and readCase or the single-value helpers read it
 * back. A local fixture creates a keyed case database in a temporary directory and reopens each
 * saved row by its reference. The tests cover round trips of every field, the codings of
 * particular columns, the stored age and save moment, and the in-place upgrade of a table without
 * the save-date column.
 */
#include "casestore/CaseRecord.h"
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "casestore/AlumneTable.h"
#include "casestore/SaveDate.h"
#include "support/SampleCase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tavex;

namespace {

// Every field holding a value of its own, the lists at their last item.
CaseEntries fullCase()
{
    // A sample case with its name, both list codes and the five answer strings overridden; each
    // character of an answer string is one item's answer.
    CaseEntries c = sampleCase(
        {.name = "Núria O'Neill i Puig",
         .schooling = 4,
         .typology = 5,
         .answers = {{"012301230123012301", "3210321032103210321", "000000000000000000000",
                      "3333333333333333333", "0123450123450123"}}});
    // Resource counts are entered as text, as the form holds them, and are stored as numbers.
    for (int i = 0; i < 9; ++i)
        c.internalResources[i] = QString::number(100 + i);
    for (int i = 0; i < 5; ++i)
        c.externalResources[i] = QString::number(i * 7);
    c.socialWorkerModules = {false, false, false, true};
    c.diningRoom = {false, true};
    const int lastIndex[19] = {2, 3, 6, 5, 5, 13, 12, 12, 12, 6, 3, 3, 4, 3, 5, 6, 3, 4, 4};
    for (int i = 0; i < 19; ++i)
        c.descriptive[i] = lastIndex[i];
    return c;
}

// temp is declared before database, so it is destroyed after it: the database is closed before its
// directory goes.
struct CaseDatabase {
    TempDir temp;
    std::unique_ptr<db::Database> database;
    CaseDatabase()
    {
        createCaseDatabase(temp.path("c.mdb"), "k");
        database = db::Database::open(temp.path("c.mdb"), {.key = "k"});
    }
    // Saves as a new case and reads it back through a fresh query.
    std::unique_ptr<db::Recordset> saveAndOpen(const CaseEntries &entries, int year)
    {
        auto list = database->openRecordset("Alumne");
        list->addNew();
        // An invalid QDateTime is passed as the save moment, so no save date is stored for these
        // rows.
        writeCase(*list, entries, year, QDateTime());
        list->update();
        // lastModified gives the reference the engine assigned to the new row, which makes the
        // query find exactly that row.
        return database->openQuery("SELECT * FROM \"Alumne\" WHERE \"Referència\"=?",
                                   {list->lastModified()});
    }
};

} // namespace

TEST(CaseRecord, RoundTripKeepsEveryValue)
{
    struct Case {
        const char *name;
        std::function<void(CaseEntries &)> change;
    } cases[] = {
        {"fully filled, every list at its last item", [](CaseEntries &) {}},
        {"blank items inside and at the end",
         [](CaseEntries &c) {
             // Spaces stand for unanswered items, inside a string and at its end; an empty string
             // answers nothing.
             c.answers = {"1 2", " 3", "  1  2  3", "", "5    "};
         }},
        {"no box ticked, no answers",
         [](CaseEntries &c) {
             c.psychologistModules = {};
             c.socialWorkerModules = {};
             c.transport = {};
             c.diningRoom = {};
             c.answers = {};
         }},
        {"60-character name", [](CaseEntries &c) { c.name = QString(55, u'à') + "12345"; }},
    };
    for (const Case &c : cases) {
        // A fresh database per case, so each saved row is alone and the reference lookup cannot
        // meet an earlier case.
        CaseDatabase store;
        CaseEntries entries = fullCase();
        c.change(entries);
        auto row = store.saveAndOpen(entries, 2026);
        ASSERT_EQ(row->recordCount(), 1) << c.name;
        const LoadedCase loaded = readCase(*row);

        EXPECT_EQ(loaded.eap, entries.eap) << c.name;
        EXPECT_EQ(loaded.heading.name, entries.name.left(50)) << c.name;
        EXPECT_EQ(loaded.heading.birthYear, entries.birthYear.toInt()) << c.name;
        EXPECT_EQ(loaded.schooling, entries.schooling) << c.name;
        EXPECT_EQ(loaded.typology, entries.typology) << c.name;
        // Resources go in as text and come back as integers, so they are compared with the text's
        // own conversion.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(loaded.internalResources[i], entries.internalResources[i].toLongLong())
                << c.name;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(loaded.externalResources[i], entries.externalResources[i].toLongLong())
                << c.name;
        EXPECT_EQ(loaded.descriptive, entries.descriptive) << c.name;
        // transport and diningRoom come back as a single value each, compared with the first
        // element of the entry's group.
        EXPECT_EQ(loaded.transport, entries.transport[0]) << c.name;
        EXPECT_EQ(loaded.diningRoom, entries.diningRoom[0]) << c.name;
        for (int k = 0; k < AnswerRowCount; ++k) {
            // A loaded string always has its scale's length: blanks for the missing items.
            EXPECT_EQ(loaded.answers[k], entries.answers[k].leftJustified(AnswerRows[k].items))
                << c.name;
        }
        // The age is the save year minus the birth year.
        EXPECT_EQ(loaded.heading.edatCas, 2026 - entries.birthYear.toInt()) << c.name;
    }
}

TEST(CaseRecord, StoresTheCodingsOfTheCaseRecord)
{
    CaseDatabase store;
    CaseEntries entries = fullCase();
    // 60 characters are entered; the stored name is expected to be the first 50.
    entries.name = QString(60, u'x');
    entries.internalResources[0] = "";
    // Only leading digits count, so this stores 12; text with no digits, like the empty box,
    // stores 0 rather than Null.
    entries.internalResources[1] = "12abc";
    entries.externalResources[0] = "abc";
    // Boxes one and three ticked: the stored code is 3, the highest of them.
    entries.psychologistModules = {true, false, true, false};
    entries.socialWorkerModules = {};
    // Neither box ticked, so the stored value is false.
    entries.transport = {false, false};
    entries.answers[1] = "12 3";
    entries.birthYear = "2010";
    auto row = store.saveAndOpen(entries, 2026);

    EXPECT_EQ(row->field("Inicials").toString(), QString(50, u'x'));
    EXPECT_EQ(row->field(alumne::FirstInternalResource).toInt(), 0) << "an empty box stores 0";
    EXPECT_EQ(row->field(alumne::FirstInternalResource + 1).toInt(), 12)
        << "the leading digits count";
    EXPECT_EQ(row->field(alumne::FirstExternalResource).toInt(), 0) << "no digits store 0";
    EXPECT_FALSE(row->field(alumne::FirstInternalResource).isNull());
    EXPECT_EQ(row->field("GC01").toInt(), 3) << "the highest ticked box wins";
    EXPECT_EQ(row->field("GC02").toInt(), 0);
    EXPECT_EQ(row->field("GC03").toInt(), 0) << "neither sí nor no stores false";
    EXPECT_EQ(row->field("GC04").toInt(), 0);
    // Save year minus birth year: 16.
    EXPECT_EQ(row->field("Edat").toInt(), 16);
    // HS "12 3": items 1, 2, 4 stored, 3 and 5..19 Null.
    const int hs = AnswerRows[1].firstColumn;
    EXPECT_EQ(row->field(hs).toInt(), 1);
    EXPECT_EQ(row->field(hs + 1).toInt(), 2);
    EXPECT_TRUE(row->field(hs + 2).isNull());
    EXPECT_EQ(row->field(hs + 3).toInt(), 3);
    for (int j = 4; j < 19; ++j)
        EXPECT_TRUE(row->field(hs + j).isNull()) << "item " << j + 1;

    const LoadedCase loaded = readCase(*row);
    // The two ticked psychologist boxes read back as the code 3, and the empty social worker group
    // reads back as 0.
    EXPECT_EQ(loaded.psychologistModules, 3);
    EXPECT_EQ(loaded.socialWorkerModules, 0);
    EXPECT_FALSE(loaded.transport);

    // Saving again a year later raises the age by one.
    row->edit();
    // Writing the same entries over the opened row with a later year recomputes the age rather
    // than keeping the stored one.
    writeCase(*row, entries, 2027, QDateTime());
    row->update();
    EXPECT_EQ(row->field("Edat").toInt(), 17);
}

// Only a whole number from 0 to 120 is an age. Text, even of digits, a fraction, a negative value,
// or a value above 120 such as the large 64-bit one gives none; a double with no fraction does
// count.
TEST(CaseRecord, AStoredAgeIsAWholeNumberOfYearsFrom0To120)
{
    struct Case {
        QVariant stored;
        std::optional<int> age;
    } cases[] = {
        {QVariant(), std::nullopt},
        {QStringLiteral("deu"), std::nullopt},
        {QStringLiteral("10"), std::nullopt},
        {10.5, std::nullopt},
        {-1, std::nullopt},
        {121, std::nullopt},
        {qint64(1) << 40, std::nullopt},
        {0, 0},
        {10, 10},
        {10.0, 10},
        {120, 120},
    };
    // The stored value's text labels each failure.
    for (const Case &c : cases)
        EXPECT_EQ(storedAge(c.stored), c.age) << c.stored.toString().toStdString();
}

// The moment of a save: stored as ISO text, read back; a case saved before
// the date was kept, or holding anything else there, has none.
TEST(CaseRecord, TheMomentOfASaveIsStoredAndReadBack)
{
    TempDir temp;
    createCaseDatabase(temp.path("c.mdb"), "k");
    auto database = db::Database::open(temp.path("c.mdb"), {.key = "k"});
    auto list = database->openRecordset("Alumne");
    CaseEntries entries;
    entries.eap = "B07";
    entries.name = "Pau";
    entries.birthYear = "2014";
    // The moment has seconds, to show that the seconds are kept in the stored text.
    const QDateTime moment(QDate(2026, 11, 23), QTime(9, 41, 5));
    list->addNew();
    writeCase(*list, entries, 2026, moment);
    list->update();
    // A second row saved with an invalid moment, whose save-date column is expected to be Null.
    list->addNew();
    writeCase(*list, entries, 2026, QDateTime());
    list->update();
    // References start at 1 in a fresh table, so the two rows are 1 and 2.
    EXPECT_EQ(
        database->scalar("SELECT \"DataDesat\" FROM \"Alumne\" WHERE \"Referència\"=1").toString(),
        "2026-11-23T09:41:05");
    EXPECT_TRUE(
        database->scalar("SELECT \"DataDesat\" FROM \"Alumne\" WHERE \"Referència\"=2").isNull());

    // savedMoment accepts only ISO text that forms a valid date and time, so an impossible month
    // or day or an integer is refused. savedDateText shows day/month/year, or a dash when there is
    // no moment.
    const struct {
        QVariant stored;
        std::optional<QDateTime> read;
        const char *shown;
    } cases[] = {
        {QStringLiteral("2026-11-23T09:41:05"), moment, "23/11/2026"},
        {QVariant(), std::nullopt, "—"},
        {QStringLiteral("ahir"), std::nullopt, "—"},
        {QStringLiteral("2026-13-40T09:41:05"), std::nullopt, "—"},
        {QVariant(20261123), std::nullopt, "—"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        EXPECT_EQ(savedMoment(c.stored), c.read);
        EXPECT_EQ(savedDateText(savedMoment(c.stored)), QString::fromUtf8(c.shown));
    }
    auto row = database->openQuery("SELECT * FROM \"Alumne\" WHERE \"Referència\"=1");
    // readCase also fills the row's reference and its save moment.
    EXPECT_EQ(readCase(*row).heading.savedAt, moment);
    EXPECT_EQ(readCase(*row).referencia, 1);
}

// A case database of an earlier version, without the column: opened by the
// program it gains the column, its cases keep no date, and the list's
// indexes are remade with it. Doing it again changes nothing.
TEST(CaseRecord, AnEarlierCaseDatabaseGainsTheSaveDate)
{
    TempDir temp;
    auto database = db::Database::open(temp.path("antiga.mdb"), {.key = "k", .create = true});
    // The older table is built by removing the save-date column from the current first create
    // statement; the assertion guards that the removal matched.
    QString create = alumne::createStatements().front();
    create.replace(QStringLiteral(",\n  \"DataDesat\" TEXT(19)"), QString());
    ASSERT_FALSE(create.contains("DataDesat"));
    database->execute(create);
    // An index of the older layout, on reference, team, birth year and name, which the upgrade is
    // expected to replace.
    database->execute("CREATE INDEX \"AlumneOrdreNum\" ON \"Alumne\" "
                      "(\"Referència\", \"EAP\", \"AnyNaix\", \"Inicials\")");
    database->execute("INSERT INTO \"Alumne\" (\"EAP\", \"Inicials\", \"AnyNaix\", \"Edat\") "
                      "VALUES ('B07', 'Pau', 2014, 12)");

    // Run twice: the second upgrade finds the column already there and must leave columns, data
    // and indexes as the first left them.
    for (int run = 0; run < 2; ++run) {
        upgradeAlumne(*database);
        auto row = database->openQuery("SELECT * FROM \"Alumne\"");
        EXPECT_EQ(row->fieldCount(), alumne::ColumnCount);
        EXPECT_EQ(row->fieldName(alumne::DataDesat), "DataDesat");
        const LoadedCase stored = readCase(*row);
        EXPECT_EQ(stored.heading.name, "Pau");
        EXPECT_EQ(stored.heading.edatCas, 12);
        EXPECT_FALSE(stored.heading.savedAt);
        // Index names sorted from the file engine's schema table: the old index is gone and
        // exactly these five remain.
        EXPECT_EQ(database
                      ->scalar("SELECT group_concat(name) FROM (SELECT name FROM sqlite_master "
                               "WHERE type = 'index' AND tbl_name = 'Alumne' ORDER BY name)")
                      .toString(),
                  "AlumneLlistaAlfaBuitsPrimer,AlumneLlistaAny,AlumneLlistaDesat,AlumneLlistaNom,"
                  "AlumneLlistaNum");
    }
}
