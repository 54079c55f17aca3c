// The case export read back as a spreadsheet or a script reads it: the CSV
// parsed, the XLSX opened as a zip and its sheet XML read.

#include "CaseExportFixture.h"
#include "scoring/ScoringFixture.h"
#include "support/FileModes.h"
#include "support/SheetReading.h"
#include "support/TempDir.h"

#include "reports/CaseExport.h"
#include "reports/Pseudonyms.h"
#include "reports/SheetWriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tavex;
using namespace tavex::reports;
using namespace exporttest;
using scoringtest::NormsFile;

namespace {

// One exported file read back: the header and the rows, by column name.
struct Exported {
    // Row 0 is the header and each later row is one case, as text cells.
    SheetRows rows;
    // Holds one flag per cell, true where the sheet stored a number. It is empty after a CSV read,
    // so isNumber must only be asked of an XLSX read.
    std::vector<std::vector<bool>> numeric; // XLSX only
    QStringList header() const { return rows.empty() ? QStringList() : rows.front(); }
    // Gives the count of data rows, or -1 when the file had no rows at all.
    int cases() const { return int(rows.size()) - 1; }
    // Looks the column up by its header name, so tests don't depend on its position. An unknown
    // name is recorded as a failure and, through QStringList::value, gives empty text, as does a
    // short row. caseRow 0 is file row 1.
    QString cell(int caseRow, const QString &column) const
    {
        const qsizetype at = header().indexOf(column);
        EXPECT_GE(at, 0) << column.toStdString();
        return rows.at(std::size_t(caseRow + 1)).value(at);
    }
    // Gives false for an unknown column or a row with fewer flags than the header has names.
    bool isNumber(int caseRow, const QString &column) const
    {
        const qsizetype at = header().indexOf(column);
        const auto &row = numeric.at(std::size_t(caseRow + 1));
        return at >= 0 && std::size_t(at) < row.size() && row[std::size_t(at)];
    }
};

// Gives an empty array when the file cannot be opened, so a missing export shows as failed
// comparisons rather than a crash.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// CSV is parsed with its default separator. XLSX is opened as a zip and only the sheet named
// "Casos" is read.
Exported readBack(const QString &path, ExportFormat format)
{
    const QByteArray bytes = readBytes(path);
    if (format == ExportFormat::Csv)
        return {parseCsv(bytes), {}};
    SheetCells sheet = readXlsxSheet(bytes, "Casos");
    return {sheet.rows, sheet.numeric};
}

// The result is checked before reading back, so a failed export is reported even though whatever
// is at target still gets read.
Exported exportAndRead(CaseFile &cases, db::Database &barems, const QString &target,
                       CaseExportOptions options)
{
    EXPECT_EQ(exportCases(*cases, barems, target, options), ExportResult::Written);
    return readBack(target, options.format);
}

const char *formatName(ExportFormat format)
{
    return format == ExportFormat::Csv ? "CSV" : "XLSX";
}

// The tests that loop over these run each check for both formats. The spreadsheet CSV is tested on
// its own further down.
constexpr ExportFormat BothFormats[] = {ExportFormat::Csv, ExportFormat::Xlsx};

} // namespace

