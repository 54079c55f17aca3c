/*
 * Runs the case store's operations on both back ends, the local file and the team server, through
 * a parameterised fixture. It then exercises two server logins working on one case.
 * CaseStoreOnBoth saves new rows through writeCase, noteSaver and update, reopens a case by
 * reference with the shared SQL, and reads the list in team, year and name order. TwoMembers
 * creates the table, a second login with row access and one saved case. Its tests check that
 * storeOpenedCase and deleteOpenedCase refuse a stale opening with a StaleCase saying who acted
 * and when, and how a lost save is recognised.
 */
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "casestore/AlumneQueries.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseRecord.h"
#include "casestore/CaseSearch.h"
#include "casestore/CaseVersion.h"
#include "casestore/SaveDate.h"
#include "support/AlumneOnBoth.h"
#include "support/SampleCase.h"

#include <gtest/gtest.h>

using namespace tavex;

namespace {

CaseEntries aCase(const QString &name, const QString &team, const QString &birthYear)
{
    // A sample case with only the name, team and birth year chosen by the caller.
    return sampleCase({.name = name, .team = team, .birthYear = birthYear});
}

// The case store's operations, one after another as a user does them, on
// the file and on the server: the same table Alumne made by the same
// statements, the same queries.
class CaseStoreOnBoth : public AlumneOnBoth {
protected:
    qint64 saveNew(const CaseEntries &entries)
    {
        auto list = db->openRecordset("Alumne");
        list->addNew();
        // The save moment is fixed so that the read-back can compare it exactly.
        writeCase(*list, entries, 2026, QDateTime(QDate(2026, 3, 4), QTime(9, 15, 30)));
        // noteSaver is given the database and the filled row before update, so whatever it sets is
        // stored by the same write.
        noteSaver(*db, *list);
        list->update();
        return list->lastModified();
    }
    std::unique_ptr<db::Recordset> openCase(qint64 referencia)
    {
        return db->openQuery(alumne::caseByReferenceSql(), {referencia});
    }
    // The case list in its order by team, birth year and name.
    QStringList listInNameOrder()
    {
        auto list = db->openQuery(alumne::casesByTeamAndYearSql());
        QStringList names;
        // readColumns reads only the name column, row by row in the query's order.
        for (const auto &row : list->readColumns({"Inicials"}))
            names << row[0].toString();
        return names;
    }
};

TEST_P(CaseStoreOnBoth, TheTableHasTheFilesColumnsInTheFilesOrder)
{
    auto alumne = db->openRecordset("Alumne");
    const bool onServer = GetParam() == BackEnd::Server;
    // The server's two columns more come after the file's.
    ASSERT_EQ(alumne->fieldCount(), onServer ? alumne::ServerColumnCount : alumne::ColumnCount);
    for (int i = 0; i < alumne::ColumnCount; ++i)
        EXPECT_EQ(alumne->fieldName(i), alumne::columnNames()[i]) << i;
    if (onServer) {
        // On the server the two extra columns are the version and the saver.
        EXPECT_EQ(alumne->fieldName(alumne::Versio), "Versio");
        EXPECT_EQ(alumne->fieldName(alumne::DesatPer), "DesatPer");
    }
}

TEST_P(CaseStoreOnBoth, SaveListSearchOpenChangeAndDeleteACase)
{
    const CaseEntries nuria = aCase("Núria O'Neill", "T12", "2012");
    const qint64 first = saveNew(nuria);
    const qint64 second = saveNew(aCase("Àlex Puig", "T03", "2014"));
    // A case with an empty name, which the list is expected to put first.
    saveNew(aCase("", "T03", "2010"));
    // References grow with each save.
    EXPECT_GT(second, first);

    EXPECT_EQ(listInNameOrder(), (QStringList{"", "Àlex Puig", "Núria O'Neill"}));

    // Search by a fragment, blind to case and accents.
    auto query = search::buildQuery({.name = QStringLiteral("NURIA o'n")});
    ASSERT_TRUE(query);
    // findCases runs the built query on whichever back end the fixture holds.
    auto found = search::findCases(*db, *query);
    ASSERT_EQ(found->recordCount(), 1);
    const search::FoundCase match = search::readFoundCase(*found);
    EXPECT_EQ(match.referencia, first);
    EXPECT_EQ(match.team, "T12");
    EXPECT_EQ(match.birthYear, 2012);
    // An empty name finds only the unnamed case.
    auto unnamed = search::findCases(*db, *search::buildQuery({.name = QString()}));
    EXPECT_EQ(unnamed->recordCount(), 1);
    // Birth year and team together narrow that team's two cases down to one.
    auto byTeamAndYear =
        search::findCases(*db, *search::buildQuery({.birthYear = 2014, .team = QString("T03")}));
    ASSERT_EQ(byTeamAndYear->recordCount(), 1);
    EXPECT_EQ(search::readFoundCase(*byTeamAndYear).referencia, second);

    // Open: every column as it was written.
    auto open = openCase(first);
    ASSERT_EQ(open->recordCount(), 1);
    LoadedCase loaded = readCase(*open);
    EXPECT_EQ(loaded.referencia, first);
    EXPECT_EQ(loaded.heading.name, nuria.name);
    EXPECT_EQ(loaded.answers[1], nuria.answers[1]);
    EXPECT_TRUE(loaded.row[size_t(alumne::itemColumn(18 + 5))].isNull())
        << "an unanswered item is stored as Null";
    EXPECT_EQ(loaded.heading.edatCas, 2026 - 2012);
    ASSERT_TRUE(loaded.heading.savedAt);
    EXPECT_EQ(*loaded.heading.savedAt, QDateTime(QDate(2026, 3, 4), QTime(9, 15, 30)));

    // Save a change.
    CaseEntries changed = nuria;
    changed.name = "Núria O'Neill i Puig";
    changed.answers[0] = "333333333333333333";
    open->edit();
    writeCase(*open, changed, 2026, QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    // storeOpenedCase returns nothing when the save went through; a value would be a StaleCase
    // refusal.
    EXPECT_FALSE(storeOpenedCase(*db, *open, loaded));
    // The case is read again through a fresh query, not through the edited recordset.
    loaded = readCase(*openCase(first));
    EXPECT_EQ(loaded.heading.name, changed.name);
    EXPECT_EQ(loaded.answers[0], changed.answers[0]);

    // Delete.
    open = openCase(first);
    // A delete is checked against the case as it was read, like a save.
    EXPECT_FALSE(deleteOpenedCase(*db, *open, readCase(*open)));
    EXPECT_EQ(openCase(first)->recordCount(), 0);
    EXPECT_EQ(listInNameOrder(), (QStringList{"", "Àlex Puig"}));
    // A deleted case's number is never given again.
    EXPECT_GT(saveNew(nuria), second);
}

// The engines order missing values differently by themselves; the list's
// two orders are written so that both give the file's order.
TEST_P(CaseStoreOnBoth, BothListOrdersPutAMissingValueFirst)
{
    // Nulls in team, year and name, plus one empty name, test the order of missing values column
    // by column; the references are 1 to 8 in insertion order.
    const struct {
        QVariant team, birthYear, name;
    } rows[] = {
        {"B", 2010, "Pau"},   {{}, 2012, "Anna"}, {"A", {}, "Joan"}, {"A", 2011, {}},
        {"A", 2011, "Berta"}, {"A", {}, {}},      {{}, {}, "Zoe"},   {"A", 2011, ""},
    };
    for (const auto &row : rows)
        db->execute(R"(INSERT INTO "Alumne" ("EAP", "AnyNaix", "Inicials") VALUES (?, ?, ?))",
                    {row.team, row.birthYear, row.name});
    const auto references = [&](const QString &sql) {
        QList<qint64> out;
        for (const auto &row : db->openQuery(sql)->readColumns({"Referència"}))
            out << row[0].toLongLong();
        return out;
    };
    // Null team first (7, then 2), then team A with Null year (6, 3), then A with 2011: Null name,
    // empty name, Berta (4, 8, 5), then team B (1).
    EXPECT_EQ(references(alumne::casesByTeamAndYearSql()), (QList<qint64>{7, 2, 6, 3, 4, 8, 5, 1}));
    EXPECT_EQ(references(alumne::casesByReferenceSql()), (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_P(CaseStoreOnBoth, ASaveRolledBackLeavesNoHalfCase)
{
    {
        // The transaction is left without a commit, and the list afterwards is expected to be
        // empty.
        db::Database::Transaction transaction(*db);
        saveNew(aCase("Pere", "T01", "2011"));
    }
    EXPECT_EQ(listInNameOrder(), QStringList{});
}

TAVEX_ON_BOTH_BACK_ENDS(CaseStoreOnBoth);

// Two members on the team's server, each with a connection and a login of
// their own, open the same case.
class TwoMembers : public ::testing::Test {
protected:
    void SetUp() override
    {
        TAVEX_PG_DATABASE(conninfo);
        pere = db::Database::connect(conninfo);
        createAlumne(*pere);
        try {
            // Roles are shared by every database in the cluster, so the role is created under a
            // cluster-wide lock.
            const auto oneAtATime = PgCluster::lockClusterWide();
            pere->execute("CREATE ROLE anna LOGIN");
        } catch (const db::DbError &) {
            // Roles belong to the cluster: an earlier test made her.
        }
        // Only row operations on the table are granted, so the second login can read and change
        // cases but not alter the table.
        pere->execute("GRANT SELECT, INSERT, UPDATE, DELETE ON \"Alumne\" TO anna");
        // The second connection uses the same connection string with the user swapped.
        anna = db::Database::connect(QString(conninfo).replace("user=postgres", "user=anna"));

        auto list = pere->openRecordset("Alumne");
        list->addNew();
        // The one case both members open; its reference is kept for open.
        writeCase(*list, aCase("Núria", "T12", "2012"), 2026, QDateTime(QDate(2026, 3, 4), {}));
        noteSaver(*pere, *list);
        list->update();
        referencia = list->lastModified();
    }
    std::unique_ptr<db::Recordset> open(db::Database &member)
    {
        return member.openQuery("SELECT * FROM \"Alumne\" WHERE \"Referència\"=?", {referencia});
    }
    // Writes a changed name over the opened row and stores it through storeOpenedCase, which
    // compares the row with the case as it was read; the result is empty when the save was stored.
    std::optional<StaleCase> save(db::Database &member, db::Recordset &opened,
                                  const LoadedCase &asOpened, const QString &name, QTime at)
    {
        opened.edit();
        writeCase(opened, aCase(name, "T12", "2012"), 2026, QDateTime(QDate(2026, 3, 5), at));
        return storeOpenedCase(member, opened, asOpened);
    }

    // A member's opening of the case: its row and the case as read then.
    struct Opening {
        std::unique_ptr<db::Recordset> row;
        LoadedCase read;
    };
    Opening openingOf(db::Database &member)
    {
        // The row is fetched first and then read, so read matches the row the opening holds.
        Opening opening{open(member), {}};
        opening.read = readCase(*opening.row);
        return opening;
    }

    std::unique_ptr<db::Database> pere;
    std::unique_ptr<db::Database> anna;
    qint64 referencia = 0;
};

TEST_F(TwoMembers, TheLaterSaveIsRefusedAndSaysWhoSavedMeanwhile)
{
    auto peres = open(*pere);
    const LoadedCase pereOpened = readCase(*peres);
    auto annas = open(*anna);
    const LoadedCase annaOpened = readCase(*annas);

    // The second member saves first, and the save succeeds.
    EXPECT_FALSE(save(*anna, *annas, annaOpened, "Núria Anna", QTime(10, 42)));
    // The first member's opening predates that save, so this save is refused.
    const auto refused = save(*pere, *peres, pereOpened, "Núria Pere", QTime(10, 45));
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->deleted);
    EXPECT_EQ(refused->by, "anna");
    EXPECT_EQ(refused->message(), "Aquest cas l'ha desat anna a les 10:42 mentre el teníeu obert. "
                                  "Les vostres dades no s'han desat.");
    // What is stored is the first save, whole.
    LoadedCase stored = readCase(*open(*pere));
    EXPECT_EQ(stored.heading.name, "Núria Anna");
    // A stored save raises the version by one.
    EXPECT_EQ(openedVersion(stored), openedVersion(annaOpened).value() + 1);
    // A delete from the stale opening is refused too.
    EXPECT_TRUE(deleteOpenedCase(*pere, *open(*pere), pereOpened));
    EXPECT_EQ(open(*pere)->recordCount(), 1);

    // Opened again, the case saves.
    peres = open(*pere);
    stored = readCase(*peres);
    EXPECT_FALSE(save(*pere, *peres, stored, "Núria Pere", QTime(10, 50)));
    stored = readCase(*open(*anna));
    EXPECT_EQ(stored.heading.name, "Núria Pere");
    // The saver column holds the login named in the first connection's string.
    EXPECT_EQ(stored.row[alumne::DesatPer].toString(), "postgres");
}

TEST_F(TwoMembers, ASaveOfACaseDeletedMeanwhileIsRefused)
{
    auto peres = open(*pere);
    const LoadedCase pereOpened = readCase(*peres);
    auto annas = open(*anna);
    // The second member deletes the case before the first one saves.
    EXPECT_FALSE(deleteOpenedCase(*anna, *annas, readCase(*annas)));

    const auto refused = save(*pere, *peres, pereOpened, "Núria Pere", QTime(11, 0));
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->deleted);
    EXPECT_TRUE(refused->message().contains("esborrat")) << refused->message().toStdString();
    // The refused save does not bring the row back.
    EXPECT_EQ(pere->scalar("SELECT count(*) FROM \"Alumne\"").toLongLong(), 0);
}

TEST_F(TwoMembers, ARefusedSaveOrDeleteSaysWhoCameInBetweenAndWhatWasNotDone)
{
    Opening peres = openingOf(*pere), annas = openingOf(*anna);
    ASSERT_FALSE(save(*anna, *annas.row, annas.read, "Núria Anna", QTime(10, 42)));
    // A delete from an opening that predates the other member's save; the delete wording of the
    // message says nothing was deleted.
    const auto afterASave = deleteOpenedCase(*pere, *open(*pere), peres.read);
    ASSERT_TRUE(afterASave);
    EXPECT_EQ(afterASave->message(Refused::Delete),
              "Aquest cas l'ha desat anna a les 10:42 mentre el teníeu obert. No s'ha esborrat el "
              "cas: torneu-lo a obrir per veure'n els canvis abans de decidir si l'esborreu.");

    annas = openingOf(*anna);
    ASSERT_FALSE(deleteOpenedCase(*anna, *annas.row, annas.read));
    // The server records the time of the delete, so only today's date can be predicted here; the
    // time is taken from the returned value.
    const QString deletedToday = QStringLiteral("Aquest cas l'ha esborrat anna el %1 a les ")
                                     .arg(QDate::currentDate().toString("dd/MM/yyyy"));
    const auto afterADelete = save(*pere, *peres.row, peres.read, "Núria Pere", QTime(11, 0));
    ASSERT_TRUE(afterADelete);
    EXPECT_TRUE(afterADelete->deleted);
    EXPECT_EQ(afterADelete->by, "anna");
    ASSERT_TRUE(afterADelete->at);
    // The recorded time is within a minute of now.
    EXPECT_LE(std::abs(afterADelete->at->secsTo(QDateTime::currentDateTime())), 60);
    const struct {
        Refused refused;
        QString ending;
    } endings[] = {
        {Refused::Save, " mentre el teníeu obert. Les vostres dades no s'han desat."},
        {Refused::Delete,
         " mentre el teníeu obert. El vostre esborrament no s'ha fet: el cas ja no hi és."},
    };
    for (const auto &e : endings) {
        const QString said = afterADelete->message(e.refused);
        EXPECT_EQ(said, deletedToday + afterADelete->at->toString("HH:mm") + e.ending);
    }
    // Without the server's record, still told, without who or when.
    EXPECT_EQ(StaleCase{.deleted = true}.message(),
              "Aquest cas l'ha esborrat un altre membre de l'equip mentre el teníeu obert. Les "
              "vostres dades no s'han desat.");
}

// A save whose answer was lost: the next save of the same opening is
// refused by the version, and the case as stored tells whether it was
// that save.
TEST_F(TwoMembers, ALostSaveIsToldApartFromAnotherMembersByVersionSaverAndValues)
{
    const Opening annas = openingOf(*anna), peres = openingOf(*pere);
    const LoadedCase &annaOpened = annas.read;
    ASSERT_FALSE(save(*anna, *annas.row, annaOpened, "Núria Anna", QTime(10, 42)));

    // The same opening saved again, as after a lost answer: refused because the version has moved.
    const auto again = save(*anna, *open(*anna), annaOpened, "Núria Anna", QTime(10, 43));
    ASSERT_TRUE(again);
    const WrittenColumns written{{alumne::Inicials, "Núria Anna"}, {alumne::AnyNaix, 2012}};
    // Recognised as its own lost save: the login is the saver, the version is one past the
    // opening's, and the written values match what is stored.
    EXPECT_TRUE(isOwnLostSave(*anna, annaOpened, *again, written));
    const WrittenColumns other{{alumne::Inicials, "Núria Pere"}};
    EXPECT_FALSE(isOwnLostSave(*anna, annaOpened, *again, other)) << "other values";
    EXPECT_FALSE(isOwnLostSave(*pere, peres.read, *again, written)) << "saved by someone else";

    // One save more in between: no longer the one lost.
    const Opening peresAgain = openingOf(*pere);
    // One more save by the other member moves the version two past the opening.
    ASSERT_FALSE(save(*pere, *peresAgain.row, peresAgain.read, "Núria Anna", QTime(10, 50)));
    const auto later = save(*anna, *open(*anna), annaOpened, "Núria Anna", QTime(10, 51));
    ASSERT_TRUE(later);
    EXPECT_FALSE(isOwnLostSave(*anna, annaOpened, *later, written));
}

TEST_F(TwoMembers, ALostNewCaseIsFoundByItsSaverItsMomentAndItsValues)
{
    auto list = anna->openRecordset("Alumne");
    list->addNew();
    const QDateTime at(QDate(2026, 3, 6), QTime(9, 30, 15));
    writeCase(*list, aCase("Pau", "T12", "2013"), 2026, at);
    list->update();
    const qint64 added = list->lastModified();
    // storedSaveMoment gives the text form in which the moment is stored, used here as the lookup
    // key.
    const QString moment = storedSaveMoment(at);
    const WrittenColumns written{{alumne::Inicials, "Pau"}, {alumne::AnyNaix, 2013}};

    // findOwnLostInsert finds the new row by its saver's login, its exact stored moment and its
    // written values; the checks below change one of these at a time.
    EXPECT_EQ(findOwnLostInsert(*anna, moment, written), added);
    EXPECT_FALSE(findOwnLostInsert(*pere, moment, written)) << "another login";
    EXPECT_FALSE(findOwnLostInsert(*anna, storedSaveMoment(at.addSecs(1)), written));
    EXPECT_FALSE(findOwnLostInsert(*anna, moment, {{alumne::Inicials, "Pau Roig"}}));
}

} // namespace
