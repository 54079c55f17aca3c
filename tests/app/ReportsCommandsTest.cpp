// "Exporta respostes", "Imprimeix respostes" and "Imprimeix resultats" on the
// real window over a real case database and a small norms database, printing
// into PDF files in a scratch data folder.
#include "base/drawing/RecordingSurface.h"
#include "base/gui/PrintDialog.h"
#include "base/gui/Printer.h"
#include "casestore/CaseEntries.h"
#include "casestore/CaseRecord.h"
#include "forms/panels/DGenerals.h"
#include "forms/panels/Escales.h"
#include "reports/AnswersExport.h"
#include "reports/AnswersSheet.h"
#include "reports/PrintedResults.h"
#include "reports/printing/PrintJobs.h"
#include "results/panels/Perfil.h"
#include "results/panels/Resultats.h"
#include "scoring/CaseAnswers.h"
#include "scoring/ScoringFixture.h"
#include "support/CaseWindowFixture.h"
#include "support/PdfPages.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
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

QString pdfText(const QString &pdf, int page)
{
    QProcess p;
    p.start("pdftotext",
            {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ReportsCommands : public CaseWindowFixture {
protected:
    void SetUp() override
    {
        CaseWindowFixture::SetUp();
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
        writeCase(*state.LlistaCasos, entries, currentYear, QDateTime());
        state.LlistaCasos->update();
        return database->scalar(QStringLiteral("SELECT max(\"Referència\") FROM \"Alumne\""))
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

    // Prints the open case's results as a user does and reads the text of
    // the results document's first page; the printed files are removed.
    QString printResultsFirstPage()
    {
        shown.clear();
        pressCommand(*window, Principal::ImprimeixResultats);
        const QStringList files = printedFiles();
        EXPECT_EQ(files.size(), 2);
        const QStringList results = files.filter("-resultats-");
        const QString text = results.isEmpty() ? QString() : pdfText(results.front(), 1);
        for (const QString &file : files)
            QFile::remove(file);
        return text;
    }

    scoringtest::NormsFile norms;
    qint64 reference = 0;
};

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

// Runs `act` while the first modal window that opens is handed to `answer`,
// as a person would see it; true when one opened.
template <typename Act, typename Answer> bool withModal(Act act, Answer answer)
{
    // A test run before in the same process may have closed the program's
    // last window, which quits the application: every dialog would then
    // return at once. Running the application's loop once clears that.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    bool seen = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && !seen) {
            seen = true;
            poll.stop();
            answer(modal);
        }
    });
    poll.start();
    act();
    poll.stop();
    return seen;
}

// The permission bits of a file or folder.
unsigned modeOf(const QString &path)
{
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

QString today()
{
    return QDate::currentDate().toString("dd/MM/yyyy");
}

// A recording of the area the documents are drawn on: the printable area
// of the paper the PDFs are made on, above the footer.
drawing::RecordingSurface paperRecording()
{
    drawing::Printer printer({QDir::tempPath(), QStringLiteral("pdf")});
    printer.setFooter({QStringLiteral("peu"), 1});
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
    // One file per document, each named by the case and what it holds.
    const QString results = files[0].contains("-resultats-") ? files[0] : files[1];
    const QString graphs = results == files[0] ? files[1] : files[0];
    EXPECT_TRUE(graphs.contains("-grafics-")) << graphs.toStdString();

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
    EXPECT_TRUE(second.contains("Pere Roca")) << "but its footer names the pupil";

    // Pixels: the TOTAL bar is green up to its end and stops there.
    const reports::ResultsReport report =
        scoring::scoreCase({"Pere Roca", 16, 2010},
                           scoring::readItemAnswers(controller->storedCase()->row), state.BDBarems);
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
    reports::drawCentilGraphPage(graphPaper, report);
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

// Every page of the three documents says whose it is, in a grey footer at
// the bottom of the printable area, and keeps its ink a quarter inch from
// the paper's edges; each file is named by the case and what it holds, and
// is its user's only.
TEST_F(ReportsCommands, EveryPrintedPageSaysWhoseItIs)
{
    const mode_t oldMask = ::umask(022);
    pressCommand(*window, Principal::ImprimeixRespostes);
    pressCommand(*window, Principal::ImprimeixResultats);
    ::umask(oldMask);
    const QStringList files = printedFiles();
    ASSERT_EQ(files.size(), 3);
    const QString stem = QStringLiteral("B07-%1-").arg(reference, 5, 10, QChar('0'));
    QStringList kinds;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        const QRegularExpressionMatch name =
            QRegularExpression("^" + QRegularExpression::escape(stem)
                               + "(respostes|resultats|grafics)-[0-9]{8}-[0-9]{6}\\.pdf$")
                .match(QFileInfo(file).fileName());
        ASSERT_TRUE(name.hasMatch());
        kinds << name.captured(1);
        EXPECT_EQ(modeOf(file), 0600u);

        const QString text = pdfText(file, 1);
        EXPECT_TRUE(text.contains(QStringLiteral("Cas B07-%1 · Pere Roca · imprès el %2")
                                      .arg(reference, 5, 10, QChar('0'))
                                      .arg(today())))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("pàgina 1 de 1")));

        // No ink within a quarter inch of the paper's edges, where a
        // printer may not reach; the footer in the band at the bottom of
        // the printable area, grey, with nothing else drawn there.
        const QImage page =
            pdfPage(file, temp.path("footer")).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(inkNearTheEdges(page, int(Dpi), 360), 0);
        const double bandTop = 16840 - 360 - drawing::Printer::FooterBandTwips;
        int grey = 0, other = 0;
        for (int y = int(bandTop * Dpi / 1440) + 1; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (c == QColor(Qt::white))
                    continue;
                const bool neutral =
                    std::abs(c.red() - c.green()) + std::abs(c.green() - c.blue()) < 30;
                ++(neutral && c.lightness() > 60 ? grey : other);
            }
        EXPECT_GT(grey, 100);
        EXPECT_EQ(other, 0);
    }
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{"grafics", "respostes", "resultats"}));
    EXPECT_EQ(modeOf(dataPath("Impressions")), 0700u);
}

