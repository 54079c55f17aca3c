/*
 * Tests of the database layer, run once per back end (file and server) through the BothBackEnds
 * fixture and TAVEX_ON_BOTH_BACK_ENDS, plus server-only tests that take a connection string from
 * TAVEX_PG_DATABASE. LayerOnBoth creates the Fitxa table before each test. Its add helper inserts
 * a row through a table recordset, and its names helper reads Nom from a query's rows. The shared
 * tests use these helpers to check keys, search, Null handling, transactions, parameter binding
 * and schema lookups. The server tests check the connection string, the search plan, a table held
 * across connections, and a session the server cuts off mid-transaction.
 */
#include "base/database/Cursor.h"
#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "base/database/Recordset.h"
#include "support/BothBackEnds.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

using namespace tavex::db;

namespace {

// The layer's operations give the same answers on the file and the server.
class LayerOnBoth : public BothBackEnds {
protected:
    void SetUp() override
    {
        BothBackEnds::SetUp();
        // The base setup is expected to open db; when it leaves none, nothing is created and the
        // table-dependent steps are skipped.
        if (!db)
            return;
        // Written once, in the program's dialect, for both engines.
        db->execute("CREATE TABLE \"Fitxa\" (\"Referència\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                    "\"Nom\" TEXT(50), \"AnyNaix\" INTEGER, \"Valor\" REAL)");
    }
    // Adds a row with addNew, setField and update. lastModified then gives the key the engine
    // assigned, which the tests compare and query by. An omitted value is a null QVariant, so
    // Valor is stored as Null.
    qint64 add(const QVariant &name, const QVariant &year, const QVariant &value = {})
    {
        auto rs = db->openRecordset("Fitxa");
        rs->addNew();
        rs->setField("Nom", name);
        rs->setField("AnyNaix", year);
        rs->setField("Valor", value);
        rs->update();
        return rs->lastModified();
    }
    // Collects Nom from every row in the query's order. A Null Nom becomes "" through
    // QVariant::toString, so Null and empty names read alike here. The early return keeps
    // moveFirst off a recordset with no rows.
    QStringList names(const QString &sql, const Params &params = {})
    {
        QStringList out;
        auto rs = db->openQuery(sql, params);
        if (rs->recordCount() == 0)
            return out;
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            out << rs->field("Nom").toString();
        return out;
    }
};

TEST_P(LayerOnBoth, AddedRowsGetIncreasingKeysAndReadBackByName)
{
    const qint64 first = add("Pere", 2010);
    const qint64 second = add("Anna", 2012);
    EXPECT_GT(first, 0);
    EXPECT_GT(second, first);
    auto rs = db->openQuery("SELECT * FROM Fitxa WHERE [Referència]=?", {second});
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->field("Nom").toString(), "Anna");
    // Index 2 is AnyNaix, by the column order SetUp created: Referència, Nom, AnyNaix, Valor.
    EXPECT_EQ(rs->field(2).toLongLong(), 2012);
    EXPECT_EQ(rs->fieldName(0), QStringLiteral("Referència"));
}

TEST_P(LayerOnBoth, SearchFoldsCaseAndAccentsAndOrdersAsAsked)
{
    add("Josè Martí", 2010);
    add("PERE Olivé", 2011);
    add("Àlex Pérez", 2009);
    add(QVariant(), 2008);
    add("", 2007);
    const struct {
        QString part;
        QStringList expected;
    } rows[] = {
        {"jose", {"Josè Martí"}},
        {"PERE", {"Àlex Pérez", "PERE Olivé"}},
        {"alex", {"Àlex Pérez"}},
        {"olive", {"PERE Olivé"}},
        {"zz", {}},
    };
    // The results come back in AnyNaix order, not insertion order. For example, "PERE" matches
    // "Àlex Pérez" (2009) before "PERE Olivé" (2011). The Null and empty names match none of the
    // parts.
    for (const auto &row : rows)
        EXPECT_EQ(
            names("SELECT * FROM Fitxa WHERE InStr([Nom],?)>0 ORDER BY [AnyNaix]", {row.part}),
            row.expected)
            << row.part.toStdString();
    // IsNull tells the Null name from the empty one.
    auto nulls = db->openQuery("SELECT * FROM Fitxa WHERE IsNull([Nom])");
    ASSERT_EQ(nulls->recordCount(), 1);
    EXPECT_EQ(nulls->field("AnyNaix").toLongLong(), 2008);
    // names turns both the Null and the empty name into "", hence two empty strings.
    EXPECT_EQ(names("SELECT * FROM Fitxa WHERE (IsNull([Nom]) Or [Nom]='') ORDER BY AnyNaix"),
              (QStringList{"", ""}));
}

