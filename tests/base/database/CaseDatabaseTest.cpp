/*
 * Tests createCaseDatabase and the case file it makes. The file is encrypted under its key and
 * opens with no other, and the Alumne table has 138 columns in a fixed order. A creation cut short
 * by a full disk leaves no file behind. Creation refuses a name already taken and gives the new
 * file private mode bits. Each test works in its own TempDir.
 */
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "casestore/AlumneTable.h"
#include "support/FileModes.h"
#include "support/FullDisk.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace tavex;

TEST(CaseDatabase, EncryptedAndReadableOnlyWithThePassword)
{
    TempDir temp;
    const QString path = temp.path("TAVEX-Kelmar.mdb");
    createCaseDatabase(path, "TOLK");
    {
        auto database = db::Database::open(path, {.key = "TOLK"});
        auto list = database->openRecordset("Alumne");
        list->addNew();
        list->setField("Inicials", "Secret Sanchez");
        list->setField("EAP", "DVI");
        list->update();
    }
    // The stored initials must not appear in the file's bytes, and the file must not start with
    // the plain SQLite header.
    EXPECT_FALSE(temp.read("TAVEX-Kelmar.mdb").contains("Secret Sanchez"));
    EXPECT_FALSE(temp.read("TAVEX-Kelmar.mdb").startsWith("SQLite format 3"));

    // The empty key, a key differing only in case, and one with a quote all fail with the engine's
    // "not a database" text rather than opening.
    for (const QString &wrong : {QString(), QString("tolk"), QString("x'y")}) {
        try {
            db::Database::open(path, {.key = wrong});
            FAIL() << "opened with key '" << wrong.toStdString() << "'";
        } catch (const db::DbError &error) {
            EXPECT_EQ(error.engineText(), "file is encrypted or is not a database");
        }
    }
}

TEST(CaseDatabase, AlumneHasItsColumnsInOrder)
{
    TempDir temp;
    createCaseDatabase(temp.path("c.mdb"), "k");
    auto database = db::Database::open(temp.path("c.mdb"), {.key = "k"});
    auto rs = database->openQuery("SELECT * FROM \"Alumne\"");
    ASSERT_EQ(rs->fieldCount(), 138);
    const QStringList named{"Referència", "EAP", "Inicials", "AnyNaix", "TEscol", "TCas"};
    for (int i = 0; i < named.size(); ++i)
        EXPECT_EQ(rs->fieldName(i), named[i]);
    EXPECT_EQ(rs->fieldName(20), "GC01");
    EXPECT_EQ(rs->fieldName(23), "GC04");
    // itemColumn runs across scales: item 18 is HM18 and item 19 is HS01, the next column.
    EXPECT_EQ(rs->fieldName(alumne::itemColumn(1)), "HM01");
    EXPECT_EQ(rs->fieldName(alumne::itemColumn(18)), "HM18");
    EXPECT_EQ(rs->fieldName(alumne::itemColumn(19)), "HS01");
    EXPECT_EQ(rs->fieldName(alumne::itemColumn(93)), "PC16");
    EXPECT_EQ(rs->fieldName(136), "Edat");

    // The engine numbers cases itself.
    rs->addNew();
    rs->setField("Inicials", "A");
    rs->update();
    rs->addNew();
    rs->setField("Inicials", "B");
    rs->update();
    rs->moveLast();
    // The engine numbers the two added rows itself, so the last one is key 2.
    EXPECT_EQ(rs->field(0).toInt(), 2);
}

TEST(CaseDatabase, ANewDatabaseCutShortLeavesNothing)
{
    if (!FullDisk::Possible)
        GTEST_SKIP() << "no file size limit to fill the disk with";
    TempDir temp;
    const QString path = temp.path("TAVEX-Kelmar.mdb");
    {
        // The file size limit is below what an empty case database needs, so creation must throw.
        // The folder, hidden files included, must then be empty.
        FullDisk full(2048); // smaller than an empty case database
        EXPECT_THROW(createCaseDatabase(path, "TOLK"), std::exception);
    }
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(), "")
        << "a creation cut short leaves nothing";
}

TEST(CaseDatabase, ANewDatabaseNeverTakesTheNameOfAFileAndIsItsUsersOnly)
{
    TempDir temp;
    const QString path = temp.path("TAVEX-Kelmar.mdb");
    temp.write("TAVEX-Kelmar.mdb", "someone's cases");
    // An existing file is neither replaced nor changed, and no other file is left beside it.
    EXPECT_THROW(createCaseDatabase(path, "TOLK"), std::exception);
    EXPECT_EQ(temp.read("TAVEX-Kelmar.mdb"), "someone's cases");
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(),
              "TAVEX-Kelmar.mdb");

    QFile::remove(path);
    createCaseDatabase(path, "TOLK");
    // Once the name is free, the new file gets PrivateFileBits as its mode.
    EXPECT_EQ(modeOf(path), PrivateFileBits);
}
