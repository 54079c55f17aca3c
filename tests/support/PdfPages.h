#pragma once

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

// One page of a PDF file as pixels, made by pdftoppm (poppler-utils):
// `prefix` + ".png" is the scratch file. A null image when pdftoppm fails.
inline QImage pdfPageImage(const QString &pdf, const QString &prefix, int dpi, int page = 1)
{
    QProcess p;
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
             QString::number(page), QStringLiteral("-l"), QString::number(page),
             QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, prefix});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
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