TEST_P(LayerOnBoth, InStrAnswersAsTheFilesInStr)
{
    // Whatever the part holds: brackets, backslashes, pattern characters.
    const QString text = QStringLiteral("Àlex [Pérez] a\\b ^c-d .*+?(x) Ŀl ÑANDÚ");
    const struct {
        QString part;
        int at;
    } rows[] = {
        {"alex", 1}, {"PEREZ]", 7}, {"[p", 6},     {"a\\b", 14}, {"^C-D", 18}, {".*+?(x)", 23},
        {"l·l", 0},  {"ŀl", 31},    {"nandu", 34}, {"A", 1},     {"", 1},      {"zz", 0},
    };
    // InStr gives a 1-based position with case and accents folded, 0 when absent, and 1 for an
    // empty part. For example, "[p" is at 6 because "[" is the sixth character of "Àlex [Pérez]".
    // A Null in either argument gives Null.
    for (const auto &row : rows)
        EXPECT_EQ(db->scalar("SELECT InStr(?, ?)", {text, row.part}).toInt(), row.at)
            << row.part.toStdString();
    EXPECT_TRUE(db->scalar("SELECT InStr(?, ?)", {QVariant(), "a"}).isNull());
    EXPECT_TRUE(db->scalar("SELECT InStr(?, ?)", {"a", QVariant()}).isNull());
}

TEST_P(LayerOnBoth, AutomaticKeysGoOnAboveNumbersGivenAndRowsDeleted)
{
    // An empty table reports 0, and two adds bring it to 2.
    EXPECT_EQ(db->lastAutoKey("Fitxa"), 0);
    add("U", 2010);
    add("Dos", 2011);
    EXPECT_EQ(db->lastAutoKey("Fitxa"), 2);
    // Rows brought in under numbers of their own, as an import does.
    {
        Database::Transaction transaction(*db);
        // The table is held inside the transaction before the row with an explicit key goes in, so
        // the raise of the counter is committed with it.
        db->holdForWriting("Fitxa");
        db->execute("INSERT INTO Fitxa ([Referència], Nom) VALUES (?, ?)",
                    {qint64(40), "Quaranta"});
        // The counter rises to 40 so the next add gets 41. The call with 3 must leave it at 40.
        db->keepAutoKeysAbove("Fitxa", 40);
        db->keepAutoKeysAbove("Fitxa", 3); // never back
        transaction.commit();
    }
    EXPECT_EQ(db->lastAutoKey("Fitxa"), 40);
    const qint64 next = add("Nou", 2012);
    EXPECT_EQ(next, 41);
    db->execute("DELETE FROM Fitxa WHERE [Referència] = ?", {next});
    // Deleting key 41 does not lower the counter, so 42 comes next and no key is used twice.
    EXPECT_EQ(db->lastAutoKey("Fitxa"), 41);
    EXPECT_EQ(add("Altre", 2013), 42);
}

