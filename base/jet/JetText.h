#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace tavex::jet {

// A text value of a Jet 4 file from its stored bytes: UTF-16LE, or, when it
// begins with FF FE, Access's compressed form, whose runs of one byte a
// character (below U+0100) and of two alternate at each zero byte. Every
// UTF-16 unit comes through as stored, a NUL or half of a pair included:
// what a case database cannot keep is for the importer to change and tell.
// None when the bytes cannot be a text (an odd byte of UTF-16 left over).
std::optional<QString> jet4Text(QByteArrayView stored);

} // namespace tavex::jet
