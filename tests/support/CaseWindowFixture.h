#pragma once

#include "casestore/AlumneTable.h"
#include "casestore/CaseStore.h"
#include "shell/database/Database.h"
#include "shell/database/Recordset.h"
#include "shell/ui/MessageBox.h"
#include "support/MainWindowFixture.h"
#include "support/TempDir.h"

#include <QApplication>
#include <memory>
#include <vector>

// The main window with the real case procedures on a real encrypted case
// database (table Alumne open as LlistaCasos), laid out at design size, shown
// and active. Every message box is answered "D'acord" and kept in `shown`.
class CaseWindowFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        path = temp.path("casos.mdb");
        tavex::createCaseDatabase(path, "k");
        openDatabase(false);
        window = std::make_unique<tavex::Principal>(state);
        store = std::make_unique<tavex::CaseStore>(*window, [this] { return currentYear; });
        store->attach();
        showAtDesignSize();
        QApplication::setActiveWindow(window.get());
        tavex::MessageBox::setAnswerer([this](const tavex::MessageBox::Shown &box) {
            shown.push_back(box);
            return tavex::MessageBox::Ok;
        });
    }

    void TearDown() override
    {
        tavex::MessageBox::setAnswerer({});
        store.reset();
        window.reset();
        state.LlistaCasos.reset();
        state.CasActual.reset();
    }

    // (Re)opens the case database, dropping the recordsets of the one before.
    void openDatabase(bool readOnly)
    {
        state.LlistaCasos.reset();
        state.CasActual.reset();
        if (database)
            database->close();
        database = tavex::db::Database::open(path, {.readOnly = readOnly, .key = "k"});
        state.BDCasos = database.get();
        state.LlistaCasos = database->openRecordset("Alumne");
    }

    int caseCount() { return database->scalar("SELECT count(*) FROM Alumne").toInt(); }

    // Makes the case with `reference` the current case, as opening it from a list does.
    void openCase(qint64 reference)
    {
        state.CasActual = database->openQuery("SELECT * FROM Alumne WHERE [Referència]=?", {reference});
    }

    // The calendar year the case procedures see; set it in the constructor.
    int currentYear = 2026;

    TempDir temp;
    QString path;
    std::unique_ptr<tavex::db::Database> database;
    std::unique_ptr<tavex::CaseStore> store;
    std::vector<tavex::MessageBox::Shown> shown;
};