TEST_P(LayerOnBoth, NullStaysApartFromEmptyTextAndNumbersComeBackExact)
{
    // Both numbers are compared with EXPECT_EQ, not a tolerance, so a value near the qint64 limit
    // and 1/3 must round-trip bit for bit on both engines.
    const qint64 big = std::numeric_limits<qint64>::max() - 7;
    const double third = 1.0 / 3.0;
    const qint64 nullName = add(QVariant(), big, third);
    const qint64 emptyName = add("", -big, -1e-300);
    auto rs = db->openQuery("SELECT * FROM Fitxa WHERE [Referència]=?", {nullName});
    EXPECT_TRUE(rs->field("Nom").isNull());
    EXPECT_EQ(rs->field("AnyNaix").toLongLong(), big);
    EXPECT_EQ(rs->field("Valor").toDouble(), third);
    rs = db->openQuery("SELECT * FROM Fitxa WHERE [Referència]=?", {emptyName});
    EXPECT_FALSE(rs->field("Nom").isNull());
    EXPECT_EQ(rs->field("Nom").toString(), "");
    EXPECT_EQ(rs->field("AnyNaix").toLongLong(), -big);
    EXPECT_EQ(rs->field("Valor").toDouble(), -1e-300);
}

TEST_P(LayerOnBoth, AccentsAndQuotesRoundTripAsValues)
{
    // The quote, semicolon, comment marks and "?" are data inside a bound value. The "?" must not
    // be taken as a placeholder.
    const QString name = QStringLiteral("Núria O'Neill i Puig; DROP TABLE Fitxa; -- «ŀl» ?");
    const qint64 key = add(name, 2010);
    EXPECT_EQ(db->scalar("SELECT Nom FROM Fitxa WHERE [Referència]=?", {key}).toString(), name);
    EXPECT_EQ(names("SELECT * FROM Fitxa WHERE [Nom]=?", {name}), QStringList{name});
}

TEST_P(LayerOnBoth, EditAndDeleteThroughADynaset)
{
    add("Pere", 2010);
    const qint64 anna = add("Anna", 2012);
    auto rs = db->openQuery("SELECT * FROM Fitxa ORDER BY [Nom]");
    ASSERT_EQ(rs->recordCount(), 2);
    // findFirst searches in the query's order. ORDER BY Nom puts Anna first, so the found row is
    // at position 0.
    ASSERT_TRUE(rs->findFirst("[AnyNaix]=?", {2012}));
    EXPECT_EQ(rs->absolutePosition(), 0);
    rs->edit();
    rs->setField("Nom", "Anna Maria");
    rs->update();
    EXPECT_EQ(rs->lastModified(), anna);
    EXPECT_EQ(names("SELECT * FROM Fitxa ORDER BY [Nom]"), (QStringList{"Anna Maria", "Pere"}));
    // moveNext goes from Anna to Pere, and deleteRow removes Pere.
    rs->moveNext();
    rs->deleteRow();
    EXPECT_EQ(names("SELECT * FROM Fitxa"), QStringList{"Anna Maria"});
    EXPECT_EQ(db->scalar("SELECT count(*) FROM Fitxa").toLongLong(), 1);
}

TEST_P(LayerOnBoth, RolledBackTransactionLeavesNothing)
{
    add("Pere", 2010);
    {
        Database::Transaction transaction(*db);
        add("Anna", 2012);
        db->execute("UPDATE Fitxa SET Nom = ? WHERE AnyNaix = ?", {"Canviat", 2010});
        // This transaction is never committed, so leaving the scope undoes the add, the update and
        // the delete together, and Pere stays unchanged.
        db->execute("DELETE FROM Fitxa WHERE AnyNaix = ?", {2010});
    }
    EXPECT_EQ(names("SELECT * FROM Fitxa"), QStringList{"Pere"});
    {
        Database::Transaction transaction(*db);
        add("Anna", 2012);
        transaction.commit();
    }
    EXPECT_EQ(names("SELECT * FROM Fitxa ORDER BY AnyNaix"), (QStringList{"Pere", "Anna"}));
}

TEST_P(LayerOnBoth, ValuesNeverBecomeSqlAndAWrongCountIsRefused)
{
    add("Pere", 2010);
    // The quoted text is matched as a plain value and finds no row.
    EXPECT_EQ(names("SELECT * FROM Fitxa WHERE Nom = ?", {"x' OR '1'='1"}), QStringList{});
    // A placeholder count that differs from the bound values throws DbError before anything is
    // deleted, as the final check shows.
    EXPECT_THROW(db->execute("DELETE FROM Fitxa WHERE Nom = ?", {}), DbError);
    EXPECT_THROW(db->execute("DELETE FROM Fitxa WHERE Nom = ?", {"a", "b"}), DbError);
    EXPECT_EQ(names("SELECT * FROM Fitxa"), QStringList{"Pere"});
}

