#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace tavex {

class KeyStore;

// A secret the user gave, and whether it is to be remembered on this
// computer: the case database key, or a login to the team's server.
struct GivenKey {
    QString key;
    bool remember = false;
    QString user; // a login to the team's server: who; `key` is the password
};

// Asks the user for a secret; `wrongBefore` is true when the last one given
// did not fit, `offerRemember` when it can be remembered (a key store is
// there). Nothing means the user gave up.
using KeyAsker = std::function<std::optional<GivenKey>(bool wrongBefore, bool offerRemember)>;

// Where a secret given once may be remembered: the store, and the entry of
// what it opens (see keyStoreEntry).
struct RememberedKey {
    KeyStore *store = nullptr;
    QString entry;
};

// How many secrets the user may give before the program gives up.
inline constexpr int KeyTries = 3;

// How a secret is tried, remembered and asked for.
struct SecretTries {
    // Opens with `secret`, or with none when null. True when it opened,
    // false when the secret does not fit; any other failure is thrown.
    std::function<bool(const GivenKey *secret)> open;
    // Asks for a secret; none when there is nobody to ask.
    KeyAsker ask;
    RememberedKey remembered;
    // How a secret is written in the store and read back; by default the
    // key alone. Reading gives nothing for a text that holds no secret of
    // this kind, which is then forgotten.
    std::function<QString(const GivenKey &)> toKept;
    std::function<std::optional<GivenKey>(QString kept)> fromKept;
};

enum class SecretOutcome { Opened, Cancelled, WrongEveryTry, NobodyToAsk };

// Opens with `first` (the secret given with the request: a setting, or
// none), then with the secret remembered in the store, unless it is the same
// (it has just failed), then with up to KeyTries secrets asked for. A
// remembered secret that does not fit is forgotten; one the user asked to
// remember is stored once it has opened, never before. Every secret read or
// asked for is wiped after its try; `first` stays the caller's.
SecretOutcome openWithSecret(const GivenKey *first, const SecretTries &tries);

} // namespace tavex
