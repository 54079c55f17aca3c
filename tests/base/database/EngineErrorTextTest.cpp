// Engine errors told in Catalan, with the engine's own words kept as detail.
#include "base/database/Database.h"
#include "base/database/DbError.h"
#include "base/database/SqliteEngine.h"
#include "casestore/AlumneTable.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using tavex::db::Database;
using tavex::db::DbError;
using tavex::db::ErrorKind;

namespace {

// Turns the UTF-8 literals, which hold accented Catalan letters, into QString; every expected text
// is built through it so both sides of each comparison are decoded alike.
QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

// The error `action` throws; fails the test when it throws none.
template <typename Action> DbError errorOf(Action action)
{
    // Only DbError is caught here; any other exception leaves the action and is handled by gtest
    // as an error of the test itself.
    try {
        action();
    } catch (const DbError &error) {
        return error;
    }
    // When the action returns normally the failure is recorded but the test goes on, so an empty
    // error of kind Other is returned and the checks that follow fail on it too.
    ADD_FAILURE() << "no engine error";
    return DbError(ErrorKind::Other, QString());
}

} // namespace

// Each case pairs an engine result code with the sentence expected between the caller's message
// and the engine's words, laid out as message, newline, sentence, blank line, label, engine text.
TEST(EngineErrorText, CommonErrorsHaveACatalanSentence)
{
    const struct {
        int code;
        const char *sentence;
    } cases[] = {
        {SQLITE_CORRUPT, "El fitxer de dades està malmès."},
        {SQLITE_NOTADB, "La clau d'accés no és la correcta, o el fitxer no és una base de dades "
                        "de TAVEX Anàlisi o està malmès."},
        {SQLITE_FULL, "El disc és ple: allibereu-hi espai i torneu-ho a provar."},
        {SQLITE_READONLY,
         "El fitxer o la seva carpeta només es poden llegir: no s'hi pot escriure."},
        {SQLITE_PERM, "El fitxer o la seva carpeta només es poden llegir: no s'hi pot escriure."},
        {SQLITE_CANTOPEN, "No s'ha trobat el fitxer de dades, o no es pot obrir."},
        {SQLITE_BUSY, "Les dades estan en ús per un altre programa: tanqueu-lo i torneu-ho a "
                      "provar."},
        {SQLITE_LOCKED, "Les dades estan en ús per un altre programa: tanqueu-lo i torneu-ho a "
                        "provar."},
        {SQLITE_IOERR, "El disc no ha pogut llegir o escriure les dades."},
        {SQLITE_IOERR_WRITE, "El disc no ha pogut llegir o escriure les dades."},
        {SQLITE_FULL | (1 << 8), "El disc és ple: allibereu-hi espai i torneu-ho a provar."},
    };
    // The engine's words come from sqlite3_errstr for the same code, so the expected tail follows
    // whatever wording the linked library gives; the extended codes (SQLITE_IOERR_WRITE and
    // SQLITE_FULL with a bit set above the low byte) must get the same sentence as their primary
    // code.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        const QString engine = QString::fromUtf8(sqlite3_errstr(c.code));
        EXPECT_EQ(tavex::engineErrorText(u8("No s'ha pogut desar el cas."),
                                         DbError(tavex::db::sqliteErrorKind(c.code), engine)),
                  u8("No s'ha pogut desar el cas.\n") + u8(c.sentence)
                      + u8("\n\nMissatge del motor de dades: ") + engine);
    }
    // Others keep only what failed and the engine's words.
    EXPECT_EQ(tavex::engineErrorText(
                  u8("No s'ha pogut llegir el cas."),
                  DbError(tavex::db::sqliteErrorKind(SQLITE_MISMATCH), "datatype mismatch")),
              u8("No s'ha pogut llegir el cas.\n\nMissatge del motor de dades: datatype mismatch"));
}

