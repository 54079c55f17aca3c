// An error of the team's server is told in the server's terms, never in the
// file's ("El disc és ple", "El fitxer … només es poden llegir").
#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "support/PgCluster.h"

#include <gtest/gtest.h>

using namespace tavex;

namespace {

// What `step` throws, as a user is shown it.
QString shownText(const std::function<void()> &step)
{
    // Only db::DbError is caught, so any other exception ends the test. The fixed heading stands
    // in for what the user was doing. The text returned when nothing throws has no line break, so
    // meaningIn turns it into an empty string.
    try {
        step();
    } catch (const db::DbError &error) {
        return engineErrorText(QStringLiteral("No s'ha pogut desar el cas."), error);
    }
    return QStringLiteral("(cap error)");
}

// The sentence between what went wrong and the engine's own words.
QString meaningIn(const QString &shown)
{
    // The shown text is cut at the engine-message separator. The first line of the part before it
    // (the heading) is then dropped. For "No s'ha pogut desar el cas.\nEl servidor … permís
    // …\n\nMissatge del motor de dades: permission denied", the result is the permission sentence.
    // When there is no meaning line, the result is empty, which the cases write as QString().
    const QString head = shown.section(QStringLiteral("\n\nMissatge del motor de dades: "), 0, 0);
    return head.section(u'\n', 1);
}

// These meanings are shared by both tests, so a real server failure and a hand-built DbError of
// the same kind must produce the very same sentence.
const QString ConnectionLost = QStringLiteral(
    "S'ha perdut la connexió amb el servidor de l'equip: comproveu la xarxa i torneu-ho a provar.");
const QString NoRight = QStringLiteral("El servidor de l'equip no us dona permís per a fer-ho.");
const QString LoginRefused =
    QStringLiteral("El servidor de l'equip no ha acceptat l'usuari o la contrasenya.");
const QString InUse = QStringLiteral("Les dades estan en ús per un altre membre de l'equip: "
                                     "torneu-ho a provar d'aquí a una estona.");

} // namespace

TEST(ServerErrorText, ServerErrorsMeetTheirMeaningOnTheServer)
{
    TAVEX_PG_DATABASE(conninfo);
    auto owner = db::Database::connect(conninfo);
    // The owner creates the table, and no grant is ever given to sense_drets, which is why the
    // outsider's INSERT fails for lack of rights.
    owner->executeOnServer("CREATE TABLE \"Fitxa\" (\"Nom\" text)");
    // Roles belong to the cluster: an earlier run of the program may have made them.
    owner->executeOnServer("DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
                           "'sense_drets') THEN CREATE ROLE sense_drets LOGIN; END IF; END $$");
    owner->executeOnServer(
        "DO $$ BEGIN IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = "
        "'amb_clau') THEN CREATE ROLE amb_clau LOGIN PASSWORD 'secreta'; END IF; "
        "END $$");
    bool skip = false;
    QString why;
    // as("amb_clau") puts no password into the connection string, so that login fails only if the
    // cluster demands one for the role. The assertion stops the test when this cannot be arranged.
    ASSERT_TRUE(PgCluster::shared(&skip, &why)->requirePasswordFor("amb_clau"));
    // Only the literal "user=postgres" is replaced. A conninfo that names another user comes back
    // unchanged.
    const auto as = [&](const char *user) {
        return QString(conninfo).replace("user=postgres", QStringLiteral("user=%1").arg(user));
    };

    // victim and waiter are separate from owner, so cutting off or blocking them leaves owner
    // usable for the later cases.
    auto outsider = db::Database::connect(as("sense_drets"));
    auto victim = db::Database::connect(conninfo);
    auto waiter = db::Database::connect(conninfo);
    const struct {
        const char *name;
        std::function<void()> step;
        QString meaning;
    } cases[] = {
        {"no right to the table",
         [&] { outsider->execute("INSERT INTO \"Fitxa\" (\"Nom\") VALUES ('x')"); }, NoRight},
        {"a login refused", [&] { db::Database::connect(as("amb_clau")); }, LoginRefused},
        // Within a transaction: outside one, a new connection takes over unseen.
        {"the session cut off by the server",
         [&] {
             // The pid is read before the transaction opens. pg_terminate_backend waits up to 5000
             // ms for that backend to end, so the count that follows meets a connection that is
             // already gone.
             const qint64 pid = victim->scalar("SELECT pg_backend_pid()").toLongLong();
             db::Database::Transaction cut(*victim);
             owner->scalar("SELECT pg_terminate_backend(?, 5000)", {pid});
             victim->scalar("SELECT count(*) FROM \"Fitxa\"");
         },
         ConnectionLost},
        {"a row held by another too long",
         [&] {
             // The ACCESS EXCLUSIVE lock is held until holding is destroyed, which happens as the
             // exception leaves this lambda. The 200 ms lock_timeout makes the waiter's INSERT
             // fail quickly instead of waiting for the lock.
             db::Database::Transaction holding(*owner);
             owner->execute("LOCK TABLE \"Fitxa\" IN ACCESS EXCLUSIVE MODE");
             waiter->executeOnServer("SET lock_timeout = '200ms'");
             waiter->execute("INSERT INTO \"Fitxa\" (\"Nom\") VALUES ('y')");
         },
         InUse},
        // The server's own words only.
        {"a statement the server does not know",
         [&] { owner->execute("SELECT nothing FROM \"Fitxa\""); }, QString()},
    };
    // Besides the meaning, the words "fitxer" and "disc" must not appear, since those belong to
    // the local file's meanings.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = shownText(c.step);
        EXPECT_EQ(meaningIn(shown), c.meaning) << shown.toStdString();
        EXPECT_FALSE(shown.contains("fitxer") || shown.contains("disc")) << shown.toStdString();
    }
}

