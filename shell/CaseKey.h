#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace tavex {

// The key every copy of the program knows ("TOLK"): a case database under it
// is readable by anyone who finds the file, so the program warns about it.
const QString &defaultCaseKey();

// Overwrites the characters of `secret` when no other string shares them,
// then empties it. Keys are wiped this way as soon as they have been used.
void wipeSecret(QString &secret);
void wipeSecret(QByteArray &secret);

// Asks the user for the case database key; `wrongBefore` is true when the
// last key given did not fit. Nothing means the user gave up.
using KeyAsker = std::function<std::optional<QString>(bool wrongBefore)>;

// How many keys the user may give before the program gives up.
inline constexpr int KeyTries = 3;

struct KeyedOpen {
    enum Outcome { Opened, Cancelled, WrongEveryTry };
    Outcome outcome = Opened;
    bool defaultKey = false; // opened with defaultCaseKey()
};

// Runs `open` with `configured`. While the engine answers that the key does
// not fit the file, asks `ask` for another one, up to KeyTries times; every
// key asked for is wiped after its try. Without `ask`, or on any other engine
// error, the error (db::DbError) goes to the caller.
KeyedOpen openWithKey(const QString &configured, const KeyAsker &ask,
                      const std::function<void(const QString &key)> &open);

// What the user is told after the last wrong key.
QString wrongKeyText(const QString &caseDatabase);

} // namespace tavex
