#pragma once

#include <QtGlobal>

namespace tavex::db {

// How long a call to the team's server may take before the program gives up
// on it and tells the user: reaching the server and logging in, and each
// statement's answer. TAVEX_SERVIDOR_ESPERA (whole seconds, 1 to 600) sets
// another limit, for a slow network or for tests.
inline int serverWaitSeconds()
{
    constexpr int usual = 15;
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("TAVEX_SERVIDOR_ESPERA", &ok);
    return ok && seconds >= 1 && seconds <= 600 ? seconds : usual;
}

} // namespace tavex::db
