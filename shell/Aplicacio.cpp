/*
 * Owns the shared state, the main window and the case store for one run of the program. start
 * stores the paths, runs startUp with the case database key and stops with a message on failure.
 * Otherwise it builds the window, gives it an unload handler and attaches the case store. unload
 * runs shutDown and ends the event loop, with status 1 when shutting down reported a problem.
 */
#include "shell/Aplicacio.h"

#include "casestore/CaseStore.h"
#include "shell/Principal.h"
#include "shell/StartUp.h"
#include "shell/ui/MessageBox.h"

#include <QCoreApplication>

namespace tavex {

Aplicacio::Aplicacio() = default;

Aplicacio::~Aplicacio()
{
    // The case store was built on the window, so it goes first; the databases are closed only
    // after both are gone.
    m_caseStore.reset();
    m_window.reset();
    m_state.closeDatabases();
}

bool Aplicacio::start(const AppPaths &paths)
{
    m_state.paths = paths;
    const Report report = startUp(m_state, caseDatabasePassword());
    if (!report.ok()) {
        MessageBox::critical(nullptr, report.title, report.text);
        return false;
    }
    m_window = std::make_unique<Principal>(m_state);
    // Capturing `this` holds because Aplicacio owns the window and outlives it.
    m_window->setUnloadHandler([this] { unload(); });
    m_caseStore = std::make_unique<CaseStore>(*m_window);
    m_caseStore->attach();
    return true;
}

void Aplicacio::unload()
{
    const Report report = shutDown(m_state);
    if (!report.ok())
        MessageBox::critical(m_window.get(), report.title, report.text);
    // The program ends here: nothing else runs after the copies.
    QCoreApplication::exit(report.ok() ? 0 : 1);
}

} // namespace tavex
