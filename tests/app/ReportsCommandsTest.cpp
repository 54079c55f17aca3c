// "Exporta respostes", "Imprimeix respostes" and "Imprimeix resultats" on the
// real window over a real case database and a small norms database, printing
// into PDF files in a scratch data folder.
#include "casestore/CaseEntries.h"
#include "casestore/CaseRecord.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Escales.h"
#include "reports/AnswersExport.h"
#include "reports/AnswersSheet.h"
#include "reports/PrintedResults.h"
#include "scoring/CaseAnswers.h"
#include "scoring/ScoringFixture.h"
#include "scoring/panels/Resultats.h"
#include "shell/drawing/RecordingSurface.h"
#include "shell/gui/Printer.h"
#include "support/CaseWindowFixture.h"
#include "support/PdfPages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavex;
using drawing::DrawOp;

namespace {

// Answers of the stored case: HM all 3 (54), HS empty (0), HVP 2, HVC empty
// (0); problem behaviour 5 and 5 in the frequencies (PCF 10) and the last
// severity 1 (PCG 1). Item 2 and item 93 answered make VIS positive.
const std::array<QString, 5> StoredAnswers{"333333333333333333", "", "1 1", "", "5 5            1"};

class ReportsCommands : public CaseWindowFixture {
protected:
    void SetUp() override
    {
        CaseWindowFixture::SetUp();
        state.paths.dataFolder = temp.path(QStringLiteral("dades"));
        QDir().mkpath(state.paths.dataFolder);
        state.BDBarems = norms.database.get();
        reference = storeCase(QStringLiteral("Pere Roca"), StoredAnswers);
        openCaseFromList(reference);
        ASSERT_EQ(visibleCommands(), editCommands);
    }

    void TearDown() override
    {
        state.BDBarems = nullptr;
        CaseWindowFixture::TearDown();
    }

    qint64 storeCase(const QString &name, const std::array<QString, 5> &strings)
    {
        CaseEntries entries;
        entries.eap = QStringLiteral("B07");
        entries.name = name;
        entries.birthYear = QStringLiteral("2010"); // 16 in 2026
        entries.answers = strings;
        state.LlistaCasos->addNew();
        writeCase(*state.LlistaCasos, entries, currentYear);
        state.LlistaCasos->update();
        return database->scalar(QStringLiteral("SELECT max([Referència]) FROM Alumne"))
            .toLongLong();
    }

    QString dataPath(const QString &name) const
    {
        return QDir(state.paths.dataFolder).filePath(name);
    }

    QStringList printedFiles() const
    {
        QStringList files;
        for (const QString &name : QDir(dataPath("Impressions")).entryList(QDir::Files, QDir::Name))
            files << dataPath("Impressions/" + name);
        return files;
    }

    Escales &answers() { return window->escales(); }

