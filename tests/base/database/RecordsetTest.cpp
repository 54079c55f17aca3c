/*
 * Tests the Recordset cursor over SQLite tables: moving through rows, counting them, reading
 * fields by name or ordinal, and writing through addNew, edit, update and deleteRow. Each test
 * gets a fresh database file from the fixture. That file holds a three-row Fitxa table whose
 * AUTOINCREMENT key numbers Pere 1, O'Neill 2 and Anna 3, so the expected orders and numbers below
 * follow from those inserts. Queries also check the engine-side InStr function, findFirst,
 * readColumns, read-only snapshots, exclusive opening, and how an update fails when its row has
 * vanished.
 */
#include "base/database/Recordset.h"
#include "base/database/Database.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tavex::db;

namespace {

// A small table with an accented column name, text, numbers and Nulls.
class RecordsetTest : public ::testing::Test {
protected:
    // create lets open make the new file; each test gets its own file in its own TempDir.
    void SetUp() override
    {
        OpenOptions options;
        options.create = true;
        db = Database::open(temp.path("prova.db"), options);
        db->execute("CREATE TABLE \"Fitxa\" (\"Referència\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                    "\"Nom\" TEXT, \"Any\" INTEGER, \"Valor\" INTEGER)");
        add("Pere", 2010, 3);
        // O'Neill has a Null Valor and an apostrophe, for the cases on Nulls and on quoting.
        add("O'Neill", 2012, QVariant());
        add("Anna", 2010, 0);
    }
    void add(const QVariant &name, const QVariant &year, const QVariant &value)
    {
        db->execute("INSERT INTO \"Fitxa\" (\"Nom\", \"Any\", \"Valor\") VALUES (?, ?, ?)",
                    {name, year, value});
    }
    // Walks the whole recordset from the first row and leaves it at eof; an empty recordset
    // returns at once without calling moveFirst.
    QStringList names(Recordset &rs)
    {
        QStringList result;
        if (rs.recordCount() == 0)
            return result;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            result << rs.field("Nom").toString();
        return result;
    }

