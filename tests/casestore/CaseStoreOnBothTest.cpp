#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseRecord.h"
#include "casestore/CaseSearch.h"
#include "support/BothBackEnds.h"

#include <gtest/gtest.h>

using namespace tavex;

namespace {

CaseEntries aCase(const QString &name, const QString &team, const QString &birthYear)
{
    CaseEntries c;
    c.eap = team;
    c.name = name;
    c.birthYear = birthYear;
    c.schooling = 3;
    c.typology = 2;
    for (int i = 0; i < 9; ++i)
        c.internalResources[i] = QString::number(30 * i);
    c.psychologistModules = {false, true, false, false};
    c.transport = {true, false};
    for (int i = 0; i < 19; ++i)
        c.descriptive[i] = i % 4;
    c.answers = {"012301230123012301", "3210 21032103210321", "000000000000000000000",
                 "3333333333333333333", "0123450123450123"};
    return c;
}

// The case store's operations, one after another as a user does them, on
// the file and on the server: the same table Alumne made by the same
// statements, the same queries.
class CaseStoreOnBoth : public BothBackEnds {
protected:
    void SetUp() override
    {
        BothBackEnds::SetUp();
        if (!db)
            return;
        db::Database::Transaction transaction(*db);
        for (const QString &statement : alumne::createStatements())
            db->execute(statement);
        transaction.commit();
        // What every opening runs.
        upgradeAlumne(*db);
    }
    qint64 saveNew(const CaseEntries &entries)
    {
        auto list = db->openRecordset("Alumne");
        list->addNew();
        writeCase(*list, entries, 2026, QDateTime(QDate(2026, 3, 4), QTime(9, 15, 30)));
        list->update();
        return list->lastModified();
    }
    std::unique_ptr<db::Recordset> openCase(qint64 referencia)
    {
        return db->openQuery("SELECT * FROM Alumne WHERE [Referència]=?", {referencia});
    }
    // The case list in its order by team, birth year and name.
    QStringList listInNameOrder()
    {
        auto list =
            db->openQuery("SELECT * FROM Alumne ORDER BY [EAP],[AnyNaix],[Inicials],[Referència]");
        QStringList names;
        for (const auto &row : list->readColumns({"Inicials"}))
            names << row[0].toString();
        return names;
    }
};

TEST_P(CaseStoreOnBoth, TheTableHasTheFilesColumnsInTheFilesOrder)
{
    auto alumne = db->openRecordset("Alumne");
    ASSERT_EQ(alumne->fieldCount(), alumne::ColumnCount);
    for (int i = 0; i < alumne::ColumnCount; ++i)
        EXPECT_EQ(alumne->fieldName(i), alumne::columnNames()[i]) << i;
}

TEST_P(CaseStoreOnBoth, SaveListSearchOpenChangeAndDeleteACase)
{
    const CaseEntries nuria = aCase("Núria O'Neill", "T12", "2012");
    const qint64 first = saveNew(nuria);
    const qint64 second = saveNew(aCase("Àlex Puig", "T03", "2014"));
    saveNew(aCase("", "T03", "2010"));
    EXPECT_GT(second, first);

    EXPECT_EQ(listInNameOrder(), (QStringList{"", "Àlex Puig", "Núria O'Neill"}));

    // Search by a fragment, blind to case and accents.
    auto query = search::buildQuery({.name = QStringLiteral("NURIA o'n")});
    ASSERT_TRUE(query);
    auto found = search::findCases(*db, *query);
    ASSERT_EQ(found->recordCount(), 1);
    const search::FoundCase match = search::readFoundCase(*found);
    EXPECT_EQ(match.referencia, first);
    EXPECT_EQ(match.team, "T12");
    EXPECT_EQ(match.birthYear, 2012);
    auto unnamed = search::findCases(*db, *search::buildQuery({.name = QString()}));
    EXPECT_EQ(unnamed->recordCount(), 1);
    auto byTeamAndYear =
        search::findCases(*db, *search::buildQuery({.birthYear = 2014, .team = QString("T03")}));
    ASSERT_EQ(byTeamAndYear->recordCount(), 1);
    EXPECT_EQ(search::readFoundCase(*byTeamAndYear).referencia, second);

    // Open: every column as it was written.
    auto open = openCase(first);
    ASSERT_EQ(open->recordCount(), 1);
    LoadedCase loaded = readCase(*open);
    EXPECT_EQ(loaded.referencia, first);
    EXPECT_EQ(loaded.name, nuria.name);
    EXPECT_EQ(loaded.answers[1], nuria.answers[1]);
    EXPECT_TRUE(loaded.row[size_t(alumne::itemColumn(18 + 5))].isNull())
        << "an unanswered item is stored as Null";
    EXPECT_EQ(loaded.age, 2026 - 2012);
    ASSERT_TRUE(loaded.savedAt);
    EXPECT_EQ(*loaded.savedAt, QDateTime(QDate(2026, 3, 4), QTime(9, 15, 30)));

    // Save a change.
    CaseEntries changed = nuria;
    changed.name = "Núria O'Neill i Puig";
    changed.answers[0] = "333333333333333333";
    open->edit();
    writeCase(*open, changed, 2026, QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    open->update();
    loaded = readCase(*openCase(first));
    EXPECT_EQ(loaded.name, changed.name);
    EXPECT_EQ(loaded.answers[0], changed.answers[0]);

    // Delete.
    open = openCase(first);
    open->deleteRow();
    EXPECT_EQ(openCase(first)->recordCount(), 0);
    EXPECT_EQ(listInNameOrder(), (QStringList{"", "Àlex Puig"}));
    // A deleted case's number is never given again.
    EXPECT_GT(saveNew(nuria), second);
}

TEST_P(CaseStoreOnBoth, ASaveRolledBackLeavesNoHalfCase)
{
    {
        db::Database::Transaction transaction(*db);
        saveNew(aCase("Pere", "T01", "2011"));
    }
    EXPECT_EQ(listInNameOrder(), QStringList{});
}

TAVEX_ON_BOTH_BACK_ENDS(CaseStoreOnBoth);

} // namespace
