#pragma once

#include "app/MainWindowFactory.h"
#include "shell/PubSub.h"

namespace tavex {

// The program from start-up to shutdown: the shared state and the main window.
class Aplicacio {
public:
    Aplicacio();
    ~Aplicacio();

    // Prepares the data, opens the databases and builds the main window,
    // hidden. When something stops it, the user is told why and the result
    // is false: the program then ends without touching the files again.
    // `printer` is the printer setting (see drawing::PrintTarget).
    bool start(const AppPaths &paths, const QString &printer = {});
    Principal *window() const { return m_wired.window.get(); }
    PubSub &state() { return m_state; }

private:
    void unload();

    PubSub m_state;
    WiredWindow m_wired;
};

} // namespace tavex