// Names as users type or paste them: the box keeps what a save keeps, and
// the export, the printed heading and the message say the same.
TEST_F(ReportsCommands, NamesReachTheFileThePageAndTheMessageAsTyped)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const struct {
        QString pasted;
        QString kept;      // in the box, the file's line 2 and the heading
        QByteArray inFile; // line 2 of the export file
    } names[] = {
        {QStringLiteral("Núria Ferrà i Bové"), QStringLiteral("Núria Ferrà i Bové"),
         "N\xfaria Ferr\xe0 i Bov\xe9"},
        {QStringLiteral("Łukasz Ørsted"), QStringLiteral("Łukasz Ørsted"), "Lukasz \xd8rsted"},
        {QStringLiteral("Laia ") + emoji, QStringLiteral("Laia ") + emoji, "Laia ?"},
        {QStringLiteral("Pere O'Neill d’Urgell"), QStringLiteral("Pere O'Neill d’Urgell"),
         "Pere O'Neill d\x92Urgell"},
        {QStringLiteral("Anna\r\nRoca\t"), QStringLiteral("Anna Roca"), "Anna Roca"},
        {QStringLiteral("Marc <b>Puig</b>"), QStringLiteral("Marc <b>Puig</b>"),
         "Marc <b>Puig</b>"},
    };
    QLineEdit *box = window->dGenerals().T1();
    for (const auto &n : names) {
        SCOPED_TRACE(n.kept.toStdString());
        // Pasted over the whole box, as a user does.
        QApplication::clipboard()->setText(n.pasted);
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), n.kept);

        shown.clear();
        pressCommand(*window, Principal::ExportaRespostes);
        const QString file =
            dataPath(QStringLiteral("Exportació/B07-%1.xp").arg(reference, 5, 10, QChar('0')));
        const QList<QByteArray> lines =
            temp.read(QDir(temp.path()).relativeFilePath(file)).split('\n');
        ASSERT_GT(lines.size(), 2);
        EXPECT_EQ(lines[1].toHex(' ').toStdString(), (n.inFile + "\r").toHex(' ').toStdString());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, reports::exportDoneMessage(n.kept, file));

        // The printed heading: one line, the name as kept.
        drawing::RecordingSurface sheet = paperRecording();
        reports::drawAnswersSheet(sheet, controller->entries());
        EXPECT_EQ(sheet.texts().value(0), n.kept);
    }

    // The real box shows the text as plain text: the tags are letters and
    // the line break before the path stays.
    MessageBox::setAnswerer({});
    QString label;
    Qt::TextFormat format = Qt::RichText;
    const bool opened = withModal([&] { pressCommand(*window, Principal::ExportaRespostes); },
                                  [&](QWidget *modal) {
                                      auto *message = qobject_cast<QMessageBox *>(modal);
                                      auto *text = modal->findChild<QLabel *>("qt_msgbox_label");
                                      if (message && text) {
                                          label = text->text();
                                          format = text->textFormat();
                                      }
                                      modal->close();
                                  });
    boxes.answerWith(MessageBox::Ok);
    ASSERT_TRUE(opened);
    EXPECT_EQ(format, Qt::PlainText);
    EXPECT_TRUE(label.startsWith(QStringLiteral("Les respostes de Marc <b>Puig</b> s'han exportat "
                                                "a l'arxiu:\n")))
        << label.toStdString();
}

