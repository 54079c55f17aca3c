#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "casestore/AlumneTable.h"
#include "support/ChildRun.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tavex;

// A process killed while it adds cases leaves a database that opens, passes
// the engine's integrity check and holds every case it had stored.
TEST(Durability, AKilledWriterLosesNoStoredRow)
{
    if (ChildRun::inChild()) {
        // Adds cases until it is killed, telling each one stored.
        auto database =
            db::Database::open(qEnvironmentVariable("TAVEX_TEST_DATABASE"), {.key = "TOLK"});
        auto list = database->openRecordset("Alumne");
        for (int i = 1;; ++i) {
            list->addNew();
            list->setField("Inicials", QString("Alumne %1").arg(i));
            for (int k = 1; k <= alumne::ItemCount; ++k)
                list->setField(alumne::itemColumn(k), k % 4);
            list->update();
            ChildRun::tellProgress(i);
        }
    }
    TempDir temp;
    const QString path = temp.path("TAVEX-Kelmar.mdb");
    createCaseDatabase(path, "TOLK");

    ChildRun child({{QStringLiteral("TAVEX_TEST_DATABASE"), path}});
    child.waitForProgress(40);
    const int stored = child.killNow();
    ASSERT_GE(stored, 40);

    auto database = db::Database::open(path, {.key = "TOLK"});
    EXPECT_EQ(database->scalar("PRAGMA integrity_check").toString(), "ok");
    const int rows = database->scalar("SELECT count(*) FROM \"Alumne\"").toInt();
    EXPECT_GE(rows, stored);
    EXPECT_LE(rows, stored + 1);
    // Every stored row is whole.
    EXPECT_EQ(database->scalar("SELECT count(*) FROM \"Alumne\" WHERE \"PC16\" IS NULL").toInt(),
              0);
}