TEST(CaseExport, ColumnsAreNamedAsAUserReadsThem)
{
    // false asks for the named export. The pseudonymised list (true) is checked against it at the
    // end.
    const QStringList named = exportColumnNames(false);
    EXPECT_EQ(named.mid(0, 9),
              (QStringList{"EAP", "Referència", "Nom", "AnyNaix", "Edat", "DataDesat", "TEscol",
                           "TCas", "Intern: Mestre de suport"}));
    // Every stored column of the case: the resources by the caption beside
    // their box (a caption in both blocks told apart), then case management.
    EXPECT_EQ(named.mid(15, 12),
              (QStringList{"Intern: Fisioterapeuta", "Intern: ATS", "Extern: CREDA / Logopeda",
                           "Extern: Fisioterapeuta", "Extern: Mestre itin. prog. Deficient Visual",
                           "Extern: Mestre del prog. de Compensatòria", "Extern: Altres", "GC01",
                           "GC02", "GC03", "GC04", "DescGenere"}));
    EXPECT_EQ(named[44], "DescAjutsMoure");
    EXPECT_EQ(named[45], "HM 1");
    // The 93 answers take columns 45 to 137, so PC 16, the last answer, sits at 45 + 92 and the
    // totals follow it.
    EXPECT_EQ(named.mid(45 + 92, 4), (QStringList{"PC 16", "TOTAL PD", "TOTAL Centil", "TOTAL Z"}));
    for (const char *name : {"HVP 21", "PCG Z", "TOTAL centil 3", "HVC centil 16",
                             "HVC centil població", "PC sense resposta", "ALT Pronòstic"})
        EXPECT_TRUE(named.contains(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(named.contains("PCF centil 3")); // centiles by age: TOTAL to HVC only
    EXPECT_EQ(named.back(), "ALT Pronòstic");
    // 6 + 21 codes + 14 resources + 4 case management + 93 answers + 21
    // scores + 75 centiles by age + 5 blanks + 10 predictions.
    EXPECT_EQ(named.size(), 249);
    // Turning the names into a set finds any name used twice, which would break reading columns by
    // name.
    EXPECT_EQ(QSet<QString>(named.begin(), named.end()).size(), named.size());

    // The pseudonymised header is the named one with Nom removed and DataDesat replaced in place
    // by CursDesat. Every other column keeps its order.
    QStringList pseudonymised = named;
    pseudonymised.removeOne("Nom");
    pseudonymised.replace(pseudonymised.indexOf("DataDesat"), "CursDesat");
    EXPECT_EQ(exportColumnNames(true), pseudonymised);
}

TEST(CaseExport, BothFormatsHoldTheFiguresWorkedOutByHand)
{
    // The cases are stored as references 1, 2 and 3 in this order, so row 0 is Full, row 1 Blanks
    // and row 2 Cap.
    CaseFile cases({fullCase(), blanksCase(), emptyCase()});
    NormsFile barems;
    // Full: aged 16, centile d + 8, mean s + 16, deviation 4. Empty: aged 8.
    struct Expected {
        int row;
        const char *column;
        const char *text;
    };
    // Worked figures. Full scores HM 18 × 1, HS 19 × 2 = 38, HVP 0 and HVC 19 × 3 = 57, so TOTAL
    // PD is 113, and its eight PC frequencies of 1 give PCF PD 8. With centile d + 8, HM gives 26
    // and HVP 8. Blanks answers HM items 1 and 3, so HM PD is 2 and 16 of 18 are unanswered. Cap
    // leaves all 18 HM items and all 16 PC answers blank.
    const Expected expected[] = {
        {0, "EAP", "B07"},
        {0, "Referència", "1"},
        {0, "Nom", "Full"},
        {0, "AnyNaix", "2010"},
        {0, "Edat", "16"},
        {0, "Intern: Mestre de suport", "60"},
        {0, "Intern: Educador", "0"}, // an empty box is stored as 0
        {0, "Extern: Fisioterapeuta", "30"},
        {0, "GC01", "3"},
        {0, "GC02", "0"},
        {0, "GC03", "sí"},
        {0, "GC04", "no"},
        {0, "TEscol", "5 Centre d'educació especial"},
        {0, "TCas", "03 Dèficit visual"},
        {0, "DescGenere", "2 Femení"},
        {0, "DescIdioma", "0 No respost"},
        {0, "DescDiagPrincipal", "02 Autisme"},
        {0, "DescDiagSecundari1", "02 Autisme"},
        {0, "DescAjutsMoure", "4 Necessita l'ajut d'una persona permanentment"},
        {0, "HM 1", "1"},
        {0, "HVP 21", "0"},
        {0, "PC 1", "1"},
        {0, "PC 16", "0"},
        {0, "TOTAL PD", "113"},
        {0, "TOTAL Centil", "100"},
        {0, "TOTAL Z", "24"},
        {0, "HM Centil", "26"},
        {0, "HS Z", "4.75"},
        {0, "HVP PD", "0"},
        {0, "HVP Centil", "8"}, // a direct score of 0 is looked up too
        {0, "HVP Z", "-5"},
        {0, "PCF PD", "8"},
        {0, "PCF Z", "-3.5"},
        {0, "HM centil 3", "20"}, // 19.5 to the even neighbour
        {0, "HM centil 5", "20"}, // 20.5 likewise
        {0, "HM centil 16", "26"},
        {0, "HM centil població", "18"},
        {0, "HM sense resposta", "0"},
        {0, "PC sense resposta", "0"},
        {0, "MOT Índex", "5"},
        {0, "MOT Pronòstic", "negatiu"},
        {0, "VIS Índex", "0.25"},
        {1, "EAP", "DVI"},
        {1, "HM 1", "1"},
        {1, "HM 2", ""},
        {1, "HS 1", ""},
        {1, "PC 1", "5"},
        {1, "PC 2", ""},
        {1, "HM PD", "2"},
        {1, "PCF PD", "5"},
        {1, "HM sense resposta", "16"},
        {1, "HS sense resposta", "19"},
        {1, "HVP sense resposta", "21"},
        {1, "HVC sense resposta", "19"},
        {1, "PC sense resposta", "15"},
        {1, "VIS Índex", ""}, // item 2, which it needs, is unanswered
        {1, "VIS Pronòstic", ""},
        {2, "Edat", "8"},
        {2, "HM 1", ""},
        {2, "PC 16", ""},
        {2, "HM PD", "0"},
        {2, "HM Centil", "4"},
        {2, "HM Z", "-2.5"},
        {2, "TOTAL Z", "-2.25"},
        {2, "PCG Z", "-3.75"},
        {2, "HM sense resposta", "18"},
        {2, "PC sense resposta", "16"},
        {2, "ALT Índex", "5"},
        {2, "ALT Pronòstic", "negatiu"},
    };
    // The same database is exported into a separate file per format, and every expectation is
    // checked against each file.
    for (ExportFormat format : BothFormats) {
        SCOPED_TRACE(formatName(format));
        const QString target = cases.temp.path(format == ExportFormat::Csv ? "c.csv" : "c.xlsx");
        const Exported file = exportAndRead(cases, *barems, target, {.format = format});
        ASSERT_EQ(file.cases(), 3);
        EXPECT_EQ(file.header(), exportColumnNames(false));
        for (const Expected &e : expected) {
            SCOPED_TRACE(e.column);
            EXPECT_EQ(file.cell(e.row, QString::fromUtf8(e.column)), QString::fromUtf8(e.text));
        }
        // Every row must have as many cells as the header, so trailing empty cells are not
        // dropped.
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(file.rows[std::size_t(row + 1)].size(), file.header().size());
        // Only XLSX keeps cell types. Scores, years, minutes and the save date are numbers; names
        // and prognosis words are strings.
        if (format == ExportFormat::Xlsx) {
            EXPECT_TRUE(file.isNumber(0, "TOTAL Z"));
            EXPECT_TRUE(file.isNumber(0, "AnyNaix"));
            EXPECT_TRUE(file.isNumber(0, "Intern: Mestre de suport"));
            EXPECT_TRUE(file.isNumber(0, "DataDesat")); // a spreadsheet date
            EXPECT_FALSE(file.isNumber(0, "Nom"));
            EXPECT_FALSE(file.isNumber(0, "MOT Pronòstic"));
        } else {
            // The CSV writes the save moment as text to the second, starts with a UTF-8 byte order
            // mark and ends its lines with CR LF.
            EXPECT_EQ(file.cell(0, "DataDesat"), "2026-03-09 11:05:30");
            EXPECT_TRUE(readBytes(target).startsWith("\xEF\xBB\xBF"
                                                     "EAP,Refer"));
            EXPECT_TRUE(readBytes(target).contains("\r\n"));
        }
        // The exported file gets private permission bits, whichever format it is in.
        EXPECT_EQ(modeOf(target), PrivateFileBits);
    }
}

TEST(CaseExport, AFigureTheNormsCannotGiveIsAnEmptyCell)
{
    CaseFile cases({fullCase()});
    // The age-16 HM centile rows and the age-16 HS Gauss rows are dropped. Those lookups then
    // fail, while the direct scores still count.
    NormsFile barems(scoringtest::fixtureWithout(
        [](const norms::CentilRow &r) { return r.edat == 16 && r.escala == "HM"; },
        [](const norms::GaussRow &r) { return r.edat == 16 && r.escala == "HS"; }));
    for (ExportFormat format : BothFormats) {
        SCOPED_TRACE(formatName(format));
        const Exported file =
            exportAndRead(cases, *barems, cases.temp.path("m"), {.format = format});
        EXPECT_EQ(file.cell(0, "HM PD"), "18");
        EXPECT_EQ(file.cell(0, "HM Centil"), "");
        EXPECT_EQ(file.cell(0, "HM centil 16"), "");
        EXPECT_EQ(file.cell(0, "HM centil 15"), "26"); // 18 + 7.5 to the even neighbour
        EXPECT_EQ(file.cell(0, "HS Z"), "");
        // HS keeps its centile because only its Gauss rows were removed.
        EXPECT_EQ(file.cell(0, "HS Centil"), "46");
    }
}

TEST(CaseExport, StoredValuesThatAreNoAnswerOrNoAgeGiveNoFigure)
{
    // Case 1: item 5 holds 9 and item 93 text; case 2: the age is text.
    CaseFile cases({fullCase(), fullCase()});
    // itemColumn maps an item number to its stored column, so the update hits HM item 5 and item
    // 93, which is PC 16.
    const QStringList columns = alumne::columnNames();
    cases.database->execute(
        QStringLiteral("UPDATE \"Alumne\" SET \"%1\" = 9, \"%2\" = 'x' WHERE \"Referència\" = 1")
            .arg(columns[alumne::itemColumn(5)], columns[alumne::itemColumn(93)]));
    cases.database->execute(
        QStringLiteral("UPDATE \"Alumne\" SET \"Edat\" = 'setze' WHERE \"Referència\" = 2"));
    NormsFile barems(scoringtest::fixtureNorms());
    for (ExportFormat format : BothFormats) {
        SCOPED_TRACE(formatName(format));
        const Exported file =
            exportAndRead(cases, *barems, cases.temp.path("m"), {.format = format});
        EXPECT_EQ(file.cell(0, "HM 5"), "9"); // kept as stored, to be mended
        EXPECT_EQ(file.cell(0, "PC 16"), "x");
        for (const char *column :
             {"HM PD", "HM Centil", "TOTAL PD", "PCG PD", "INT Índex", "INT Pronòstic"})
            EXPECT_EQ(file.cell(0, QString::fromUtf8(column)), "") << column;
        // HS is untouched (19 × 2). A bad HM item blanks HM, TOTAL, PCG and the INT prediction,
        // but not the other scales.
        EXPECT_EQ(file.cell(0, "HS PD"), "38");

        // A text age gives an empty Edat and no figure that needs the age, including the centiles
        // by age.
        EXPECT_EQ(file.cell(1, "Edat"), "");
        for (const char *column : {"HM PD", "HS Centil", "TOTAL Z", "HM centil 16", "INT Índex"})
            EXPECT_EQ(file.cell(1, QString::fromUtf8(column)), "") << column;
    }
}

TEST(CaseExport, NamesWithQuotesCommasLineBreaksAndOtherScriptsReadBackIntact)
{
    const QStringList names{
        QStringLiteral("O'Brien, \"Jo\""),
        QStringLiteral("Línia 1\nLínia 2\r\nLínia 3"),
        QStringLiteral("Łukasz Żółć"),
        QStringLiteral("李小龙 Ἀθηνᾶ Алёна"),
        QStringLiteral("\"\""),
    };
    // Five copies of the empty case are stored, then the database names are overwritten directly,
    // past the name box's cleaning.
    std::vector<CaseEntries> entries(std::size_t(names.size()), emptyCase());
    CaseFile cases(entries);
    for (int i = 0; i < names.size(); ++i)
        cases.rename(i + 1, names[i]);
    NormsFile barems;
    for (ExportFormat format : BothFormats) {
        SCOPED_TRACE(formatName(format));
        const Exported file =
            exportAndRead(cases, *barems, cases.temp.path("n"), {.format = format});
        ASSERT_EQ(file.cases(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            // Names with commas, quotes and line breaks must come back unchanged, and the cell
            // after them must still be in its place.
            EXPECT_EQ(file.cell(i, "Nom"), names[i]);
            EXPECT_EQ(file.cell(i, "Edat"), "8"); // the row after the name is intact
        }
    }
}

TEST(CaseExport, ATextASpreadsheetWouldTakeForAFormulaStaysText)
{
    // Each name, and what a spreadsheet reading the CSV must be given.
    const struct {
        const char *name;
        const char *csv;
    } names[] = {
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"-2+3", "'-2+3"},
        {"+34 600", "'+34 600"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1+2", "'\t=1+2"}, // a leading tab or return is skipped by some readers
        {"\r=1+2", "'\r=1+2"},
        {"Anna-Maria", "Anna-Maria"},
    };
    std::vector<CaseEntries> entries(std::size(names), emptyCase());
    CaseFile cases(entries);
    for (std::size_t i = 0; i < std::size(names); ++i)
        cases.rename(int(i) + 1, QString::fromUtf8(names[i].name));
    NormsFile barems;
    // Both formats are exported from the same database so their names can be compared row by row.
    const Exported csv =
        exportAndRead(cases, *barems, cases.temp.path("f.csv"), {.format = ExportFormat::Csv});
    const Exported xlsx =
        exportAndRead(cases, *barems, cases.temp.path("f.xlsx"), {.format = ExportFormat::Xlsx});
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i].name);
        // In the CSV a text starting with =, +, -, @, a tab or a return gets a leading apostrophe,
        // while a hyphen inside a name does not.
        EXPECT_EQ(csv.cell(int(i), "Nom"), QString::fromUtf8(names[i].csv));
        // A string cell, never a formula.
        EXPECT_EQ(xlsx.cell(int(i), "Nom"), QString::fromUtf8(names[i].name));
        EXPECT_FALSE(xlsx.isNumber(int(i), "Nom"));
    }
    // Only text is marked this way: a negative figure such as -2.5 is written as it is.
    EXPECT_EQ(csv.cell(1, "HM Z"), "-2.5"); // numbers keep their sign
}

