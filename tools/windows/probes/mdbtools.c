/* libmdb loads, and a missing file is refused without a crash. */
#include <mdbtools.h>
#include <stdio.h>

int main(void)
{
    MdbHandle *handle = mdb_open("no-such-file.mdb", MDB_NOFLAGS);
    if (handle) {
        printf("libmdb: opened a missing file\n");
        mdb_close(handle);
        return 1;
    }
    printf("libmdb %s: a missing file is refused\n", MDB_VERSION_NO);
    return 0;
}
