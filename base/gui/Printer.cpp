/*
 * Turns the drawing calls of a PainterSurface into pages on a printer or in a PDF file. The
 * destination is worked out on first use and cached until EndDoc or setPdfFile: a named PDF file,
 * a time-stamped PDF in the print folder, a system printer (the named one or the default), a named
 * printer that does not exist, or an external QPrinter chosen in the print dialog. The first
 * drawing call opens a Job on that destination through ensureDocument; NewPage draws the footer
 * and turns the page; EndDoc draws the last footer, finishes the painting, puts a PDF in place and
 * returns the PrintOutcome.
 */
#include "base/gui/Printer.h"

#include "base/drawing/TextFit.h"
#include "base/files/DurableFile.h"
#include "base/files/PrivateFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace tavex::drawing {

// The kind of target resolved for the next document, together with its printer name and the page
// layout used on it.
struct Printer::Destination {
    enum class Kind { Pdf, PdfFile, SystemPrinter, MissingPrinter, Device };
    Kind kind = Kind::Pdf;
    QString printerName;
    QPageLayout layout;
};

// One document, from its first drawing call to EndDoc; outcome carries the result and error
// reported at the end.
struct Printer::Job {
    PrintOutcome outcome;
    // A PDF is written beside its target and put in place only once whole:
    // over the file the user named, or under a time-stamped name no file has.
    std::unique_ptr<DurableFile> pdf;
    // The QFile open on the DurableFile's working path; the PDF writer writes into it.
    std::unique_ptr<QFile> file;
    QString folder;
    QString documentName;
    QDateTime stamp;
    int attempt = 0; // of the time-stamped name; 0 for a named file
    // Declared last, so it is destroyed before the file and the DurableFile it may be writing to.
    std::unique_ptr<QPaintDevice> device;

    // Ends the PDF: put in place when `whole`, else dropped (a named file
    // keeps what it held before). False with the reason in `why` when a
    // whole file could not be kept.
    bool closePdf(bool whole, QString *why);
};

namespace {

QPageLayout pdfLayout()
{
    // Twips to points: 20 twips to a point.
    const double margin = Printer::MarginTwips / 20; // points
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(margin, margin, margin, margin), QPageLayout::Point);
}

QString timeStampedName(const QString &documentName, const QDateTime &when, int attempt)
{
    // The name reads documentName-yyyyMMdd-HHmmss.pdf.
    QString name = documentName + u'-' + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Attempts 0 and 1 add no suffix; attempt 2 gives "… (2).pdf".
    if (attempt > 1)
        name += QStringLiteral(" (%1)").arg(attempt);
    return name + QStringLiteral(".pdf");
}

} // namespace

bool Printer::Job::closePdf(bool whole, QString *why)
{
    // The file is closed first, so its error state covers everything the writer wrote.
    file->close();
    if (!whole)
        return false;
    if (file->error() != QFileDevice::NoError) {
        *why = file->errorString();
        return false;
    }
    // Attempt 0 is a file named by the user: it is replaced, keeping the name.
    if (attempt == 0)
        return pdf->putInPlace(PrivateFileMode, why);
    // Another file may have taken the name in the meantime: the next one.
    for (;; ++attempt) {
        const QString name = QDir(folder).filePath(timeStampedName(documentName, stamp, attempt));
        bool taken = false;
        // When the name is taken, the next attempt number is tried; any other failure, or reaching
        // attempt 999, gives up.
        if (pdf->putInPlaceAsNew(name, PrivateFileMode, &taken, why)) {
            outcome.destination = name;
            return true;
        }
        if (!taken || attempt >= 999)
            return false;
    }
}

