// Two members of a team, each in a program of their own on the team's
// server, open the same case and save it.
#include "app/MainWindowFactory.h"
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "base/datafolder/Session.h"
#include "caselist/CaseListModel.h"
#include "caselist/panels/Llistats.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseRecord.h"
#include "casestore/CaseVersion.h"
#include "forms/panels/DGenerals.h"
#include "support/CuttingProxy.h"
#include "support/MemberProgram.h"
#include "support/MessageBoxRecorder.h"
#include "support/PgCluster.h"
#include "support/PressCommand.h"
#include "support/SampleCase.h"
#include "support/TeamDatabase.h"

#include <QLineEdit>
#include <QTableView>
#include <gtest/gtest.h>

using namespace tavex;

namespace {

class TeamSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        TAVEX_PG_DATABASE(info);
        conninfo = info;
        admin = db::Database::connect(conninfo);
        setUpTeam(*admin, {"anna", "pere"});
        if (HasFatalFailure())
            return;

        auto list = admin->openRecordset("Alumne");
        list->addNew();
        writeCase(*list, sampleCase(), 2026, QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
        list->update();
        referencia = list->lastModified();

        anna = std::make_unique<MemberProgram>(asTeamUser(conninfo, "anna"), &annasClock);
        pere = std::make_unique<MemberProgram>(asTeamUser(conninfo, "pere"), &peresClock);
        anna->open(referencia);
        pere->open(referencia);
        ASSERT_TRUE(anna->editing() && pere->editing());
        ASSERT_EQ(pere->name().text(), "Núria");
    }
    void TearDown() override
    {
        anna.reset();
        pere.reset();
    }

    // The change log's rows after the seeding one: who, what, which case.
    QStringList changesAfterTheFirst()
    {
        auto log = admin->openQuery(
            "SELECT \"Usuari\", \"Canvi\", \"Referència\" FROM \"Canvis\" ORDER BY \"Id\"");
        QStringList rows;
        for (const auto &row : log->readColumns({"Usuari", "Canvi", "Referència"}))
            rows << row[0].toString() + ' ' + row[1].toString() + ' ' + row[2].toString();
        if (!rows.isEmpty())
            rows.removeFirst();
        return rows;
    }
    // Ends Anna's sessions as a server restart or an administrator would,
    // and waits until they are gone.
    void cutAnnasConnection()
    {
        ASSERT_TRUE(admin
                        ->scalar("SELECT bool_and(pg_terminate_backend(pid, 5000)) FROM "
                                 "pg_stat_activity WHERE usename = 'anna' AND datname = "
                                 "current_database() AND pid <> pg_backend_pid()")
                        .toBool());
    }
    QString storedName(qint64 reference)
    {
        return admin
            ->scalar("SELECT \"Inicials\" FROM \"Alumne\" WHERE \"Referència\" = ?", {reference})
            .toString();
    }

    QString conninfo;
    std::unique_ptr<db::Database> admin;
    qint64 referencia = 0;
    QDateTime annasClock{QDate(2026, 3, 5), QTime(10, 42)};
    QDateTime peresClock{QDate(2026, 3, 5), QTime(10, 45)};
    std::unique_ptr<MemberProgram> anna;
    std::unique_ptr<MemberProgram> pere;
    MessageBoxRecorder boxes{MessageBox::Cancel};
};

