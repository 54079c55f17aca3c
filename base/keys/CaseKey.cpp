#include "base/keys/CaseKey.h"

#include "base/database/DbError.h"
#include "base/keys/KeyStore.h"

#include <QDir>

namespace tavex {

const QString &defaultCaseKey()
{
    static const QString key = QStringLiteral("TOLK");
    return key;
}

namespace {

// True when `open` takes `key`, false when the key does not fit; any other
// engine error goes to the caller. The key is wiped either way.
bool opensWith(QString &key, const std::function<void(const QString &key)> &open)
{
    try {
        open(key);
    } catch (const db::DbError &error) {
        wipeSecret(key);
        if (error.kind() != db::ErrorKind::WrongKey)
            throw;
        return false;
    }
    wipeSecret(key);
    return true;
}

} // namespace

KeyedOpen openWithKey(const QString &configured, const KeyAsker &ask,
                      const std::function<void(const QString &key)> &open,
                      const RememberedKey &remembered)
{
    try {
        open(configured);
        return {KeyedOpen::Opened, configured == defaultCaseKey()};
    } catch (const db::DbError &error) {
        if (!ask || error.kind() != db::ErrorKind::WrongKey)
            throw;
    }
    KeyStore *store = remembered.store;
    if (store) {
        if (std::optional<QString> kept = store->read(remembered.entry)) {
            const bool isDefault = *kept == defaultCaseKey();
            // The configured key has just failed: the same key kept is stale.
            const bool tried = *kept == configured;
            if (!tried && opensWith(*kept, open))
                return {KeyedOpen::Opened, isDefault};
            wipeSecret(*kept);
            store->remove(remembered.entry);
        }
    }
    const bool offerRemember = store && store->available();
    for (int tries = 0; tries < KeyTries; ++tries) {
        std::optional<GivenKey> given = ask(tries > 0, offerRemember);
        if (!given)
            return {KeyedOpen::Cancelled};
        QString &key = given->key;
        const bool isDefault = key == defaultCaseKey();
        const bool remember = offerRemember && given->remember;
        // Kept for the store only once it has opened the file.
        QString toKeep = remember ? key : QString();
        if (opensWith(key, open)) {
            if (remember)
                store->write(remembered.entry, toKeep);
            wipeSecret(toKeep);
            return {KeyedOpen::Opened, isDefault};
        }
        wipeSecret(toKeep);
    }
    return {KeyedOpen::WrongEveryTry};
}

QString wrongKeyText(const QString &caseDatabase)
{
    return QStringLiteral("La clau no és correcta.\n\n"
                          "Si la clau és la bona, el fitxer %1 pot estar malmès.\n"
                          "El programa es tancarà.")
        .arg(QDir::toNativeSeparators(caseDatabase));
}

} // namespace tavex
