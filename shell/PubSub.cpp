/*
 * Closes the shared databases after releasing the recordsets that read from them, then clears the
 * database handles so a repeat call does nothing.
 */
#include "shell/PubSub.h"

namespace tavex {

void PubSub::closeDatabases()
{
    LlistaCasos.reset();
    CasActual.reset();
    if (BDCasos)
        BDCasos->close();
    if (BDBarems)
        BDBarems->close();
    if (EspaiPrincipal)
        EspaiPrincipal->close();
    BDCasos = nullptr;
    BDBarems = nullptr;
    EspaiPrincipal.reset();
}

} // namespace tavex
