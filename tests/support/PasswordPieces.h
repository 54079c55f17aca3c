#pragma once

#include <QString>

// Whether `text` shows any piece of `password`: three of its characters in
// a row. Shorter pieces turn up in any sentence by chance.
inline bool showsPartOf(const QString &text, const QString &password)
{
    for (qsizetype at = 0; at + 3 <= password.size(); ++at)
        if (text.contains(password.mid(at, 3)))
            return true;
    return false;
}
