#pragma once

// A team member's program on the team's server, for tests of two members
// at once: its own connection and login, the main window wired as the
// program wires it, its clock set by the test.
#include "app/MainWindowFactory.h"
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "base/datafolder/Session.h"
#include "caselist/panels/Llistats.h"
#include "forms/panels/DGenerals.h"
#include "support/PressCommand.h"

#include <QDateTime>
#include <QLineEdit>
#include <memory>

namespace tavex {

class MemberProgram {
public:
    MemberProgram(const QString &conninfo, QDateTime *clock)
    {
        database = db::Database::connect(conninfo);
        state.BDCasos = database.get();
        state.LlistaCasos = database->openRecordset("Alumne");
        wired = buildMainWindow(
            state, [clock] { return *clock; }, QStringLiteral("pdf"));
        wired.window->runLayoutPass(Principal::DesignWidth, Principal::DesignHeight);
        wired.window->show();
    }
    ~MemberProgram()
    {
        wired.caseImport.reset();
        wired.listExport.reset();
        wired.cases.reset();
        wired.window.reset();
        state.LlistaCasos.reset();
    }

    Principal &window() { return *wired.window; }
    QLineEdit &name() { return *wired.window->dGenerals().T1(); }
    void open(qint64 reference) { emit wired.window->llistats().caseChosen(reference); }
    bool editing() { return wired.window->command(Principal::Desa)->isVisible(); }
    // Types a new name over the open case and presses "Desa".
    void saveAs(const QString &newName)
    {
        name().setText(newName);
        pressCommand(window(), Principal::Desa);
    }

    Session state;
    std::unique_ptr<db::Database> database;
    WiredWindow wired;
};

} // namespace tavex
