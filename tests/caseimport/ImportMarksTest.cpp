// An imported case says that it was imported, by whom and when, until
// someone saves it: on the file and on the team's server, where the server
// says who and when and members cannot say otherwise.

#include "ImportFixture.h"
#include "support/BothBackEnds.h"
#include "support/TeamDatabase.h"

#include "base/system/SystemUser.h"
#include "caseimport/CaseImport.h"
#include "caselist/CaseListModel.h"
#include "caselist/CaseListQueries.h"
#include "casestore/CaseVersion.h"
#include "casestore/ImportMarks.h"
#include "casestore/SaveDate.h"

#include <gtest/gtest.h>

using namespace tavex;
using namespace importtest;

namespace {

// A moment no clock of this machine shows: on the server the marks carry
// the server's time instead.
const QDateTime ImportClock(QDate(2031, 2, 3), QTime(10, 4, 5));
const QDateTime SaveClock(QDate(2031, 2, 4), QTime(9, 0));

std::vector<Row> threeCases()
{
    return {storedRow(1, typedCase(QStringLiteral("Arnau"), 1)),
            storedRow(2, typedCase(QStringLiteral("Bruna"), 2)),
            storedRow(3, typedCase(QStringLiteral("Carla"), 3))};
}

class ImportMarksOnBoth : public ::testing::TestWithParam<BackEnd> {
protected:
    void SetUp() override
    {
        if (GetParam() == BackEnd::File) {
            db = db::Database::open(temp.path(QStringLiteral("casos.db")), {.create = true});
            createAlumne(*db);
            importer = systemUserName();
            return;
        }
        TAVEX_PG_DATABASE(conninfo);
        server = conninfo;
        admin = db::Database::connect(conninfo);
        setUpTeam(*admin, {QStringLiteral("anna"), QStringLiteral("marta")});
        db = db::Database::connect(asTeamUser(conninfo, QStringLiteral("anna")));
        importer = QStringLiteral("anna");
    }
    bool onServer() const { return GetParam() == BackEnd::Server; }

    void importThree()
    {
        RowSource source(threeCases());
        ASSERT_TRUE(caseimport::importCases(source, *db, std::nullopt, ImportClock).written);
    }

    // The list in order "Num", as the program fills it.
    caselist::CaseListModel &listed()
    {
        auto list = db->openQuery(caselist::orderSql(caselist::ordreNum()));
        model.fill(*list, readImportMarks(*db));
        return model;
    }

    // Opens case `reference`, renames it and saves it as the program does.
    void saveAs(qint64 reference, const QString &name)
    {
        auto open = db->openQuery(caselist::openCaseSql(), {reference});
        ASSERT_EQ(open->recordCount(), 1);
        open->moveFirst();
        const LoadedCase opened = readCase(*open);
        open->edit();
        writeCase(*open, typedCase(name, int(reference)), 2031, SaveClock);
        ASSERT_FALSE(storeOpenedCase(*db, *open, opened).has_value());
    }

    TempDir temp;
    QString server;
    std::unique_ptr<db::Database> admin;
    std::unique_ptr<db::Database> db;
    QString importer;
    caselist::CaseListModel model;
};

TEST_P(ImportMarksOnBoth, AnImportedCaseSaysWhoImportedItAndWhenUntilItIsSaved)
{
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    importThree();
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);

    const ImportMarks marks = readImportMarks(*db);
    ASSERT_EQ(marks.size(), 3);
    for (const qint64 reference : {1, 2, 3}) {
        ASSERT_TRUE(marks.contains(reference)) << reference;
        const ImportMark &mark = marks[reference];
        EXPECT_FALSE(mark.by.isEmpty());
        EXPECT_EQ(mark.by, importer);
        if (onServer()) {
            EXPECT_GE(mark.at, before);
            EXPECT_LE(mark.at, after);
        } else {
            EXPECT_EQ(mark.at, ImportClock);
        }
    }
    if (onServer()) {
        EXPECT_EQ(admin->scalar("SELECT count(*) FROM \"Alumne\" WHERE \"DesatPer\" IS NULL")
                      .toLongLong(),
                  3)
            << "nobody saved the imported cases";
    }

