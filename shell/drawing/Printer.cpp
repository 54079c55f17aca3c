/*
 * Sends drawing to a printer or a PDF file, one document per EndDoc. The destination is chosen on
 * first need from the TAVEX_PRINTER environment variable and cached until EndDoc. The first paint
 * call goes through ensureDocument, which makes a Job holding the output device (and, for PDF, its
 * file) and hands the device to the painting base with setDevice. A failed start is kept in the
 * job's outcome, so later paints draw nothing and EndDoc reports it. EndDoc finishes the painting,
 * checks the printer and the file for errors, releases the device before the file and puts the
 * position back to 0, 0.
 */
#include "shell/drawing/Printer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <filesystem>

namespace tavex::drawing {

// The resolved target of the next document; printerName is kept even for a missing printer, for
// the error text.
struct Printer::Destination {
    enum class Kind { Pdf, SystemPrinter, MissingPrinter };
    Kind kind = Kind::Pdf;
    QString printerName;
    QPageLayout layout;
};

// `device` is declared after `file`, so it is destroyed first and never writes into a closed file.
struct Printer::Job {
    PrintOutcome outcome;
    std::unique_ptr<QFile> file;
    std::unique_ptr<QPaintDevice> device;
};

namespace {

QPageLayout pdfLayout()
{
    // 20 twips make a point: 240 twips give a 12-point margin on each side.
    const double margin = Printer::MarginTwips / 20; // points
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                       QMarginsF(margin, margin, margin, margin), QPageLayout::Point);
}

QString timeStampedName(const QDateTime &when, int attempt)
{
    // Dots stand in for colons, which many file systems refuse in names.
    QString name = QStringLiteral("TAVEX ") + when.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    // Only clashes get a number: the third try ends in " (3).pdf".
    if (attempt > 1)
        name += QStringLiteral(" (%1)").arg(attempt);
    return name + QStringLiteral(".pdf");
}

} // namespace

Printer::Printer(QString pdfFolder) : m_pdfFolder(std::move(pdfFolder)) {}

Printer::~Printer()
{
    // Deleting the printer mid-document still sends what was drawn.
    if (m_job)
        EndDoc();
}

int Printer::resolutionFor(int printQuality)
{
    switch (printQuality) {
    case 0: return 600;
    case -1: // draft
    case -2: return 300; // low
    case -3: return 600; // medium
    case -4: return 1200; // high
    // Positive values are dots per inch, clamped: 50 gives 72, 3000 gives 2400; any other negative
    // gives 600.
    default: return printQuality > 0 ? std::clamp(printQuality, 72, 2400) : 600;
    }
}

