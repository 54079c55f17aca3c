// A team's Jet case file comes in whole: every row as stored, the odd
// values named, the repeated and the renumbered ones as the file needs.

#include "ImportFixture.h"
#include "support/JetFixtures.h"

#include "base/Backups.h"
#include "caseimport/CaseImport.h"
#include "caseimport/SourceOpening.h"

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

using namespace tavex;
using namespace tavex::caseimport;
using namespace importtest;

namespace {

const QDateTime Now{QDate(2026, 12, 13), QTime(19, 0, 0)};

std::unique_ptr<CaseSource> jetSource(const QString &name, const DataFolder &folder)
{
    return openCaseSource(jetFixture(name), folder.paths.caseDatabase(), TargetKey, {});
}

// Whether a stored value is the expected field: Null, a text, or a number
// (yes/no as 1 or 0).
bool same(const QVariant &stored, const ExpectedField &expected)
{
    if (expected.isNull())
        return stored.isNull();
    if (expected.quoted)
        return stored.typeId() == QMetaType::QString && stored.toString() == expected.text;
    bool ok = false;
    const double number = expected.text.toDouble(&ok);
    return ok && !stored.isNull() && stored.typeId() != QMetaType::QString
           && stored.toDouble() == number;
}

} // namespace

TEST(JetImport, EveryRowOfATeamsFileComesInAsStored)
{
    DataFolder folder;
    auto source = jetSource(QStringLiteral("TAVEX-Kelmar.mdb"), folder);
    const ImportReport report = importCases(*source, *folder.database, folder.paths, Now);
    // 7 twice as one row; the second 42 gets the number after the last, 304.
    EXPECT_EQ(report.counts, (ImportCounts{.found = 301,
                                           .toImport = 300,
                                           .renumbered = 1,
                                           .alreadyPresent = 0,
                                           .repeatedInFile = 1,
                                           .doubtful = 34}));
    QHash<qint64, qint64> numberOfRow; // place in the file -> number in the target
    QSet<qint64> doubtful, skipped;
    for (const ReportLine &line : report.lines) {
        if (line.outcome == RowOutcome::Renumbered) {
            EXPECT_EQ(outcomeText(line), QStringLiteral("referència 42 → 305"));
            numberOfRow.insert(line.row, line.other);
        }
        if (line.outcome == RowOutcome::RepeatedInFile) {
            EXPECT_EQ(line.reference.toLongLong(), 7);
            skipped.insert(line.row);
        }
        if (!line.doubts.isEmpty())
            doubtful.insert(line.reference.toLongLong());
    }
    // The rows the fixture made odd where a save would not have written
    // them; blanks in a name, all answers Null, an age of 99 are no fault.
    EXPECT_EQ(doubtful,
              (QSet<qint64>{9,  11, 22, 23, 24, 25, 26, 27, 28, 29, 31, 32, 33, 34, 36, 37, 38,
                            39, 40, 41, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56}))
        << "lines: " << report.lines.size();

    const std::vector<ExpectedRow> expected =
        readExpectedCsv(jetFixture(QStringLiteral("TAVEX-Kelmar.expected.csv")));
    ASSERT_EQ(expected.size(), 302u);
    QHash<qint64, Row> stored;
    for (const Row &row : allRows(*folder.database))
        stored.insert(row[alumne::Referencia].toLongLong(), row);
    ASSERT_EQ(stored.size(), 300);
    for (qint64 place = 1; place <= 301; ++place) {
        if (skipped.contains(place))
            continue;
        const ExpectedRow &fields = expected[size_t(place)];
        const qint64 number = numberOfRow.value(place, fields[0].text.toLongLong());
        ASSERT_TRUE(stored.contains(number)) << "row " << place;
        const Row &row = stored[number];
        for (int i = 1; i < alumne::ColumnsBeforeDataDesat; ++i)
            EXPECT_TRUE(same(row[size_t(i)], fields[size_t(i)]))
                << "row " << place << " column " << i << ": "
                << row[size_t(i)].toString().toStdString() << " against "
                << fields[size_t(i)].text.toStdString();
    }

    // Again: nothing more, the renumbered 42 found under its new number.
    auto again = jetSource(QStringLiteral("TAVEX-Kelmar.mdb"), folder);
    const ImportReport second = importCases(*again, *folder.database, folder.paths, Now);
    EXPECT_EQ(second.counts.toImport, 0);
    EXPECT_EQ(second.counts.alreadyPresent, 300);
    EXPECT_EQ(allRows(*folder.database).size(), 300u);
}

TEST(JetImport, AFileThatCannotBeReadWholeChangesNothing)
{
    const Row resident = storedRow(1, typedCase("Resident"));
    DataFolder folder({resident});
    const struct {
        const char *file;
        const char *says;
    } cases[] = {
        {"Alumne-sense-columna.mdb", "no té la columna TCas (posició 6)"},
        {"Alumne-columna-canviada.mdb",
         "té a la posició 4 la columna AnyNaixement, i hi ha de ser AnyNaix"},
        {"no-jet.mdb", "no és cap base de dades de casos"},
        {"buit.mdb", "el fitxer és buit"},
        // Its rows stop a third of the way: refused while planning, before any backup.
        {"TAVEX-Kelmar-truncat.mdb", "TAVEX-Kelmar-truncat.mdb"},
        {"Barems.mdb", "Alumne"},
    };
    for (const auto &c : cases) {
        try {
            auto source = jetSource(QString::fromUtf8(c.file), folder);
            importCases(*source, *folder.database, folder.paths, Now);
            ADD_FAILURE() << c.file << ": imported";
        } catch (const SourceError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.says)))
                << c.file << ": " << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QStringLiteral("No s'ha importat res.")))
                << error.message().toStdString();
        }
        EXPECT_EQ(allRows(*folder.database), std::vector<Row>{resident}) << c.file;
    }
    EXPECT_FALSE(QDir(backupFolder(folder.paths)).exists());
}
