// The printer writing PDF: pages are rasterised with pdftoppm at 100 dpi and
// the pixels checked where the twips say (origin at the printable area's top
// left corner, MarginTwips in from the paper's edge; on a printer's device,
// its own margins).
#include "base/gui/Printer.h"
#include "support/FileModes.h"
#include "support/FullDisk.h"
#include "support/PdfPages.h"
#include "support/TempDir.h"
#include "support/UnnamedFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace tavex::drawing;

namespace {

QImage rasterise(const QString &pdf, const QString &folder)
{
    const QImage page = pdfPageImage(pdf, QDir(folder).filePath("page"), 100);
    EXPECT_FALSE(page.isNull());
    return page;
}

// Pixel at 100 dpi of a point given in twips of the printable area.
QColor at(const QImage &page, double x, double y)
{
    const double scale = 100.0 / 1440;
    return page.pixelColor(int((Printer::MarginTwips + x) * scale),
                           int((Printer::MarginTwips + y) * scale));
}

QStringList pdfsIn(const QString &folder)
{
    return QDir(folder).entryList({"*.pdf"}, QDir::Files, QDir::Name);
}

} // namespace

TEST(Printer, A4WithAPrintableAreaInsideTheMargins)
{
    TempDir tmp;
    Printer printer({tmp.path("Impressions"), QStringLiteral("pdf")});
    EXPECT_EQ(printer.Width(), 11900);
    EXPECT_EQ(printer.Height(), 16840);
    EXPECT_EQ(printer.ScaleWidth(), 11900 - 2 * Printer::MarginTwips);
    EXPECT_EQ(printer.ScaleHeight(), 16840 - 2 * Printer::MarginTwips);
    EXPECT_FALSE(printer.documentOpen());
    // A quarter inch, which every printer reaches.
    EXPECT_EQ(Printer::MarginTwips, 1440 / 4);
    // A footer takes its band off the bottom of the printable area.
    printer.setFooter({QStringLiteral("peu"), 1});
    EXPECT_EQ(printer.ScaleWidth(), 11900 - 2 * Printer::MarginTwips);
    EXPECT_EQ(printer.ScaleHeight(), 16840 - 2 * Printer::MarginTwips - Printer::FooterBandTwips);
}

TEST(Printer, FilledBoxAndTextLandWhereTheTwipsSay)
{
    TempDir tmp;
    const QString folder = tmp.path("dades/Impressions"); // does not exist yet
    Printer printer({folder, QStringLiteral("pdf")});
    printer.PrintQuality = -1;
    const ColorValue blue = RGB(0, 0, 255);
    printer.Line(1440, 2880, 4320, 4320, blue, LineMode::FilledBox);
    printer.Font = {"Arial", 14, false};
    printer.CurrentX = 1440;
    printer.CurrentY = 7200;
    const QString text = QStringLiteral("MMMMMMMM");
    const double textWidth = printer.TextWidth(text);
    printer.Print(text);
    EXPECT_TRUE(printer.documentOpen());

    const PrintOutcome outcome = printer.EndDoc();
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_TRUE(outcome.printed);
    EXPECT_TRUE(outcome.toPdf);
    EXPECT_EQ(QFileInfo(outcome.destination).absolutePath(), QDir(folder).absolutePath());
    EXPECT_TRUE(QFileInfo(outcome.destination)
                    .fileName()
                    .contains(QRegularExpression("^TAVEX-[0-9]{8}-[0-9]{6}\\.pdf$")))
        << outcome.destination.toStdString();
    ASSERT_EQ(pdfsIn(folder).size(), 1);
    EXPECT_FALSE(printer.documentOpen());
    EXPECT_EQ(printer.CurrentY, 0);

    const QImage page = rasterise(outcome.destination, tmp.path());
    ASSERT_EQ(page.width(), 827);
    // Inside the box, a little in from each edge; then just outside.
    for (auto [x, y] : {std::pair{1480.0, 2920.0},
                        {4280.0, 2920.0},
                        {1480.0, 4280.0},
                        {4280.0, 4280.0},
                        {2880.0, 3600.0}})
        EXPECT_EQ(at(page, x, y), QColor(0, 0, 255)) << x << "," << y;
    for (auto [x, y] : {std::pair{1380.0, 3600.0},
                        {4380.0, 3600.0},
                        {2880.0, 2820.0},
                        {2880.0, 4380.0},
                        {0.0, 0.0}})
        EXPECT_EQ(at(page, x, y), QColor(Qt::white)) << x << "," << y;

    // The text's ink spans about its measured width, starting at CurrentX.
    int first = -1, last = -1;
    const int row = int((Printer::MarginTwips + 7200 + 150) * 100 / 1440);
    for (int x = 0; x < page.width(); ++x)
        if (page.pixelColor(x, row).lightness() < 128) {
            if (first < 0)
                first = x;
            last = x;
        }
    const double startPx = (Printer::MarginTwips + 1440) * 100 / 1440;
    EXPECT_NEAR(first, startPx, 3);
    EXPECT_NEAR(last - first, textWidth * 100 / 1440, 0.1 * textWidth * 100 / 1440);
}

