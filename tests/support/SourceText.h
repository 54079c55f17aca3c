#pragma once

// The text of a file of the source tree, for tests that check the help,
// the man pages and the docs say what the program does.
#include <QFile>
#include <QString>

// From "## <heading>" to the next heading of that level when a heading is
// given; empty when the file or the heading is not there.
inline QString sourceText(const QString &relative, const QString &heading = {})
{
    QFile file(QStringLiteral(TAVEX_SOURCE_DIR "/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(file.readAll());
    if (heading.isEmpty())
        return text;
    const qsizetype start = text.indexOf("\n## " + heading + u'\n');
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(QStringLiteral("\n## "), start + 1);
    return text.mid(start, end < 0 ? -1 : end - start);
}
