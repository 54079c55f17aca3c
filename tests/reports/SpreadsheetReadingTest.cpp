// The spreadsheet CSV opened as a Catalan user opens it: LibreOffice with
// the Text Import dialog as a fresh profile fills it in (separators comma,
// semicolon and tab; quote as text delimiter; the locale's language; no
// detection of special numbers), converting to a workbook whose cells are
// then compared with those of our own XLSX. Skipped without LibreOffice.

#include "CaseExportFixture.h"
#include "scoring/ScoringFixture.h"
#include "support/SheetReading.h"

#include "reports/CaseExport.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace tavex;
using namespace tavex::reports;
using namespace exporttest;

namespace {

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The dialog's defaults as import options; Catalan (1027) named rather than
// taken from the machine's locale, which a test machine may lack.
const QString CatalanTextImport =
    QStringLiteral("Text - txt - csv (StarCalc):44/59/9,34,76,1,,1027,false,false");

} // namespace

TEST(SpreadsheetReading, ACatalanSpreadsheetReadsTheSpreadsheetCsvAsTheWorkbook)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed: libreoffice-calc-nogui";

    CaseFile cases({fullCase(), blanksCase(), emptyCase(), fullCase()});
    cases.rename(4, QStringLiteral("Puig; Anna, \"Jo\"\tMaria"));
    scoringtest::NormsFile barems;
    // Named as the sheet LibreOffice makes of each file.
    QDir().mkpath(cases.temp.path("full"));
    QDir().mkpath(cases.temp.path("estadistica"));
    const QString spreadsheet = cases.temp.path("full/Casos.csv");
    const QString statistics = cases.temp.path("estadistica/Casos.csv");
    const QString workbook = cases.temp.path("casos.xlsx");
    exportCases(*cases, *barems, spreadsheet, {.format = ExportFormat::SpreadsheetCsv});
    exportCases(*cases, *barems, statistics, {.format = ExportFormat::Csv});
    exportCases(*cases, *barems, workbook, {.format = ExportFormat::Xlsx});

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LANG"), QStringLiteral("ca_ES.UTF-8"));
    environment.remove(QStringLiteral("LC_ALL"));
    environment.remove(QStringLiteral("LANGUAGE"));
    for (const QString &file : {spreadsheet, statistics}) {
        QProcess libreOffice;
        libreOffice.setProcessEnvironment(environment);
        libreOffice.setProcessChannelMode(QProcess::MergedChannels);
        libreOffice.start(soffice, {"-env:UserInstallation=file://" + cases.temp.path("perfil"),
                                    "--headless", "--norestore", "--infilter=" + CatalanTextImport,
                                    "--convert-to", "xlsx", "--outdir",
                                    QFileInfo(file).absolutePath(), file});
        ASSERT_TRUE(libreOffice.waitForFinished(180000)) << "LibreOffice did not finish";
        ASSERT_EQ(libreOffice.exitCode(), 0) << libreOffice.readAll().toStdString();
    }

    const SheetCells ours = readXlsxSheet(readBytes(workbook), "Casos");
    const SheetCells read = readXlsxSheet(readBytes(cases.temp.path("full/Casos.xlsx")), "Casos");
    ASSERT_EQ(read.rows.size(), ours.rows.size());
    const QStringList header = ours.rows.front();
    EXPECT_EQ(read.rows.front(), header);
    int numbers = 0;
    for (std::size_t row = 1; row < ours.rows.size(); ++row)
        for (qsizetype column = 0; column < header.size(); ++column) {
            SCOPED_TRACE(header[column].toStdString() + " of row " + std::to_string(row));
            const auto isNumber = [column](const SheetCells &sheet, std::size_t r) {
                const std::vector<bool> &numeric = sheet.numeric[r];
                return std::size_t(column) < numeric.size() && numeric[std::size_t(column)];
            };
            const QString expected = ours.rows[row].value(column);
            const QString got = read.rows[row].value(column);
            ASSERT_EQ(isNumber(read, row), isNumber(ours, row)) << got.toStdString();
            if (isNumber(ours, row)) {
                ++numbers;
                EXPECT_NEAR(got.toDouble(), expected.toDouble(),
                            1e-12 * std::max(1.0, std::abs(expected.toDouble())));
            } else {
                EXPECT_EQ(got, expected);
            }
        }
    EXPECT_GT(numbers, 500);

    // The statistics CSV read so keeps its figures as texts: the reading is
    // the Catalan one that the spreadsheet CSV is for.
    const SheetCells readStatistics =
        readXlsxSheet(readBytes(cases.temp.path("estadistica/Casos.xlsx")), "Casos");
    const qsizetype z = header.indexOf("HS Z");
    ASSERT_GE(z, 0);
    EXPECT_EQ(ours.rows[1][z], "4.75");
    EXPECT_EQ(readStatistics.rows.at(1).value(z), "4.75");
    EXPECT_FALSE(readStatistics.numeric.at(1).at(std::size_t(z)));
}