// Each kind of CSV, byte for byte, for the values its readers trip on. The
// statistics CSV is what scripts were written against; the spreadsheet CSV
// is read by a spreadsheet with a decimal comma, which splits fields on
// semicolons, commas and tabs alike.
TEST(CaseExport, EachKindOfCsvWritesTrickyValuesAsItsReadersNeed)
{
    // The statistics dialect separates with commas, uses a decimal point and quotes only text
    // holding a comma, quote or line break. The spreadsheet dialect separates with semicolons,
    // uses a decimal comma and quotes text holding a separator and figures holding a comma. 73.4
    // becomes "73,4", while 2010 and -5 stay bare. Digit-like text gets an apostrophe only there.
    // The float 0.3f is written 0.3.
    const struct {
        Cell name, figure;
        const char *statistics, *spreadsheet;
    } rows[] = {
        {Cell::of(QStringLiteral("Puig; Anna")), Cell::of(73.4), //
         "Puig; Anna,73.4", "\"Puig; Anna\";\"73,4\""},
        {Cell::of(QStringLiteral("O'Brien, \"Jo\"")), Cell::of(-1.348),
         "\"O'Brien, \"\"Jo\"\"\",-1.348", "\"O'Brien, \"\"Jo\"\"\";\"-1,348\""},
        {Cell::of(QStringLiteral("Línia 1\nLínia 2")), Cell::of(.564), // no bare leading point
         "\"Línia 1\nLínia 2\",0.564", "\"Línia 1\nLínia 2\";\"0,564\""},
        {Cell::empty(), Cell::empty(), ",", ";"},                       // a missing figure
        {Cell::of(QStringLiteral("Anna\tMaria")), Cell::ofSingle(0.3f), //
         "Anna\tMaria,0.3", "\"Anna\tMaria\";\"0,3\""},
        // Texts a spreadsheet reads as numbers: a pseudonym of digits would
        // lose its leading zero.
        {Cell::of(QStringLiteral("012345678901")), Cell::of(2010.0), //
         "012345678901,2010", "'012345678901;2010"},
        {Cell::of(QStringLiteral("1234567e8901")), Cell::of(1e-05), //
         "1234567e8901,1e-05", "'1234567e8901;1e-05"},
        {Cell::of(QStringLiteral("=1+2")), Cell::of(5.551115123125783e-17),
         "'=1+2,5.551115123125783e-17", "'=1+2;\"5,551115123125783e-17\""},
        {Cell::of(QStringLiteral("2025-2026")), Cell::of(-5.0), "2025-2026,-5", "2025-2026;-5"},
        {Cell::of(std::optional<QDateTime>(exporttest::SavedAt)), Cell::of(std::optional<double>()),
         "2026-03-09 11:05:30,", "2026-03-09T11:05:30;"},
    };
    // Two columns. Only the first text of each appears in the CSV header line.
    const std::vector<SheetColumn> columns{{"Nom", "Nom.", 30}, {"Xifra", "Xifra.", 9}};
    TempDir temp;
    for (const CsvDialect dialect : {CsvDialect::Statistics, CsvDialect::Spreadsheet}) {
        const bool spreadsheet = dialect == CsvDialect::Spreadsheet;
        SCOPED_TRACE(spreadsheet ? "spreadsheet" : "statistics");
        const QString path = temp.path(spreadsheet ? "full.csv" : "estadistica.csv");
        // The target is created empty first, because the writer opens an existing file.
        temp.write(QFileInfo(path).fileName(), {}); // the writer opens a file made for it
        // The first path is where the bytes go and the second is the name used in messages, as the
        // full-disk test below shows.
        std::unique_ptr<SheetWriter> writer = csvWriter(path, path, columns, dialect);
        QByteArray expected =
            spreadsheet ? "\xEF\xBB\xBFNom;Xifra\r\n" : "\xEF\xBB\xBFNom,Xifra\r\n";
        for (const auto &row : rows) {
            writer->writeRow({row.name, row.figure});
            expected += QByteArray(spreadsheet ? row.spreadsheet : row.statistics) + "\r\n";
        }
        // Finishing before reading makes sure every row has reached the file.
        writer->finish();
        EXPECT_EQ(readBytes(path).toStdString(), expected.toStdString());
    }
}