// A name stored with control characters by an earlier version or another
// program is shown, exported and asked about as a save would keep it.
TEST_F(ReportsCommands, AStoredNameWithControlsIsCleanedWhereverItGoes)
{
    database->execute(QStringLiteral("UPDATE \"Alumne\" SET \"Inicials\"=? WHERE \"Referència\"=?"),
                      {QStringLiteral("Jan\nVila\u202E<br>Puig") + QString(60, u'x'), reference});
    const QString kept = QStringLiteral("Jan Vila<br>Puig") + QString(34, u'x');
    pressCommand(*window, Principal::Cancella);
    openCaseFromList(reference);
    EXPECT_EQ(window->llistats().LV1()->currentIndex().siblingAtColumn(1).data().toString(), kept);
    EXPECT_EQ(window->dGenerals().T1()->text(), kept);
    pressCommand(*window, Principal::ExportaRespostes);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Les respostes de ") + kept + " s'han"));
    shown.clear();
    pressCommand(*window, Principal::EsborraCas); // answered "No"
    ASSERT_EQ(shown.size(), 1u);
    // Stored without a date, as by an earlier version: none is named.
    EXPECT_EQ(shown[0].text, QStringLiteral("Voleu esborrar definitivament el cas B07-%1 de %2? "
                                            "Aquesta acció no es pot desfer.")
                                 .arg(reference)
                                 .arg(kept));
}

// Without a printer setting the command opens the print dialog, the
// default printer or else a PDF file in the print folder preselected.
class PrintDialogCommands : public ReportsCommands {
protected:
    PrintDialogCommands() { printerSetting.clear(); }
    void TearDown() override
    {
        PrintDialog::setAnswerer({});
        ReportsCommands::TearDown();
    }
};

TEST_F(PrintDialogCommands, CancelPrintsNothingAndSaysNothing)
{
    int asked = 0;
    PrintDialog::setAnswerer([&](QPrinter &, const PrintDialog::Preview &) {
        ++asked;
        return false;
    });
    pressCommand(*window, Principal::ImprimeixRespostes);
    pressCommand(*window, Principal::ImprimeixResultats);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(QFileInfo::exists(dataPath("Impressions")));
    EXPECT_EQ(visibleCommands(), editCommands);
}

