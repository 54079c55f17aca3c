#include "reports/Pseudonyms.h"

#include "base/database/Database.h"
#include "base/database/DbError.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace tavex::reports {
namespace {

constexpr int SecretBytes = 32;
constexpr int PseudonymDigits = 12;

const QString makerFunction = QStringLiteral("tavex_clau_pseudonims");

bool hasSecretTable(db::Database &casos)
{
    return casos.hasTable(pseudonymSecretTable());
}

// Only a secret this program makes: 32 bytes. A shorter one, or a text,
// would give pseudonyms anyone could work back to their cases. The
// messages are clauses: each caller tells what it did not write.
QByteArray checkedSecret(const QVariant &stored)
{
    if (stored.isNull())
        return {};
    if (stored.typeId() == QMetaType::QByteArray && stored.toByteArray().size() == SecretBytes)
        return stored.toByteArray();
    throw db::DbError(db::ErrorKind::Other,
                      QStringLiteral("La clau dels pseudònims d'aquesta base de dades no és de la "
                                     "mena que fa el programa (%1 bytes aleatoris): uns "
                                     "pseudònims fets amb ella no amagarien els casos, i cal que "
                                     "qui administra la base de dades l'esborri")
                          .arg(SecretBytes));
}

// On the server the secret is made by the server, by a function its
// members may call but whose table they may not write.
QByteArray makeOnServer(db::Database &casos)
{
    if (casos
            .scalar(QStringLiteral("SELECT to_regprocedure(?)::text"),
                    {QStringLiteral("public.\"%1\"()").arg(makerFunction)})
            .isNull())
        throw db::DbError(db::ErrorKind::Other,
                          QStringLiteral("La base de dades de l'equip, al servidor, és d'una "
                                         "versió anterior que no sap fer la clau dels pseudònims: "
                                         "cal que qui l'administra hi passi «tavex-servidor "
                                         "init»"));
    return checkedSecret(casos.scalar(QStringLiteral("SELECT \"%1\"()").arg(makerFunction)));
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
    return checkedSecret(
        casos.scalar(QStringLiteral(R"(SELECT "Clau" FROM "Pseudonims" LIMIT 1)")));
}

QStringList pseudonymSecretServerSchema()
{
    // "Una" is true in the one row there may be.
    return {QStringLiteral(R"(CREATE TABLE "Pseudonims" ("Clau" bytea NOT NULL, )"
                           R"("Una" boolean PRIMARY KEY DEFAULT true CHECK ("Una")))"),
            pseudonymSecretMaker()};
}

QString pseudonymSecretMaker()
{
    // Runs as its owner, who set the database up. Three version-4 UUIDs
    // carry 366 bits from the server's strong random source; their SHA-256
    // is the 32-byte secret. Two members making it at once: the table takes
    // one row, the later insert waits for the first and gives way, and both
    // read the one secret.
    return QStringLiteral(R"(CREATE OR REPLACE FUNCTION "%1"() RETURNS bytea
LANGUAGE plpgsql VOLATILE SECURITY DEFINER SET search_path = pg_catalog, pg_temp AS '
BEGIN
  INSERT INTO public."Pseudonims" ("Clau")
  SELECT sha256(decode(replace(gen_random_uuid()::text || gen_random_uuid()::text
                               || gen_random_uuid()::text, ''-'', ''''), ''hex''))
  WHERE NOT EXISTS (SELECT FROM public."Pseudonims")
  ON CONFLICT DO NOTHING;
  RETURN (SELECT "Clau" FROM public."Pseudonims" LIMIT 1);
END')")
        .arg(makerFunction);
}

QString pseudonymSecretMakerName()
{
    return u'"' + makerFunction + QStringLiteral("\"()");
}

QByteArray ensurePseudonymSecret(db::Database &casos)
{
    if (QByteArray secret = readPseudonymSecret(casos); !secret.isEmpty())
        return secret;
    if (casos.isServer())
        return makeOnServer(casos);
    QByteArray secret(SecretBytes, Qt::Uninitialized);
    QRandomGenerator *random = QRandomGenerator::system();
    for (char &byte : secret)
        byte = char(random->bounded(256));
    db::Database::Transaction transaction(casos);
    // The file gets the table with its first secret; one program writes it.
    if (!hasSecretTable(casos))
        casos.execute(QStringLiteral(R"(CREATE TABLE "Pseudonims" ("Clau" BLOB NOT NULL))"));
    casos.execute(QStringLiteral(R"(INSERT OR IGNORE INTO "Pseudonims" ("Clau") VALUES (?))"),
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