// Pseudonymised, the spreadsheet CSV names nobody either, and holds the
// pseudonyms of the other exports; one a spreadsheet would read as a number
// (digits only, or digits around an "e") is marked as text.
TEST(CaseExport, TheSpreadsheetCsvIsPseudonymisedAsTheOtherExports)
{
    const std::vector<CaseEntries> entries{fullCase(), blanksCase(), emptyCase()};
    CaseFile cases(entries);
    NormsFile barems;
    // Creates or reads the secret kept in the case database. Every pseudonym is derived from it
    // together with the team and reference.
    const QByteArray secret = ensurePseudonymSecret(*cases);
    // Give the third case a reference whose pseudonym is digits only.
    static const QRegularExpression digits("^[0-9]+$"), numberLike("^[0-9]+(e[0-9]+)?$");
    // Tries references from 4 upward until team B07's pseudonym is all digits. Case 3 is then
    // moved to that reference and team, so one row must be marked as text.
    qint64 digitsOnly = 4;
    while (!digits.match(pseudonym(secret, "B07", digitsOnly)).hasMatch())
        ++digitsOnly;
    (*cases).execute("UPDATE \"Alumne\" SET \"Referència\" = ?, \"EAP\" = 'B07' "
                     "WHERE \"Referència\" = 3",
                     {digitsOnly});

    exportCases(*cases, *barems, cases.temp.path("e.csv"),
                {.format = ExportFormat::Csv, .pseudonyms = true});
    exportCases(*cases, *barems, cases.temp.path("f.csv"),
                {.format = ExportFormat::SpreadsheetCsv, .pseudonyms = true});
    const SheetRows statistics = parseCsv(readBytes(cases.temp.path("e.csv")));
    const QByteArray bytes = readBytes(cases.temp.path("f.csv"));
    // The spreadsheet CSV is parsed with a semicolon as its separator.
    const SheetRows spreadsheet = parseCsv(bytes, u';');
    for (const CaseEntries &c : entries)
        EXPECT_FALSE(bytes.contains(c.name.toUtf8())) << c.name.toStdString();
    ASSERT_EQ(spreadsheet.size(), 4u);
    ASSERT_EQ(statistics.size(), 4u);
    EXPECT_EQ(spreadsheet[0], exportColumnNames(true));
    QStringList plain;
    for (std::size_t row = 1; row < spreadsheet.size(); ++row) {
        // With Nom removed, column 1 is Referència, holding the pseudonym, and column 4 is
        // CursDesat.
        const QString pseudonym = statistics[row][1];
        SCOPED_TRACE(pseudonym.toStdString());
        plain << pseudonym;
        // A pseudonym matching numberLike, such as one of only digits, gets a leading apostrophe
        // in the spreadsheet CSV. Any other is the same as in the statistics CSV.
        EXPECT_EQ(spreadsheet[row][1],
                  numberLike.match(pseudonym).hasMatch() ? "'" + pseudonym : pseudonym);
        EXPECT_EQ(spreadsheet[row][4], statistics[row][4]); // the school year, not the moment
    }
    EXPECT_TRUE(plain.contains(reports::pseudonym(secret, "B07", digitsOnly)));
}

