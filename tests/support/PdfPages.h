#pragma once

#include <QColor>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <variant>
#include <vector>
#ifdef _WIN32
#include <QElapsedTimer>
#include <QLibrary>
#include <QStandardPaths>
#include <QThread>
#endif

// Poppler's tools (poppler-utils) read the PDF files back. A Windows build
// takes poppler's Windows programs from the PATH. Under Wine, which has
// none, it runs Linux's own: Wine starts a Linux program but gives no
// handle to wait on, so a shell runs the tool and leaves its exit code in
// a file, and the tools get the files' Linux names.
#ifdef _WIN32
struct WineFileNames {
    char *(*unixName)(const wchar_t *) = nullptr;    // wine_get_unix_file_name
    wchar_t *(*windowsName)(const char *) = nullptr; // wine_get_dos_file_name
};

// Wine's own calls between Linux and Windows names; none on Windows. Wine
// hands the names over on its process heap: a few bytes a test leaves there.
inline const WineFileNames &wineFileNames()
{
    static const WineFileNames names = [] {
        WineFileNames found;
        const QString kernel = QStringLiteral("kernel32");
        found.unixName = reinterpret_cast<decltype(found.unixName)>(
            QLibrary::resolve(kernel, "wine_get_unix_file_name"));
        found.windowsName = reinterpret_cast<decltype(found.windowsName)>(
            QLibrary::resolve(kernel, "wine_get_dos_file_name"));
        return found;
    }();
    return names;
}

inline bool linuxPopplerUnderWine()
{
    static const bool linuxOnes =
        QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()
        && wineFileNames().unixName && wineFileNames().windowsName;
    return linuxOnes;
}

inline QString linuxName(const QString &path)
{
    return QString::fromUtf8(
        wineFileNames().unixName(reinterpret_cast<const wchar_t *>(path.utf16())));
}

inline QString shellQuoted(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
}
#endif

// Runs poppler's `tool` on `arguments`, where each file is marked as a
// PopplerFile; true when it ended well. `scratch` names a scratch file.
struct PopplerFile {
    QString path;
};

inline bool runPoppler(const QString &tool,
                       const std::vector<std::variant<QString, PopplerFile>> &arguments,
                       [[maybe_unused]] const QString &scratch)
{
    QStringList plain;
#ifdef _WIN32
    if (linuxPopplerUnderWine()) {
        QString command = shellQuoted(QStringLiteral("/usr/bin/") + tool);
        for (const auto &argument : arguments)
            command += u' '
                       + shellQuoted(std::holds_alternative<PopplerFile>(argument)
                                         ? linuxName(std::get<PopplerFile>(argument).path)
                                         : std::get<QString>(argument));
        const QString done = scratch + QStringLiteral(".rc");
        QFile::remove(done);
        command +=
            QStringLiteral("; echo $? >%1.part; mv %1.part %1").arg(shellQuoted(linuxName(done)));
        const QString shell = QString::fromWCharArray(wineFileNames().windowsName("/bin/sh"));
        QProcess process;
        // Named as it is, without the ".exe" Windows would look for.
        process.setCreateProcessArgumentsModifier(
            [shell](QProcess::CreateProcessArguments *created) {
                created->applicationName = reinterpret_cast<const wchar_t *>(shell.utf16());
            });
        process.start(shell, {QStringLiteral("-c"), command});
        process.waitForFinished(1000);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            QFile code(done);
            if (code.open(QIODevice::ReadOnly))
                return code.readAll().trimmed() == "0";
            QThread::msleep(20);
        }
        return false;
    }
#endif
    for (const auto &argument : arguments)
        plain << (std::holds_alternative<PopplerFile>(argument)
                      ? std::get<PopplerFile>(argument).path
                      : std::get<QString>(argument));
    QProcess process;
    process.start(tool, plain);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

// One page of a PDF file as pixels, made by pdftoppm:
// `prefix` + ".png" is the scratch file. A null image when pdftoppm fails.
inline QImage pdfPageImage(const QString &pdf, const QString &prefix, int dpi, int page = 1)
{
    if (!runPoppler(QStringLiteral("pdftoppm"),
                    {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                     QStringLiteral("-singlefile"), QStringLiteral("-png"), PopplerFile{pdf},
                     PopplerFile{prefix}},
                    prefix))
        return {};
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The text of one page of a PDF file, as pdftotext reads it (UTF-8):
// `prefix` + ".txt" is the scratch file. Empty when pdftotext fails.
inline QString pdfPageText(const QString &pdf, const QString &prefix, int page)
{
    const QString text = prefix + QStringLiteral(".txt");
    if (!runPoppler(QStringLiteral("pdftotext"),
                    {QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
                     QString::number(page), QStringLiteral("-l"), QString::number(page),
                     PopplerFile{pdf}, PopplerFile{text}},
                    prefix))
        return {};
    QFile file(text);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// How many pixels of `page` (rasterised at `dpi`) within `twips` of any edge
// of the paper are not white. The pixel row or column that the border
// crosses counts as outside it: a stroke just inside may blur into it.
inline int inkNearTheEdges(const QImage &page, int dpi, double twips)
{
    const int border = int(twips * dpi / 1440) - 1;
    int ink = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const bool near = x < border || y < border || x >= page.width() - border
                              || y >= page.height() - border;
            if (near && page.pixelColor(x, y) != QColor(Qt::white))
                ++ink;
        }
    return ink;
}
