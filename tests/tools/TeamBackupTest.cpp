// The team database's backup as docs/team-server.md tells IT to make and restore it,
// with the server's own tools: the restored copy works as the original did.
#include "base/database/Cursor.h"
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "caseimport/CaseImport.h"
#include "caseimport/CaseSource.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseRecord.h"
#include "casestore/CaseVersion.h"
#include "casestore/ImportMarks.h"
#include "support/PgCluster.h"
#include "support/SampleCase.h"
#include "support/TeamDatabase.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tavex;

namespace {

QString databaseName(const QString &conninfo)
{
    return QRegularExpression(QStringLiteral("dbname=(\\S+)")).match(conninfo).captured(1);
}

// Her cases: a few answers each, nothing else beyond the identification.
CaseEntries aCase(const QString &name)
{
    return sampleCase({.name = name,
                       .team = "T07",
                       .birthYear = "2013",
                       .schooling = 2,
                       .typology = 1,
                       .typicalData = false,
                       .answers = {{"0123", "3210", "0000", "3333", "0123"}}});
}

// Adds a case as a member's program does.
qint64 addCase(db::Database &member, const QString &name, const QDateTime &when)
{
    auto rows = member.openRecordset("Alumne");
    rows->addNew();
    writeCase(*rows, aCase(name), when.date().year(), when);
    noteSaver(member, *rows);
    rows->update();
    return rows->lastModified();
}

// A member opens a case, changes its name and saves it over.
void renameCase(db::Database &member, qint64 reference, const QString &name)
{
    auto open = member.openQuery("SELECT * FROM \"Alumne\" WHERE \"Referència\" = ?", {reference});
    ASSERT_EQ(open->recordCount(), 1);
    open->moveFirst();
    const LoadedCase opened = readCase(*open);
    open->edit();
    CaseEntries entries = aCase(name);
    writeCase(*open, entries, 2026, QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    ASSERT_FALSE(storeOpenedCase(member, *open, opened).has_value());
}

// A member's own file of one case, as an import reads it.
class OneCase : public caseimport::CaseSource {
public:
    explicit OneCase(const QString &name)
    {
        auto scratch = db::Database::open(":memory:", {.exclusive = false, .create = true});
        createAlumne(*scratch);
        addCase(*scratch, name, QDateTime(QDate(2026, 11, 2), QTime(8, 0)));
        auto rows = scratch->openCursor("SELECT * FROM \"Alumne\"");
        rows->next();
        for (int i = 0; i < alumne::ColumnCount; ++i)
            m_row.push_back(rows->value(i));
    }
    QString file() const override { return QStringLiteral("company.db"); }
    QStringList columnNames() const override { return alumne::columnNames(); }
    void rewind() override { m_given = false; }
    bool next(std::vector<QVariant> &row) override
    {
        if (m_given)
            return false;
        row = m_row;
        m_given = true;
        return true;
    }

private:
    std::vector<QVariant> m_row;
    bool m_given = false;
};

QStringList changeLog(db::Database &database)
{
    auto rows = database.openQuery(
        "SELECT \"Id\", \"Usuari\", \"Canvi\", \"Referència\" FROM \"Canvis\" ORDER BY \"Id\"");
    QStringList out;
    for (const auto &row : rows->readColumns({"Id", "Usuari", "Canvi", "Referència"}))
        out << QStringLiteral("%1 %2 %3 %4").arg(row[0].toString(), row[1].toString(),
                                                 row[2].toString().section(u' ', 0, 0),
                                                 row[3].toString());
    return out;
}

TEST(TeamBackup, ADumpRestoredIntoANewDatabaseKeepsCasesLogRightsAndGoesOnCounting)
{
    TAVEX_PG_DATABASE(original);
    bool skip = false;
    QString why;
    const PgCluster *cluster = PgCluster::shared(&skip, &why);
    {
        auto owner = db::Database::connect(original);
        setUpTeam(*owner, {"marta"});
    }
    if (HasFatalFailure())
        return;
    auto marta = db::Database::connect(asTeamUser(original, "marta"));
    const qint64 first = addCase(*marta, "Berta", QDateTime(QDate(2026, 12, 1), QTime(10, 0)));
    const qint64 second = addCase(*marta, "Pol", QDateTime(QDate(2026, 12, 2), QTime(11, 0)));
    renameCase(*marta, first, "Berta Vila");
    // A case brought in from her own file, not saved since.
    OneCase own(QStringLiteral("Carles"));
    ASSERT_TRUE(
        caseimport::importCases(own, *marta, std::nullopt, QDateTime::currentDateTime()).written);
    const ImportMarks imported = readImportMarks(*marta);
    ASSERT_EQ(imported.size(), 1);

    // As docs/team-server.md says: a dump in the server's custom format, restored
    // into a new, empty database of the same server.
    const QString dump = cluster->socketFolder() + "/equip.dump";
    ASSERT_TRUE(cluster->runClient("pg_dump", {"-Fc", "-f", dump, databaseName(original)}, &why))
        << why.toStdString();
    TAVEX_PG_DATABASE(restored);
    ASSERT_TRUE(cluster->runClient(
        "pg_restore", {"--exit-on-error", "-d", databaseName(restored), dump}, &why))
        << why.toStdString();

    auto copy = db::Database::connect(asTeamUser(restored, "marta"));
    const QString cases =
        "SELECT \"Referència\", \"Inicials\", \"Versio\", \"DesatPer\" FROM \"Alumne\" "
        "ORDER BY \"Referència\"";
    EXPECT_EQ(copy->openQuery(cases)->readColumns({"Referència", "Inicials", "Versio", "DesatPer"}),
              marta->openQuery(cases)->readColumns(
                  {"Referència", "Inicials", "Versio", "DesatPer"}));
    // The import's marks came along, as the member reads them.
    const ImportMarks restoredMarks = readImportMarks(*copy);
    ASSERT_EQ(restoredMarks.keys(), imported.keys());
    EXPECT_EQ(restoredMarks.begin()->by, QStringLiteral("marta"));
    EXPECT_EQ(restoredMarks.begin()->at, imported.begin()->at);
    // The log came along; a member still cannot read it, the coordinator can.
    auto admin = db::Database::connect(restored);
    const QStringList log = changeLog(*admin);
    ASSERT_EQ(log.size(), 4) << log.join(" | ").toStdString();
    EXPECT_THROW(copy->scalar("SELECT count(*) FROM \"Canvis\""), db::DbError);

    // Work goes on in the copy: the triggers log, numbers do not collide.
    const qint64 third = addCase(*copy, "Jana", QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    EXPECT_GT(third, second);
    renameCase(*copy, second, "Pol Serra");
    const QStringList after = changeLog(*admin);
    ASSERT_EQ(after.size(), 6);
    EXPECT_EQ(after.mid(0, 4), log);
    EXPECT_TRUE(after[4].endsWith(QStringLiteral("marta INSERT %1").arg(third)))
        << after[4].toStdString();
    EXPECT_TRUE(after[5].endsWith(QStringLiteral("marta UPDATE %1").arg(second)))
        << after[5].toStdString();
    // Saving the imported case in the copy ends its mark there.
    renameCase(*copy, imported.begin().key(), "Carles Vives");
    EXPECT_TRUE(readImportMarks(*copy).isEmpty());
    EXPECT_EQ(copy->scalar("SELECT \"Versio\" FROM \"Alumne\" WHERE \"Referència\" = ?", {second}),
              marta->scalar("SELECT \"Versio\" FROM \"Alumne\" WHERE \"Referència\" = ?", {second})
                      .toLongLong()
                  + 1);
}

} // namespace
