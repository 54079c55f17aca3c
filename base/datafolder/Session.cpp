/*
 * Closes the session's databases: the case list's recordset goes first, then each open database is
 * closed, then the workspace is freed.
 */
#include "base/datafolder/Session.h"

namespace tavex {

void Session::closeDatabases()
{
    LlistaCasos.reset();
    if (BDCasos)
        BDCasos->close();
    if (BDBarems)
        BDBarems->close();
    if (EspaiPrincipal)
        EspaiPrincipal->close();
    // These two pointers are not owned here, so they are only nulled, which makes a second call do
    // nothing.
    BDCasos = nullptr;
    BDBarems = nullptr;
    EspaiPrincipal.reset();
}

} // namespace tavex
