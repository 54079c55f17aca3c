#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "casestore/AlumneTable.h"
#include "support/TempDir.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tavex;

// A process killed while it adds cases leaves a database that opens, passes
// the engine's integrity check and holds every case it had stored.
TEST(Durability, AKilledWriterLosesNoStoredRow)
{
    TempDir temp;
    const QString path = temp.path("TAVEX-Kelmar.mdb");
    createCaseDatabase(path, "TOLK");

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        try {
            auto database = db::Database::open(path, {.key = "TOLK"});
            auto list = database->openRecordset("Alumne");
            for (int i = 1;; ++i) {
                list->addNew();
                list->setField("Inicials", QString("Alumne %1").arg(i));
                for (int k = 1; k <= alumne::ItemCount; ++k)
                    list->setField(alumne::itemColumn(k), k % 4);
                list->update();
                if (write(pipeFds[1], &i, sizeof i) != sizeof i)
                    _exit(2);
            }
        } catch (...) {
            _exit(1);
        }
    }
    close(pipeFds[1]);
    int stored = 0, got = 0;
    while (stored < 40 && read(pipeFds[0], &got, sizeof got) == sizeof got)
        stored = got;
    kill(child, SIGKILL);
    while (read(pipeFds[0], &got, sizeof got) == sizeof got)
        stored = got;
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    ASSERT_GE(stored, 40);

    auto database = db::Database::open(path, {.key = "TOLK"});
    EXPECT_EQ(database->scalar("PRAGMA integrity_check").toString(), "ok");
    const int rows = database->scalar("SELECT count(*) FROM Alumne").toInt();
    EXPECT_GE(rows, stored);
    EXPECT_LE(rows, stored + 1);
    // Every stored row is whole.
    EXPECT_EQ(database->scalar("SELECT count(*) FROM Alumne WHERE PC16 IS NULL").toInt(), 0);
}
