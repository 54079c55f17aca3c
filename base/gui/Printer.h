#pragma once

#include "base/drawing/PainterSurface.h"
#include "base/drawing/RunShapes.h"

#include <QPageLayout>
#include <memory>
#include <optional>

class QPrinter;

namespace tavex::drawing {

// Where the documents go: the printer setting as the program read it at
// start ("" for the default printer, else PDF; "pdf" for PDF always; else a
// printer's name) and the folder of the PDF files.
struct PrintTarget {
    QString pdfFolder;
    QString printer;
};

// Where one printed document went.
struct PrintOutcome {
    bool ok = true;
    // False when nothing was drawn since the previous EndDoc (no job made).
    bool printed = false;
    bool toPdf = false;
    // The PDF file's full path, or the printer's name.
    QString destination;
    // When !ok: what went wrong, in Catalan, with the system's own text.
    QString error;
};

// The printer: A4 paper, origin at the top left corner of the printable
// area, which ScaleWidth and ScaleHeight measure: in PDF the page less a
// quarter inch on every side; on a printer, its own (never less). The first drawing call starts a document; EndDoc sends everything
// drawn since then as one job, and the next drawing call starts another.
//
// Each document goes to the system's default printer when there is one;
// otherwise, or when the target says "pdf", it is written as a PDF file
// named "<document name>-AAAAMMDD-HHMMSS.pdf" into the target's folder (made
// when missing, existing files never overwritten). A printer's name in the
// target picks that printer. A printer can also draw on a
// QPrinter set up elsewhere (the print dialog's choice, its preview), or
// into one PDF file named by the caller. PDF files and their folder are
// their user's only (0600, 0700). Failures never throw: drawing into a
// document that could not start does nothing, and EndDoc reports the
// failure.
//
// A footer set with setFooter is drawn at the end of every page, in grey
// Arial 8 points at the bottom of the printable area: the given text on the
// left, "pàgina i de n" on the right. Its band is not the drawing's:
// ScaleHeight then stops above it.
//
// Shadings and dotted curves go into the document as one shape each (see
// RunShapes.h), which keeps PDF files small.
class Printer : public PainterSurface, public RunShapes {
public:
    explicit Printer(PrintTarget target);
    // Draws on `device` as it is set up (printer, paper, copies), which
    // must outlive this printer. EndDoc ends the job on it.
    explicit Printer(QPrinter &device);
    // A document in progress is sent, as if EndDoc had been called.
    ~Printer() override;

    // The edge kept free on every side of the page, on paper and in PDF: a
    // quarter inch, which every printer reaches.
    static constexpr double MarginTwips = 360;
    // A4 portrait with MarginTwips on every side.
    static QPageLayout paperLayout();
    // The same on `printer`'s paper, the margins widened to what the printer
    // can reach.
    static QPageLayout paperLayoutOn(QPrinter &printer);

    // Printable area, twips, less the footer's band when there is a footer.
    double ScaleWidth() const override;
    double ScaleHeight() const override;
    // Physical page size, twips.
    double Width() const;
    double Height() const;

    // 0 for the normal quality, -1 (draft) to -4 (high), or dots per inch.
    // Read when a document starts: it sets the device's resolution.
    int PrintQuality = 0;

    // Names the next documents: the PDF file's name before its date and
    // time, and the job's name in the printer's queue. "TAVEX" when unset.
    void setDocumentName(const QString &name);
    // The next documents go to PDF, into exactly this file (replaced).
    void setPdfFile(const QString &path);

    // The footer of the next document's pages; `pages` is how many pages
    // the document has. An empty text draws no footer.
    struct Footer {
        QString text;
        int pages = 1;
    };
    void setFooter(const Footer &footer);
    // The footer's grey.
    static constexpr ColorValue FooterColour = RGB(128, 128, 128);
    static constexpr double FooterPoints = 8;
    // The band at the bottom of the printable area that holds the footer:
    // its line and a gap above it.
    static constexpr double FooterBandTwips = 360;

    // Makes `folder` for PDF files, its user's only. On failure, false with
    // what to tell the user in `error`.
    static bool makePdfFolder(const QString &folder, QString *error);

    // Ends the page (its footer drawn) and starts the next one of the same
    // document.
    void NewPage();

    PrintOutcome EndDoc();
    // What the last EndDoc reported.
    const PrintOutcome &lastOutcome() const { return m_last; }
    // Whether a document has been started and not yet ended.
    bool documentOpen() const { return m_job != nullptr; }

    // Dots per inch used for a PrintQuality value.
    static int resolutionFor(int printQuality);

protected:
    void paintLine(double x1, double y1, double x2, double y2, ColorValue colour, int width,
                   LineMode mode) override;
    void paintDot(double x, double y, ColorValue colour, int width) override;
    void paintText(double x, double y, const QString &text, const FontStyle &font,
                   ColorValue colour) override;
    void paintClear(ColorValue colour) override;
    void paintDotStroke(const std::vector<QPointF> &points, ColorValue colour, int width) override;
    void paintShade(const QRectF &box, bool alongY, double from, ColorValue fromColour, double to,
                    ColorValue toColour) override;

private:
    struct Destination;
    struct Job;

    const Destination &destination() const;
    QPageLayout layout() const;
    // The printable area's height, the footer's band included.
    double printableHeight() const;
    // Starts a document when none is in progress; false when it could not
    // start (the failure is kept for EndDoc).
    bool ensureDocument();
    void startPdf(Job &job);
    void startSystemPrinter(Job &job);
    void startOnDevice(Job &job);
    void drawFooter();

    PrintTarget m_target;
    QString m_pdfFile;
    QString m_documentName = QStringLiteral("TAVEX");
    QPrinter *m_externalDevice = nullptr;
    Footer m_footer;
    int m_page = 1;
    mutable std::unique_ptr<Destination> m_destination;
    std::unique_ptr<Job> m_job;
    PrintOutcome m_last;
};

} // namespace tavex::drawing
