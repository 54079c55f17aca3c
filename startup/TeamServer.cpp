#include "startup/TeamServer.h"

#include "base/database/Cursor.h"
#include "base/database/Database.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseNumbering.h"
#include "casestore/DeletedCases.h"
#include "casestore/ImportMarks.h"
#include "reports/Pseudonyms.h"
#include "scoring/norms/NormsDatabase.h"

#include <QMap>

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

// The server's functions that members call, each CREATE OR REPLACE: the
// triggers' function, the numbering's, the deletion's and the pseudonym
// secret's. init runs them on every database, so that one set up by an
// earlier version runs this version's.
QStringList serverFunctions()
{
    return QStringList{alumne::changeLogFunction(), deletedcases::serverFunction(),
                       reports::pseudonymSecretMaker()}
           + numbering::serverFunctions();
}

// What init may change on a database set up already, each with its state:
// the functions' code and rights, the tables' and the sequence's rights,
// the triggers. Two readings differ where init changed something.
using Fingerprint = QMap<QString, QString>;

Fingerprint fingerprint(db::Database &database)
{
    auto rows = database.openCursor(QStringLiteral(
        "SELECT 'f' || p.proname, md5(p.prosrc || p.prosecdef::text || "
        "coalesce(p.proconfig::text, '') || coalesce(p.proacl::text, '')) "
        "FROM pg_catalog.pg_proc p WHERE p.pronamespace = 'public'::regnamespace "
        "UNION ALL SELECT c.relkind::text || c.relname, coalesce(c.relacl::text, '') "
        "FROM pg_catalog.pg_class c WHERE c.relnamespace = 'public'::regnamespace "
        "AND c.relkind IN ('r', 'S') "
        "UNION ALL SELECT 't' || t.tgname, t.tgfoid::text || ' ' || t.tgtype::text "
        "FROM pg_catalog.pg_trigger t JOIN pg_catalog.pg_class c ON c.oid = t.tgrelid "
        "WHERE c.relnamespace = 'public'::regnamespace AND NOT t.tgisinternal"));
    Fingerprint found;
    while (rows->next())
        found.insert(rows->value(0).toString(), rows->value(1).toString());
    return found;
}

// What changed between two fingerprints, in Catalan: "la funció
// tavex_canvi", "els drets sobre Pseudonims", "els drets sobre la
// numeració dels casos".
QStringList changesBetween(const Fingerprint &before, const Fingerprint &after)
{
    QStringList changed;
    const auto describe = [](const QString &key) {
        const QString name = key.mid(1);
        switch (key.at(0).unicode()) {
        case u'f': return QStringLiteral("la funció %1").arg(name);
        case u't': return QStringLiteral("el disparador %1").arg(name);
        case u'S': return QStringLiteral("els drets sobre la numeració dels casos");
        default: return QStringLiteral("els drets sobre %1").arg(name);
        }
    };
    for (auto it = after.constBegin(); it != after.constEnd(); ++it)
        if (before.value(it.key(), QStringLiteral("\x01")) != it.value())
            changed << describe(it.key());
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        if (!after.contains(it.key()))
            changed << describe(it.key());
    return changed;
}

// "a", "a i b", "a, b i c".
QString listed(const QStringList &items)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" i ")
           + items.last();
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
    const QString memberFunctions =
        (numbering::serverFunctionNames()
         + QStringList{deletedcases::serverFunctionName(), reports::pseudonymSecretMakerName()})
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
        // The secret of pseudonymised exports: made once by the server
        // when the first member exports so, never changed after; members
        // only read it.
        QStringLiteral(R"(REVOKE ALL ON "Pseudonims" FROM PUBLIC, %1, %2)")
            .arg(MemberRole, CoordinatorRole),
        QStringLiteral(R"(GRANT SELECT ON "Pseudonims" TO %1)").arg(MemberRole),
        // Who imported a case, written by the triggers alone.
        QStringLiteral(R"(GRANT SELECT ON "Importats" TO %1)").arg(MemberRole),
        // The numbering is the server's: no right on the sequence for
        // anyone but its owner (a database set up before gave members some).
        QStringLiteral("DO 'BEGIN EXECUTE format(''REVOKE ALL ON SEQUENCE %s FROM PUBLIC, %1, "
                       "%2'', pg_get_serial_sequence(''\"Alumne\"'', ''Referència'')); END'")
            .arg(MemberRole, CoordinatorRole),
        // What members do through the server's functions instead: learn
        // the last number and which numbers their import keeps, move the
        // numbering past an import's cases, learn who deleted a case, have
        // the pseudonym secret made once.
        QStringLiteral("REVOKE ALL ON FUNCTION %1 FROM PUBLIC").arg(memberFunctions),
        QStringLiteral("GRANT EXECUTE ON FUNCTION %1 TO %2").arg(memberFunctions, MemberRole),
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

    // Roles belong to the whole server: another team database may have made them.
    for (const QString &role : missingRoles)
        database.executeOnServer("CREATE ROLE " + role.toUtf8() + " NOLOGIN");
    const Fingerprint before = schemaThere ? fingerprint(database) : Fingerprint();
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
    // A database set up by an earlier version gets this version's functions,
    // triggers included, and rights.
    if (schemaThere)
        for (const QString &statement : serverFunctions())
            database.execute(statement);
    for (const QString &statement : grantStatements())
        database.execute(statement);
    QStringList updated;
    if (schemaThere) {
        // What the tables added brought is told with them.
        Fingerprint after = fingerprint(database);
        for (const LaterTable &table : laterMissing)
            for (auto it = after.begin(); it != after.end();)
                it = it.key().mid(1) == table.name ? after.erase(it) : std::next(it);
        updated = changesBetween(before, after);
    }
    if (!missingRoles.isEmpty())
        done << QStringLiteral("els rols %1").arg(missingRoles.join(QStringLiteral(" i ")));
    if (done.isEmpty() && updated.isEmpty())
        return {true, false,
                QStringLiteral("La base de dades ja està preparada per a l'equip. No s'ha "
                               "canviat res.")};
    transaction.commit();
    QStringList told;
    if (!done.isEmpty())
        told << QStringLiteral("S'han creat %1, amb els drets de cada rol.")
                    .arg(done.join(QStringLiteral(" i ")));
    if (!updated.isEmpty())
        told << QStringLiteral("S'han posat al dia %1.").arg(listed(updated));
    return {true, true, told.join(u' ')};
}

Outcome addTeamLogin(db::Database &database, const QString &user, const QString &password,
                     const QString &teamRole)
{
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

    // The server's own method, asked as a statement (within its time limit;
    // libpq would ask it without one), then the hash worked out here: the
    // password itself never travels nor reaches a log.
    const QByteArray method =
        database.scalar(QStringLiteral("SELECT current_setting('password_encryption')"))
            .toString()
            .toUtf8();
    // Taken after the last statement: a statement may have opened a new connection.
    PGconn *conn = database.serverHandle();
    QByteArray secret = password.toUtf8();
    const PgText hash{
        PQencryptPasswordConn(conn, secret.constData(), name.constData(), method.constData())};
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
