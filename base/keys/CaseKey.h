#pragma once

#include "base/keys/ProcessHardening.h"
#include "base/keys/SecretOpening.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace tavex {

// The key every copy of the program knows ("TOLK"): a case database under it
// is readable by anyone who finds the file, so the program warns about it.
const QString &defaultCaseKey();

struct KeyedOpen {
    SecretOutcome outcome = SecretOutcome::Opened;
    bool defaultKey = false; // opened with defaultCaseKey()
};

// Runs `open` with `caseKey`. When the engine answers that the key does not
// fit the file, tries the key remembered in `remembered.store` (one that
// does not fit either is forgotten), then asks `ask` for another one, up to
// KeyTries times (see openWithSecret). Without `ask`, or on any other engine
// error, the error (db::DbError) goes to the caller.
KeyedOpen openWithKey(const QString &caseKey, const KeyAsker &ask,
                      const std::function<void(const QString &caseKey)> &open,
                      const RememberedKey &remembered = {});

// What the user is told after the last wrong key.
QString wrongKeyText(const QString &caseDatabase);

} // namespace tavex
