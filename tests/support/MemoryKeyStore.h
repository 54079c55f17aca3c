#pragma once

#include "base/keys/KeyStore.h"

#include <QMap>

// A key store held in memory, in place of the desktop's: `on` says whether
// it counts as running. Reads and writes while it is off find nothing and
// keep nothing, as with the desktop's store. Tests compare keys with it
// without printing them.
class MemoryKeyStore : public tavex::KeyStore {
public:
    explicit MemoryKeyStore(bool running = true) : on(running) {}

    bool available() override { return on; }
    std::optional<QString> read(const QString &entry) override
    {
        ++reads;
        if (!on || !kept.contains(entry))
            return std::nullopt;
        return kept.value(entry);
    }
    bool write(const QString &entry, const QString &key) override
    {
        if (!on)
            return false;
        kept.insert(entry, key);
        return true;
    }
    void remove(const QString &entry) override { kept.remove(entry); }

    bool on;
    int reads = 0;
    QMap<QString, QString> kept; // entry → key
};