TEST_P(LayerOnBoth, ReadsRowsOfATableWithoutAKey)
{
    // As the norms tables: rows read in an order and found by a criterion.
    db->execute("CREATE TABLE \"Gauss\" (\"Edat\" INTEGER, \"Escala\" TEXT(10), "
                "\"Mitjana\" REAL)");
    for (int age = 3; age <= 5; ++age)
        for (const char *scale : {"HM", "HS"})
            db->execute("INSERT INTO Gauss (Edat, Escala, Mitjana) VALUES (?, ?, ?)",
                        {age, QString::fromLatin1(scale), age * 10.5});
    auto gauss = db->openRecordset("Gauss");
    EXPECT_EQ(gauss->recordCount(), 6);
    ASSERT_TRUE(gauss->findFirst("[Edat]=? And [Escala]=?", {4, "HS"}));
    // The Mitjana for age 4 was inserted as 4 × 10.5 = 42.0.
    EXPECT_EQ(gauss->field("Mitjana").toDouble(), 42.0);
    EXPECT_FALSE(gauss->findFirst("[Edat]=?", {99}));
    auto cursor =
        db->openCursor("SELECT Edat, Mitjana FROM Gauss WHERE Escala = ? ORDER BY Edat", {"HM"});
    QList<qlonglong> ages;
    while (cursor->next())
        ages << cursor->value(0).toLongLong();
    EXPECT_EQ(ages, (QList<qlonglong>{3, 4, 5}));
    const auto columns = db->openRecordset("Gauss")->readColumns({"Edat", "Escala"});
    EXPECT_EQ(columns.size(), 6u);
    // A query of chosen columns is a snapshot: found among its own rows.
    auto snapshot = db->openQuery("SELECT Escala, Edat, Mitjana FROM Gauss ORDER BY Edat, Escala");
    EXPECT_FALSE(snapshot->isUpdatable());
    // The snapshot's rows, in order, are (3,HM), (3,HS), (4,HM), (4,HS), (5,HM), (5,HS). Only
    // (5,HS) has Mitjana 52.5 > 50, at position 5.
    ASSERT_TRUE(snapshot->findFirst("[Edat]=? And [Escala]=? And [Mitjana]>?", {5, "HS", 50.0}));
    EXPECT_EQ(snapshot->absolutePosition(), 5);
}

TEST_P(LayerOnBoth, AnotherConnectionSeesWhatWasCommitted)
{
    if (GetParam() == BackEnd::File) {
        db.reset();
        // The file is reopened with exclusive false so that another() can open a second connection
        // to it.
        db = Database::open(temp.path("prova.db"), {.exclusive = false});
    }
    add("Pere", 2010);
    auto other = another();
    EXPECT_EQ(other->scalar("SELECT Nom FROM Fitxa").toString(), "Pere");
}

TEST_P(LayerOnBoth, TellsItsTablesAndColumnsWhateverTheCase)
{
    db->execute("CREATE TABLE \"Illustratius\" (\"Nota\" TEXT)");
    db->execute("CREATE VIEW \"Noms\" AS SELECT \"Nom\" FROM \"Fitxa\"");
    const QStringList tables = db->tableNames();
    EXPECT_TRUE(tables.contains("Fitxa")) << tables.join(", ").toStdString();
    EXPECT_TRUE(tables.contains("Illustratius"));
    EXPECT_TRUE(tables.contains("Noms"));
    // tableNames includes views and leaves out the engine's sqlite_ tables.
    for (const QString &table : tables)
        EXPECT_FALSE(table.startsWith("sqlite_")) << table.toStdString();
    EXPECT_TRUE(db->hasTable("fitxa"));
    EXPECT_FALSE(db->hasTable("Fitx"));
    // hasTable ignores case but takes the name as a whole, so a name holding SQL matches nothing.
    EXPECT_FALSE(db->hasTable("Fitxa' OR '1'='1"));
    EXPECT_EQ(db->columnNames("Fitxa"), QStringList({"Referència", "Nom", "AnyNaix", "Valor"}));
    EXPECT_EQ(db->columnNames("[fitxa]"), db->columnNames("Fitxa"));
    EXPECT_TRUE(db->columnNames("Cap").isEmpty());
    // A name holding SQL yields no columns and runs nothing: Fitxa still exists afterwards.
    EXPECT_TRUE(db->columnNames("Fitxa\") ; DROP TABLE \"Fitxa").isEmpty());
    EXPECT_TRUE(db->hasTable("Fitxa"));
}

