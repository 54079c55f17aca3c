// "Esborra el cas": asks first, deletes only on "Sí", survives engine errors.
#include "WindowFixture.h"

#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "base/gui/MessageBox.h"
#include "casestore/AlumneTable.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempDir.h"

using tavex::MessageBox;
using tavex::Principal;

namespace {

// The same key creates and opens the case database.
const QString key = QStringLiteral("prova");

class DeleteCase : public WindowFixture {
protected:
    void SetUp() override
    {
        path = temp.path("casos.db");
        tavex::createCaseDatabase(path, key);
        // The database must be open and filled before WindowFixture::SetUp, since state.BDCasos is
        // set here.
        openCases(false);
        WindowFixture::SetUp();
        loadForReal = true;
    }

    void TearDown() override
    {
        // The controller and window go first, so nothing can reach the database after BDCasos is
        // cleared and the database closed.
        controller.reset();
        window.reset();
        state.BDCasos = nullptr;
        if (database)
            database->close();
    }

    // With false, opens the database for writing and adds two rows; with true, closes the open
    // database and reopens it read-only, so a write-mode call must come first.
    void openCases(bool readOnly)
    {
        tavex::db::OpenOptions options;
        options.key = key;
        options.readOnly = readOnly;
        if (!readOnly) {
            database = tavex::db::Database::open(path, options);
            auto table = database->openRecordset(QStringLiteral("Alumne"));
            for (const char *name : {"Pere Roca", "Anna Vidal"}) {
                table->addNew();
                table->setField(QStringLiteral("EAP"), QStringLiteral("B03"));
                table->setField(QStringLiteral("Inicials"), QString::fromUtf8(name));
                table->setField(QStringLiteral("AnyNaix"), 2012);
                table->setField(QStringLiteral("DataDesat"), QStringLiteral("2026-11-23T09:41:05"));
                table->update();
            }
        } else {
            // Needs database already open from SetUp.
            database->close();
            database = tavex::db::Database::open(path, options);
        }
        // Pere Roca is case 1.
        state.BDCasos = database.get();
    }

    int caseCount()
    {
        return database->scalar(QStringLiteral("SELECT COUNT(*) FROM \"Alumne\"")).toInt();
    }

    void answerWith(MessageBox::Button answer) { boxes.answerWith(answer); }

    TempDir temp;
    QString path;
    std::unique_ptr<tavex::db::Database> database;
    MessageBoxRecorder boxes;
    // A reference into the recorder, so each box the code shows is seen here in order.
    std::vector<MessageBox::Shown> &shown = boxes.shown;
};

} // namespace

TEST_F(DeleteCase, NoKeepsTheCaseAndTheEditMode)
{
    chooseCaseInList();
    answerWith(MessageBox::No);
    pressCommand(*window, Principal::EsborraCas);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MessageBox::Question);
    // The case's number and the date of its last save tell two assessments
    // of one pupil apart.
    EXPECT_EQ(shown[0].text, "Voleu esborrar definitivament el cas B03-1 de Pere Roca (desat el "
                             "23/11/2026)? Aquesta acció no es pot desfer.");
    EXPECT_EQ(caseCount(), 2);
    EXPECT_EQ(visibleCommands(), editCommands);
    EXPECT_EQ(window->modeMarker(), "EDITAR");
    // No was answered, so only the case load ran and nothing was cleared.
    EXPECT_EQ(calls, QStringList{"CarregaCas"});
}

TEST_F(DeleteCase, YesDeletesTheRowAndReturnsToTheStartState)
{
    chooseCaseInList();
    answerWith(MessageBox::Yes);
    pressCommand(*window, Principal::EsborraCas);

    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(caseCount(), 1);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT \"Inicials\" FROM \"Alumne\"")).toString(),
              "Anna Vidal");
    EXPECT_EQ(visibleCommands(), (std::set<int>{0, 1, 8}));
    EXPECT_EQ(enabledTabs(), std::set<int>{});
    EXPECT_EQ(visiblePanels(), std::set<QString>{});
    EXPECT_EQ(calls, (QStringList{"CarregaCas", "NetejaCas"}));
}

TEST_F(DeleteCase, AnEngineErrorIsShownAndTheCaseStaysOnScreen)
{
    // Reopening read-only before choosing the case makes the delete fail inside the engine after
    // Yes.
    openCases(true); // a read-only file refuses the delete
    chooseCaseInList();
    answerWith(MessageBox::Yes);
    pressCommand(*window, Principal::EsborraCas);

    // The question is shown first and the error box second.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].icon, MessageBox::Critical);
    EXPECT_TRUE(shown[1].text.startsWith("No s'ha pogut esborrar el cas."));
    // The error text must be longer than the fixed opening plus two characters, so something
    // follows that opening.
    EXPECT_GT(shown[1].text.size(), QString("No s'ha pogut esborrar el cas.").size() + 2);
    EXPECT_EQ(caseCount(), 2);
    EXPECT_EQ(visibleCommands(), editCommands);
    EXPECT_EQ(window->modeMarker(), "EDITAR");
    EXPECT_EQ(frontPanelName(), "DGenerals");
}