TEST_F(PrintDialogCommands, ThePreviewShowsEveryPageAndTheChosenFileGetsEachDocument)
{
    const QString chosenFolder = temp.path("triat");
    QDir().mkpath(chosenFolder);
    QString preset;
    int previewPages = 0;
    QString previewText;
    PrintDialog::setAnswerer([&](QPrinter &printer, const PrintDialog::Preview &preview) {
        // No printer on this machine: a PDF file in the print folder.
        EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
        preset = printer.outputFileName();
        // What the preview draws, caught in a PDF of its own.
        QPrinter look(QPrinter::HighResolution);
        look.setOutputFormat(QPrinter::PdfFormat);
        look.setOutputFileName(temp.path("preview.pdf"));
        look.setPageLayout(printer.pageLayout());
        preview(look);
        previewPages = pdfPages(temp.path("preview.pdf"));
        previewText = pdfText(temp.path("preview.pdf"), 2);
        // The user picks a file of their own.
        printer.setOutputFileName(chosenFolder + "/informe.pdf");
        return true;
    });
    const mode_t oldMask = ::umask(022);
    pressCommand(*window, Principal::ImprimeixResultats);
    ::umask(oldMask);

    EXPECT_TRUE(QRegularExpression("/Impressions/B07-[0-9]{5}-resultats-[0-9]{8}-[0-9]{6}\\.pdf$")
                    .match(preset)
                    .hasMatch())
        << preset.toStdString();
    EXPECT_EQ(previewPages, 2);
    EXPECT_TRUE(previewText.contains("Ubicació en l'edat: TOTAL TAVEX"));
    EXPECT_TRUE(previewText.contains("pàgina 1 de 1")) << previewText.toStdString();

    const QStringList written = QDir(chosenFolder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written, (QStringList{"informe-grafics.pdf", "informe.pdf"}));
    for (const QString &name : written) {
        const QString file = chosenFolder + "/" + name;
        EXPECT_EQ(pdfPages(file), 1);
        EXPECT_EQ(modeOf(file), 0600u);
    }
    EXPECT_TRUE(pdfText(chosenFolder + "/informe.pdf", 1).contains("Nom: Pere Roca"));
    EXPECT_TRUE(pdfText(chosenFolder + "/informe-grafics.pdf", 1).contains("Ubicació en l'edat"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.contains(chosenFolder + "/informe-grafics.pdf"));
    EXPECT_TRUE(printedFiles().isEmpty());
}

// The real dialog: it opens with the pages drawn in its preview; closing it
// prints nothing and says nothing.
TEST_F(PrintDialogCommands, TheRealDialogPreviewsThePagesAndCancelPrintsNothing)
{
    int pages = -1;
    const bool opened = withModal([&] { pressCommand(*window, Principal::ImprimeixResultats); },
                                  [&](QWidget *modal) {
                                      auto *dialog = qobject_cast<QPrintPreviewDialog *>(modal);
                                      auto *preview = modal->findChild<QPrintPreviewWidget *>();
                                      if (dialog && preview)
                                          pages = preview->pageCount();
                                      modal->close();
                                  });
    ASSERT_TRUE(opened);
    EXPECT_EQ(pages, 2);
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(QFileInfo::exists(dataPath("Impressions")));
}

// The real dialogs, as a user goes through them: the preview's print
// button opens the system's print dialog with the PDF file preselected (no
// printer here); accepting it writes each document.
TEST_F(PrintDialogCommands, PrintingFromTheRealDialogWritesEachDocument)
{
    bool printDialogSeen = false;
    const bool opened =
        withModal([&] { pressCommand(*window, Principal::ImprimeixResultats); },
                  [&](QWidget *modal) {
                      QAction *print = nullptr;
                      for (QAction *action : modal->findChildren<QAction *>())
                          if (action->text() == QStringLiteral("Print"))
                              print = action;
                      if (!print) {
                          ADD_FAILURE() << "the preview has no print button";
                          modal->close();
                          return;
                      }
                      QTimer::singleShot(0, modal, [print] { print->trigger(); });
                      // The system's print dialog opens over the preview.
                      QTimer *next = new QTimer(modal);
                      next->setInterval(20);
                      QObject::connect(next, &QTimer::timeout, modal, [&, modal, next] {
                          QWidget *top = QApplication::activeModalWidget();
                          if (top && top != modal) {
                              next->stop();
                              printDialogSeen = true;
                              if (auto *dialog = qobject_cast<QDialog *>(top))
                                  dialog->accept();
                              else
                                  top->close();
                          }
                      });
                      next->start();
                  });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(printDialogSeen);
    const QStringList files = printedFiles();
    ASSERT_EQ(files.size(), 2) << files.join(", ").toStdString();
    EXPECT_TRUE(files.filter("-resultats-").size() == 1 && files.filter("-grafics-").size() == 1)
        << files.join(", ").toStdString();
    for (const QString &file : files) {
        EXPECT_EQ(pdfPages(file), 1);
        EXPECT_EQ(modeOf(file), 0600u);
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MessageBox::Information);
}

// What a user meets printing through the real dialogs: the preview's print
// button, then the system's print dialog accepted with its own button,
// which first checks that the file offered can be written.
struct ThroughTheDialogs {
    bool printDialogSeen = false;
    // What the print dialog refused with, if it did.
    QStringList refusals;
};

ThroughTheDialogs printThroughTheRealDialogs(Principal &window, int command)
{
    ThroughTheDialogs seen;
    withModal([&] { pressCommand(window, command); },
              [&](QWidget *preview) {
                  QAction *print = nullptr;
                  for (QAction *action : preview->findChildren<QAction *>())
                      if (action->text() == QStringLiteral("Print"))
                          print = action;
                  if (!print) {
                      ADD_FAILURE() << "the preview has no print button";
                      preview->close();
                      return;
                  }
                  QTimer::singleShot(0, preview, [print] { print->trigger(); });
                  auto *next = new QTimer(preview);
                  next->setInterval(20);
                  QObject::connect(next, &QTimer::timeout, preview, [&seen, preview] {
                      QWidget *top = QApplication::activeModalWidget();
                      if (!top || top == preview)
                          return;
                      if (auto *refusal = qobject_cast<QMessageBox *>(top)) {
                          // The dialog's own warning: told, then everything closed.
                          seen.refusals << refusal->text();
                          QTimer::singleShot(0, refusal, [refusal] { refusal->reject(); });
                          return;
                      }
                      auto *dialog = qobject_cast<QDialog *>(top);
                      if (!dialog)
                          return;
                      if (!seen.refusals.isEmpty() || seen.printDialogSeen) {
                          QTimer::singleShot(0, dialog, [dialog, preview] {
                              dialog->reject();
                              preview->close();
                          });
                          return;
                      }
                      seen.printDialogSeen = true;
                      auto *buttons = dialog->findChild<QDialogButtonBox *>();
                      QPushButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
                      if (!ok) {
                          ADD_FAILURE() << "the print dialog has no OK button";
                          dialog->reject();
                          return;
                      }
                      QTimer::singleShot(0, ok, [ok] { ok->click(); });
                  });
                  next->start();
              });
    return seen;
}

// A new user with no printer: the print dialog offers a PDF file in the
// print folder, which the program makes (its user's only) before offering
// it, so that the first print works for both print commands.
TEST_F(PrintDialogCommands, TheFirstPrintOfANewUserWorks)
{
    const struct {
        int command;
        const char *document;
    } commands[] = {{Principal::ImprimeixRespostes, "-respostes-"},
                    {Principal::ImprimeixResultats, "-resultats-"}};
    for (const auto &c : commands) {
        SCOPED_TRACE(c.document);
        QDir(dataPath("Impressions")).removeRecursively();
        shown.clear();
        const mode_t oldMask = ::umask(022);
        const ThroughTheDialogs seen = printThroughTheRealDialogs(*window, c.command);
        ::umask(oldMask);
        EXPECT_TRUE(seen.printDialogSeen);
        EXPECT_TRUE(seen.refusals.isEmpty()) << seen.refusals.join("\n").toStdString();
        const QStringList files = printedFiles();
        EXPECT_EQ(files.filter(c.document).size(), 1) << files.join(", ").toStdString();
        EXPECT_EQ(modeOf(dataPath("Impressions")), 0700u);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].icon, MessageBox::Information);
    }
}