namespace {

// The points of `points` that a polyline needs to stay within `tolerance`
// of every one of them (Douglas-Peucker), in order.
std::vector<QPointF> simplified(const std::vector<QPointF> &points, double tolerance)
{
    // With fewer than three points there is nothing between the ends to drop.
    if (points.size() < 3)
        return points;
    std::vector<bool> keep(points.size(), false);
    keep.front() = keep.back() = true;
    // A stack of spans stands in for recursion; both ends of each span are already kept.
    std::vector<std::pair<std::size_t, std::size_t>> spans{{0, points.size() - 1}};
    while (!spans.empty()) {
        const auto [first, last] = spans.back();
        spans.pop_back();
        const QPointF a = points[first];
        const QPointF d = points[last] - a;
        const double length = std::hypot(d.x(), d.y());
        double farthest = -1;
        std::size_t at = first;
        for (std::size_t i = first + 1; i < last; ++i) {
            const QPointF v = points[i] - a;
            // The distance from the point to the line through the span's ends is the cross product
            // divided by the span's length; when both ends coincide, it is the distance to the
            // first end.
            const double distance = length > 0 ? std::abs(d.x() * v.y() - d.y() * v.x()) / length
                                               : std::hypot(v.x(), v.y());
            if (distance > farthest) {
                farthest = distance;
                at = i;
            }
        }
        // The farthest point splits the span in two; otherwise every inner point of the span is
        // dropped. Example: (0,0), (1,0.1), (2,0) with tolerance 0.25: the cross product is 2×0.1
        // = 0.2, divided by the length 2 gives 0.1, so the middle point goes.
        if (farthest > tolerance) {
            keep[at] = true;
            spans.push_back({first, at});
            spans.push_back({at, last});
        }
    }
    std::vector<QPointF> kept;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (keep[i])
            kept.push_back(points[i]);
    return kept;
}

} // namespace

Printer::Printer(PrintTarget target) : m_target(std::move(target)) {}

Printer::Printer(QPrinter &device) : m_externalDevice(&device) {}

QPageLayout Printer::paperLayout()
{
    return pdfLayout();
}

QPageLayout Printer::paperLayoutOn(QPrinter &printer)
{
    // The printer may not reach as close to the edge as our margin.
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Each margin is the larger of ours and the printer's minimum, side by side, so the printer
    // may only widen the margins.
    QPageLayout layout = printer.pageLayout();
    const QMarginsF least = layout.minimumMargins();
    const QMarginsF ours = pdfLayout().margins(layout.units());
    layout.setMargins(
        QMarginsF(std::max(ours.left(), least.left()), std::max(ours.top(), least.top()),
                  std::max(ours.right(), least.right()), std::max(ours.bottom(), least.bottom())));
    return layout;
}

bool Printer::makePdfFolder(const QString &folder, QString *error)
{
    QString why;
    if (makePrivateFolder(folder, &why))
        return true;
    // The reason from makePrivateFolder follows a colon; without one the sentence ends in a full
    // stop.
    if (error)
        *error = QStringLiteral("No s'ha pogut crear la carpeta «%1»%2")
                     .arg(QDir::toNativeSeparators(folder),
                          why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why);
    return false;
}

void Printer::setDocumentName(const QString &name)
{
    m_documentName = name;
}

void Printer::setPdfFile(const QString &path)
{
    m_pdfFile = path;
    // Dropping the cached destination makes the next document resolve it again, now as a named PDF
    // file.
    m_destination.reset();
}

void Printer::setFooter(const Footer &footer)
{
    m_footer = footer;
    // A new footer starts its page count again at 1.
    m_page = 1;
}

Printer::~Printer()
{
    // An open document is ended, so a PDF is placed or dropped and a printer job finished; the
    // outcome is then only kept in m_last.
    if (m_job)
        EndDoc();
}

int Printer::resolutionFor(int printQuality)
{
    // Mapping: 0 gives 600; draft (-1) and low (-2) give 300; medium (-3) gives 600; high (-4)
    // gives 1200; positive values are clamped to 72–2400 (5000 gives 2400, 50 gives 72); other
    // negative values give 600.
    switch (printQuality) {
    case 0: return 600;
    case -1:              // draft
    case -2: return 300;  // low
    case -3: return 600;  // medium
    case -4: return 1200; // high
    default: return printQuality > 0 ? std::clamp(printQuality, 72, 2400) : 600;
    }
}