    TempDir temp;
    std::unique_ptr<Database> db;
};

TEST_F(RecordsetTest, MovesCountsAndReadsByNameAndOrdinal)
{
    auto rs = db->openQuery("SELECT * FROM \"Fitxa\" ORDER BY \"Any\", \"Nom\"");
    EXPECT_EQ(rs->recordCount(), 3);
    // Ordered by Any then Nom the rows are Anna, Pere (both 2010), then O'Neill (2012); a fresh
    // recordset starts on the first, at position 0.
    EXPECT_EQ(rs->absolutePosition(), 0);
    EXPECT_EQ(names(*rs), (QStringList{"Anna", "Pere", "O'Neill"}));
    rs->moveLast();
    EXPECT_EQ(rs->absolutePosition(), 2);
    // Column 1 is Nom, after the key in column 0.
    EXPECT_EQ(rs->field(1).toString(), "O'Neill");
    EXPECT_TRUE(rs->field("Valor").isNull());
    // A bracketed name and a name in other letter case both resolve to Referència; O'Neill was the
    // second insert, so its key is 2.
    EXPECT_EQ(rs->field("[Referència]").toInt(), 2);
    EXPECT_EQ(rs->field("referència").toInt(), 2) << "names match without regard to case";
    EXPECT_EQ(rs->fieldName(0), QString("Referència"));
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    // Past the last row none is current, so reading a field throws.
    EXPECT_THROW(rs->field(0), DbError);
    EXPECT_THROW(rs->field("NoExisteix"), DbError);

    // A query that matches nothing counts 0 and starts at eof.
    auto none = db->openQuery("SELECT * FROM \"Fitxa\" WHERE \"Any\" > ?", {3000});
    EXPECT_EQ(none->recordCount(), 0);
    EXPECT_TRUE(none->eof());
}

TEST_F(RecordsetTest, InStrAndNullTestsInQueries)
{
    struct Case {
        const char *where;
        QVariantList params;
        QStringList expected;
    } cases[] = {
        {"InStr(\"Nom\", ?) > 0", {"e"}, {"Pere", "O'Neill"}},
        {"InStr(\"Nom\", ?) = 1", {"pe"}, {"Pere"}}, // letter case is ignored
        {"InStr(\"Nom\", ?) = 0", {"'"}, {"Pere", "Anna"}},
        {"InStr(\"Nom\", ?) > 0", {"' Or 1=1 --"}, {}},
        {"\"Valor\" IS NULL", {}, {"O'Neill"}},
        {"\"Valor\" IS NOT NULL And \"Any\" = ?", {2010}, {"Pere", "Anna"}},
        {"\"Nom\" = ? Or \"Nom\" = ?", {"Anna", "O'Neill"}, {"O'Neill", "Anna"}},
    };
    // InStr gives the 1-based position of the part, or 0, ignoring letter case. Parameters are
    // bound, so the quote text in the fourth case is plain text that matches no name.
    for (const Case &c : cases) {
        auto rs = db->openQuery(
            QString("SELECT * FROM \"Fitxa\" WHERE %1 ORDER BY \"Referència\"").arg(c.where),
            c.params);
        EXPECT_EQ(names(*rs), c.expected) << c.where;
    }
    // 'CA' matches 'ca' starting at the third character of 'abcabc'.
    EXPECT_EQ(db->scalar("SELECT InStr('abcabc', 'CA')").toInt(), 3);
    // Letter case and accents are ignored; positions count the original characters.
    const struct {
        const char *text;
        const char *part;
        int position;
    } folding[] = {
        {"Josè Martí", "jose", 1},   {"Àngels", "ANGELS", 1},    {"Núria Puig", "nuria", 1},
        {"Ramon Llull", "LLULL", 7}, {"Aina Col·l", "col·l", 6}, {"Çà", "ca", 1},
        {"Ïo Pere", "pere", 4},      {"Pere", "père", 1},        {"Pere", "pera", 0}};
    // Traced: LLULL begins at the seventh character of Ramon Llull; in Ïo Pere, pere is at 4 since
    // Ï counts as one character; père matches Pere since accents are ignored on both sides.
    for (const auto &f : folding)
        EXPECT_EQ(
            db->scalar("SELECT InStr(?, ?)", {QString::fromUtf8(f.text), QString::fromUtf8(f.part)})
                .toInt(),
            f.position)
            << f.text << " / " << f.part;
    // A Null text gives Null, not 0.
    EXPECT_TRUE(db->scalar("SELECT InStr(NULL, 'a')").isNull());
}

TEST_F(RecordsetTest, AddNewEditDeleteThroughTheDynaset)
{
    auto list = db->openRecordset("Fitxa");
    list->moveFirst();
    list->addNew();
    list->setField("Nom", "l'Hereu");
    list->setField("Any", 2015);
    list->update();
    // Rows come in key order here: Pere first, then O'Neill.
    EXPECT_EQ(list->field("Nom").toString(), "Pere") << "the current row stays after AddNew";
    EXPECT_EQ(list->recordCount(), 4);
    // SetUp inserted three rows, so the engine gives the new row key 4.
    EXPECT_EQ(list->lastModified(), 4) << "the engine numbers the new row";
    list->moveLast();
    EXPECT_EQ(list->field("Nom").toString(), "l'Hereu");
    EXPECT_TRUE(list->field("Valor").isNull());

    // Another recordset sees the new row and rewrites it; the first one reads it again.
    auto found = db->openQuery("SELECT * FROM \"Fitxa\" WHERE \"Referència\" = ?", {4});
    ASSERT_EQ(found->recordCount(), 1);
    found->edit();
    found->setField("Valor", 5);
    found->setField(1, "L'Hereu");
    found->update();
    // list, still on row 4, shows the values written through found.
    EXPECT_EQ(list->field("Valor").toInt(), 5);
    EXPECT_EQ(list->field("Nom").toString(), "L'Hereu");

    // Delete leaves no current row; the next move goes on from there.
    list->moveFirst();
    list->deleteRow();
    EXPECT_THROW(list->field(0), DbError);
    list->moveNext();
    EXPECT_EQ(list->field("Nom").toString(), "O'Neill");
    EXPECT_EQ(list->recordCount(), 3);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM \"Fitxa\" WHERE \"Nom\" = 'Pere'").toInt(), 0);

    // Numbers of deleted rows are never given again.
    list->addNew();
    list->setField("Nom", "Nou");
    list->update();
    // AUTOINCREMENT never hands out a key it used before, so after row 1 is deleted the new row
    // still gets 5.
    EXPECT_EQ(list->lastModified(), 5);
}