TAVEX_ON_BOTH_BACK_ENDS(LayerOnBoth);

TEST(TestCluster, ListensOnlyOnASocketInItsOwnFolder)
{
    TAVEX_PG_DATABASE(conninfo);
    bool skip = false;
    QString why;
    // The cluster must listen on no TCP address, only on a socket in its own folder. A server
    // connection reports no file handle.
    const PgCluster *cluster = PgCluster::shared(&skip, &why);
    EXPECT_TRUE(conninfo.contains("host=" + cluster->socketFolder()));
    auto server = Database::connect(conninfo);
    EXPECT_EQ(server->scalar("SHOW listen_addresses").toString(), "");
    EXPECT_EQ(server->scalar("SHOW unix_socket_directories").toString(), cluster->socketFolder());
    EXPECT_TRUE(server->isServer());
    EXPECT_EQ(server->handle(), nullptr);
}

TEST(TestCluster, NeitherAFailureNorThePathShowsThePassword)
{
    try {
        // The connection must fail, and the engine's message must not repeat the password given in
        // the string.
        Database::connect("host=/nonexistent-tavex-folder password=s3cr3t dbname=x");
        ADD_FAILURE() << "connected to no server";
    } catch (const DbError &error) {
        EXPECT_FALSE(error.engineText().isEmpty());
        EXPECT_FALSE(error.engineText().contains("s3cr3t")) << error.what();
    }
    TAVEX_PG_DATABASE(conninfo);
    auto server = Database::connect(conninfo + " password=s3cr3t");
    // path() of a connection made with a password must not show it.
    EXPECT_FALSE(server->path().contains("s3cr3t")) << server->path().toStdString();
}

// A name search on the server folds the part sought once, not the text of
// every row: folding each row made the search slow at 100,000 cases.
TEST(ServerSearch, TheRowsAreSearchedWithoutFoldingEachOne)
{
    TAVEX_PG_DATABASE(conninfo);
    auto server = Database::connect(conninfo);
    server->execute("CREATE TABLE \"Fitxa\" (\"Nom\" TEXT(50))");
    auto plan = server->openCursor("EXPLAIN (VERBOSE) SELECT * FROM Fitxa WHERE InStr([Nom],?)>0",
                                   {"pere"});
    QString lines;
    while (plan->next())
        lines += plan->value(0).toString() + u'\n';
    // The plan must call regexp_instr on the column directly, with the part turned into a
    // character pattern, and no per-row folding function (tavex_ or translate).
    EXPECT_TRUE(lines.contains("regexp_instr(\"Fitxa\".\"Nom\", '[pP")) << lines.toStdString();
    EXPECT_FALSE(lines.contains("tavex_")) << lines.toStdString();
    EXPECT_FALSE(lines.contains("translate")) << lines.toStdString();
}

