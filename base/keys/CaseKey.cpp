/*
 * Opens a case database through a caller's `open` callback with a given key. When an asker is
 * present, it hands the retry sequence to openWithSecret. It reports whether the key that opened
 * the file was defaultCaseKey(), and builds the message shown after the last wrong key.
 */
#include "base/keys/CaseKey.h"

#include "base/database/DbError.h"

#include <QDir>

namespace tavex {

const QString &defaultCaseKey()
{
    static const QString key = QStringLiteral("TOLK");
    return key;
}

KeyedOpen openWithKey(const QString &caseKey, const KeyAsker &ask,
                      const std::function<void(const QString &caseKey)> &open,
                      const RememberedKey &remembered)
{
    // With nobody to ask, a key that does not fit is the caller's to tell.
    if (!ask) {
        open(caseKey);
        // Reaching here means `open` returned without throwing, so the given key is the one that
        // opened the file.
        return {SecretOutcome::Opened, caseKey == defaultCaseKey()};
    }
    bool defaultKey = false;
    SecretTries tries;
    tries.open = [&](const GivenKey *secret) {
        // This is set on every try, and the opening try is always the last one made, so at the
        // return it describes the key that opened.
        defaultKey = secret->key == defaultCaseKey();
        try {
            open(secret->key);
        } catch (const db::DbError &error) {
            // Only a wrong key becomes false, which lets openWithSecret move on to the next
            // secret; any other engine error leaves through openWithKey.
            if (error.kind() != db::ErrorKind::WrongKey)
                throw;
            return false;
        }
        return true;
    };
    tries.ask = ask;
    tries.remembered = remembered;
    // This is a local copy, so the caller's caseKey is never the string that gets wiped.
    const GivenKey first{caseKey};
    const SecretOutcome outcome = openWithSecret(&first, tries);
    return {outcome, outcome == SecretOutcome::Opened && defaultKey};
}

QString wrongKeyText(const QString &caseDatabase)
{
    return QStringLiteral("La clau no és correcta.\n\n"
                          "Si la clau és la bona, el fitxer %1 pot estar malmès.\n"
                          "El programa es tancarà.")
        .arg(QDir::toNativeSeparators(caseDatabase));
}

} // namespace tavex