TEST_F(TeamSave, TheSecondSaveIsToldAndKeepsItsEntriesAndTheLogHoldsTheFirst)
{
    anna->saveAs("Núria Anna");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_FALSE(anna->editing()) << "a stored case closes";

    pere->saveAs("Núria Pere");
    ASSERT_EQ(boxes.shown.size(), 1u);
    const MessageBox::Shown &told = boxes.shown[0];
    EXPECT_EQ(told.icon, MessageBox::Question);
    EXPECT_TRUE(told.text.startsWith("Aquest cas l'ha desat anna a les 10:42 mentre el teníeu "
                                     "obert. Les vostres dades no s'han desat."))
        << told.text.toStdString();
    EXPECT_EQ(told.choices, (QStringList{"Torna a obrir el cas", "Desa'l com a cas nou"}));
    // Cancelled: the entries stay on screen, the case open for editing.
    EXPECT_TRUE(pere->editing());
    EXPECT_EQ(pere->name().text(), "Núria Pere");
    EXPECT_EQ(storedName(referencia), "Núria Anna");
    EXPECT_EQ(changesAfterTheFirst(),
              QStringList{QStringLiteral("anna UPDATE %1").arg(referencia)});

    // A delete from the same stale opening is refused as well.
    boxes.answerWith(MessageBox::Yes);
    boxes.shown.clear();
    pressCommand(pere->window(), Principal::EsborraCas);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].icon, MessageBox::Warning);
    EXPECT_TRUE(boxes.shown[1].text.startsWith("Aquest cas l'ha desat anna a les 10:42 mentre el "
                                               "teníeu obert. No s'ha esborrat el cas"))
        << boxes.shown[1].text.toStdString();
    EXPECT_TRUE(pere->editing());
    EXPECT_EQ(storedName(referencia), "Núria Anna");
    EXPECT_EQ(changesAfterTheFirst().size(), 1);
}

TEST_F(TeamSave, TheOneToldCanOpenTheCaseAgainOrSaveTheirsAsANewCase)
{
    anna->saveAs("Núria Anna");

    // Opened again: the panels show the case as stored now, and it saves.
    boxes.answerWith(MessageBox::Yes);
    pere->saveAs("Núria Pere");
    EXPECT_TRUE(pere->editing());
    EXPECT_EQ(pere->name().text(), "Núria Anna");
    boxes.shown.clear();
    pere->saveAs("Núria Anna i Pere");
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(storedName(referencia), "Núria Anna i Pere");

    // Anna's opening is stale now; she keeps hers as a case of its own.
    anna->open(referencia);
    pere->open(referencia);
    pere->saveAs("Núria (Pere)");
    boxes.answerWith(MessageBox::No);
    anna->saveAs("Núria (Anna)");
    EXPECT_FALSE(anna->editing()) << "saved as a new case, the window goes back to its start";
    EXPECT_EQ(storedName(referencia), "Núria (Pere)");
    const qint64 added = admin->scalar("SELECT max(\"Referència\") FROM \"Alumne\"").toLongLong();
    EXPECT_NE(added, referencia);
    EXPECT_EQ(storedName(added), "Núria (Anna)");
    EXPECT_EQ(
        admin->scalar("SELECT \"DesatPer\" FROM \"Alumne\" WHERE \"Referència\" = ?", {added}),
        "anna");
    EXPECT_EQ(changesAfterTheFirst(), (QStringList{QStringLiteral("anna UPDATE %1").arg(referencia),
                                                   QStringLiteral("pere UPDATE %1").arg(referencia),
                                                   QStringLiteral("pere UPDATE %1").arg(referencia),
                                                   QStringLiteral("anna INSERT %1").arg(added)}));
}

TEST_F(TeamSave, TheListSaysWhoSavedEachCaseLast)
{
    anna->saveAs("Núria Anna");
    pressCommand(pere->window(), Principal::Cancella);
    pere->state.LlistaCasos->addNew();
    writeCase(*pere->state.LlistaCasos, sampleCase({.name = "Pau"}), 2026, peresClock);
    pere->state.LlistaCasos->update();

    pressCommand(pere->window(), Principal::VeuLlista);
    QTableView *view = pere->window().llistats().LV1();
    const QAbstractItemModel *rows = view->model();
    ASSERT_EQ(rows->columnCount(), 6);
    EXPECT_EQ(rows->headerData(5, Qt::Horizontal).toString(), "Desat per");
    ASSERT_EQ(rows->rowCount(), 2);
    QStringList savers;
    for (int r = 0; r < rows->rowCount(); ++r)
        savers << rows->index(r, 1).data().toString() + ": " + rows->index(r, 5).data().toString();
    EXPECT_EQ(savers, (QStringList{"Núria Anna: anna", "Pau: pere"}));
    const auto widths = caselist::CaseListModel::serverColumnWidths(view->width());
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(view->columnWidth(c), widths[std::size_t(c)]) << c;
    EXPECT_GT(widths[5], 0);
}

