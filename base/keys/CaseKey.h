#pragma once

#include "base/keys/ProcessHardening.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace tavex {

// The key every copy of the program knows ("TOLK"): a case database under it
// is readable by anyone who finds the file, so the program warns about it.
const QString &defaultCaseKey();

class KeyStore;

// A key the user gave, and whether it is to be remembered on this computer.
struct GivenKey {
    QString key;
    bool remember = false;
    QString user; // a login to the team's server: who; `key` is the password
};

// Asks the user for the case database key; `wrongBefore` is true when the
// last key given did not fit, `offerRemember` when the key can be remembered
// (a key store is there). Nothing means the user gave up.
using KeyAsker = std::function<std::optional<GivenKey>(bool wrongBefore, bool offerRemember)>;

// Where a key given once may be remembered: the store, and the entry of the
// case database at hand (see keyStoreEntry).
struct RememberedKey {
    KeyStore *store = nullptr;
    QString entry;
};

// How many keys the user may give before the program gives up.
inline constexpr int KeyTries = 3;

struct KeyedOpen {
    enum Outcome { Opened, Cancelled, WrongEveryTry };
    Outcome outcome = Opened;
    bool defaultKey = false; // opened with defaultCaseKey()
};

// Runs `open` with `configured`. When the engine answers that the key does
// not fit the file, tries the key remembered in `remembered.store` (one that
// does not fit either is forgotten), then asks `ask` for another one, up to
// KeyTries times. A key the user asked to remember is stored once it has
// opened the file, never before. Every key read or asked for is wiped after
// its try. Without `ask`, or on any other engine error, the error
// (db::DbError) goes to the caller.
KeyedOpen openWithKey(const QString &configured, const KeyAsker &ask,
                      const std::function<void(const QString &key)> &open,
                      const RememberedKey &remembered = {});

// What the user is told after the last wrong key.
QString wrongKeyText(const QString &caseDatabase);

} // namespace tavex