    scoringtest::NormsFile norms;
    qint64 reference = 0;
};

QString pdfText(const QString &pdf, int page)
{
    QProcess p;
    p.start("pdftotext",
            {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString &pdf)
{
    QProcess p;
    p.start("pdfinfo", {pdf});
    p.waitForFinished(20000);
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// One page at 300 dpi: a device pixel of the printout is one pixel here.
constexpr double Dpi = 300;
QImage pdfPage(const QString &pdf, const QString &scratch)
{
    return pdfPageImage(pdf, scratch, int(Dpi));
}

// Where a point of the printable area (twips) lies on the rasterised page.
QPoint pixelOf(double x, double y)
{
    const double margin = drawing::Printer::MarginTwips;
    return QPoint(int((x + margin) * Dpi / 1440), int((y + margin) * Dpi / 1440));
}

// Whether a pixel within `radius` of `at` has about the colour `target`.
bool colourNear(const QImage &image, QPoint at, QColor target, int radius = 2, int tolerance = 60)
{
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (!image.valid(p))
                continue;
            const QColor c = image.pixelColor(p);
            if (std::abs(c.red() - target.red()) + std::abs(c.green() - target.green())
                    + std::abs(c.blue() - target.blue())
                <= tolerance)
                return true;
        }
    return false;
}

// A recording of the printable area of the paper the PDFs are made on.
drawing::RecordingSurface paperRecording()
{
    drawing::Printer printer({QDir::tempPath(), QStringLiteral("pdf")});
    return drawing::RecordingSurface(printer.ScaleWidth(), printer.ScaleHeight());
}

TEST_F(ReportsCommands, ExportWritesTheOpenCaseAndSaysWhere)
{
    // The file follows the panels for the name and the answers, the stored
    // row for the case number and the age.
    window->dGenerals().T1()->setText(QStringLiteral("Pere Roca i Bové"));
    answers().Text1(1)->setText(QStringLiteral("12 3"));
    pressCommand(*window, Principal::ExportaRespostes);

    const QString file =
        dataPath(QStringLiteral("Exportació/B07-%1.xp").arg(reference, 5, 10, QChar('0')));
    QFile exported(file);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly)) << file.toStdString();
    // A loaded case shows its strings whole, a blank for each unanswered item.
    const QByteArray expected =
        QByteArray("TAVEX an\xe0lisi. Versi\xf3 1.3 - 2005\r\n")
        + "Pere Roca i Bov\xe9\r\nB07\r\n2010\r\n 16 \r\n333333333333333333\r\n12 3\r\n" + "1 1"
        + QByteArray(18, ' ') + "\r\n" + QByteArray(19, ' ') + "\r\n5 5            1\r\n";
    EXPECT_EQ(exported.readAll().toHex(' ').toStdString(), expected.toHex(' ').toStdString());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Exportació finalitzada"));
    EXPECT_EQ(shown[0].text, reports::exportDoneMessage(QStringLiteral("Pere Roca i Bové"), file));
    EXPECT_EQ(visibleCommands(), editCommands);
}

TEST_F(ReportsCommands, FaultyAnswersAreRefusedAndNothingIsWrittenOrPrinted)
{
    struct Fault {
        int row;
        QString text;
        QString message;
    };
    const Fault faults[] = {
        {3, QString(20, u'1'),
         "L'escala d'habilitats per a la vida comunitària conté més respostes de les "
         "possibles. Si us plau, reviseu-la."},
        {4, QString(17, u'0'),
         "L'escala de problemes de conducta conté més respostes de les possibles. "
         "Si us plau, reviseu-la."},
        {1, QStringLiteral("12x"),
         "L'escala d'habilitats socials i comunicatives conté respostes no "
         "vàlides. Si us plau, reviseu-la."},
    };
    for (const int command : {Principal::ExportaRespostes, Principal::ImprimeixRespostes}) {
        for (const Fault &fault : faults) {
            SCOPED_TRACE(
                QStringLiteral("C1(%1), box %2").arg(command).arg(fault.row).toStdString());
            for (int k = 0; k < 5; ++k)
                answers().Text1(k)->setText(StoredAnswers[std::size_t(k)]);
            answers().Text1(fault.row)->setText(fault.text);
            window->dGenerals().Combo1(0)->setFocus();
            shown.clear();
            pressCommand(*window, command);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, QStringLiteral("Procés cancel·lat"));
            EXPECT_EQ(shown[0].text, fault.message);
            EXPECT_EQ(QApplication::focusWidget(), answers().Text1(fault.row));
            EXPECT_FALSE(QFileInfo::exists(dataPath("Exportació")));
            EXPECT_FALSE(QFileInfo::exists(dataPath("Impressions")));
            EXPECT_EQ(answers().Text1(fault.row)->text(), fault.text);
        }
    }
}

TEST_F(ReportsCommands, AnExportFolderThatCannotBeMadeIsToldAndTheCaseStays)
{
    // A file where the folder should be: the folder cannot be created.
    temp.write("dades/Exportació", "not a folder");
    answers().Text1(0)->setText(QStringLiteral("12"));
    pressCommand(*window, Principal::ExportaRespostes);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MessageBox::Critical);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("No s'ha pogut crear la carpeta")))
        << shown[0].text.toStdString();
    EXPECT_EQ(visibleCommands(), editCommands);
    EXPECT_EQ(answers().Text1(0)->text(), QStringLiteral("12"));
    EXPECT_EQ(window->dGenerals().T1()->text(), QStringLiteral("Pere Roca"));
}

TEST_F(ReportsCommands, ThePrintFolderThatCannotBeMadeIsToldAndTheCaseStays)
{
    temp.write("dades/Impressions", "not a folder");
    pressCommand(*window, Principal::ImprimeixResultats);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Impressió"));
    EXPECT_EQ(shown[0].icon, MessageBox::Critical);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("No s'ha pogut crear la carpeta")))
        << shown[0].text.toStdString();
    EXPECT_EQ(visibleCommands(), editCommands);
}

