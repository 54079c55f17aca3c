/*
 * Runs the program from start to shutdown. start reads the server setting, then either logs in on
 * the team's server or opens the local data, with dialogs that ask for a login or the case key.
 * Once that succeeds it builds the main window and routes the window's unload to shutDown, which
 * ends the event loop. The destructor releases the window pieces before the databases close.
 */
#include "app/Aplicacio.h"

#include "base/database/ConnectionString.h"
#include "base/database/ServerSetting.h"
#include "base/gui/KeyDialog.h"
#include "base/gui/MessageBox.h"
#include "startup/ServerStart.h"
#include "startup/StartUp.h"

#include <QCoreApplication>
#include <QTimer>
#include <memory>

namespace tavex {

namespace {

// Where a user changes the key: the installer's Start menu entry on Windows.
QString keyChangeCommand()
{
#ifdef Q_OS_WIN
    return QStringLiteral("«Canvia la clau de TAVEX Anàlisi», al menú Inici");
#else
    return QStringLiteral("tavex-clau");
#endif
}

} // namespace

Aplicacio::Aplicacio(KeyStore *keys, bool unattended) : m_keys(keys), m_unattended(unattended) {}

Aplicacio::~Aplicacio()
{
    // The case controller, which may hold the open case's row, and then the window are released
    // before the databases they read are closed.
    m_wired.cases.reset();
    m_wired.window.reset();
    m_state.closeDatabases();
}

bool Aplicacio::start(const AppPaths &paths, const QString &printer, const QString &caseKey)
{
    m_state.paths = paths;
    ServerSetting server;
    QString settingFault;
    if (!readServerSetting(AppPaths::configFolder(), &server, &settingFault)) {
        MessageBox::critical(nullptr, QStringLiteral("TAVEX Anàlisi"),
                             settingFault + QStringLiteral("\nEl programa es tancarà."));
        return false;
    }
    bool defaultKey = false;
    KeyAsker askLogin;
    // In a check run askLogin stays empty, so no login dialog is ever shown.
    if (!m_unattended)
        // After a refused login the name typed stays; only the password is asked again.
        askLogin = [where = db::withoutPassword(server.conninfo.trimmed()),
                    lastUser = std::make_shared<QString>()](bool wrongBefore, bool offerRemember) {
            std::optional<GivenKey> given =
                KeyDialog::askLogin(nullptr, wrongBefore, offerRemember, where, *lastUser);
            if (given)
                *lastUser = given->user;
            return given;
        };
    // Only the local start can find the public default key; defaultKey stays false on the server
    // path.
    const Report report = server.usesServer()
                              ? startUpOnServer(m_state, server.conninfo, askLogin, m_keys)
                              : startUp(
                                  m_state, caseKey,
                                  [](bool wrongBefore, bool offerRemember) {
                                      return KeyDialog::ask(nullptr, wrongBefore, offerRemember);
                                  },
                                  &defaultKey, m_keys, MessageBox::askedYes);
    if (!report.ok()) {
        // A failed report with empty text returns false without a message box.
        if (!report.text.isEmpty())
            MessageBox::critical(nullptr, report.title, report.text);
        return false;
    }
    m_wired = buildMainWindow(m_state, CaseController::systemClock, printer);
    m_wired.window->setUnloadHandler([this] { unload(); });
    if (!report.notice.isEmpty())
        MessageBox::information(nullptr, report.noticeTitle, report.notice);
    if (defaultKey) {
        // Once the window is up, and without stopping anything.
        QTimer::singleShot(0, window(), [window = window()] {
            MessageBox::notice(window, QStringLiteral("TAVEX Anàlisi"),
                               QStringLiteral("La base de dades de casos fa servir la clau per "
                                              "defecte: canvieu-la amb %1.")
                                   .arg(keyChangeCommand()));
        });
    }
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
