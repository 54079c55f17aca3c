/* libpq loads, says its version, and fails cleanly where no server is. */
#include <libpq-fe.h>
#include <stdio.h>

int main(void)
{
    int version = PQlibVersion();
    /* Only a library version from 150000 up to, not including, 160000 passes; any other prints its
       number and fails. */
    if (version < 150000 || version >= 160000) {
        printf("libpq: version %d\n", version);
        return 1;
    }
    /* Port 1 with a 5-second timeout is expected to fail; a null handle also fails the probe. */
    PGconn *connection = PQconnectdb("host=127.0.0.1 port=1 dbname=tavex connect_timeout=5");
    if (!connection || PQstatus(connection) != CONNECTION_BAD) {
        printf("libpq: connected where no server is\n");
        return 1;
    }
    /* PQsslAttribute with a null connection names the SSL library, or gives null, printed as none. */
    printf("libpq %d (thread-safe: %d, SSL: %s); no server: %s", version, PQisthreadsafe(),
           PQsslAttribute(NULL, "library") ? PQsslAttribute(NULL, "library") : "none",
           PQerrorMessage(connection));
    PQfinish(connection);
    return 0;
}