const Printer::Destination &Printer::destination() const
{
    // Resolved once per document and cached until EndDoc or setPdfFile reset it.
    if (m_destination)
        return *m_destination;
    auto d = std::make_unique<Destination>();
    // An external device is used exactly as the dialog left it: its name and its own page layout.
    if (m_externalDevice) {
        d->kind = Destination::Kind::Device;
        d->printerName = m_externalDevice->printerName();
        d->layout = m_externalDevice->pageLayout();
        m_destination = std::move(d);
        return *m_destination;
    }
    // Order of precedence: a named PDF file wins even when a printer is named; then "pdf" in any
    // case; then a named printer, looked up (which may be missing); with nothing named, the
    // default printer, or a PDF when there is none.
    const QString chosen = m_target.printer.trimmed();
    QPrinterInfo info;
    if (!m_pdfFile.isEmpty()) {
        d->kind = Destination::Kind::PdfFile;
    } else if (chosen.compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0) {
        d->kind = Destination::Kind::Pdf;
    } else if (!chosen.isEmpty()) {
        info = QPrinterInfo::printerInfo(chosen);
        d->kind =
            info.isNull() ? Destination::Kind::MissingPrinter : Destination::Kind::SystemPrinter;
        d->printerName = chosen;
    } else {
        info = QPrinterInfo::defaultPrinter();
        d->kind = info.isNull() ? Destination::Kind::Pdf : Destination::Kind::SystemPrinter;
        d->printerName = info.printerName();
    }
    // The A4 PDF layout is the starting point; for a system printer a probe QPrinter widens the
    // margins to what that printer can reach.
    d->layout = pdfLayout();
    if (d->kind == Destination::Kind::SystemPrinter) {
        QPrinter probe(info);
        d->layout = paperLayoutOn(probe);
    }
    m_destination = std::move(d);
    return *m_destination;
}

QPageLayout Printer::layout() const
{
    return destination().layout;
}

double Printer::ScaleWidth() const
{
    // Printable width in twips. The full A4 width of 595.28 points, for instance, is about 11906
    // twips before margins are taken off.
    return layout().paintRect(QPageLayout::Point).width() * 20;
}

double Printer::printableHeight() const
{
    return layout().paintRect(QPageLayout::Point).height() * 20;
}

double Printer::ScaleHeight() const
{
    // The footer band is taken off only when there is footer text, so the drawing stops above the
    // footer.
    return printableHeight() - (m_footer.text.isEmpty() ? 0 : FooterBandTwips);
}

double Printer::Width() const
{
    return layout().fullRect(QPageLayout::Point).width() * 20;
}

double Printer::Height() const
{
    return layout().fullRect(QPageLayout::Point).height() * 20;
}

bool Printer::ensureDocument()
{
    // An open job returns its stored result, so a failed start is not tried again until EndDoc
    // drops the job.
    if (m_job)
        return m_job->outcome.ok;
    m_job = std::make_unique<Job>();
    // printed is set for every job started, failed ones included.
    m_job->outcome.printed = true;
    m_page = 1;
    switch (destination().kind) {
    case Destination::Kind::Pdf:
    case Destination::Kind::PdfFile: startPdf(*m_job); break;
    case Destination::Kind::SystemPrinter: startSystemPrinter(*m_job); break;
    case Destination::Kind::Device: startOnDevice(*m_job); break;
    // No device is set here, so ensureDocument returns false and every drawing call that follows
    // is skipped.
    case Destination::Kind::MissingPrinter:
        m_job->outcome.ok = false;
        m_job->outcome.destination = destination().printerName;
        m_job->outcome.error = QStringLiteral("No hi ha cap impressora anomenada «%1».")
                                   .arg(destination().printerName);
        break;
    }
    return m_job->outcome.ok;
}