TEST_F(ReportsCommands, TheAnswersSheetGoesToOnePdfPage)
{
    answers().Text1(2)->setText(QStringLiteral("0123012301230"));
    pressCommand(*window, Principal::ImprimeixRespostes);
    const QStringList files = printedFiles();
    ASSERT_EQ(files.size(), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Impressió"));
    EXPECT_TRUE(shown[0].text.contains(QDir::toNativeSeparators(files[0])));
    EXPECT_EQ(pdfPages(files[0]), 1);

    const QString text = pdfText(files[0], 1);
    for (const char *expected :
         {"Pere Roca", "B07", "2010", "Habilitats Motores", "Habilitats per a la Vida Comunitària",
          "Problemes de Conducta", "Ítem", "Resposta", "21"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;

    // The last vertical line of the widest grid (HVP, 21 cells) is blue and
    // nothing lies just right of it.
    drawing::RecordingSurface paper = paperRecording();
    reports::drawAnswersSheet(paper, controller->entries());
    const QList<DrawOp> lines = paper.ops(DrawOp::Kind::Line);
    const DrawOp *last = nullptr;
    for (const DrawOp &op : lines)
        if (op.x1 == op.x2 && (!last || op.x1 > last->x1))
            last = &op;
    ASSERT_NE(last, nullptr);
    const QImage page = pdfPage(files[0], temp.path("answers"));
    ASSERT_FALSE(page.isNull());
    const double midY = (last->y1 + last->y2) / 2;
    EXPECT_TRUE(colourNear(page, pixelOf(last->x1, midY), QColor(0, 0, 255)));
    EXPECT_TRUE(colourNear(page, pixelOf(last->x1 + 60, midY), Qt::white, 0, 10));
}

TEST_F(ReportsCommands, TheResultsGoToTwoPdfPagesNamedInOneMessage)
{
    pressCommand(*window, Principal::ImprimeixResultats);
    const QStringList files = printedFiles();
    ASSERT_EQ(files.size(), 2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Impressió"));
    for (const QString &file : files) {
        EXPECT_TRUE(shown[0].text.contains(QDir::toNativeSeparators(file)));
        EXPECT_EQ(pdfPages(file), 1);
    }
    // Both documents bear the same time stamp; the second one is named so.
    const QString results = files[0].endsWith(" (2).pdf") ? files[1] : files[0];
    const QString graphs = results == files[0] ? files[1] : files[0];

    // Norm age 16: centile d + 8, mean of scale s is s + 16, deviation 4.
    // HS has direct score 0: its centile 8 is looked up, not taken as 0.
    const QString first = pdfText(results, 1);
    for (const char *expected : {"Nom: Pere Roca",
                                 "Edat d'avaluació: 16 anys (any de naixement: 2010)",
                                 "Punt. directa",
                                 "Punt. CENTIL",
                                 "Punt. Z",
                                 "TOTAL TAVEX",
                                 "56",
                                 "64",
                                 "9.750",
                                 "-4.750",
                                 "62",
                                 "Centils corresponents a la puntuació directa en cada edat",
                                 "Hab. Vida Comunitària",
                                 "Tipologia d'excepcionalitat",
                                 "Índex de predicció",
                                 "Pronòstic",
                                 "Error de predicció",
                                 "Dèficit INTEL·LECTUAL",
                                 "ALTRES",
                                 ".900",
                                 "1.250",
                                 "POSITIU",
                                 "negatiu",
                                 "25 %",
                                 "10 %",
                                 "-2",
                                 "1.5"})
        EXPECT_TRUE(first.contains(QString::fromUtf8(expected))) << expected;
    // The row of HS: direct score 0, its centile 8 looked up, not taken as 0.
    EXPECT_TRUE(first.contains(QRegularExpression("comunicatives\\s+0\\s+8\\s+-4\\.750")))
        << first.toStdString();

    const QString second = pdfText(graphs, 1);
    for (const char *expected :
         {"Ubicació en l'edat: TOTAL TAVEX", "Ubicació en la població: TOTAL TAVEX",
          "Ubicació en l'edat: Gravetat dels Probl. Conducta", "220", "15"})
        EXPECT_TRUE(second.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_FALSE(second.contains("Nom:")) << "the graph page has no heading";

    // Pixels: the TOTAL bar is green up to its end and stops there.
    const reports::ResultsReport report = scoring::scoreCase(
        {"Pere Roca", 16, "2010"}, scoring::readItemAnswers(*state.CasActual), state.BDBarems);
    drawing::RecordingSurface paper = paperRecording();
    reports::drawResultsPage(paper, report, reports::PerfilColumns::design(),
                             drawing::Printer({QDir::tempPath(), QStringLiteral("pdf")}).Width());
    const QList<DrawOp> lines = paper.ops(DrawOp::Kind::Line);
    const DrawOp *barMiddle = nullptr;
    for (const DrawOp &op : lines)
        if (op.y1 == op.y2 && op.width == 1 && drawing::redOf(op.colour) == 0
            && drawing::blueOf(op.colour) == 0 && drawing::greenOf(op.colour) > 240) {
            barMiddle = &op;
            break;
        }
    ASSERT_NE(barMiddle, nullptr);
    const QImage page1 = pdfPage(results, temp.path("results"));
    EXPECT_TRUE(colourNear(page1, pixelOf(barMiddle->x2 - 20, barMiddle->y1), QColor(0, 255, 0)));
    EXPECT_TRUE(colourNear(page1, pixelOf(barMiddle->x2 + 40, barMiddle->y1), Qt::white, 0, 10));

    // The case's marker in the own-age TOTAL graph: a green vertical line.
    drawing::RecordingSurface graphPaper = paperRecording();
    reports::drawCentileGraphPage(graphPaper, report);
    const QList<DrawOp> graphLines = graphPaper.ops(DrawOp::Kind::Line);
    const DrawOp *marker = nullptr;
    for (const DrawOp &op : graphLines)
        if (op.x1 == op.x2 && op.width == 1 && op.colour == drawing::RGB(0, 255, 0)) {
            marker = &op;
            break;
        }
    ASSERT_NE(marker, nullptr);
    const QImage page2 = pdfPage(graphs, temp.path("graphs"));
    EXPECT_TRUE(colourNear(page2, pixelOf(marker->x1, marker->y1 + 100), QColor(0, 255, 0)));
    EXPECT_TRUE(colourNear(page2, pixelOf(marker->x1 + 30, marker->y1 + 100), Qt::white, 0, 10));
}

} // namespace

TEST_F(ReportsCommands, StoredValuesThatAreNoAnswerShowNoFigureOnScreenAndPaper)
{
    // Item 5 (HM) holds 9 and item 93 (a severity) text, as a damaged or
    // hand-edited file may; the age is sound.
    database->execute(QStringLiteral("UPDATE Alumne SET \"%1\" = 9, \"%2\" = 'x' WHERE "
                                     "\"Referència\" = ?")
                          .arg(alumne::columnNames()[alumne::itemColumn(5)],
                               alumne::columnNames()[alumne::itemColumn(93)]),
                      {reference});
    pressCommand(*window, Principal::Cancella);
    openCaseFromList(reference);
    const QString notice = QStringLiteral("El cas té respostes fora de rang: ítems 5, 93.");

    window->showTab(Principal::TabResultats);
    const QString description = window->resultats().accessibleDescription();
    for (const char *line :
         {"TOTAL TAVEX: Punt. directa —; Punt. CENTIL —; Punt. Z —",
          "Habilitats Motores: Punt. directa —; Punt. CENTIL —; Punt. Z —",
          "Habilitats per a la vida personal: Punt. directa 2;",
          "Gravetat dels Problemes de conducta: Punt. directa —; Punt. CENTIL —; Punt. Z —"})
        EXPECT_TRUE(description.contains(QString::fromUtf8(line))) << line << "\n"
                                                                   << description.toStdString();

    shown.clear();
    pressCommand(*window, Principal::ImprimeixResultats);
    const QStringList files = printedFiles();
    ASSERT_EQ(files.size(), 2);
    const QString results = files[0].endsWith(" (2).pdf") ? files[1] : files[0];
    const QString first = pdfText(results, 1);
    EXPECT_TRUE(first.contains(notice)) << first.toStdString();
    EXPECT_TRUE(first.contains(QRegularExpression(QString::fromUtf8("Motores\\s+—\\s+—\\s+—"))))
        << first.toStdString();
    EXPECT_FALSE(first.contains("POSITIU")) << "no prediction is made";
}
