/*
 * Tries secrets in a fixed order and stops at the first that opens: the one given with the
 * request, then the one kept in the store, then up to KeyTries asked of the user. The `open`
 * callback decides between "does not fit" (false) and any other failure (thrown). WipedAfterTry
 * overwrites each secret read or asked for, even when `open` throws. `keep` writes a secret to the
 * store only after it has opened.
 */
#include "base/keys/SecretOpening.h"

#include "base/keys/KeyStore.h"
#include "base/keys/ProcessHardening.h"

namespace tavex {
namespace {

// Wipes a secret however its try ends, thrown failures included.
struct WipedAfterTry {
    GivenKey &secret;
    // The destructor runs on return and during stack unwinding alike, so a throwing `open` still
    // leaves no copy.
    ~WipedAfterTry() { wipeSecret(secret.key); }
};

bool sameSecret(const GivenKey &a, const GivenKey &b)
{
    // The login is compared too, so the same password under another user counts as a different
    // secret.
    return a.key == b.key && a.user == b.user;
}

// True when the secret kept in the store opens; one that does not, or that
// is the same as `first`, is forgotten.
bool opensWithRemembered(const GivenKey *first, const SecretTries &tries)
{
    KeyStore *store = tries.remembered.store;
    std::optional<QString> kept = store->read(tries.remembered.entry);
    if (!kept)
        return false;
    std::optional<GivenKey> secret =
        tries.fromKept ? tries.fromKept(std::move(*kept)) : GivenKey{std::move(*kept)};
    wipeSecret(*kept);
    bool opened = false;
    if (secret) {
        const WipedAfterTry wiped{*secret};
        // A kept secret equal to `first` is not tried again, since it has just failed; it then
        // counts as not opening and is forgotten.
        opened = !(first && sameSecret(*secret, *first)) && tries.open(&*secret);
    }
    if (!opened)
        store->remove(tries.remembered.entry);
    return opened;
}

void keep(const GivenKey &secret, const SecretTries &tries)
{
    QString kept = tries.toKept ? tries.toKept(secret) : secret.key;
    tries.remembered.store->write(tries.remembered.entry, kept);
    // The result of write is ignored: a failed write only means the key is asked for again next
    // time.
    wipeSecret(kept);
}

} // namespace

SecretOutcome openWithSecret(const GivenKey *first, const SecretTries &tries)
{
    if (tries.open(first))
        return SecretOutcome::Opened;
    if (tries.remembered.store && opensWithRemembered(first, tries))
        return SecretOutcome::Opened;
    if (!tries.ask)
        return SecretOutcome::NobodyToAsk;
    KeyStore *store = tries.remembered.store;
    // This is decided once, before the first question, so every question in the loop offers the
    // same choice.
    const bool offerRemember = store && store->available();
    for (int attempt = 0; attempt < KeyTries; ++attempt) {
        // Only the first question reports no earlier failure; the second and third pass
        // wrongBefore as true.
        std::optional<GivenKey> given = tries.ask(attempt > 0, offerRemember);
        if (!given)
            return SecretOutcome::Cancelled;
        const WipedAfterTry wiped{*given};
        if (tries.open(&*given)) {
            if (offerRemember && given->remember)
                keep(*given, tries);
            return SecretOutcome::Opened;
        }
    }
    return SecretOutcome::WrongEveryTry;
}

} // namespace tavex