TEST_F(RecordsetTest, ReadColumnsGivesEveryRowInTheRecordsetsOrder)
{
    auto rs = db->openQuery("SELECT * FROM \"Fitxa\" WHERE \"Any\" < ? ORDER BY \"Nom\"", {2020});
    rs->moveLast();
    // A row added through the recordset, one changed elsewhere so that the
    // query would no longer give it, one deleted: each reads as it is now.
    rs->addNew();
    rs->setField("Nom", "Zoe");
    rs->setField("Any", 2030);
    rs->update();
    db->execute("UPDATE \"Fitxa\" SET \"Any\" = 2050, \"Valor\" = 9 WHERE \"Nom\" = 'Pere'");
    rs->moveFirst();
    rs->deleteRow();
    // Traced: the query gave Anna, O'Neill, Pere by Nom; Zoe was added with key 4 and Any 2030,
    // Pere moved to 2050 with Valor 9, and Anna was deleted. So readColumns leaves out Anna, keeps
    // Pere and Zoe though the query no longer gives them, and reads Pere's current Valor.
    const auto rows = rs->readColumns({"Nom", "Valor", "[Referència]"});
    ASSERT_EQ(rows.size(), 3u);
    const QStringList names{rows[0][0].toString(), rows[1][0].toString(), rows[2][0].toString()};
    EXPECT_EQ(names, (QStringList{"O'Neill", "Pere", "Zoe"}));
    EXPECT_TRUE(rows[0][1].isNull());
    EXPECT_EQ(rows[1][1].toInt(), 9);
    EXPECT_EQ(rows[2][2].toInt(), 4);
    EXPECT_THROW(rs->readColumns({"NoExisteix"}), DbError);
}

TEST_F(RecordsetTest, FindFirstMatchesOrLeavesTheRow)
{
    auto rs = db->openQuery("SELECT * FROM \"Fitxa\" ORDER BY \"Nom\"");
    // Criteria are SQL conditions with bound parameters; in Nom order Anna, O'Neill, Pere, the
    // match is at position 2.
    EXPECT_TRUE(rs->findFirst("\"Any\"=2010 And \"Nom\"=?", {"Pere"}));
    EXPECT_EQ(rs->absolutePosition(), 2);
    // A failed search sets noMatch and keeps the current row.
    EXPECT_FALSE(rs->findFirst("\"Any\"=1999"));
    EXPECT_TRUE(rs->noMatch());
    EXPECT_EQ(rs->field("Nom").toString(), "Pere");
    // The search starts from the first row, not the current one: with Pere current it still finds
    // Anna.
    EXPECT_TRUE(rs->findFirst("\"Any\"=2010"));
    EXPECT_EQ(rs->field("Nom").toString(), "Anna") << "first in the recordset's order";

    // A query over computed columns is a read-only snapshot that still finds.
    auto snapshot = db->openQuery(
        "SELECT \"Any\", count(*) AS N FROM \"Fitxa\" GROUP BY \"Any\" ORDER BY \"Any\"");
    // A GROUP BY result has no table row behind each line, so it is not updatable and addNew
    // throws; only O'Neill has 2012, so N is 1.
    EXPECT_FALSE(snapshot->isUpdatable());
    EXPECT_TRUE(snapshot->findFirst("\"Any\"=?", {2012}));
    EXPECT_EQ(snapshot->field("N").toInt(), 1);
    EXPECT_THROW(snapshot->addNew(), DbError);
}