// An import holds the table from its reading to its commit: another
// member's save waits, and then comes after; reading goes on meanwhile.
TEST(ServerHold, AnotherMembersWriteWaitsUntilTheHoldEnds)
{
    TAVEX_PG_DATABASE(conninfo);
    auto importing = Database::connect(conninfo);
    importing->execute("CREATE TABLE \"Fitxa\" (\"Referència\" INTEGER PRIMARY KEY "
                       "AUTOINCREMENT, \"Nom\" TEXT(50))");
    auto saving = Database::connect(conninfo);
    std::atomic<bool> saved = false;
    std::thread other;
    {
        Database::Transaction transaction(*importing);
        importing->holdForWriting("Fitxa");
        importing->execute("INSERT INTO Fitxa ([Referència], Nom) VALUES (?, ?)",
                           {qint64(7), "Importat"});
        other = std::thread([&] {
            saving->execute("INSERT INTO Fitxa (Nom) VALUES (?)", {"Desat"});
            saved = true;
        });
        // The save is given 300 ms to show it waits. A reader on a fresh connection meanwhile sees
        // no row, since the import is uncommitted.
        QThread::msleep(300);
        EXPECT_FALSE(saved) << "the other member's save did not wait";
        auto reader = Database::connect(conninfo);
        EXPECT_EQ(reader->scalar("SELECT count(*) FROM Fitxa").toLongLong(), 0);
        importing->keepAutoKeysAbove("Fitxa", 7);
        transaction.commit();
    }
    other.join();
    EXPECT_TRUE(saved);
    // After the commit raises the counter to 7, the waiting save runs next and gets key 8.
    EXPECT_EQ(
        importing->scalar("SELECT [Referència] FROM Fitxa WHERE Nom = ?", {"Desat"}).toLongLong(),
        8);
}

TEST(ServerGone, ASaveCutOffMidwayLeavesNothingAndTheNextOneConnectsAgain)
{
    TAVEX_PG_DATABASE(conninfo);
    auto member = Database::connect(conninfo);
    member->execute("CREATE TABLE \"Fitxa\" (\"Nom\" TEXT(50))");
    auto admin = Database::connect(conninfo);
    try {
        Database::Transaction transaction(*member);
        member->execute("INSERT INTO Fitxa (Nom) VALUES (?)", {"Pere"});
        // The server ends this member's session half-way through the save.
        admin->scalar("SELECT pg_terminate_backend(?)",
                      {member->scalar("SELECT pg_backend_pid()")});
        member->execute("INSERT INTO Fitxa (Nom) VALUES (?)", {"Anna"});
        transaction.commit();
        ADD_FAILURE() << "the save went on without its server";
    } catch (const DbError &error) {
        // Ending the backend mid-transaction must surface as ErrorKind::Gone with the engine's
        // text, and the first insert is not stored.
        EXPECT_EQ(error.kind(), ErrorKind::Gone) << error.what();
        EXPECT_FALSE(error.engineText().isEmpty());
    }
    EXPECT_EQ(admin->scalar("SELECT count(*) FROM Fitxa").toLongLong(), 0);

    // A caller that goes on within the same transaction after the failure
    // gets failures too: the connection is never made again half-way, where
    // the rest would be stored without what went before.
    {
        Database::Transaction transaction(*member);
        member->execute("INSERT INTO Fitxa (Nom) VALUES (?)", {"Pere"});
        admin->scalar("SELECT pg_terminate_backend(?)",
                      {member->scalar("SELECT pg_backend_pid()")});
        // Later statements in the same transaction keep failing rather than reconnecting and
        // storing Anna without Pere.
        EXPECT_THROW(member->execute("INSERT INTO Fitxa (Nom) VALUES (?)", {"Anna"}), DbError);
        EXPECT_THROW(member->execute("INSERT INTO Fitxa (Nom) VALUES (?)", {"Anna"}), DbError);
    }
    EXPECT_EQ(admin->scalar("SELECT count(*) FROM Fitxa").toLongLong(), 0);

    // The next save, with the server there, connects again and goes through.
    {
        // A fresh transaction reconnects, so Joan is the only row stored.
        Database::Transaction transaction(*member);
        member->execute("INSERT INTO Fitxa (Nom) VALUES (?)", {"Joan"});
        transaction.commit();
    }
    EXPECT_EQ(admin->scalar("SELECT Nom FROM Fitxa").toString(), "Joan");
    EXPECT_EQ(admin->scalar("SELECT count(*) FROM Fitxa").toLongLong(), 1);
}

} // namespace
