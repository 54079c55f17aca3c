#include "startup/TeamServer.h"

#include "base/database/Cursor.h"
#include "base/database/Database.h"
#include "casestore/AlumneTable.h"
#include "casestore/ImportMarks.h"
#include "reports/Pseudonyms.h"
#include "scoring/norms/NormsDatabase.h"

#include <cstring>
#include <libpq-fe.h>
#include <vector>

namespace tavex::team {
namespace {

QStringList quotedNames(const QStringList &names)
{
    QStringList quoted;
    for (const QString &name : names)
        quoted << u'"' + name + u'"';
    return quoted;
}

// The tables of the team database's first schema.
QStringList teamTables()
{
    return QStringList{QStringLiteral("Alumne"), QStringLiteral("Canvis")}
           + norms::normsTableNames();
}

// Tables the team database gained after its first schema: the mark of
// illustrative norms and the secret of pseudonymised exports. A database
// set up before them gets them from init.
struct LaterTable {
    QString name;
    QStringList schema;
};

std::vector<LaterTable> laterTables()
{
    return {{norms::illustrativeMarkTable(), {norms::illustrativeMarkSchema()}},
            {reports::pseudonymSecretTable(), reports::pseudonymSecretServerSchema()},
            // The marks of imported cases, and the triggers' function that keeps them.
            {QStringLiteral("Importats"),
             {importmarks::tableStatement(true), alumne::changeLogFunction()}}};
}

// Every table, view or foreign table of the database outside the server's
// own schemas, named "schema.table" when it is not in public.
QStringList relationNames(db::Database &database)
{
    auto rows = database.openCursor(
        QStringLiteral("SELECT n.nspname, c.relname FROM pg_catalog.pg_class c "
                       "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE c.relkind IN ('r', 'p', 'v', 'm', 'f') "
                       "AND n.nspname <> 'information_schema' AND n.nspname NOT ILIKE 'pg\\_%' "
                       "ORDER BY 1, 2"));
    QStringList names;
    while (rows->next()) {
        const QString schema = rows->value(0).toString(), table = rows->value(1).toString();
        names << (schema == u"public" ? table : schema + u'.' + table);
    }
    return names;
}

bool roleExists(db::Database &database, const QString &role)
{
    return database
               .scalar(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_roles WHERE rolname = ?"),
                       {role})
               .toLongLong()
           > 0;
}

// A libpq string freed when it goes.
struct PgText {
    char *text;
    ~PgText() { PQfreemem(text); }
};

} // namespace

QStringList schemaStatements()
{
    return alumne::createStatements(true) + norms::normsSchema(true)
           + reports::pseudonymSecretServerSchema() + QStringList{norms::illustrativeMarkSchema()};
}

QStringList grantStatements()
{
    const QString normsTables =
        quotedNames(norms::normsTableNames() + QStringList{norms::illustrativeMarkTable()})
            .join(QStringLiteral(", "));
    return {
        QStringLiteral("GRANT USAGE ON SCHEMA public TO %1, %2").arg(MemberRole, CoordinatorRole),
        // The log is written by the trigger alone; a member sees who saved
        // a case last in its DesatPer.
        QStringLiteral(R"(REVOKE ALL ON "Canvis" FROM PUBLIC)"),
        QStringLiteral(R"(GRANT SELECT, INSERT, UPDATE, DELETE ON "Alumne" TO %1)").arg(MemberRole),
        QStringLiteral("GRANT SELECT ON %1 TO %2").arg(normsTables, MemberRole),
        QStringLiteral("GRANT %1 TO %2").arg(MemberRole, CoordinatorRole),
        QStringLiteral(R"(GRANT SELECT ON "Canvis" TO %1)").arg(CoordinatorRole),
        QStringLiteral("GRANT INSERT, UPDATE, DELETE, TRUNCATE ON %1 TO %2")
            .arg(normsTables, CoordinatorRole),
        // The secret of pseudonymised exports: made once by the first
        // member who exports so, never changed after.
        QStringLiteral(R"(GRANT SELECT, INSERT ON "Pseudonims" TO %1)").arg(MemberRole),
        // Who imported a case, written by the triggers alone.
        QStringLiteral(R"(GRANT SELECT ON "Importats" TO %1)").arg(MemberRole),
        // An import of cases reads the numbers given and keeps them above
        // the numbers it inserts.
        QStringLiteral("DO 'BEGIN EXECUTE format(''GRANT SELECT, UPDATE ON SEQUENCE %s TO %1'', "
                       "pg_get_serial_sequence(''\"Alumne\"'', ''Referència'')); END'")
            .arg(MemberRole),
    };
}

Outcome initTeamDatabase(db::Database &database)
{
    db::Database::Transaction transaction(database);
    const QStringList ours = teamTables();
    QStringList later;
    for (const LaterTable &table : laterTables())
        later << table.name;
    const QStringList present = relationNames(database);
    QStringList others;
    for (const QString &name : present)
        if (!ours.contains(name) && !later.contains(name))
            others << name;
    if (!others.isEmpty())
        return {false, false,
                QStringLiteral("La base de dades ja té altres taules: %1. tavex-servidor init "
                               "només prepara una base de dades buida. No s'ha canviat res.")
                    .arg(others.join(QStringLiteral(", ")))};
    QStringList missingTables;
    for (const QString &name : ours)
        if (!present.contains(name))
            missingTables << name;
    const bool schemaThere = missingTables.isEmpty();
    std::vector<LaterTable> laterMissing;
    if (schemaThere)
        for (const LaterTable &table : laterTables())
            if (!present.contains(table.name))
                laterMissing.push_back(table);
    if (!present.isEmpty() && !schemaThere)
        return {false, false,
                QStringLiteral("La base de dades té només una part de les taules de l'equip "
                               "(hi falten: %1). No s'ha canviat res.")
                    .arg(missingTables.join(QStringLiteral(", ")))};
    QStringList missingRoles;
    for (const QString &role : {MemberRole, CoordinatorRole})
        if (!roleExists(database, role))
            missingRoles << role;
    if (schemaThere && laterMissing.empty() && missingRoles.isEmpty())
        return {true, false,
                QStringLiteral("La base de dades ja està preparada per a l'equip. No s'ha "
                               "canviat res.")};

    // Roles belong to the whole server: another team database may have made them.
    for (const QString &role : missingRoles)
        database.executeOnServer("CREATE ROLE " + role.toUtf8() + " NOLOGIN");
    QStringList done;
    if (!schemaThere) {
        for (const QString &statement : schemaStatements())
            database.execute(statement);
        done << QStringLiteral("les taules de l'equip (%1)")
                    .arg((ours + later).join(QStringLiteral(", ")));
    } else if (!laterMissing.empty()) {
        QStringList added;
        for (const LaterTable &table : laterMissing) {
            for (const QString &statement : table.schema)
                database.execute(statement);
            added << table.name;
        }
        done << (added.size() == 1 ? QStringLiteral("la taula %1")
                                   : QStringLiteral("les taules %1"))
                    .arg(added.join(QStringLiteral(" i ")));
    }
    for (const QString &statement : grantStatements())
        database.execute(statement);
    transaction.commit();
    if (!missingRoles.isEmpty())
        done << QStringLiteral("els rols %1").arg(missingRoles.join(QStringLiteral(" i ")));
    return {true, true,
            QStringLiteral("S'han creat %1, amb els drets de cada rol.")
                .arg(done.join(QStringLiteral(" i ")))};
}

Outcome addTeamLogin(db::Database &database, const QString &user, const QString &password,
                     const QString &teamRole)
{
    PGconn *conn = database.serverHandle();
    const QByteArray name = user.toUtf8();
    if (user.trimmed().isEmpty() || name.contains('\0'))
        return {false, false, QStringLiteral("Cal un nom d'usuari. No s'ha canviat res.")};
    // The server cuts a longer name short, and would log in another one.
    if (name.size() > 63)
        return {false, false,
                QStringLiteral("El nom d'usuari «%1» és massa llarg: el servidor en admet 63 "
                               "bytes. No s'ha canviat res.")
                    .arg(user)};
    if (password.isEmpty())
        return {false, false,
                QStringLiteral("La contrasenya no pot ser buida. No s'ha canviat res.")};
    if (!roleExists(database, teamRole))
        return {false, false,
                QStringLiteral("El servidor encara no té el rol %1: primer cal preparar la base "
                               "de dades amb tavex-servidor init. No s'ha canviat res.")
                    .arg(teamRole)};
    if (roleExists(database, user))
        return {false, false,
                QStringLiteral("L'usuari «%1» ja existeix al servidor. No s'ha canviat res.")
                    .arg(user)};

    QByteArray secret = password.toUtf8();
    // The server's own method (password_encryption), worked out here: the
    // password itself never travels nor reaches a log.
    const PgText hash{PQencryptPasswordConn(conn, secret.constData(), name.constData(), nullptr)};
    secret.fill('\0');
    if (!hash.text)
        throw db::DbError(db::ErrorKind::Other, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    const PgText identifier{PQescapeIdentifier(conn, name.constData(), size_t(name.size()))};
    const PgText literal{PQescapeLiteral(conn, hash.text, std::strlen(hash.text))};
    if (!identifier.text || !literal.text)
        throw db::DbError(db::ErrorKind::Other, QString::fromUtf8(PQerrorMessage(conn)).trimmed());
    database.executeOnServer(QByteArray("CREATE ROLE ") + identifier.text + " LOGIN PASSWORD "
                             + literal.text + " IN ROLE " + teamRole.toUtf8());
    return {true, true,
            QStringLiteral("S'ha creat l'usuari «%1», amb el rol %2.").arg(user, teamRole)};
}

} // namespace tavex::team
