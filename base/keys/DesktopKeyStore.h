#pragma once

#include "base/keys/KeyStore.h"

#include <optional>

namespace tavex {

// The desktop's own secret store (the Secret Service of GNOME and others,
// or KWallet), reached over the session D-Bus; on Windows the user's
// credential store, always there. Offered only when such a
// store is running or can be started there; without a session bus (a
// headless machine, a test run) it is unavailable at once and touches
// nothing. Every request waits at most RequestTimeoutMs; any failure counts
// as nothing kept. Keys are kept under the service name "TAVEX Anàlisi" and
// never in a file of ours.
class DesktopKeyStore : public KeyStore {
public:
    bool available() override;
    std::optional<QString> read(const QString &entry) override;
    bool write(const QString &entry, const QString &key) override;
    void remove(const QString &entry) override;

    // How long a request may take: long enough for the desktop to ask the
    // user to unlock the store, short enough never to hold up a start.
    static constexpr int RequestTimeoutMs = 20000;
    // How long the session bus may take to say which stores it knows.
    static constexpr int BusTimeoutMs = 1000;

private:
    std::optional<bool> m_available;
};

} // namespace tavex
