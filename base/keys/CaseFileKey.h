#pragma once

#include <QByteArray>
#include <QString>

namespace tavex {

// The key the engine encrypts a case database file with is derived from its
// passphrase and the file's own salt (its first 16 bytes), by the engine's
// key derivation with the settings every case database was written with:
// PBKDF2-HMAC-SHA1, 64,000 rounds, 32 bytes. That derivation is slow on
// purpose, so a program that opens one file more than once derives its key
// once and opens it again with the derived key, in the engine's raw-key form
// "x'<64 hex digits>'", which keeps the salt in the file.

inline constexpr int CaseFileSaltSize = 16;

// The derived key of a file whose salt is `salt`, in raw-key form: a secret
// like the passphrase (wipe it with wipeSecret once used). Empty when `salt`
// is not CaseFileSaltSize bytes long or the derivation fails.
QString deriveCaseFileKey(const QString &passphrase, const QByteArray &salt);

// The salt of the case database file at `path`: its first 16 bytes. Empty
// when it is not a regular file (a pipe would wait for ever) or is shorter.
QByteArray caseFileSalt(const QString &path);

// True when `key` is already in raw-key form: the engine derives nothing.
bool isRawCaseFileKey(const QString &key);

// How many key derivations this process has run, deriveCaseFileKey's and
// the engine's own (see noteEngineKeyDerivation): the start is to run one.
int caseKeyDerivations();

// Counts a derivation the engine runs itself: a new file gets its salt only
// as it is created.
void noteEngineKeyDerivation();

} // namespace tavex
