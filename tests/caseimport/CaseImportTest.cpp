// The plan and the import: numbers kept or renumbered, rows already there or
// repeated in the file, doubtful rows imported exactly as stored.

#include "ImportFixture.h"

#include "base/datafolder/Backups.h"
#include "caseimport/CaseImport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace tavex;
using namespace tavex::caseimport;
using namespace importtest;

namespace {

// A fixed moment rather than the clock, so the test can work out beforehand the name of the backup
// an import writes, backupName(Now).
const QDateTime Now{QDate(2026, 12, 13), QTime(18, 30, 5)};

// Unlike the trial planImport, this passes the folder's paths, which give the import a place for
// its backup; the stop test later finds the backup there.
ImportReport runImport(DataFolder &folder, RowSource &source, const ImportProgress &progress = {})
{
    return importCases(source, *folder.database, folder.paths, Now, progress);
}

// Takes the row by value and returns the copy with only its reference changed. This builds what a
// renumbered or unnumbered row should look like once stored.
Row withReference(Row row, const QVariant &reference)
{
    row[alumne::Referencia] = reference;
    return row;
}

} // namespace

TEST(CaseImport, KeepsNumbersAndRenumbersOnlyWhereAnotherCaseHasOne)
{
    const Row resident = storedRow(42, typedCase("Resident", 1));
    DataFolder folder({resident, storedRow(300, typedCase("Alt", 2))});
    // 42 twice with different cases; 7 twice as the very same row.
    const Row seven = storedRow(7, typedCase("Set", 3));
    const Row fortyTwoA = storedRow(42, typedCase("Quaranta-dos A", 4));
    const Row fortyTwoB = storedRow(42, typedCase("Quaranta-dos B", 5));
    const Row late = storedRow(350, typedCase("Tard", 6));
    RowSource source({seven, fortyTwoA, seven, fortyTwoB, late});

    // All five rows are found; the second copy of 7 is the one repeat, leaving 4 to import. 7 and
    // 350 are free and keep their numbers. Both 42s clash with the resident 42 and are renumbered
    // past the highest number kept, 350, to 351 and 352.
    const ImportReport report = runImport(folder, source);
    EXPECT_EQ(report.counts, (ImportCounts{.found = 5,
                                           .toImport = 4,
                                           .renumbered = 2,
                                           .alreadyPresent = 0,
                                           .repeatedInFile = 1,
                                           .doubtful = 0}));
    // New numbers come after every number kept, so none is taken twice.
    ASSERT_EQ(report.lines.size(), 3u);
    // Report rows count from 1 in the file's order, and a repeat's other names the row it repeats.
    // Rows 1 and 5, imported under their own numbers, get no line.
    EXPECT_EQ(report.lines[0].row, 2);
    EXPECT_EQ(outcomeText(report.lines[0]), QStringLiteral("referència 42 → 351"));
    EXPECT_EQ(report.lines[1].outcome, RowOutcome::RepeatedInFile);
    EXPECT_EQ(report.lines[1].other, 1);
    EXPECT_EQ(outcomeText(report.lines[2]), QStringLiteral("referència 42 → 352"));

    // allRows orders by reference: 7, 42, 300, 350, 351, 352. The renumbered rows differ from the
    // source rows only in Referencia.
    const std::vector<Row> stored = allRows(*folder.database);
    ASSERT_EQ(stored.size(), 6u);
    EXPECT_EQ(stored[0], seven);
    EXPECT_EQ(stored[1], resident);
    EXPECT_EQ(stored[3], late);
    EXPECT_EQ(stored[4], withReference(fortyTwoA, 351));
    EXPECT_EQ(stored[5], withReference(fortyTwoB, 352));

    // The same file again adds nothing, the renumbered cases included.
    const ImportReport again = runImport(folder, source);
    // On the second run, 351 and 352 are recognised as the two 42s by their content. So four rows
    // are already present and one is still a repeat.
    EXPECT_EQ(again.counts, (ImportCounts{.found = 5,
                                          .toImport = 0,
                                          .renumbered = 0,
                                          .alreadyPresent = 4,
                                          .repeatedInFile = 1,
                                          .doubtful = 0}));
    EXPECT_EQ(allRows(*folder.database).size(), 6u);
}

