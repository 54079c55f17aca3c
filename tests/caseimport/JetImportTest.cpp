// A team's Jet case file comes in whole: every row as stored, the odd
// values named, the repeated and the renumbered ones as the file needs.

#include "ImportFixture.h"
#include "support/JetFixtures.h"

#include "base/datafolder/Backups.h"
#include "caseimport/CaseImport.h"
#include "caseimport/SourceOpening.h"

#include <QDir>
#include <QSet>
#include <QtEndian>
#include <gtest/gtest.h>
#include <random>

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

using Rows = std::vector<std::vector<QVariant>>;

// Every row `source` gives; the source's SourceError goes on.
Rows rowsOf(CaseSource &source)
{
    Rows rows;
    std::vector<QVariant> row;
    while (source.next(row))
        rows.push_back(row);
    return rows;
}

// Whether two rows hold the same values, each of the same type.
bool sameRow(const std::vector<QVariant> &a, const std::vector<QVariant> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].typeId() != b[i].typeId() || a[i].isNull() != b[i].isNull() || a[i] != b[i])
            return false;
    return true;
}

// The data pages of `bytes` that belong to its largest table (Alumne).
std::vector<qsizetype> caseDataPages(const QByteArray &bytes)
{
    auto tableOf = [&](qsizetype page) {
        return qFromLittleEndian<quint32>(bytes.constData() + page * kelmar::PageSize + 4);
    };
    QHash<quint32, int> pagesOfTable;
    for (qsizetype page = 1; page < bytes.size() / kelmar::PageSize; ++page)
        if (bytes[page * kelmar::PageSize] == 1)
            ++pagesOfTable[tableOf(page)];
    const quint32 alumne =
        std::max_element(pagesOfTable.keyValueBegin(), pagesOfTable.keyValueEnd(),
                         [](auto a, auto b) { return a.second < b.second; })
            ->first;
    std::vector<qsizetype> pages;
    for (qsizetype page = 1; page < bytes.size() / kelmar::PageSize; ++page)
        if (bytes[page * kelmar::PageSize] == 1 && tableOf(page) == alumne)
            pages.push_back(page);
    return pages;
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
    TempDir damaged;
    damaged.write(QStringLiteral("pagina.mdb"), kelmarWithDamagedRowCount());
    damaged.write(QStringLiteral("capcalera.mdb"), kelmarWithDamagedHeader());
    const struct {
        QString file;
        const char *says;
    } cases[] = {
        {jetFixture("Alumne-sense-columna.mdb"), "no té la columna TCas (posició 6)"},
        {jetFixture("Alumne-columna-canviada.mdb"),
         "té a la posició 4 la columna AnyNaixement, i hi ha de ser AnyNaix"},
        {jetFixture("no-jet.mdb"), "no és cap base de dades de casos"},
        {jetFixture("buit.mdb"), "el fitxer és buit"},
        // Its rows stop a third of the way: refused while planning, before any backup.
        {jetFixture("TAVEX-Kelmar-truncat.mdb"), "TAVEX-Kelmar-truncat.mdb"},
        {jetFixture("Barems.mdb"), "Alumne"},
        // Refused at the page, before any of its rows is taken.
        {damaged.path("pagina.mdb"), "pagina.mdb» està incomplet o malmès: la pàgina 27 de la "
                                     "taula «Alumne» diu que té 285 files, que no hi caben."},
        {damaged.path("capcalera.mdb"), "capcalera.mdb» està incomplet o malmès: la seva "
                                        "capçalera no és la d'una base de dades Access (Jet)"},
    };
    for (const auto &c : cases) {
        const std::string file = c.file.toStdString();
        try {
            auto source = openCaseSource(c.file, folder.paths.caseDatabase(), TargetKey, {});
            importCases(*source, *folder.database, folder.paths, Now);
            ADD_FAILURE() << file << ": imported";
        } catch (const SourceError &error) {
            EXPECT_TRUE(error.message().contains(QString::fromUtf8(c.says)))
                << file << ": " << error.message().toStdString();
            EXPECT_TRUE(error.message().contains(QStringLiteral("No s'ha importat res.")))
                << error.message().toStdString();
        }
        EXPECT_EQ(allRows(*folder.database), std::vector<Row>{resident}) << file;
    }
    EXPECT_FALSE(QDir(backupFolder(folder.paths)).exists());
}

// Data pages of a team's file damaged at random (seeded, so each run tries
// the same files) where a disk or a copy would: a page's count of rows, the
// places of its rows, the rest of its header. Each file is refused as
// damaged, naming it, or gives only rows the undamaged file holds: never a
// row made up of whatever the damage points at.
TEST(JetImport, DamagedDataPagesAreRefusedOrGiveOnlyTheFilesRows)
{
    DataFolder folder;
    const QByteArray original = jetFixtureBytes(QStringLiteral("TAVEX-Kelmar.mdb"));
    const Rows rows = rowsOf(*jetSource(QStringLiteral("TAVEX-Kelmar.mdb"), folder));
    ASSERT_EQ(rows.size(), 301u);
    QMultiHash<qint64, size_t> byReference;
    for (size_t i = 0; i < rows.size(); ++i)
        byReference.insert(rows[i][0].toLongLong(), i);
    const auto held = [&](const std::vector<QVariant> &row) {
        const auto places = byReference.values(row[0].toLongLong());
        return std::any_of(places.begin(), places.end(),
                           [&](size_t i) { return sameRow(row, rows[i]); });
    };
    const std::vector<qsizetype> pages = caseDataPages(original);
    ASSERT_GE(pages.size(), 70u);

    std::mt19937 random(20261214);
    TempDir dir;
    const QString path = dir.path(QStringLiteral("malmes.mdb"));
    int refused = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
        SCOPED_TRACE(attempt);
        QByteArray bytes = original;
        const qsizetype page = pages[random() % pages.size()] * kelmar::PageSize;
        const int rowsOnPage =
            qFromLittleEndian<quint16>(bytes.constData() + page + kelmar::RowCount);
        switch (random() % 3) {
        case 0: // the count of rows, one byte or both
            bytes[page + kelmar::RowCount + random() % 2] = char(random());
            if (random() % 2)
                bytes[page + kelmar::RowCount + random() % 2] = char(random());
            break;
        case 1: // the places of the rows, with their flags
            for (int k = 1 + int(random() % 2); k > 0; --k)
                bytes[page + kelmar::RowPlaces + random() % (2 * rowsOnPage)] = char(random());
            break;
        default: // anywhere in the header or the places
            bytes[page + random() % (kelmar::RowPlaces + 2 * rowsOnPage)] = char(random());
        }
        if (bytes == original)
            continue;
        dir.write(QStringLiteral("malmes.mdb"), bytes);
        try {
            const auto source = openCaseSource(path, folder.paths.caseDatabase(), TargetKey, {});
            for (const std::vector<QVariant> &row : rowsOf(*source))
                ASSERT_TRUE(held(row))
                    << "a row the file does not hold, reference " << row[0].toString().toStdString()
                    << ", name «" << row[2].toString().toStdString() << "»";
        } catch (const SourceError &error) {
            ++refused;
            EXPECT_TRUE(error.message().startsWith(QStringLiteral("«%1» està incomplet o malmès: ")
                                                       .arg(QDir::toNativeSeparators(path))))
                << error.message().toStdString();
            EXPECT_TRUE(error.message().endsWith(QStringLiteral(" No s'ha importat res.")))
                << error.message().toStdString();
        }
    }
    // Most damage of this kind shows; what does not changed no row.
    EXPECT_GT(refused, 100);
}