const Printer::Destination &Printer::destination() const
{
    // `m_destination` is mutable so the const size getters can fill the cache.
    if (m_destination)
        return *m_destination;
    auto d = std::make_unique<Destination>();
    const QString chosen = qEnvironmentVariable("TAVEX_PRINTER").trimmed();
    QPrinterInfo info;
    // "pdf" in any letter case forces PDF; any other name must exist, else the failure is reported
    // when drawing starts.
    if (chosen.compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0) {
        d->kind = Destination::Kind::Pdf;
    } else if (!chosen.isEmpty()) {
        info = QPrinterInfo::printerInfo(chosen);
        d->kind = info.isNull() ? Destination::Kind::MissingPrinter
                                : Destination::Kind::SystemPrinter;
        d->printerName = chosen;
    } else {
        info = QPrinterInfo::defaultPrinter();
        // With no setting and no default printer the document goes to PDF.
        d->kind = info.isNull() ? Destination::Kind::Pdf : Destination::Kind::SystemPrinter;
        d->printerName = info.printerName();
    }
    d->layout = pdfLayout();
    if (d->kind == Destination::Kind::SystemPrinter) {
        // The printer may not reach as close to the edge as our margin.
        QPrinter probe(info);
        probe.setPageSize(QPageSize(QPageSize::A4));
        QPageLayout layout = probe.pageLayout();
        const QMarginsF least = layout.minimumMargins();
        // Our margins are converted to the printer layout's units so each side compares like with
        // like; e.g. a printer needing 18 points keeps 18 rather than our 12.
        const QMarginsF ours = pdfLayout().margins(layout.units());
        layout.setMargins(QMarginsF(std::max(ours.left(), least.left()),
                                    std::max(ours.top(), least.top()),
                                    std::max(ours.right(), least.right()),
                                    std::max(ours.bottom(), least.bottom())));
        d->layout = layout;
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
    return layout().paintRect(QPageLayout::Point).width() * 20;
}

double Printer::ScaleHeight() const
{
    return layout().paintRect(QPageLayout::Point).height() * 20;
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
    // A failed start is remembered, not retried, until EndDoc clears the job.
    if (m_job)
        return m_job->outcome.ok;
    m_job = std::make_unique<Job>();
    // `printed` tells EndDoc that a job was made; an EndDoc with no job reports false.
    m_job->outcome.printed = true;
    switch (destination().kind) {
    case Destination::Kind::Pdf:
        startPdf(*m_job);
        break;
    case Destination::Kind::SystemPrinter:
        startSystemPrinter(*m_job);
        break;
    case Destination::Kind::MissingPrinter:
        m_job->outcome.ok = false;
        m_job->outcome.destination = destination().printerName;
        m_job->outcome.error =
            QStringLiteral("No hi ha cap impressora anomenada «%1».").arg(destination().printerName);
        break;
    }
    return m_job->outcome.ok;
}

void Printer::startPdf(Job &job)
{
    job.outcome.toPdf = true;
    const QString folder = QDir::cleanPath(m_pdfFolder);
    std::error_code ec;
    // The error_code form reports failure instead of throwing; an existing folder is no error.
    std::filesystem::create_directories(std::filesystem::path(folder.toStdString()), ec);
    if (ec) {
        job.outcome.ok = false;
        job.outcome.destination = folder;
        job.outcome.error = QStringLiteral("No s'ha pogut crear la carpeta «%1»: %2")
                                .arg(QDir::toNativeSeparators(folder),
                                     QString::fromLocal8Bit(ec.message()));
        return;
    }
    const QDateTime now = QDateTime::currentDateTime();
    auto file = std::make_unique<QFile>();
    for (int attempt = 1;; ++attempt) {
        file->setFileName(QDir(folder).filePath(timeStampedName(now, attempt)));
        // NewOnly refuses any existing file, so earlier PDFs are never overwritten; every try
        // keeps the same time stamp.
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            break;
        // Gives up when the failure is not a clash with an existing file, or after 1000 names.
        if (!file->exists() || attempt > 999) {
            job.outcome.ok = false;
            job.outcome.destination = file->fileName();
            job.outcome.error = QStringLiteral("No s'ha pogut crear el fitxer «%1»: %2")
                                    .arg(QDir::toNativeSeparators(file->fileName()),
                                         file->errorString());
            return;
        }
    }
    job.outcome.destination = file->fileName();
    auto writer = std::make_unique<QPdfWriter>(file.get());
    writer->setPageLayout(destination().layout);
    // PrintQuality is read here, at the start of each document.
    writer->setResolution(resolutionFor(PrintQuality));
    writer->setCreator(QStringLiteral("TAVEX Anàlisi"));
    writer->setTitle(QStringLiteral("TAVEX Anàlisi"));
    // 1440 twips make an inch: at 600 dpi one device pixel is 2.4 twips.
    const double twipsPerPixel = 1440.0 / writer->resolution();
    job.file = std::move(file);
    job.device = std::move(writer);
    setDevice(job.device.get(), twipsPerPixel);
}

void Printer::startSystemPrinter(Job &job)
{
    const Destination &d = destination();
    job.outcome.destination = d.printerName;
    auto printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(d.printerName),
                                              QPrinter::HighResolution);
    printer->setPageLayout(d.layout);
    printer->setResolution(resolutionFor(PrintQuality));
    printer->setDocName(QStringLiteral("TAVEX Anàlisi"));
    // The resolution is read back after setting it, so the scale follows what the printer
    // accepted.
    const double twipsPerPixel = 1440.0 / printer->resolution();
    job.device = std::move(printer);
    setDevice(job.device.get(), twipsPerPixel);
}

PrintOutcome Printer::EndDoc()
{
    PrintOutcome outcome;
    if (m_job) {
        outcome = m_job->outcome;
        // A false result from finish, or a printer left in its error state, marks the document as
        // not painted.
        bool painted = finish();
        if (auto *printer = dynamic_cast<QPrinter *>(m_job->device.get()))
            painted = painted && printer->printerState() != QPrinter::Error;
        // The device is detached from the painting base before it is destroyed.
        setDevice(nullptr, twipsPerPixel());
        m_job->device.reset();
        // Only the first failure is reported: a start failure wins over later ones.
        if (outcome.ok && !painted) {
            outcome.ok = false;
            outcome.error = outcome.toPdf
                ? QStringLiteral("No s'ha pogut escriure el fitxer «%1».")
                      .arg(QDir::toNativeSeparators(outcome.destination))
                : QStringLiteral("La impressora «%1» no ha acceptat el document.")
                      .arg(outcome.destination);
        }
        if (m_job->file) {
            // Write errors may only show once the file is closed and flushed.
            m_job->file->close();
            if (outcome.ok && m_job->file->error() != QFileDevice::NoError) {
                outcome.ok = false;
                outcome.error = QStringLiteral("No s'ha pogut escriure el fitxer «%1»: %2")
                                    .arg(QDir::toNativeSeparators(outcome.destination),
                                         m_job->file->errorString());
            }
        }
        m_job.reset();
    }
    // The next document looks for its printer afresh.
    m_destination.reset();
    // The next document starts drawing at the origin.
    CurrentX = 0;
    CurrentY = 0;
    m_last = outcome;
    return outcome;
}

void Printer::paintLine(double x1, double y1, double x2, double y2, ColorValue colour, int width,
                        LineMode mode)
{
    // Each drawing call starts the document when needed; after a failed start it draws nothing.
    if (ensureDocument())
        PainterSurface::paintLine(x1, y1, x2, y2, colour, width, mode);
}

void Printer::paintDot(double x, double y, ColorValue colour, int width)
{
    if (ensureDocument())
        PainterSurface::paintDot(x, y, colour, width);
}

void Printer::paintText(double x, double y, const QString &text, const FontSpec &font,
                        ColorValue colour)
{
    if (ensureDocument())
        PainterSurface::paintText(x, y, text, font, colour);
}

void Printer::paintClear(ColorValue)
{
    // Paper cannot be cleared; Cls only moves the position back to 0, 0.
}

} // namespace tavex::drawing