TEST(CaseImport, TwoCasesAlikeButForTheirNumbersStayTwoCases)
{
    // Two assessments typed the same under two numbers are two records.
    const CaseEntries same = typedCase("Bessó", 2);
    // The target holds 304 as another case, so the source 304 becomes 305 (after the highest kept,
    // 304) while 100 keeps its number.
    RowSource source({storedRow(100, same), storedRow(304, same)});
    DataFolder folder({storedRow(304, typedCase("Un altre", 3))});
    const ImportReport first = runImport(folder, source);
    EXPECT_EQ(first.counts.toImport, 2);
    EXPECT_EQ(first.counts.renumbered, 1);
    EXPECT_EQ(allRows(*folder.database).size(), 3u);
    // Each case of the target answers one row: 100 its own, 304 the renumbered one.
    const ImportReport again = runImport(folder, source);
    EXPECT_EQ(again.counts.alreadyPresent, 2);
    EXPECT_EQ(again.counts.toImport, 0);
    ASSERT_EQ(again.lines.size(), 2u);
    // Both source rows have the same content, yet each finds a different target case: the first
    // its own 100, the second the renumbered 305. So no target case answers two rows.
    EXPECT_EQ(again.lines[0].other, 100);
    EXPECT_EQ(again.lines[1].other, 305);
}

