/* libmdb loads, refuses a missing file without a crash, and turns the text
   of Jet 4 (UCS-2) and Jet 3 (the file's code page, here Windows-1252)
   files into UTF-8 as on Linux. */
#include <mdbtools.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char expected[] = "N\xc3\xba" "ria Puigdom\xc3\xa8" "nech \xe2\x82\xac"; /* Núria Puigdomènech € */

/* Builds a minimal handle carrying only the Jet version and code page 1252, converts `text`, and
   returns 1 only when both the length and the bytes match `expected`. */
static int convert(guint32 version, const char *text, size_t size)
{
    MdbFile file;
    /* calloc zeroes every other field of the handle; mdb->f points at the local `file`, and the
       handle is freed before the function returns. */
    MdbHandle *mdb = calloc(1, sizeof *mdb);
    char out[128] = "";
    memset(&file, 0, sizeof file);
    file.jet_version = version;
    file.code_page = 1252;
    mdb->f = &file;
    mdb_iconv_init(mdb);
    int length = mdb_unicode2ascii(mdb, text, size, out, sizeof out);
    mdb_iconv_close(mdb);
    free(mdb);
    if (length != (int)strlen(expected) || strcmp(out, expected) != 0) {
        printf("libmdb: Jet %s text read as \"%s\"\n", version == MDB_VER_JET3 ? "3" : "4", out);
        return 0;
    }
    return 1;
}

int main(void)
{
    MdbHandle *handle = mdb_open("no-such-file.mdb", MDB_NOFLAGS);
    if (handle) {
        printf("libmdb: opened a missing file\n");
        mdb_close(handle);
        return 1;
    }
    static const char jet3[] = "N\xfaria Puigdom\xe8nech \x80";
    /* Two bytes per character, twice the Jet 3 buffer. */
    char jet4[2 * sizeof jet3];
    static const unsigned short wide[] = {'N', 0xfa, 'r', 'i', 'a', ' ', 'P', 'u', 'i', 'g', 'd',
                                          'o', 'm', 0xe8, 'n', 'e', 'c', 'h', ' ', 0x20ac};
    size_t count = sizeof wide / sizeof *wide;
    /* Each 16-bit unit is stored low byte first. */
    for (size_t i = 0; i < count; ++i) {
        jet4[2 * i] = (char)(wide[i] & 0xff);
        jet4[2 * i + 1] = (char)(wide[i] >> 8);
    }
    /* The Jet 3 size leaves out the terminating NUL. */
    if (!convert(MDB_VER_JET4, jet4, 2 * count) || !convert(MDB_VER_JET3, jet3, sizeof jet3 - 1))
        return 1;
    printf("libmdb %s: a missing file is refused; Jet 3 and Jet 4 text read as UTF-8\n",
           mdb_get_version());
    return 0;
}