TEST_F(RecordsetTest, FailedUpdateStoresNothingAndClosingReleasesRecordsets)
{
    db->execute("CREATE UNIQUE INDEX NomUnic ON \"Fitxa\" (\"Nom\")");
    auto rs = db->openRecordset("Fitxa");
    rs->addNew();
    rs->setField("Nom", "Anna");
    rs->setField("Any", 1);
    // The unique index on Nom makes the new Anna clash with the existing one; afterwards the table
    // still has three rows and none with Any 1.
    EXPECT_THROW(rs->update(), DbError);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM \"Fitxa\"").toInt(), 3);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM \"Fitxa\" WHERE \"Any\" = 1").toInt(), 0);

    db->close();
    // Closing the database also closes its recordsets, and a move on one afterwards throws.
    EXPECT_TRUE(rs->isClosed());
    EXPECT_THROW(rs->moveFirst(), DbError);
}

TEST_F(RecordsetTest, ExclusiveOpeningRefusesASecondConnection)
{
    const QString path = temp.path("exclusiu.db");
    OpenOptions options;
    options.create = true;
    // While first holds the file, a second opening with default options throws; once first is
    // closed, the same opening works.
    auto first = Database::open(path, options);
    first->execute("CREATE TABLE T (x INTEGER)");
    try {
        auto second = Database::open(path, OpenOptions{});
        FAIL() << "a second opening must be refused";
    } catch (const DbError &error) {
        EXPECT_FALSE(error.engineText().isEmpty());
    }
    first->close();
    EXPECT_NO_THROW(Database::open(path, OpenOptions{}));
}

} // namespace

TEST_F(RecordsetTest, RewritingARowThatVanishedIsAnError)
{
    // The row goes away while it is being edited (another recordset, or a
    // statement, deletes it) and before edit() has begun: neither may pass
    // for a saved row.
    for (const bool deleteBeforeEdit : {false, true}) {
        // In Nom order Anna is first and is current as soon as the query opens.
        auto list = db->openQuery("SELECT * FROM \"Fitxa\" ORDER BY \"Nom\"");
        ASSERT_EQ(list->field("Nom").toString(), "Anna");
        if (deleteBeforeEdit)
            db->execute("DELETE FROM \"Fitxa\" WHERE \"Nom\" = 'Anna'");
        list->edit();
        list->setField("Valor", 9);
        if (!deleteBeforeEdit) {
            // other deletes Anna through its own recordset while list is in edit.
            auto other = db->openQuery("SELECT * FROM \"Fitxa\" WHERE \"Nom\" = 'Anna'");
            other->deleteRow();
        }
        try {
            list->update();
            ADD_FAILURE() << "an update that rewrote no row passed (deleted before edit: "
                          << deleteBeforeEdit << ")";
        } catch (const DbError &error) {
            // update must throw, with text saying the row is no longer in the database, instead of
            // passing after writing no row.
            EXPECT_TRUE(error.engineText().contains("ja no és a la base de dades")) << error.what();
        }
        EXPECT_EQ(db->scalar("SELECT count(*) FROM \"Fitxa\" WHERE \"Valor\" = 9").toInt(), 0);
        EXPECT_EQ(db->scalar("SELECT count(*) FROM \"Fitxa\"").toInt(), 2);
        // Neither pass may store Valor 9 or bring Anna back; she is added again so the second pass
        // starts with three rows.
        add("Anna", 2010, 0);
    }

    // A row that is still there is rewritten as before.
    auto rs = db->openQuery("SELECT * FROM \"Fitxa\" WHERE \"Nom\" = 'Pere'");
    // A row that still exists updates normally after the failures above.
    rs->edit();
    rs->setField("Valor", 7);
    EXPECT_NO_THROW(rs->update());
    EXPECT_EQ(db->scalar("SELECT \"Valor\" FROM \"Fitxa\" WHERE \"Nom\" = 'Pere'").toInt(), 7);
}