TEST_F(TeamSave, ASaveAfterTheServerDroppedTheConnectionGoesThroughOnceUnseen)
{
    // The server drops Anna's connection while she types, as a server
    // restarted or an administrator would: her save finds it out before it
    // begins, reaches the server again and is stored once, without a word.
    const qint64 before = admin->scalar("SELECT count(*) FROM \"Alumne\"").toLongLong();
    cutAnnasConnection();
    anna->saveAs("Núria Anna");
    EXPECT_TRUE(boxes.shown.empty()) << boxes.shown[0].text.toStdString();
    EXPECT_FALSE(anna->editing());
    EXPECT_EQ(storedName(referencia), "Núria Anna");
    EXPECT_EQ(admin->scalar("SELECT count(*) FROM \"Alumne\"").toLongLong(), before);
    EXPECT_EQ(changesAfterTheFirst(),
              QStringList{QStringLiteral("anna UPDATE %1").arg(referencia)});
}

// What the program says of a case another member deleted: who, and when
// (the server's clock, today here).
QString deletedByAnnaToday()
{
    return QStringLiteral("Aquest cas l'ha esborrat anna el %1 a les ")
        .arg(QDate::currentDate().toString("dd/MM/yyyy"));
}

TEST_F(TeamSave, ACaseDeletedMeanwhileSaysWhoAndWhenAndCanOnlyBeSavedAsANewCase)
{
    boxes.answerWith(MessageBox::Yes);
    pressCommand(anna->window(), Principal::EsborraCas);
    ASSERT_EQ(admin->scalar("SELECT count(*) FROM \"Alumne\"").toLongLong(), 0);

    // Pere's delete is refused, and says the case was not deleted by him.
    boxes.shown.clear();
    pressCommand(pere->window(), Principal::EsborraCas);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].icon, MessageBox::Warning);
    EXPECT_TRUE(boxes.shown[1].text.startsWith(deletedByAnnaToday()))
        << boxes.shown[1].text.toStdString();
    EXPECT_TRUE(boxes.shown[1].text.endsWith("El vostre esborrament no s'ha fet: el cas ja no hi "
                                             "és."))
        << boxes.shown[1].text.toStdString();

    // His save is asked about: a new case, or the entries stay on screen.
    boxes.answerWith(MessageBox::No);
    boxes.shown.clear();
    pere->saveAs("Núria Pere");
    ASSERT_EQ(boxes.shown.size(), 1u);
    const MessageBox::Shown &asked = boxes.shown[0];
    EXPECT_EQ(asked.icon, MessageBox::Question);
    EXPECT_TRUE(asked.text.startsWith(deletedByAnnaToday())) << asked.text.toStdString();
    EXPECT_TRUE(asked.text.contains("Les vostres dades no s'han desat."));
    EXPECT_TRUE(asked.text.contains("Un cas esborrat no es pot tornar a obrir. Voleu desar el que "
                                    "heu introduït com a cas nou?"));
    EXPECT_TRUE(asked.choices.isEmpty()) << "no choice to open the case again";
    EXPECT_TRUE(pere->editing());
    EXPECT_EQ(pere->name().text(), "Núria Pere");
    EXPECT_EQ(admin->scalar("SELECT count(*) FROM \"Alumne\"").toLongLong(), 0);

    boxes.answerWith(MessageBox::Yes);
    pressCommand(pere->window(), Principal::Desa);
    EXPECT_FALSE(pere->editing());
    const qint64 added = admin->scalar("SELECT max(\"Referència\") FROM \"Alumne\"").toLongLong();
    EXPECT_GT(added, referencia);
    EXPECT_EQ(storedName(added), "Núria Pere");
}

