/*
 * Derives a case database's key with OpenSSL's PBKDF2-HMAC-SHA1 and writes it as a raw-key string,
 * wiping the passphrase copy and the key buffer afterwards. Also reads a file's salt, recognises
 * keys already in raw form, and keeps one process-wide atomic count of derivations.
 */
#include "base/keys/CaseFileKey.h"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <atomic>
#include <cctype>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace tavex {
namespace {

// The engine's settings for every case database this program writes.
constexpr int DerivationRounds = 64000;
constexpr int DerivedKeySize = 32;

// A function-local static, made on first use and shared by every thread; fetch_add keeps counts
// from several threads exact.
std::atomic<int> &derivations()
{
    static std::atomic<int> count{0};
    return count;
}

} // namespace

QString deriveCaseFileKey(const QString &passphrase, const QByteArray &salt)
{
    if (salt.size() != CaseFileSaltSize)
        return {};
    // The count is raised before the derivation runs, so a failed derivation is counted too.
    derivations().fetch_add(1);
    // The passphrase reaches the engine as UTF-8 text: the same bytes here.
    QByteArray secret = passphrase.toUtf8();
    std::array<unsigned char, DerivedKeySize> key{};
    const bool derived =
        PKCS5_PBKDF2_HMAC_SHA1(secret.constData(), int(secret.size()),
                               reinterpret_cast<const unsigned char *>(salt.constData()),
                               int(salt.size()), DerivationRounds, int(key.size()), key.data())
        == 1;
    // The UTF-8 copy is wiped whether or not the derivation succeeded.
    OPENSSL_cleanse(secret.data(), size_t(secret.size()));
    if (!derived) {
        OPENSSL_cleanse(key.data(), key.size());
        return {};
    }
    // Written into room reserved at once: a growing string would leave parts
    // of the key behind in the buffers it outgrew.
    static const char digits[] = "0123456789ABCDEF";
    // 3 + 2 × 32 = 67 characters: x, a quote, 64 digits and a quote. A key byte 0xA7 is written as
    // "A7".
    QString raw(3 + 2 * DerivedKeySize, Qt::Uninitialized);
    qsizetype at = 0;
    raw[at++] = u'x';
    raw[at++] = u'\'';
    for (const unsigned char byte : key) {
        raw[at++] = QLatin1Char(digits[byte >> 4]);
        raw[at++] = QLatin1Char(digits[byte & 0xf]);
    }
    raw[at] = u'\'';
    OPENSSL_cleanse(key.data(), key.size());
    return raw;
}

QByteArray caseFileSalt(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray salt = file.read(CaseFileSaltSize);
    return salt.size() == CaseFileSaltSize ? salt : QByteArray();
}

bool isRawCaseFileKey(const QString &key)
{
    if (key.size() != 3 + 2 * DerivedKeySize || !key.startsWith(QLatin1String("x'"))
        || !key.endsWith(u'\''))
        return false;
    // The 0x7f test comes first because std::isxdigit takes only values an unsigned char can hold.
    // Lower-case digits pass as well.
    for (qsizetype i = 2; i < key.size() - 1; ++i)
        if (const char16_t c = key[i].unicode(); c > 0x7f || !std::isxdigit(c))
            return false;
    return true;
}

int caseKeyDerivations()
{
    return derivations().load();
}

void noteEngineKeyDerivation()
{
    derivations().fetch_add(1);
}

} // namespace tavex