void Printer::startPdf(Job &job)
{
    job.outcome.toPdf = true;
    const bool named = destination().kind == Destination::Kind::PdfFile;
    const QString folder =
        named ? QFileInfo(m_pdfFile).absolutePath() : QDir::cleanPath(m_target.pdfFolder);
    // The print folder, and any folder made here, is its user's only; a
    // folder of their own that the user picked in the print dialog stays as
    // it is.
    const bool ours = !named || !QFileInfo::exists(folder)
                      || folder == QDir(QDir::cleanPath(m_target.pdfFolder)).absolutePath();
    // This message stands when the user's folder is not a folder; makePdfFolder replaces it with
    // its own when it fails.
    QString error = QStringLiteral("No s'ha pogut crear la carpeta «%1».")
                        .arg(QDir::toNativeSeparators(folder));
    const bool ready = ours ? makePdfFolder(folder, &error) : QFileInfo(folder).isDir();
    if (!ready) {
        job.outcome.ok = false;
        job.outcome.destination = folder;
        job.outcome.error = error;
        return;
    }
    if (!named) {
        // The first free name; placing the file takes a later one if another
        // file takes that one meanwhile.
        job.folder = folder;
        job.documentName = m_documentName;
        job.stamp = QDateTime::currentDateTime();
        job.attempt = 1;
        // Takes the first attempt number whose name is free, up to 999; attempt 999 is used even
        // if taken, and closePdf moves on when the name turns out to be taken.
        while (job.attempt < 999
               && QFileInfo::exists(
                   QDir(folder).filePath(timeStampedName(m_documentName, job.stamp, job.attempt))))
            ++job.attempt;
    }
    const QString target =
        named ? m_pdfFile
              : QDir(folder).filePath(timeStampedName(m_documentName, job.stamp, job.attempt));
    job.outcome.destination = target;
    auto pdf = std::make_unique<DurableFile>(target, DurableFile::Naming::UnnamedWherePossible);
    auto file = std::make_unique<QFile>();
    QString why;
    // The writer gets a QFile opened on the DurableFile's working path; a failed create or a
    // failed open each leave their reason in why.
    if (pdf->create(&why)) {
        file->setFileName(pdf->path());
        if (!file->open(QIODevice::WriteOnly))
            why = file->errorString();
    }
    if (!why.isEmpty()) {
        job.outcome.ok = false;
        job.outcome.error = QStringLiteral("No s'ha pogut crear el fitxer «%1»: %2")
                                .arg(QDir::toNativeSeparators(target), why);
        return;
    }
    auto writer = std::make_unique<QPdfWriter>(file.get());
    writer->setPageLayout(destination().layout);
    writer->setResolution(resolutionFor(PrintQuality));
    writer->setCreator(QStringLiteral("TAVEX Anàlisi"));
    writer->setTitle(m_documentName);
    // Example: at 600 dpi each device pixel is 1440/600 = 2.4 twips.
    const double twipsPerPixel = 1440.0 / writer->resolution();
    job.pdf = std::move(pdf);
    job.file = std::move(file);
    job.device = std::move(writer);
    // The job now owns the DurableFile, the file and the writer, which holds a pointer to the
    // file.
    setDevice(job.device.get(), twipsPerPixel);
}

void Printer::startSystemPrinter(Job &job)
{
    const Destination &d = destination();
    job.outcome.destination = d.printerName;
    // The printer's own resolution is then replaced by the one PrintQuality asks for.
    auto printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(d.printerName),
                                              QPrinter::HighResolution);
    printer->setPageLayout(d.layout);
    printer->setResolution(resolutionFor(PrintQuality));
    printer->setDocName(m_documentName);
    const double twipsPerPixel = 1440.0 / printer->resolution();
    job.device = std::move(printer);
    setDevice(job.device.get(), twipsPerPixel);
}

void Printer::startOnDevice(Job &job)
{
    QPrinter &printer = *m_externalDevice;
    // A PDF output format means the print dialog was told to print to a file.
    job.outcome.toPdf = printer.outputFormat() == QPrinter::PdfFormat;
    job.outcome.destination = job.outcome.toPdf ? printer.outputFileName() : printer.printerName();
    printer.setDocName(m_documentName);
    // The external printer keeps its own resolution; PrintQuality is not applied to it.
    setDevice(&printer, 1440.0 / printer.resolution());
}