TEST(Printer, EachEndDocIsAFileAndNothingIsOverwritten)
{
    TempDir tmp;
    Printer printer({tmp.path(), QStringLiteral("pdf")});
    EXPECT_FALSE(printer.EndDoc().printed); // nothing drawn: no file
    EXPECT_TRUE(pdfsIn(tmp.path()).isEmpty());

    printer.Print("primer");
    const PrintOutcome first = printer.EndDoc();
    ASSERT_TRUE(first.ok) << first.error.toStdString();
    const QByteArray firstBytes = tmp.read(QFileInfo(first.destination).fileName());
    // A file of the same name that someone else left there must survive as well.
    const QString taken = QFileInfo(first.destination).completeBaseName() + " (2).pdf";
    tmp.write(taken, "not ours");

    printer.Line(0, 0, 1000, 1000);
    const PrintOutcome second = printer.EndDoc();
    ASSERT_TRUE(second.ok) << second.error.toStdString();

    EXPECT_NE(second.destination, first.destination);
    EXPECT_EQ(pdfsIn(tmp.path()).size(), 3);
    EXPECT_EQ(tmp.read(QFileInfo(first.destination).fileName()), firstBytes);
    EXPECT_EQ(tmp.read(taken), "not ours");
    EXPECT_TRUE(tmp.read(QFileInfo(second.destination).fileName()).startsWith("%PDF"));
    EXPECT_EQ(printer.lastOutcome().destination, second.destination);
}

TEST(Printer, FailuresAreReportedNotThrown)
{
    TempDir tmp;
    tmp.write("fitxer", "a file where a folder should be");
    {
        Printer printer({tmp.path("fitxer/Impressions"), QStringLiteral("pdf")});
        printer.Print("res");
        printer.Line(0, 0, 100, 100, LineMode::FilledBox);
        const PrintOutcome outcome = printer.EndDoc();
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.printed);
        EXPECT_TRUE(outcome.error.startsWith("No s'ha pogut crear la carpeta"))
            << outcome.error.toStdString();
        EXPECT_TRUE(outcome.error.contains("fitxer")) << outcome.error.toStdString();
        // The next document tries again (and fails the same way).
        printer.Print("altre");
        EXPECT_FALSE(printer.EndDoc().ok);
    }
    {
        Printer printer({tmp.path(), QStringLiteral("Impressora que no existeix")});
        printer.PSet(100, 100, 0);
        const PrintOutcome outcome = printer.EndDoc();
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(outcome.error, "No hi ha cap impressora anomenada «Impressora que no existeix».");
        EXPECT_TRUE(pdfsIn(tmp.path()).isEmpty());
    }
}

// Enough pages of text that the PDF outgrows a few kilobytes.
void drawLongDocument(Printer &printer)
{
    for (int page = 0; page < 20; ++page) {
        if (page > 0)
            printer.NewPage();
        for (int line = 0; line < 40; ++line)
            printer.Print(QStringLiteral("Línia %1 de la pàgina %2: text que omple el disc")
                              .arg(line)
                              .arg(page));
    }
}

