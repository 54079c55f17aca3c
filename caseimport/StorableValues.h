#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

namespace tavex::caseimport {

// Makes every text of a row of the source one that the file and the team's
// server both keep exactly as given. Two things no case database keeps
// become U+FFFD (�), the character that stands for one that could not be
// kept: a NUL (the server refuses it in a text, and many readers take it
// for the text's end) and half of a UTF-16 pair without its other half (no
// character, and no UTF-8 for it). Anything else stays as it is, control
// characters included. Returns one Catalan phrase per text changed: its
// column, the value before and after (control characters written out) and
// why.
QStringList makeStorable(std::vector<QVariant> &row);

// A text stored as UTF-8 by another program, read without loss: every run
// of bytes that is no UTF-8 (a stray byte, a surrogate written as UTF-8, a
// sequence cut short) becomes one U+FFFD, and its bytes in hexadecimal
// ("ED A0 80") are added to `invalidRuns`.
QString decodedUtf8(QByteArrayView bytes, QStringList *invalidRuns);

// The phrase telling that `column` was read as `before` and comes in as
// `after`, `why`.
QString changedValueText(const QString &column, const QString &before, const QString &after,
                         const QString &why);

} // namespace tavex::caseimport