// What cannot be brought about on a test cluster, and the file's meanings,
// which stay as they were.
TEST(ServerErrorText, EachEngineKeepsItsOwnMeanings)
{
    // fromServer carries an SQLSTATE; the plain constructor has none. The same kind can therefore
    // mean different things: Busy with 40P01 gives InUse, while a plain Busy gives the
    // other-program sentence. NotFound and Other from the server expect no meaning line at all.
    const struct {
        db::DbError error;
        QString meaning;
    } cases[] = {
        {db::DbError::fromServer(db::ErrorKind::Full, "could not extend file", "53100"),
         "El servidor de l'equip s'ha quedat sense espai al disc: aviseu qui el manté."},
        {db::DbError::fromServer(db::ErrorKind::Full, "sorry, too many clients already", "53300"),
         "El servidor de l'equip no té prou recursos ara mateix: torneu-ho a provar d'aquí a una "
         "estona, i si torna a passar aviseu qui el manté."},
        {db::DbError::fromServer(db::ErrorKind::Gone, "server closed the connection unexpectedly",
                                 {}),
         ConnectionLost},
        {db::DbError::fromServer(db::ErrorKind::Busy, "deadlock detected", "40P01"), InUse},
        {db::DbError::fromServer(db::ErrorKind::NotFound, "could not connect", "08001"), QString()},
        {db::DbError::fromServer(db::ErrorKind::Other, "duplicate key", "23505"), QString()},
        {db::DbError(db::ErrorKind::Full, "database or disk is full"),
         "El disc és ple: allibereu-hi espai i torneu-ho a provar."},
        {db::DbError(db::ErrorKind::ReadOnly, "attempt to write a readonly database"),
         "El fitxer o la seva carpeta només es poden llegir: no s'hi pot escriure."},
        {db::DbError(db::ErrorKind::Busy, "database is locked"),
         "Les dades estan en ús per un altre programa: tanqueu-lo i torneu-ho a provar."},
    };
    // Each error is checked both through engineErrorMeaning directly and thrown through shownText.
    // The composed text must carry exactly that meaning between the heading and the engine's
    // words.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.error.engineText().toStdString());
        EXPECT_EQ(engineErrorMeaning(c.error), c.meaning);
        EXPECT_EQ(meaningIn(shownText([&] { throw c.error; })), c.meaning);
    }
}