TEST(Printer, APrintThatFailsOnAFullDiskLeavesNoPartialFile)
{
    if (!FullDisk::Possible)
        GTEST_SKIP() << "no file size limit to fill the disk with";
    TempDir tmp;
    {
        Printer printer({tmp.path("Impressions"), QStringLiteral("pdf")});
        drawLongDocument(printer);
        PrintOutcome outcome;
        {
            FullDisk full(4096);
            outcome = printer.EndDoc();
        }
        EXPECT_FALSE(outcome.ok);
        EXPECT_TRUE(outcome.error.startsWith("No s'ha pogut escriure el fitxer"))
            << outcome.error.toStdString();
        EXPECT_TRUE(pdfsIn(tmp.path("Impressions")).isEmpty());
    }
    {
        // A file the user named keeps what it held.
        tmp.write("informe.pdf", "the earlier report");
        const QString named = tmp.path("informe.pdf");
        Printer printer({tmp.path("Impressions"), QStringLiteral("pdf")});
        printer.setPdfFile(named);
        drawLongDocument(printer);
        PrintOutcome outcome;
        {
            FullDisk full(4096);
            outcome = printer.EndDoc();
        }
        EXPECT_FALSE(outcome.ok);
        EXPECT_EQ(tmp.read("informe.pdf"), "the earlier report");
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"informe.pdf"});
        // With room on the disk the same document replaces it.
        drawLongDocument(printer);
        ASSERT_TRUE(printer.EndDoc().ok);
        EXPECT_TRUE(tmp.read("informe.pdf").startsWith("%PDF"));
    }
}

TEST(Printer, APdfHasItsNameOnlyOnceWholeAndTakesNoNameMeanwhileTaken)
{
    TempDir tmp;
    const QString folder = tmp.path("Impressions");
    {
        Printer printer({folder, QStringLiteral("pdf")});
        const QDateTime before = QDateTime::currentDateTime();
        drawLongDocument(printer);
        const QDateTime after = QDateTime::currentDateTime();
        if (UnnamedFilesHere) {
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u' ').toStdString(),
                      "")
                << "a document still being written has no name";
        } else {
            EXPECT_TRUE(pdfsIn(folder).isEmpty()) << "only a temporary name meanwhile";
        }
        // Another program takes every name the document could have been given.
        QStringList others;
        for (QDateTime when = before.addSecs(-1); when <= after.addSecs(1); when = when.addSecs(1))
            others << "TAVEX-" + when.toString("yyyyMMdd-HHmmss") + ".pdf";
        for (const QString &name : others)
            tmp.write("Impressions/" + name, "not ours");
        const PrintOutcome outcome = printer.EndDoc();
        ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
        for (const QString &name : others)
            EXPECT_EQ(tmp.read("Impressions/" + name), "not ours") << name.toStdString();
        EXPECT_TRUE(QFileInfo(outcome.destination).fileName().endsWith(" (2).pdf"))
            << outcome.destination.toStdString();
        EXPECT_TRUE(tmp.read("Impressions/" + QFileInfo(outcome.destination).fileName())
                        .startsWith("%PDF"));
        EXPECT_EQ(pdfsIn(folder).size(), others.size() + 1);
    }
    {
        tmp.write("informe.pdf", "the earlier report");
        Printer printer({folder, QStringLiteral("pdf")});
        printer.setPdfFile(tmp.path("informe.pdf"));
        drawLongDocument(printer);
        EXPECT_EQ(tmp.read("informe.pdf"), "the earlier report");
        EXPECT_EQ(UnnamedFilesHere ? QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden)
                                   : pdfsIn(tmp.path()),
                  QStringList{"informe.pdf"});
        ASSERT_TRUE(printer.EndDoc().ok);
        EXPECT_TRUE(tmp.read("informe.pdf").startsWith("%PDF"));
    }
}