TEST(CaseExport, PseudonymsAreStableAcrossRunsDifferAcrossKeysAndNameNobody)
{
    const std::vector<CaseEntries> entries{fullCase(), blanksCase(), emptyCase()};
    CaseFile cases(entries);
    CaseFile otherDatabase(entries);
    NormsFile barems;

    // A named export makes no secret.
    exportAndRead(cases, *barems, cases.temp.path("named.csv"), {.format = ExportFormat::Csv});
    // The secret is only made by the first pseudonymised export.
    EXPECT_TRUE(readPseudonymSecret(*cases).isEmpty());

    const CaseExportOptions pseudonymised{.format = ExportFormat::Csv, .pseudonyms = true};
    const Exported first = exportAndRead(cases, *barems, cases.temp.path("p1.csv"), pseudonymised);
    const Exported again = exportAndRead(cases, *barems, cases.temp.path("p2.csv"), pseudonymised);
    const Exported other =
        exportAndRead(otherDatabase, *barems, otherDatabase.temp.path("p.csv"), pseudonymised);
    // After that export the secret holds 32 bytes.
    EXPECT_EQ(readPseudonymSecret(*cases).size(), 32);

    EXPECT_FALSE(first.header().contains("Nom"));
    // A pseudonym is twelve lowercase hexadecimal characters.
    const QRegularExpression twelveHex("^[0-9a-f]{12}$");
    QSet<QString> seen;
    for (int row = 0; row < 3; ++row) {
        const QString pseudonym = first.cell(row, "Referència");
        EXPECT_TRUE(twelveHex.match(pseudonym).hasMatch()) << pseudonym.toStdString();
        EXPECT_EQ(again.cell(row, "Referència"), pseudonym);
        // The other database holds the same cases but its own secret, so every pseudonym differs.
        EXPECT_NE(other.cell(row, "Referència"), pseudonym);
        seen.insert(pseudonym);
        EXPECT_EQ(first.cell(row, "AnyNaix"), again.cell(row, "AnyNaix")); // kept
    }
    EXPECT_EQ(seen.size(), 3);
    const QByteArray bytes = readBytes(cases.temp.path("p1.csv"));
    for (const CaseEntries &c : entries)
        EXPECT_FALSE(bytes.contains(c.name.toUtf8())) << c.name.toStdString();
    // The exact moment of a save is on the case's printed results: beside a
    // pseudonym only its school year.
    EXPECT_FALSE(first.header().contains("DataDesat"));
    EXPECT_FALSE(bytes.contains("2026-03-09"));
    // A save on 2026-03-09 falls in the school year 2025-2026.
    EXPECT_EQ(first.cell(0, "CursDesat"), "2025-2026");

    // The same in XLSX, from the secret already made.
    const Exported xlsx = exportAndRead(cases, *barems, cases.temp.path("p.xlsx"),
                                        {.format = ExportFormat::Xlsx, .pseudonyms = true});
    EXPECT_EQ(xlsx.cell(1, "Referència"), first.cell(1, "Referència"));
    QStringList pseudonyms;
    for (int row = 0; row < 3; ++row)
        pseudonyms << first.cell(row, "Referència");
    // The pseudonym for team DVI and reference 2, the Blanks case, is among the rows.
    EXPECT_TRUE(pseudonyms.contains(pseudonym(readPseudonymSecret(*cases), "DVI", 2)));
}

