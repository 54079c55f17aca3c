#include "reports/Pseudonyms.h"

#include "base/database/Database.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace tavex::reports {
namespace {

constexpr int SecretBytes = 32;
constexpr int PseudonymDigits = 12;

bool hasSecretTable(db::Database &casos)
{
    return casos.hasTable(pseudonymSecretTable());
}

} // namespace

QString pseudonymSecretTable()
{
    return QStringLiteral("Pseudonims");
}

QByteArray readPseudonymSecret(db::Database &casos)
{
    if (!hasSecretTable(casos))
        return {};
    return casos.scalar(QStringLiteral(R"(SELECT "Clau" FROM "Pseudonims" LIMIT 1)")).toByteArray();
}

QStringList pseudonymSecretServerSchema()
{
    // "Una" is true in the one row there may be.
    return {QStringLiteral(R"(CREATE TABLE "Pseudonims" ("Clau" bytea NOT NULL, )"
                           R"("Una" boolean PRIMARY KEY DEFAULT true CHECK ("Una")))")};
}

QByteArray ensurePseudonymSecret(db::Database &casos)
{
    if (QByteArray secret = readPseudonymSecret(casos); !secret.isEmpty())
        return secret;
    QByteArray secret(SecretBytes, Qt::Uninitialized);
    QRandomGenerator *random = QRandomGenerator::system();
    for (char &byte : secret)
        byte = char(random->bounded(256));
    db::Database::Transaction transaction(casos);
    // The file gets the table with its first secret; a team's server has
    // it from its setting up, and its members may not make tables.
    if (!hasSecretTable(casos))
        casos.execute(QStringLiteral(R"(CREATE TABLE "Pseudonims" ("Clau" BLOB NOT NULL))"));
    // Two members making it at once on the server: the table takes one row,
    // the later insert waits for the first and gives way, and both read
    // the one secret. The file's table has no key, and one program writes it.
    casos.execute(casos.isServer()
                      ? QStringLiteral(
                          R"(INSERT INTO "Pseudonims" ("Clau") VALUES (?) ON CONFLICT DO NOTHING)")
                      : QStringLiteral(R"(INSERT OR IGNORE INTO "Pseudonims" ("Clau") VALUES (?))"),
                  {secret});
    secret = readPseudonymSecret(casos);
    transaction.commit();
    return secret;
}

QString pseudonym(const QByteArray &secret, const QString &eap, qint64 referencia)
{
    // A line break cannot occur in a team code, so no two pairs give one message.
    const QByteArray message = eap.toUtf8() + '\n' + QByteArray::number(referencia);
    const QByteArray mac =
        QMessageAuthenticationCode::hash(message, secret, QCryptographicHash::Sha256);
    return QString::fromLatin1(mac.toHex().left(PseudonymDigits));
}

} // namespace tavex::reports
