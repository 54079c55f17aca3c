#pragma once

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