// In case-number or list order a row's place would tell which case it is:
// the case numbers are in every PDF's name.
TEST(CaseExport, APseudonymisedExportListsItsRowsInPseudonymOrder)
{
    std::vector<CaseEntries> entries;
    for (int i = 0; i < 12; ++i) {
        CaseEntries c = emptyCase();
        // Birth years 2000 to 2011 let each row's reference be recovered as the year minus 1999.
        c.birthYear = QString::number(2000 + i); // tells the rows apart
        entries.push_back(c);
    }
    CaseFile cases(entries);
    NormsFile barems;
    // The list is deliberately unsorted, so neither its order nor reference order can pass for
    // pseudonym order.
    const std::vector<qint64> listOrder{7, 2, 11, 1, 5};
    for (ExportFormat format : BothFormats) {
        for (const bool wholeDatabase : {true, false}) {
            SCOPED_TRACE(formatName(format));
            SCOPED_TRACE(wholeDatabase ? "every case" : "a list");
            CaseExportOptions options{.format = format, .pseudonyms = true};
            if (!wholeDatabase)
                options.references = listOrder;
            const Exported file = exportAndRead(
                cases, *barems, cases.temp.path(format == ExportFormat::Csv ? "o.csv" : "o.xlsx"),
                options);
            const QByteArray secret = readPseudonymSecret(*cases);
            ASSERT_EQ(file.cases(), wholeDatabase ? 12 : 5);
            QStringList shown, wanted;
            for (int row = 0; row < file.cases(); ++row) {
                shown << file.cell(row, "Referència");
                // Each row still carries its own case.
                const qint64 referencia = file.cell(row, "AnyNaix").toLongLong() - 1999;
                EXPECT_EQ(file.cell(row, "Referència"), pseudonym(secret, "T12", referencia));
            }
            if (wholeDatabase)
                for (qint64 r = 1; r <= 12; ++r)
                    wanted << pseudonym(secret, "T12", r);
            else
                for (const qint64 r : listOrder)
                    wanted << pseudonym(secret, "T12", r);
            // Sorting the expected pseudonyms gives the required order. Rows in reference or list
            // order would fail here.
            wanted.sort();
            EXPECT_EQ(shown, wanted);
        }
    }
}