// A save whose answer is lost after the server stored it: the program
// cannot know, and tells the user so; the next "Desa" finds the save
// there, says so, and stores nothing twice.
TEST_F(TeamSave, ASaveWhoseAnswerWasLostIsFoundStoredByTheNextSave)
{
    CuttingProxy proxy(conninfo);
    MemberProgram annaCut(asTeamUser(proxy.conninfo(), "anna"), &annasClock);
    annaCut.open(referencia);
    ASSERT_TRUE(annaCut.editing());
    proxy.loseNextWriteAnswer();
    annaCut.saveAs("Núria Anna");
    ASSERT_TRUE(proxy.lostOne());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("No s'ha pogut desar el cas. Les dades que heu "
                                               "introduït continuen a la pantalla."));
    EXPECT_TRUE(annaCut.editing());
    EXPECT_EQ(annaCut.name().text(), "Núria Anna");
    EXPECT_EQ(storedName(referencia), "Núria Anna") << "the server stored it";

    boxes.shown.clear();
    pressCommand(annaCut.window(), Principal::Desa);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, MessageBox::Information);
    EXPECT_TRUE(
        boxes.shown[0].text.startsWith("El desament anterior sí que va arribar al servidor"))
        << boxes.shown[0].text.toStdString();
    EXPECT_FALSE(annaCut.editing());
    EXPECT_EQ(changesAfterTheFirst(),
              QStringList{QStringLiteral("anna UPDATE %1").arg(referencia)});

    // Pere's stale save is still refused as Anna's.
    boxes.shown.clear();
    pere->saveAs("Núria Pere");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("Aquest cas l'ha desat anna"));
}

TEST_F(TeamSave, ANewCaseWhoseAnswerWasLostIsLookedForBeforeItIsInsertedAgain)
{
    CuttingProxy proxy(conninfo);
    MemberProgram annaCut(asTeamUser(proxy.conninfo(), "anna"), &annasClock);
    const auto cases = [&] {
        return admin->scalar("SELECT count(*) FROM \"Alumne\"").toLongLong();
    };
    const qint64 before = cases();
    const struct {
        const char *name;
        bool answerLost;   // else the connection was gone before the insert
        QString changedTo; // typed over the name before the next "Desa"
    } runs[] = {
        {"stored, the same entries", true, {}},
        {"stored, then changed", true, "Marta Pi"},
        {"connection gone before the save", false, {}},
    };
    qint64 expected = before;
    for (const auto &run : runs) {
        SCOPED_TRACE(run.name);
        annasClock = annasClock.addSecs(60); // each save at a moment of its own
        boxes.shown.clear();
        pressCommand(annaCut.window(), Principal::IntrodueixCasNou);
        annaCut.name().setText("Marta");
        if (run.answerLost)
            proxy.loseNextWriteAnswer();
        else
            cutAnnasConnection();
        pressCommand(annaCut.window(), Principal::Desa);
        if (!run.answerLost) {
            // A connection found gone before the save began is opened
            // again, and the save done once, unseen.
            EXPECT_TRUE(boxes.shown.empty());
            EXPECT_FALSE(annaCut.editing());
            EXPECT_EQ(cases(), ++expected);
            EXPECT_EQ(storedName(admin->scalar("SELECT max(\"Referència\") FROM \"Alumne\"")
                                     .toLongLong()),
                      "Marta");
            continue;
        }
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.startsWith("No s'ha pogut desar el cas."));
        EXPECT_TRUE(annaCut.editing());
        EXPECT_EQ(cases(), ++expected);

        if (!run.changedTo.isEmpty())
            annaCut.name().setText(run.changedTo);
        boxes.shown.clear();
        pressCommand(annaCut.window(), Principal::Desa);
        EXPECT_FALSE(annaCut.editing());
        EXPECT_EQ(cases(), expected) << "never inserted twice";
        EXPECT_EQ(boxes.shown.size(), 1u);
        const qint64 last =
            admin->scalar("SELECT max(\"Referència\") FROM \"Alumne\"").toLongLong();
        EXPECT_EQ(storedName(last), run.changedTo.isEmpty() ? "Marta" : run.changedTo);
    }
}

} // namespace
