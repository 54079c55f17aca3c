#pragma once

#include "shell/drawing/PainterSurface.h"
#include "shell/drawing/RunShapes.h"

#include <QPageLayout>
#include <memory>
#include <optional>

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
// area. The first drawing call starts a document; EndDoc sends everything
// drawn since then as one job, and the next drawing call starts another.
//
// Each document goes to the system's default printer when there is one;
// otherwise, or when the target says "pdf", it is written as a PDF file named
// by date and time into the target's folder (created when missing, existing
// files never overwritten). A printer's name in the target picks that printer. Failures never throw: drawing into a document that could
// not start does nothing, and EndDoc reports the failure.
//
// Shadings and dotted curves go into the document as one shape each (see
// RunShapes.h), which keeps PDF files small.
class Printer : public PainterSurface, public RunShapes {
public:
    explicit Printer(PrintTarget target);
    // A document in progress is sent, as if EndDoc had been called.
    ~Printer() override;

    // The unprintable edge kept on every side of the page, on paper and in PDF.
    static constexpr double MarginTwips = 240;

    // Printable area, twips.
    double ScaleWidth() const override;
    double ScaleHeight() const override;
    // Physical page size, twips.
    double Width() const;
    double Height() const;

    // 0 for the normal quality, -1 (draft) to -4 (high), or dots per inch.
    // Read when a document starts: it sets the device's resolution.
    int PrintQuality = 0;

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
    void paintText(double x, double y, const QString &text, const FontSpec &font,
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
    // Starts a document when none is in progress; false when it could not
    // start (the failure is kept for EndDoc).
    bool ensureDocument();
    void startPdf(Job &job);
    void startSystemPrinter(Job &job);

    PrintTarget m_target;
    mutable std::unique_ptr<Destination> m_destination;
    std::unique_ptr<Job> m_job;
    PrintOutcome m_last;
};

} // namespace tavex::drawing
