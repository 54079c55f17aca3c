#pragma once

#include "app/MainWindowFactory.h"
#include "base/datafolder/Session.h"
#include "base/keys/CaseKey.h"

namespace tavex {

// The program from start-up to shutdown: the shared state and the main window.
class Aplicacio {
public:
    // `keys`, when given, is where the user may have the case database key
    // remembered (see KeyStore); it must outlive the start.
    // `unattended` (a check run): nobody can type a login to the team's
    // server, which libpq's own ways must then give (see startUpOnServer).
    explicit Aplicacio(KeyStore *keys = nullptr, bool unattended = false);
    ~Aplicacio();

    // Prepares the data, opens the databases and builds the main window,
    // hidden. When something stops it, the user is told why and the result
    // is false: the program then ends without touching the files again.
    // `printer` is the printer setting (see drawing::PrintTarget), `caseKey`
    // the case database key setting. When that key does not open the case
    // database, the key dialog asks for it before any window shows; when
    // the database opens with the public default key, a notice says so once
    // the main window is up. When the setting names the team's server
    // (TAVEX_SERVIDOR or servidor.conf, see ServerSetting), the program
    // logs in there instead, asking "Usuari" and "Contrasenya" (see
    // startUpOnServer), and touches no data file.
    bool start(const AppPaths &paths, const QString &printer = {},
               const QString &caseKey = defaultCaseKey());
    Principal *window() const { return m_wired.window.get(); }
    Session &state() { return m_state; }

private:
    void unload();

    KeyStore *m_keys;
    bool m_unattended;
    Session m_state;
    WiredWindow m_wired;
};

} // namespace tavex