// A print folder that cannot be made is told before any dialog opens: the
// dialog would offer a file there that it then refuses.
TEST_F(PrintDialogCommands, APrintFolderThatCannotBeMadeIsToldBeforeTheDialog)
{
    temp.write("dades/Impressions", "not a folder");
    int asked = 0;
    PrintDialog::setAnswerer([&](QPrinter &, const PrintDialog::Preview &) {
        ++asked;
        return true;
    });
    pressCommand(*window, Principal::ImprimeixRespostes);
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].icon, MessageBox::Critical);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("No s'ha pogut crear la carpeta")))
        << shown[0].text.toStdString();
    EXPECT_EQ(visibleCommands(), editCommands);
}

TEST(PrintJobs, TheOtherDocumentsOfAChosenFileAreNamedAfterIt)
{
    const std::vector<reports::PrintDocument> documents{{"resultats", {}}, {"grafics", {}}};
    const struct {
        const char *chosen;
        const char *second;
    } cases[] = {
        {"/d/B07-00012-resultats-20261213-072500.pdf", "/d/B07-00012-grafics-20261213-072500.pdf"},
        {"/d/informe.pdf", "/d/informe-grafics.pdf"},
        {"/d/informe.PDF", "/d/informe-grafics.PDF"},
        {"/d/informe", "/d/informe-grafics"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(reports::pdfFileFor(c.chosen, documents, 0), c.chosen);
        EXPECT_EQ(reports::pdfFileFor(c.chosen, documents, 1), c.second);
    }
}

} // namespace