void Printer::drawFooter()
{
    // No footer without text, and none while no job is open or the job failed.
    if (m_footer.text.isEmpty() || !m_job || !m_job->outcome.ok)
        return;
    const double savedX = CurrentX;
    const double savedY = CurrentY;
    const ColorValue savedColour = ForeColor;
    const FontStyle savedFont = Font;
    // The footer's font, colour and position replace the drawing state only for this call; all are
    // restored at the end.
    Font = FontStyle{QStringLiteral("Arial"), FooterPoints, false};
    ForeColor = FooterColour;
    // On the last line of the printable area, below the drawing.
    const double y = printableHeight() - TextHeight();
    const QString page = QStringLiteral("pàgina %1 de %2").arg(m_page).arg(m_footer.pages);
    const double pageWidth = TextWidth(page);
    CurrentX = 0;
    CurrentY = y;
    // The text is fitted into the width left of the page number, less a gap the width of "MM".
    Print(fittedText(*this, m_footer.text,
                     ScaleWidth() - pageWidth - TextWidth(QStringLiteral("MM"))));
    // The page number is right-aligned on the same line.
    CurrentX = ScaleWidth() - pageWidth;
    CurrentY = y;
    Print(page);
    CurrentX = savedX;
    CurrentY = savedY;
    ForeColor = savedColour;
    Font = savedFont;
}

void Printer::NewPage()
{
    if (!ensureDocument())
        return;
    // The finished page gets its footer before the page turns; only paged devices can start a new
    // page.
    drawFooter();
    if (auto *paged = dynamic_cast<QPagedPaintDevice *>(device()))
        paged->newPage();
    ++m_page;
    CurrentX = 0;
    CurrentY = 0;
}

PrintOutcome Printer::EndDoc()
{
    PrintOutcome outcome;
    if (m_job) {
        drawFooter();
        outcome = m_job->outcome;
        bool painted = finish();
        // Painting counts as failed when finish() reports it or when the job's own printer, or the
        // external one checked next, is in an error state.
        if (auto *printer = dynamic_cast<QPrinter *>(m_job->device.get()))
            painted = painted && printer->printerState() != QPrinter::Error;
        if (m_externalDevice && m_externalDevice->printerState() == QPrinter::Error)
            painted = false;
        // The surface lets go of the device before the job's writer or printer object is
        // destroyed.
        setDevice(nullptr, twipsPerPixel());
        m_job->device.reset();
        // A document that failed earlier keeps its first error; only a document that started well
        // reports the painting failure.
        if (outcome.ok && !painted) {
            outcome.ok = false;
            outcome.error = outcome.toPdf
                                ? QStringLiteral("No s'ha pogut escriure el fitxer «%1».")
                                      .arg(QDir::toNativeSeparators(outcome.destination))
                                : QStringLiteral("La impressora «%1» no ha acceptat el document.")
                                      .arg(outcome.destination);
        }
        QString why;
        // closePdf is passed the result so far: a failed document's PDF is dropped and a named
        // file keeps its old contents.
        if (m_job->file && !m_job->closePdf(outcome.ok, &why) && outcome.ok) {
            outcome.ok = false;
            outcome.error = QStringLiteral("No s'ha pogut escriure el fitxer «%1»: %2")
                                .arg(QDir::toNativeSeparators(outcome.destination), why);
        }
        // The time-stamped name may have moved on to a later attempt while it was being put in
        // place.
        if (m_job->file)
            outcome.destination = m_job->outcome.destination;
        m_job.reset();
    }
    // The next document looks for its printer afresh.
    m_destination.reset();
    CurrentX = 0;
    CurrentY = 0;
    // m_last keeps the outcome of the most recent document for later queries.
    m_last = outcome;
    return outcome;
}

void Printer::paintLine(double x1, double y1, double x2, double y2, ColorValue colour, int width,
                        LineMode mode)
{
    // The first drawing call opens the document; when it cannot be opened, the drawing is skipped
    // and EndDoc reports why.
    if (ensureDocument())
        PainterSurface::paintLine(x1, y1, x2, y2, colour, width, mode);
}