TEST(CaseImport, DoubtfulRowsComeInExactlyAsStoredAndAreNamed)
{
    // Each change below breaks one check the report must name: an answer above 3, an answer that
    // is not whole, an age of 7.5, Null initials, Null TEscol and a negative internal resource.
    Row odd = storedRow(5, typedCase("Estrany"));
    odd[size_t(alumne::itemColumn(1))] = 4;     // HM 1 above 3
    odd[size_t(alumne::itemColumn(77))] = 2.5;  // HVC 19 not whole
    odd[alumne::Edat] = 7.5;                    // no age
    odd[alumne::Inicials] = QVariant();         // no name
    odd[alumne::TEscol] = QVariant();           // Null where a save writes a value
    odd[alumne::FirstInternalResource] = -30.0; // no box holds it
    Row plain = storedRow(6, typedCase("Normal"));
    RowSource source({odd, plain});
    DataFolder folder;

    const ImportReport report = runImport(folder, source);
    EXPECT_EQ(report.counts.toImport, 2);
    // Only the doubtful row gets a line; the plain row, imported under its own number, is not
    // listed.
    EXPECT_EQ(report.counts.doubtful, 1);
    ASSERT_EQ(report.lines.size(), 1u);
    EXPECT_EQ(report.lines[0].outcome, RowOutcome::Imported);
    const QString doubts = report.lines[0].doubts.join(u'|');
    for (const char *expected : {"Resposta HM 1 (columna 43) 4 fora de 0 a 3",
                                 "Resposta HVC 19 (columna 119) 2.5 fora de 0 a 3",
                                 "Edat 7.5 no és cap edat", "Inicials buit no és cap nom",
                                 "TEscol buit", "(columna 6) -30 no és un nombre enter de 0 a 999"})
        EXPECT_TRUE(doubts.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                  << doubts.toStdString();
    const std::vector<Row> stored = allRows(*folder.database);
    ASSERT_EQ(stored.size(), 2u);
    // Values are compared as text, column by column, so any value altered or rounded on the way in
    // would show. Inicials must also stay Null, and Edat must stay a Double.
    for (size_t i = 0; i < odd.size(); ++i)
        EXPECT_EQ(stored[0][i].toString(), odd[i].toString()) << "column " << i;
    EXPECT_TRUE(stored[0][alumne::Inicials].isNull());
    EXPECT_EQ(stored[0][alumne::Edat].typeId(), QMetaType::Double);
}

TEST(CaseImport, TheTrialWritesNothingAndSaysWhatTheImportWillDo)
{
    DataFolder folder({storedRow(1, typedCase("Primer"))});
    RowSource source({storedRow(1, typedCase("Un altre")), storedRow(2, typedCase("Segon"))});
    // planImport takes no paths and no clock. It must leave the target's rows as they were and
    // create no backup folder.
    const ImportReport trial = planImport(source, *folder.database);
    EXPECT_FALSE(trial.written);
    EXPECT_EQ(allRows(*folder.database).size(), 1u);
    EXPECT_FALSE(QDir(backupFolder(folder.paths)).exists());
    const ImportReport done = runImport(folder, source);
    EXPECT_TRUE(done.written);
    // The trial's counts and lines must match those of the real import made right after it, so the
    // trial foretells the import; only the summary's wording differs.
    EXPECT_EQ(trial.counts, done.counts);
    ASSERT_EQ(trial.lines.size(), done.lines.size());
    EXPECT_EQ(outcomeText(trial.lines[0]), outcomeText(done.lines[0]));
    EXPECT_TRUE(summaryText(trial).contains(QStringLiteral("Casos per importar: 2")));
    EXPECT_TRUE(summaryText(done).contains(QStringLiteral("Casos importats: 2")));
}

TEST(CaseImport, BacksUpFirstAndAStopLeavesTheTargetAsItWas)
{
    const Row resident = storedRow(1, typedCase("Primer"));
    DataFolder folder({resident});
    RowSource source(
        {storedRow(2, typedCase("A")), storedRow(3, typedCase("B")), storedRow(4, typedCase("C"))});
    // The callback returns false once done reaches stopAt, which stops the import: at once for 0,
    // at the first row done for 1, and for 3, equal to total, even at the last row. Every stop
    // leaves the target holding only the resident row.
    for (const qint64 stopAt : {0, 1, 3}) {
        const ImportReport stopped = runImport(folder, source, [&](qint64 done, qint64 total) {
            EXPECT_EQ(total, 3);
            return done < stopAt;
        });
        EXPECT_FALSE(stopped.written) << stopAt;
        EXPECT_EQ(allRows(*folder.database), std::vector<Row>{resident}) << stopAt;
    }
    // The backup was written before the stopped runs changed anything: it exists and holds only
    // the resident row.
    const QString backup = QDir(backupFolder(folder.paths)).filePath(backupName(Now));
    ASSERT_TRUE(QFileInfo::exists(backup));
    {
        // Closed before the next import writes a copy of the same name:
        // Windows replaces no file another handle holds open.
        auto copy =
            db::Database::open(backup, {.exclusive = false, .readOnly = true, .key = TargetKey});
        EXPECT_EQ(allRows(*copy), std::vector<Row>{resident});
    }
    // The full import reports the same backup file, since its name comes from Now, and leaves 1 +
    // 3 = 4 rows.
    EXPECT_EQ(runImport(folder, source).backup, backup);
    EXPECT_EQ(allRows(*folder.database).size(), 4u);
}

TEST(CaseImport, ARowWithoutACaseNumberGetsOneAndIsNamed)
{
    DataFolder folder;
    const struct {
        QVariant reference;
        const char *shown;
    } cases[] = {{QVariant(), "buit"}, {0, "0"}, {12.5, "12.5"}, {QStringLiteral("7"), "«7»"}};
    std::vector<Row> rows;
    // Each row is named after its shown value, so the four rows are not repeats of one another
    // even though all start from reference 1.
    for (const auto &c : cases)
        rows.push_back(
            withReference(storedRow(1, typedCase(QString::fromUtf8(c.shown))), c.reference));
    // Row 9 keeps its number, so the four rows without a usable number get 10 to 13 in file order,
    // each with one doubt naming its reference.
    rows.push_back(storedRow(9, typedCase("Nou")));
    RowSource source(rows);
    const ImportReport report = runImport(folder, source);
    EXPECT_EQ(report.counts.renumbered, 4);
    ASSERT_EQ(report.lines.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const QString shown = QString::fromUtf8(cases[i].shown);
        // After every number kept (9), in the file's order.
        EXPECT_EQ(outcomeText(report.lines[i]),
                  QStringLiteral("referència %1 → %2").arg(shown).arg(10 + i));
        ASSERT_EQ(report.lines[i].doubts.size(), 1) << shown.toStdString();
        EXPECT_EQ(report.lines[i].doubts[0],
                  QStringLiteral("Referència %1 no és un número de cas").arg(shown));
    }
}