TEST_F(ReportsCommands, StoredValuesThatAreNoAnswerShowNoFigureOnScreenAndPaper)
{
    // Item 5 (HM) holds 9 and item 93 (a severity) text, as a damaged or
    // hand-edited file may; the age is sound.
    database->execute(QStringLiteral("UPDATE \"Alumne\" SET \"%1\" = 9, \"%2\" = 'x' WHERE "
                                     "\"Referència\" = ?")
                          .arg(alumne::columnNames()[alumne::itemColumn(5)],
                               alumne::columnNames()[alumne::itemColumn(93)]),
                      {reference});
    pressCommand(*window, Principal::Cancella);
    openCaseFromList(reference);
    const QString notice = QStringLiteral("El cas té respostes fora de rang: ítems 5, 93.");

    window->showTab(Principal::TabResultats);
    const QString description = window->resultats().sheetText();
    for (const char *line :
         {"TOTAL TAVEX: Punt. directa —; Punt. CENTIL —; Punt. Z —",
          "Habilitats Motores: Punt. directa —; Punt. CENTIL —; Punt. Z —",
          "Habilitats per a la vida personal: Punt. directa 2;",
          "Gravetat dels Problemes de conducta: Punt. directa —; Punt. CENTIL —; Punt. Z —"})
        EXPECT_TRUE(description.contains(QString::fromUtf8(line))) << line << "\n"
                                                                   << description.toStdString();

    const QString first = printResultsFirstPage();
    EXPECT_TRUE(first.contains(notice)) << first.toStdString();
    EXPECT_TRUE(first.contains(QRegularExpression(QString::fromUtf8("Motores\\s+—\\s+—\\s+—"))))
        << first.toStdString();
    EXPECT_FALSE(first.contains("POSITIU")) << "no prediction is made";
}

TEST_F(ReportsCommands, AStoredAgeThatIsNoAgeGivesNoFigureAndSaysSo)
{
    const QString notice =
        QStringLiteral("L'edat del cas no és vàlida: no se'n calcula cap puntuació.");
    const QVariant ages[] = {QVariant(), QStringLiteral("deu"), 200, -1, 10.5};
    for (const QVariant &age : ages) {
        SCOPED_TRACE(age.toString().toStdString());
        database->execute(
            QStringLiteral("UPDATE \"Alumne\" SET \"Edat\" = ? WHERE \"Referència\" = ?"),
            {age, reference});
        pressCommand(*window, Principal::Cancella);
        openCaseFromList(reference);

        window->showTab(Principal::TabResultats);
        const QString description = window->resultats().sheetText();
        EXPECT_TRUE(description.contains(notice)) << description.toStdString();
        EXPECT_TRUE(
            description.contains(QString::fromUtf8("Edat d'avaluació: — (any de naixement")))
            << description.toStdString();
        EXPECT_FALSE(description.contains(" 0 anys"));
        EXPECT_TRUE(description.contains(
            QString::fromUtf8("TOTAL TAVEX: Punt. directa —; Punt. CENTIL —; Punt. Z —")))
            << description.toStdString();
        window->showTab(Principal::TabPerfil);
        EXPECT_EQ(window->perfil().Text1(0)->text(), QString::fromUtf8("—"));
        EXPECT_TRUE(window->perfil().accessibleDescription().contains(notice));

        const QString first = printResultsFirstPage();
        EXPECT_TRUE(first.contains(notice)) << first.toStdString();
        EXPECT_TRUE(first.contains(QString::fromUtf8("Edat d'avaluació: —")))
            << first.toStdString();
        EXPECT_FALSE(first.contains("POSITIU")) << "no prediction is made";
    }
}