    const ImportMark first = marks[1];
    caselist::CaseListModel &list = listed();
    ASSERT_EQ(list.rows(), 3);
    const int byColumn = caselist::CaseListModel::DesatPer;
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(list.text(row, caselist::CaseListModel::Desat), QStringLiteral("importat"));
        if (onServer()) {
            EXPECT_EQ(list.text(row, byColumn), QStringLiteral("importat per anna"));
        }
    }
    const QModelIndex date = list.index(0, caselist::CaseListModel::Desat);
    const QString whole =
        QStringLiteral("Importat per %1 el %2 a les %3. Ningú no l'ha desat des "
                       "d'aleshores.")
            .arg(importer, savedDateText(first.at), first.at.toString(QStringLiteral("HH:mm")));
    EXPECT_EQ(list.data(date, Qt::ToolTipRole).toString(), whole);
    EXPECT_EQ(list.data(date, Qt::AccessibleTextRole).toString(), whole);
    EXPECT_FALSE(
        list.data(list.index(0, caselist::CaseListModel::Alumne), Qt::ToolTipRole).isValid());

    // A save and a delete end the case's mark; the others keep theirs.
    saveAs(2, QStringLiteral("Bruna Vila"));
    {
        auto open = db->openQuery(caselist::openCaseSql(), {3});
        open->moveFirst();
        ASSERT_FALSE(deleteOpenedCase(*db, *open, readCase(*open)).has_value());
    }
    EXPECT_EQ(readImportMarks(*db).keys(), QList<qint64>{1});
    caselist::CaseListModel &again = listed();
    ASSERT_EQ(again.rows(), 2);
    EXPECT_EQ(again.text(1, caselist::CaseListModel::Desat), savedDateText(SaveClock));
    EXPECT_FALSE(
        again.data(again.index(1, caselist::CaseListModel::Desat), Qt::ToolTipRole).isValid());
    if (onServer()) {
        EXPECT_EQ(again.text(1, byColumn), QStringLiteral("anna"));
    }

    // The same file again: the case still there as imported keeps its
    // mark; the saved one and the deleted one come in again, marked anew.
    RowSource source(threeCases());
    const caseimport::ImportReport repeated =
        caseimport::importCases(source, *db, std::nullopt, ImportClock.addDays(1));
    EXPECT_EQ(repeated.counts.alreadyPresent, 1);
    EXPECT_EQ(repeated.counts.toImport, 2);
    const ImportMarks now = readImportMarks(*db);
    EXPECT_EQ(now.size(), 3);
    EXPECT_EQ(now.value(1).at, first.at);
}

TEST_P(ImportMarksOnBoth, ADatabaseFromBeforeTheMarksGetsThemWhenOpenedOrSetUpAgain)
{
    if (!onServer()) {
        // A file of an earlier version: the opening for writing adds them.
        db->execute("DROP TRIGGER \"ImportatDesat\"");
        db->execute("DROP TRIGGER \"ImportatEsborrat\"");
        db->execute("DROP TABLE \"Importats\"");
        EXPECT_TRUE(readImportMarks(*db).isEmpty());
        upgradeAlumne(*db);
        importThree();
        saveAs(1, QStringLiteral("Arnau Puig"));
        EXPECT_EQ(readImportMarks(*db).size(), 2);
        return;
    }
    // A team database set up before them: the list shows none, and an
    // import is refused, trial included, until its owner runs init again.
    admin->execute("DROP TABLE \"Importats\"");
    EXPECT_TRUE(readImportMarks(*db).isEmpty());
    RowSource source(threeCases());
    for (const bool trial : {true, false}) {
        try {
            if (trial)
                caseimport::planImport(source, *db);
            else
                caseimport::importCases(source, *db, std::nullopt, ImportClock);
            ADD_FAILURE() << "imported into a team database without the marks";
        } catch (const caseimport::ImportError &error) {
            EXPECT_TRUE(error.message().contains(QStringLiteral("«tavex-servidor init»")))
                << error.message().toStdString();
        }
    }
    EXPECT_EQ(db->scalar("SELECT count(*) FROM \"Alumne\"").toLongLong(), 0);

    const team::Outcome init = team::initTeamDatabase(*admin);
    EXPECT_TRUE(init.changed) << init.text.toStdString();
    EXPECT_TRUE(init.text.contains(QStringLiteral("Importats"))) << init.text.toStdString();
    importThree();
    EXPECT_EQ(readImportMarks(*db).size(), 3);
}

TEST_P(ImportMarksOnBoth, OnTheServerNoMemberCanWriteOrForgeAMark)
{
    if (!onServer())
        GTEST_SKIP() << "the file belongs to one user";
    importThree();
    auto marta = db::Database::connect(asTeamUser(server, QStringLiteral("marta")));
    for (const QString &statement :
         {QStringLiteral("INSERT INTO \"Importats\" VALUES (9, 'anna', 0)"),
          QStringLiteral("UPDATE \"Importats\" SET \"Usuari\" = 'marta'"),
          QStringLiteral("DELETE FROM \"Importats\"")})
        EXPECT_THROW(marta->execute(statement), db::DbError) << statement.toStdString();

    // A member who says herself that she imports is marked as herself, at
    // the server's time, whatever she writes.
    {
        db::Database::Transaction transaction(*marta);
        marta->execute(QStringLiteral("SELECT set_config('tavex.importa', '1', true)"));
        marta->execute(
            QStringLiteral("INSERT INTO \"Alumne\" (\"EAP\", \"Inicials\", \"DesatPer\") VALUES "
                           "('B07', 'Dídac', 'anna')"));
        transaction.commit();
    }
    const qint64 added =
        marta
            ->scalar(QStringLiteral(
                "SELECT \"Referència\" FROM \"Alumne\" WHERE \"Inicials\" = 'Dídac'"))
            .toLongLong();
    const ImportMarks marks = readImportMarks(*marta);
    EXPECT_EQ(marks.value(added).by, QStringLiteral("marta"));
    EXPECT_LT(marks.value(added).at.secsTo(QDateTime::currentDateTime()), 60);
    EXPECT_TRUE(
        admin
            ->scalar(QStringLiteral("SELECT \"DesatPer\" FROM \"Alumne\" WHERE \"Inicials\" = "
                                    "'Dídac'"))
            .isNull());
    // The setting ends with its transaction: her next case is a save.
    marta->execute(
        QStringLiteral("INSERT INTO \"Alumne\" (\"EAP\", \"Inicials\") VALUES ('B07', 'Eloi')"));
    EXPECT_EQ(readImportMarks(*marta).size(), 4);
}

TAVEX_ON_BOTH_BACK_ENDS(ImportMarksOnBoth);

} // namespace
