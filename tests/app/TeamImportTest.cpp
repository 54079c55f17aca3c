// A member moves into the team's server: "Importa casos…" in the program
// brings the cases of their own file into the team database.
#include "app/ImportController.h"
#include "app/ImportTrialDialog.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseRecord.h"
#include "casestore/ImportMarks.h"
#include "support/KeyDialogRecorder.h"
#include "support/MemberProgram.h"
#include "support/MessageBoxRecorder.h"
#include "support/PgCluster.h"
#include "support/TeamDatabase.h"
#include "support/TempDir.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavex;

namespace {

TEST(TeamImport, AMembersOwnFileComesIntoTheTeamDatabaseWithoutALocalBackup)
{
    TAVEX_PG_DATABASE(conninfo);
    auto admin = db::Database::connect(conninfo);
    setUpTeam(*admin, {"jana"});

    // Jana's file from before the team had a server, where the program
    // keeps it: the data folder's case database.
    TempDir temp;
    AppPaths paths;
    paths.dataFolder = temp.path("dades");
    QDir().mkpath(paths.dataFolder);
    createCaseDatabase(paths.caseDatabase(), "clau-jana");
    {
        auto own = db::Database::open(paths.caseDatabase(), {.key = "clau-jana"});
        auto rows = own->openRecordset("Alumne");
        for (const QString &name : {QStringLiteral("Arnau"), QStringLiteral("Bruna")}) {
            CaseEntries entries;
            entries.eap = "B03";
            entries.name = name;
            entries.birthYear = "2015";
            rows->addNew();
            writeCase(*rows, entries, 2025, QDateTime(QDate(2025, 5, 6), QTime(9, 0)));
            rows->update();
        }
    }

    // A colleague's case already there: "Veu la llista" shows no list, and
    // so no "Importa casos…", on a database without any case.
    {
        auto rows = admin->openRecordset("Alumne");
        CaseEntries entries;
        entries.eap = "B03";
        entries.name = "Carla";
        entries.birthYear = "2014";
        rows->addNew();
        writeCase(*rows, entries, 2026, QDateTime(QDate(2026, 12, 1), QTime(9, 0)));
        rows->update();
    }
    QDateTime clock(QDate(2026, 12, 14), QTime(11, 0));
    MemberProgram jana(asTeamUser(conninfo, "jana"), &clock);
    jana.state.paths = paths;
    ImportController &import = *jana.wired.caseImport;
    import.dialogs().askSource = [&](QWidget *, const QString &) { return paths.caseDatabase();
};
import.dialogs().confirm = [](ImportTrialDialog & dialog) { dialog.show();
QTest::mouseClick(dialog.importButton(), Qt::LeftButton);
return dialog.result() == QDialog::Accepted;
}; // namespace
KeyDialogRecorder keys({QStringLiteral("clau-jana")});
MessageBoxRecorder boxes;
pressCommand(jana.window(), Principal::VeuLlista);
QPushButton *importButton = jana.window().llistats().importButton();
ASSERT_TRUE(importButton->isVisible());
QTest::mouseClick(importButton, Qt::LeftButton);

// Her own file is a source like any other on the server: asked its key,
// never refused as the target.
EXPECT_EQ(keys.shown.size(), 1u);
ASSERT_EQ(boxes.shown.size(), 1u);
const QString told = boxes.shown[0].text;
EXPECT_EQ(boxes.shown[0].icon, MessageBox::Information) << told.toStdString();
EXPECT_TRUE(told.contains("No s'ha fet cap còpia de seguretat: els casos són a la base de "
                          "dades de l'equip al servidor"))
    << told.toStdString();
EXPECT_TRUE(told.contains("Informe:")) << told.toStdString();

auto names =
    admin->openCursor("SELECT \"Inicials\", \"DesatPer\" FROM \"Alumne\" ORDER BY \"Inicials\"");
QStringList stored;
while (names->next())
    stored << names->value(0).toString() + '/' + names->value(1).toString();
// Nobody saved her cases on the server: they say who imported them.
EXPECT_EQ(stored, (QStringList{"Arnau/", "Bruna/", "Carla/postgres"}));
const ImportMarks marks = readImportMarks(*admin);
ASSERT_EQ(marks.size(), 2);
for (const ImportMark &mark : marks)
    EXPECT_EQ(mark.by, "jana");
EXPECT_EQ(admin
              ->scalar("SELECT count(*) FROM \"Canvis\" WHERE \"Usuari\" = 'jana' "
                       "AND \"Canvi\" = 'INSERT'")
              .toLongLong(),
          2);
// Nothing written beside her file but the report.
EXPECT_EQ(QDir(paths.dataFolder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
          (QStringList{QStringLiteral("Exportació"), QFileInfo(paths.caseDatabase()).fileName()}));
const caselist::CaseListModel &listed = jana.wired.window->llistats().cases().model();
ASSERT_EQ(listed.references().size(), 3u);
QStringList savers;
for (int row = 0; row < listed.rows(); ++row)
    savers << listed.text(row, caselist::CaseListModel::DesatPer);
savers.sort();
EXPECT_EQ(savers, (QStringList{"importat per jana", "importat per jana", "postgres"}));
}

} // namespace
