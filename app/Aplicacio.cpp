#include "app/Aplicacio.h"

#include "app/StartUp.h"
#include "shell/gui/MessageBox.h"

#include <QCoreApplication>

namespace tavex {

Aplicacio::Aplicacio() = default;

Aplicacio::~Aplicacio()
{
    m_wired.cases.reset();
    m_wired.window.reset();
    m_state.closeDatabases();
}

bool Aplicacio::start(const AppPaths &paths, const QString &printer)
{
    m_state.paths = paths;
    const Report report = startUp(m_state, caseDatabasePassword());
    if (!report.ok()) {
        MessageBox::critical(nullptr, report.title, report.text);
        return false;
    }
    m_wired = buildMainWindow(m_state, CaseController::systemYear, printer);
    m_wired.window->setUnloadHandler([this] { unload(); });
    return true;
}

void Aplicacio::unload()
{
    const Report report = shutDown(m_state);
    if (!report.ok())
        MessageBox::critical(window(), report.title, report.text);
    // The program ends here: nothing else runs after the copies.
    QCoreApplication::exit(report.ok() ? 0 : 1);
}

} // namespace tavex