// A document named by the caller, its footer on each of its pages in grey
// at the bottom of the printable area, the file and its folder its user's
// only.
TEST(Printer, NamedDocumentWithAFooterOnEveryPage)
{
    TempDir tmp;
    const auto oldMask = ::umask(022);
    const QString folder = tmp.path("dades/Impressions");
    Printer printer({folder, QStringLiteral("pdf")});
    printer.setDocumentName("B07-00012-respostes");
    printer.setFooter({QStringLiteral("Cas B07-00012 · Pere Roca"), 2});
    printer.Font = {"Arial", 12, true};
    printer.ForeColor = RGB(255, 0, 0);
    printer.Print("primera");
    printer.NewPage();
    EXPECT_EQ(printer.Font, (FontStyle{"Arial", 12, true})) << "the footer leaves the font alone";
    EXPECT_EQ(printer.ForeColor, RGB(255, 0, 0));
    printer.Print("segona");
    const PrintOutcome outcome = printer.EndDoc();
    ::umask(oldMask);
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_TRUE(QFileInfo(outcome.destination)
                    .fileName()
                    .contains(QRegularExpression("^B07-00012-respostes-[0-9]{8}-[0-9]{6}\\.pdf$")))
        << outcome.destination.toStdString();
    EXPECT_EQ(modeOf(outcome.destination), PrivateFileBits);
    EXPECT_EQ(modeOf(folder), PrivateFolderBits);

    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const QString words = pdfPageText(outcome.destination, tmp.path("text"), page);
        EXPECT_TRUE(words.contains(QStringLiteral("pàgina %1 de 2").arg(page)))
            << words.toStdString();
        EXPECT_TRUE(words.contains(QStringLiteral("Cas B07-00012 · Pere Roca")));
        EXPECT_TRUE(words.contains(page == 1 ? "primera" : "segona"));
    }
    // No ink within a quarter inch of the edges; the footer grey, in the
    // band at the bottom of the printable area.
    const QImage page = rasterise(outcome.destination, tmp.path());
    EXPECT_EQ(inkNearTheEdges(page, 100, 360), 0);
    const double scale = 100.0 / 1440;
    const int bandTop = int((16840 - 360 - Printer::FooterBandTwips) * scale) + 1;
    int grey = 0;
    for (int y = bandTop; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c != QColor(Qt::white)) {
                EXPECT_LT(std::abs(c.red() - c.green()) + std::abs(c.green() - c.blue()), 30)
                    << "grey, not coloured, at " << x << "," << y;
                ++grey;
            }
        }
    EXPECT_GT(grey, 20);
}

// On a printer (here a QPrinter set up with a printer's own margins, as the
// print dialog hands it over) the origin and the size are those of its
// printable area, and the footer stays inside it.
TEST(Printer, OnAPrintersDeviceItsOwnPrintableArea)
{
    TempDir tmp;
    QPrinter device(QPrinter::HighResolution);
    device.setOutputFormat(QPrinter::PdfFormat);
    device.setOutputFileName(tmp.path("impressora.pdf"));
    const double margin = 720; // half an inch, twips
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(margin / 20, margin / 20, margin / 20, margin / 20),
                                     QPageLayout::Point));
    Printer printer(device);
    printer.setFooter({QStringLiteral("Cas B07-00012 · Pere Roca"), 1});
    EXPECT_EQ(printer.ScaleWidth(), 11900 - 2 * margin);
    EXPECT_EQ(printer.ScaleHeight(), 16840 - 2 * margin - Printer::FooterBandTwips);
    // A black square at the origin.
    printer.Line(0, 0, 1440, 1440, Black, LineMode::FilledBox);
    ASSERT_TRUE(printer.EndDoc().ok);

    const QImage page = rasterise(tmp.path("impressora.pdf"), tmp.path());
    const double scale = 100.0 / 1440;
    const auto pixel = [&](double x, double y) {
        return page.pixelColor(int(x * scale), int(y * scale));
    };
    EXPECT_EQ(pixel(margin + 40, margin + 40), QColor(Qt::black));
    EXPECT_EQ(pixel(margin - 40, margin + 40), QColor(Qt::white));
    EXPECT_EQ(pixel(margin + 40, margin - 40), QColor(Qt::white));
    EXPECT_EQ(inkNearTheEdges(page, 100, margin), 0);
}
