// The case file's key derived once from its passphrase and salt, and the
// file opened again with it as the engine would have derived it.
#include "base/keys/CaseFileKey.h"
#include "base/database/Database.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

using namespace tavex;

namespace {

// An encrypted file written by the engine from `passphrase`, with one row.
QString engineFile(const TempDir &temp, const QString &name, const QString &passphrase)
{
    // The passphrase itself is handed to the engine as the key, so the engine derives the file's
    // key on its own; .create = true makes a new file.
    const QString path = temp.path(name);
    auto database = db::Database::open(path, {.key = passphrase, .create = true});
    database->execute("CREATE TABLE t (x TEXT)");
    database->execute("INSERT INTO t VALUES ('un')");
    database->close();
    return path;
}

} // namespace

TEST(CaseFileKey, TheDerivedKeyOpensWhatThePassphraseWroteAndNothingElse)
{
    TempDir temp;
    // Plain text, text with quotes, non-ASCII letters and a non-Latin character, and text shaped
    // like a hex key literal: none may leak into the derived key or be mistaken for a raw key.
    const QString passphrases[] = {QStringLiteral("TOLK"),
                                   QStringLiteral("l'àvia «Ñú» diu \"''\" 永"),
                                   QStringLiteral("x'00'")};
    int n = 0;
    for (const QString &passphrase : passphrases) {
        const QString path = engineFile(temp, QString("f%1.db").arg(n++), passphrase);
        // The salt is read back from the file the engine wrote, and must be exactly
        // CaseFileSaltSize bytes long.
        const QByteArray salt = caseFileSalt(path);
        ASSERT_EQ(salt.size(), CaseFileSaltSize);

        // caseKeyDerivations() counts derivations, so each deriveCaseFileKey call must add exactly
        // one.
        const int before = caseKeyDerivations();
        const QString key = deriveCaseFileKey(passphrase, salt);
        EXPECT_EQ(caseKeyDerivations(), before + 1);
        // The derived key must have the raw form that isRawCaseFileKey accepts, which
        // OnlyAFileWithASaltGivesAKey shows as x' followed by 64 hex digits and then '.
        ASSERT_TRUE(isRawCaseFileKey(key)) << passphrase.toStdString();
        EXPECT_FALSE(key.contains(passphrase)) << "the passphrase is not in the key";
        auto database = db::Database::open(path, {.exclusive = false, .key = key});
        EXPECT_EQ(database->scalar("SELECT x FROM t").toString(), "un");
        database->close();
        EXPECT_EQ(caseKeyDerivations(), before + 1) << "a raw key derives nothing";

        // The same passphrase under another file's salt, and another
        // passphrase, are the wrong key, told as such.
        for (const QString &wrong : {deriveCaseFileKey(passphrase, QByteArray(16, 'x')),
                                     deriveCaseFileKey(passphrase + u'!', salt)}) {
            try {
                db::Database::open(path, {.exclusive = false, .key = wrong});
                ADD_FAILURE() << "a wrong key opened the file";
            } catch (const db::DbError &error) {
                // A wrong key must fail as WrongKey and not as some other error.
                EXPECT_EQ(error.kind(), db::ErrorKind::WrongKey);
            }
        }
    }
}

// A 15-byte file, a folder and a missing path all give an empty salt, and a 15-byte salt gives an
// empty key.
TEST(CaseFileKey, OnlyAFileWithASaltGivesAKey)
{
    TempDir temp;
    temp.write("curt", QByteArray(15, 'a'));
    QDir().mkpath(temp.path("carpeta"));
    for (const char *name : {"curt", "carpeta", "no-hi-es"})
        EXPECT_TRUE(caseFileSalt(temp.path(name)).isEmpty()) << name;
    EXPECT_TRUE(deriveCaseFileKey("TOLK", QByteArray(15, 'a')).isEmpty());
    EXPECT_FALSE(isRawCaseFileKey("TOLK"));
    // 63 hex digits, or 63 digits followed by the non-hex letter g, are refused; exactly 64 digits
    // are accepted.
    EXPECT_FALSE(isRawCaseFileKey("x'" + QString(63, u'a') + "'"));
    EXPECT_FALSE(isRawCaseFileKey("x'" + QString(63, u'a') + "g'"));
    EXPECT_TRUE(isRawCaseFileKey("x'" + QString(64, u'a') + "'"));
}

// Opening with the bare passphrase makes the engine derive the key, and that derivation is counted
// as well.
TEST(CaseFileKey, APassphraseLeftToTheEngineIsCountedToo)
{
    TempDir temp;
    const QString path = engineFile(temp, "f.db", "TOLK");
    const int before = caseKeyDerivations();
    db::Database::open(path, {.exclusive = false, .key = "TOLK"})->close();
    EXPECT_EQ(caseKeyDerivations(), before + 1);
}