// The errors here come from real failing calls on a database created with key "k", so both the
// kind the code classifies and the text shown to the user are checked together.
TEST(EngineErrorText, RealFailuresOfTheEngineAreTold)
{
    TempDir temp;
    const QString casos = temp.path("casos.mdb");
    tavex::createCaseDatabase(casos, "k");

    const struct {
        const char *what;
        std::function<void()> action;
        const char *sentence;
        ErrorKind kind; // what callers decide by
    } cases[] = {
        {"wrong key",
         [&] { Database::open(casos, {.key = "no"})->scalar("SELECT count(*) FROM \"Alumne\""); },
         "La clau d'accés no és la correcta", ErrorKind::WrongKey},
        {"missing file", [&] { Database::open(temp.path("cap.mdb"), {.key = "k"}); },
         "No s'ha trobat el fitxer de dades", ErrorKind::NotFound},
        {"read-only",
         [&] {
             // The DELETE on a read-only opening is the step meant to throw ReadOnly; errorOf
             // catches a throw from either the open or the statement.
             Database::open(casos, {.readOnly = true, .key = "k"})
                 ->execute("DELETE FROM \"Alumne\"");
         },
         "només es poden llegir", ErrorKind::ReadOnly},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // errorOf records a failure when the action throws nothing, and the checks below then run
        // on an empty error and fail as well.
        const DbError error = errorOf(c.action);
        const QString text = tavex::engineErrorText(u8("No s'ha pogut obrir."), error);
        // The sentences are matched as parts only, since engineErrorText also puts the caller's
        // message before them and the engine's words after.
        EXPECT_TRUE(text.contains(u8(c.sentence))) << text.toStdString();
        EXPECT_TRUE(text.endsWith(error.engineText())) << "the engine's words stay as detail";
        EXPECT_FALSE(error.engineText().isEmpty());
        EXPECT_EQ(error.kind(), c.kind);
    }
}

// Going by the rows: runs of spaces and tabs become one space, a line that begins with a tab is
// joined to the line before with a space, a line that begins without one (after any empty lines)
// starts a new line indented by two spaces, and the final newline is dropped.
TEST(EngineErrorText, AServersWordsComeAfterOursTidy)
{
    const struct {
        const char *said;
        const char *shown;
    } rows[] = {
        {"ERROR:  duplicate key value violates unique constraint \"Alumne_pkey\"\n"
         "DETAIL:\tKey (\"Referència\")=(10) already exists.\n",
         "ERROR: duplicate key value violates unique constraint \"Alumne_pkey\"\n"
         "  DETAIL: Key (\"Referència\")=(10) already exists."},
        {"could not connect to server: Connection refused\n\tIs the server running on host "
         "\"db\" and accepting\n\tTCP/IP connections on port 5432?\n",
         "could not connect to server: Connection refused Is the server running on host \"db\" "
         "and accepting TCP/IP connections on port 5432?"},
        {"connection to server on socket \"/tmp/s/.s.PGSQL.5432\" failed: FATAL:  password "
         "authentication failed for user \"rita\"\n\n"
         "connection to server at \"::1\", port 5432 failed:   timeout expired\n",
         "connection to server on socket \"/tmp/s/.s.PGSQL.5432\" failed: FATAL: password "
         "authentication failed for user \"rita\"\n"
         "  connection to server at \"::1\", port 5432 failed: timeout expired"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(tavex::tidyServerText(u8(row.said)), u8(row.shown));
        // The same raw text given as a server error must appear tidied at the end of the shown
        // message; only start and end are checked, so anything between them is left open.
        const QString shown =
            tavex::engineErrorText(u8("No s'ha pogut desar el cas."),
                                   DbError::fromServer(ErrorKind::Other, u8(row.said), "23505"));
        EXPECT_TRUE(shown.startsWith(u8("No s'ha pogut desar el cas.")));
        EXPECT_TRUE(shown.endsWith(u8(row.shown))) << shown.toStdString();
    }
}