void Printer::paintDot(double x, double y, ColorValue colour, int width)
{
    if (ensureDocument())
        PainterSurface::paintDot(x, y, colour, width);
}

void Printer::paintText(double x, double y, const QString &text, const FontStyle &font,
                        ColorValue colour)
{
    if (ensureDocument())
        PainterSurface::paintText(x, y, text, font, colour);
}

void Printer::paintDotStroke(const std::vector<QPointF> &points, ColorValue colour, int width)
{
    if (points.empty() || !ensureDocument())
        return;
    // The painter may be absent; nothing is drawn then.
    QPainter *p = painter();
    if (!p)
        return;
    const double pixel = twipsPerPixel();
    // Thickness in twips: width pixels (at least one) times twips per pixel. Example: width 3 at
    // 2.4 twips per pixel is 7.2 twips, and the centre offset is (7.2 − 2.4)/2 = 2.4.
    const double thickness = std::max(1, width) * pixel;
    // A dot fills the pixel its point falls in and the pixels right of and
    // below it: on average its centre lies this far right of and below the
    // point.
    const QPointF centre((thickness - pixel) / 2, (thickness - pixel) / 2);
    QPainterPath stroke;
    // Dots that touch no neighbour stay squares, as PSet draws them.
    QPainterPath lone;
    lone.setFillRule(Qt::WindingFill);
    std::vector<QPointF> piece;
    const auto addPiece = [&] {
        if (piece.size() == 1) {
            // A lone dot is aligned to the pixel grid and moved back by (width − 1)/2 whole pixels
            // (integer division: width 2 moves 0, width 3 moves 1).
            const double left = (std::floor(piece.front().x() / pixel) - (width - 1) / 2) * pixel;
            const double top = (std::floor(piece.front().y() / pixel) - (width - 1) / 2) * pixel;
            lone.addRect(QRectF(left, top, thickness, thickness));
        } else {
            // Points closer than a quarter pixel to the simplified line are dropped, keeping the
            // path short without a visible change.
            const std::vector<QPointF> line = simplified(piece, pixel / 4);
            stroke.moveTo(line.front() + centre);
            for (std::size_t i = 1; i < line.size(); ++i)
                stroke.lineTo(line[i] + centre);
        }
        piece.clear();
    };
    for (const QPointF &point : points) {
        if (!piece.empty()) {
            const QPointF gap = point - piece.back();
            // A jump larger than the thickness along either axis ends the piece, so separate
            // strokes are not joined by a line.
            if (std::abs(gap.x()) > thickness || std::abs(gap.y()) > thickness)
                addPiece();
        }
        piece.push_back(point);
    }
    addPiece();
    const QColor c = toQColor(colour);
    if (!stroke.isEmpty()) {
        // Square caps and round joins draw each piece as a thick line of dots.
        p->setPen(QPen(c, thickness, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
        p->setBrush(Qt::NoBrush);
        p->drawPath(stroke);
    }
    if (!lone.isEmpty())
        p->fillPath(lone, c);
}

void Printer::paintShade(const QRectF &box, bool alongY, double from, ColorValue fromColour,
                         double to, ColorValue toColour)
{
    if (!ensureDocument())
        return;
    QPainter *p = painter();
    if (!p)
        return;
    // Equal colours or a zero-length range give a plain fill instead of a gradient.
    if (fromColour == toColour || from == to) {
        p->fillRect(box, toQColor(to < from ? fromColour : toColour));
        return;
    }
    // The gradient runs along one axis in the same twips as box; outside the from–to range the end
    // colours carry on (QGradient's default pad spread).
    QLinearGradient ramp =
        alongY ? QLinearGradient(0, from, 0, to) : QLinearGradient(from, 0, to, 0);
    ramp.setColorAt(0, toQColor(fromColour));
    ramp.setColorAt(1, toQColor(toColour));
    p->fillRect(box, QBrush(ramp));
}

void Printer::paintClear(ColorValue)
{
    // Paper cannot be cleared; Cls only moves the position back to 0, 0.
}

} // namespace tavex::drawing
