/* libsqlcipher loads with its codec: a database written with a key reads
   back with it, is refused without it or with another one, and takes a new
   key; temporaries may be kept in memory. The file name is UTF-8 with an
   accent, as the data folder's is.
   Argument: a folder holding the folder "TAVEXAnàlisi" to write in. */
#include <sqlite3.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

/* The C runtime's narrow file functions take the ANSI code page, not UTF-8. */
static FILE *openUtf8(const char *path)
{
    wchar_t wide[1024];
    return MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, 1024) ? _wfopen(wide, L"rb") : NULL;
}

static void removeUtf8(const char *path)
{
    wchar_t wide[1024];
    if (MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, 1024))
        _wremove(wide);
}

static int fail(sqlite3 *db, const char *what)
{
    printf("sqlcipher: %s: %s\n", what, db ? sqlite3_errmsg(db) : "no handle");
    sqlite3_close(db);
    return 1;
}

static sqlite3 *openWith(const char *path, const char *keySql)
{
    sqlite3 *db = NULL;
    if (sqlite3_open(path, &db) != SQLITE_OK)
        return db;
    if (keySql)
        sqlite3_exec(db, keySql, NULL, NULL, NULL);
    return db;
}

static int count(sqlite3 *db, char *name, size_t size)
{
    sqlite3_stmt *statement = NULL;
    int rows = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*), max(nom) FROM alumne", -1, &statement, NULL)
            == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW) {
        rows = sqlite3_column_int(statement, 0);
        snprintf(name, size, "%s", (const char *)sqlite3_column_text(statement, 1));
    }
    sqlite3_finalize(statement);
    return rows;
}

int main(int argc, char **argv)
{
    char path[1024], name[64] = "";
    snprintf(path, sizeof path, "%s/TAVEXAn\xc3\xa0lisi/probe.db", argc > 1 ? argv[1] : ".");
    removeUtf8(path);

    sqlite3 *db = openWith(path, "PRAGMA key = 'clau secreta';");
    if (sqlite3_exec(db,
                     "PRAGMA temp_store = MEMORY; PRAGMA synchronous = FULL;"
                     "PRAGMA locking_mode = EXCLUSIVE;"
                     "CREATE TABLE alumne(nom TEXT);"
                     "INSERT INTO alumne VALUES ('Núria Puigdomènech');",
                     NULL, NULL, NULL)
        != SQLITE_OK)
        return fail(db, "writing");
    sqlite3_close(db);

    FILE *file = openUtf8(path);
    char head[16] = "";
    if (!file || fread(head, 1, 16, file) != 16)
        return fail(NULL, "reading the file back");
    fclose(file);
    if (memcmp(head, "SQLite format 3", 15) == 0)
        return fail(NULL, "the file is not encrypted");

    db = openWith(path, NULL);
    if (count(db, name, sizeof name) != -1)
        return fail(db, "read without the key");
    sqlite3_close(db);
    db = openWith(path, "PRAGMA key = 'una altra';");
    if (count(db, name, sizeof name) != -1)
        return fail(db, "read with another key");
    sqlite3_close(db);

    db = openWith(path, "PRAGMA key = 'clau secreta';");
    if (count(db, name, sizeof name) != 1 || strcmp(name, "Núria Puigdomènech") != 0)
        return fail(db, "reading back with the key");
    if (sqlite3_exec(db, "PRAGMA rekey = 'clau nova';", NULL, NULL, NULL) != SQLITE_OK)
        return fail(db, "new key");
    sqlite3_close(db);
    db = openWith(path, "PRAGMA key = 'clau nova';");
    if (count(db, name, sizeof name) != 1)
        return fail(db, "reading back with the new key");
    sqlite3_close(db);
    removeUtf8(path);

    if (!sqlite3_compileoption_used("HAS_CODEC") || !sqlite3_compileoption_used("SECURE_DELETE")
        || !sqlite3_threadsafe())
        return fail(NULL, "built without the codec, secure delete or threads");
    printf("sqlcipher (SQLite %s, temp store %d): keyed database written, refused "
           "without its key, read back, rekeyed\n",
           sqlite3_libversion(), sqlite3_compileoption_used("TEMP_STORE=2") ? 2 : 1);
    return 0;
}