TEST(CaseExport, ACancelledOrFailedExportLeavesNoFileAndTheOldOneAsItWas)
{
    CaseFile cases({fullCase(), blanksCase(), emptyCase()});
    NormsFile barems;
    const QString folder = cases.temp.path("out");
    QDir().mkpath(folder);
    const QString target = folder + "/casos.xlsx";
    const QStringList before{"casos.xlsx"};

    for (ExportFormat format : BothFormats) {
        SCOPED_TRACE(formatName(format));
        for (const bool oldFile : {false, true}) {
            QFile::remove(target);
            if (oldFile) {
                QFile old(target);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("old");
            }
            qint64 calls = 0;
            // Returns true on the first progress call and false on the second, so the export is
            // cancelled after it has begun.
            const auto cancelAtOnce = [&](qint64, qint64) { return ++calls < 2; };
            EXPECT_EQ(exportCases(*cases, *barems, target, {.format = format}, cancelAtOnce),
                      ExportResult::Cancelled);
            // QDir::Hidden also lists dot-named files, so no hidden temporary may remain either.
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                      oldFile ? before : QStringList());
            if (oldFile) {
                EXPECT_EQ(readBytes(target), "old");
            }
        }
    }

    // A folder that is not there: a Catalan message naming it, and nothing written.
    const QString missing = cases.temp.path("no/hi/és.csv");
    // Without the target's folder the export throws ExportError instead of returning a result.
    try {
        exportCases(*cases, *barems, missing, {.format = ExportFormat::Csv});
        ADD_FAILURE() << "no error";
    } catch (const ExportError &error) {
        EXPECT_TRUE(error.message().startsWith("No es pot crear un fitxer temporal"))
            << error.message().toStdString();
    }
    // The missing parent folders are not created.
    EXPECT_FALSE(QFileInfo::exists(cases.temp.path("no")));
}

TEST(CaseExport, AListExportsItsCasesInItsOrderSkippingThoseNoLongerStored)
{
    CaseFile cases({fullCase(), blanksCase(), emptyCase()});
    NormsFile barems;
    std::vector<std::pair<qint64, qint64>> progress;
    const Exported file = [&] {
        const QString target = cases.temp.path("l.csv");
        // Reference 99 is not stored and is skipped; the others are exported in the order 3 then
        // 1.
        EXPECT_EQ(exportCases(*cases, *barems, target,
                              {.format = ExportFormat::Csv, .references = {{3, 1, 99}}},
                              [&](qint64 done, qint64 total) {
                                  progress.emplace_back(done, total);
                                  return true;
                              }),
                  ExportResult::Written);
        return readBack(target, ExportFormat::Csv);
    }();
    ASSERT_EQ(file.cases(), 2);
    EXPECT_EQ(file.cell(0, "Nom"), "Cap");
    EXPECT_EQ(file.cell(1, "Nom"), "Full");
    ASSERT_FALSE(progress.empty());
    // Progress starts at 0 of the 3 requested and ends at 2 of 2, once the missing reference has
    // dropped out of the total.
    EXPECT_EQ(progress.front(), (std::pair<qint64, qint64>{0, 3}));
    EXPECT_EQ(progress.back(), (std::pair<qint64, qint64>{2, 2}));
}

TEST(CaseExport, TheLegendSaysWhatEachColumnMeansAndNamesIllustrativeNorms)
{
    CaseFile cases({fullCase()});
    for (const bool illustrative : {false, true}) {
        SCOPED_TRACE(illustrative);
        // Marked as the norms generator marks its tables.
        norms::NormTables tables = scoringtest::fixtureNorms();
        tables.illustrative = illustrative;
        NormsFile barems(tables);
        const QString target = cases.temp.path("legend.xlsx");
        exportCases(*cases, *barems, target,
                    {.format = ExportFormat::Xlsx, .normsSource = "/dades/Barems.mdb"});
        const SheetCells legend = readXlsxSheet(readBytes(target), "Llegenda");
        QStringList names, notes;
        // Rows with a non-empty second cell describe a column and the rest are notes. names.mid(1)
        // then skips the legend's own heading row.
        for (const QStringList &row : legend.rows) {
            if (row.size() > 1 && !row[1].isEmpty())
                names << row[0];
            else if (!row.isEmpty())
                notes << row[0];
        }
        EXPECT_EQ(names.mid(1), exportColumnNames(false));
        EXPECT_EQ(legend.rows[1], (QStringList{"EAP", "Equip (EAP) que ha avaluat el cas."}));
        const QString all = notes.join('\n');
        EXPECT_TRUE(
            all.contains("Barems utilitzats: " + QDir::toNativeSeparators("/dades/Barems.mdb")));
        // The illustrative warning appears only when the tables are marked illustrative.
        EXPECT_EQ(all.contains("BAREMS IL·LUSTRATIUS"), illustrative);
    }
}

// Every number a reader parses in the workbook, under whatever locale the
// test runs in (it runs again under C, C.UTF-8 and ca_ES.UTF-8): a decimal
// comma makes a spreadsheet read a centile of 89.8 as 89.
TEST(CaseExport, EveryNumberInTheWorkbookIsWrittenWithADecimalPoint)
{
    CaseFile cases({fullCase(), blanksCase(), emptyCase()});
    NormsFile barems;
    const QString target = cases.temp.path("nombres.xlsx");
    exportCases(*cases, *barems, target, {.format = ExportFormat::Xlsx});
    const QMap<QString, QByteArray> entries = zipEntries(readBytes(target));
    ASSERT_TRUE(entries.contains("xl/worksheets/sheet1.xml"));

    // Accepts only a decimal point and an optional exponent, so 89,8 fails.
    static const QRegularExpression number(R"re(^-?[0-9]+(\.[0-9]+)?([eE][-+]?[0-9]+)?$)re");
    static const QRegularExpression values(R"re(<v>([^<]*)</v>)re");
    static const QRegularExpression attributes(
        R"re(\b(width|defaultRowHeight|ySplit|xSplit|min|max|r)="([^"]*)")re");
    int numbers = 0, fractions = 0;
    for (auto entry = entries.cbegin(); entry != entries.cend(); ++entry) {
        // Only worksheet XML is checked; the other zip entries are skipped.
        if (!entry.key().startsWith("xl/worksheets/"))
            continue;
        SCOPED_TRACE(entry.key().toStdString());
        const QString xml = QString::fromUtf8(entry.value());
        for (auto match = values.globalMatch(xml); match.hasNext();) {
            const QString v = match.next().captured(1);
            EXPECT_TRUE(number.match(v).hasMatch()) << v.toStdString();
            ++numbers;
            fractions += v.contains('.');
        }
        for (auto match = attributes.globalMatch(xml); match.hasNext();) {
            const auto m = match.next();
            // Cell references start with a letter, while row numbers in r must still be plain
            // numbers.
            if (m.captured(1) == "r" && !m.captured(2).front().isDigit())
                continue; // a cell reference such as "B2"
            EXPECT_TRUE(number.match(m.captured(2)).hasMatch())
                << m.captured(1).toStdString() << "=" << m.captured(2).toStdString();
        }
    }
    // The fixture has figures with decimals (Z of 4.75, -2.25): they were seen.
    EXPECT_GT(numbers, 100);
    EXPECT_GT(fractions, 0);
    // And read back as the same values.
    const Exported file = readBack(target, ExportFormat::Xlsx);
    EXPECT_EQ(file.cell(0, "HS Z"), "4.75");
    EXPECT_EQ(file.cell(2, "TOTAL Z"), "-2.25");
}

// A disk that fills up mid-export (/dev/full answers every write so) is
// said plainly, naming the file the user chose, in both formats.
TEST(CaseExport, AFullDiskIsSaidPlainly)
{
    // Wine lets a Windows program open Linux's /dev/full; Windows has none.
    if (QFile full(QStringLiteral("/dev/full")); !full.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "no /dev/full to fill the disk with";
    const std::vector<SheetColumn> columns{{"EAP", "Equip.", 6}, {"Nom", "Nom.", 30}};
    for (ExportFormat format : BothFormats) {
        SCOPED_TRACE(formatName(format));
        // The target only appears in the error message, while the bytes go to /dev/full.
        const QString target =
            QStringLiteral("/mitjà/casos.") + (format == ExportFormat::Csv ? "csv" : "xlsx");
        try {
            std::unique_ptr<SheetWriter> writer =
                format == ExportFormat::Csv ? csvWriter("/dev/full", target, columns)
                                            : xlsxWriter("/dev/full", target, columns, {});
            // Many rows make the buffered output reach the device, so a write fails by the time
            // finish returns.
            for (int row = 0; row < 5000; ++row)
                writer->writeRow(
                    {Cell::of(QStringLiteral("B07")), Cell::of(QStringLiteral("Nom"))});
            writer->finish();
            ADD_FAILURE() << "no error";
        } catch (const ExportError &error) {
            EXPECT_EQ(error.message(),
                      QStringLiteral("No hi ha prou espai al disc per escriure %1.")
                          .arg(QDir::toNativeSeparators(target)));
        }
    }
}
