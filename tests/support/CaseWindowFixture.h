#pragma once

#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "casestore/AlumneTable.h"
#include "support/MainWindowFixture.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempDir.h"

#include "caselist/panels/Llistats.h"

#include <QApplication>
#include <QDir>
#include <QTableView>
#include <memory>
#include <vector>

// The main window with the real case procedures on a real encrypted case
// database (table Alumne open as LlistaCasos), laid out at design size, shown
// and active. Every message box is answered and kept in `shown`.
class CaseWindowFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        path = temp.path("casos.mdb");
        tavex::createCaseDatabase(path, "k");
        // Prints and exports go where the program puts them, under a data
        // folder of the test's own, never beside the working directory.
        state.paths.dataFolder = temp.path(QStringLiteral("dades"));
        QDir().mkpath(state.paths.dataFolder);
        openDatabase(false);
        buildWindow([this] {
            return QDateTime(QDate(currentYear, savedOn.date().month(), savedOn.date().day()),
                             savedOn.time());
        });
        showAtDesignSize();
        QApplication::setActiveWindow(window.get());
    }

    void TearDown() override
    {
        controller.reset();
        window.reset();
        state.LlistaCasos.reset();
    }

    // (Re)opens the case database, dropping the recordsets of the one before.
    void openDatabase(bool readOnly)
    {
        state.LlistaCasos.reset();
        if (database)
            database->close();
        database = tavex::db::Database::open(path, {.readOnly = readOnly, .key = "k"});
        state.BDCasos = database.get();
        state.LlistaCasos = database->openRecordset("Alumne");
    }

    int caseCount() { return database->scalar("SELECT count(*) FROM \"Alumne\"").toInt(); }

    // Opens the case with `reference` for editing as a user does: "Veu la
    // llista", its row selected, Enter.
    void openCaseFromList(qint64 reference)
    {
        pressCommand(*window, tavex::Principal::VeuLlista);
        QTableView *view = window->llistats().LV1();
        const QAbstractItemModel *rows = view->model();
        for (int r = 0; r < rows->rowCount(); ++r) {
            const QModelIndex cell = rows->index(r, tavex::caselist::CaseListModel::Refe);
            if (cell.data().toLongLong() == reference) {
                view->setCurrentIndex(cell);
                QTest::keyClick(view, Qt::Key_Return);
                return;
            }
        }
        ADD_FAILURE() << "case " << reference << " is not in the list";
    }

    // The calendar year the case procedures see; set it in the constructor.
    int currentYear = 2026;
    // The day and time of a save, in `currentYear`.
    QDateTime savedOn{QDate(2026, 11, 23), QTime(9, 41, 5)};

    TempDir temp;
    QString path;
    std::unique_ptr<tavex::db::Database> database;
    MessageBoxRecorder boxes;
    std::vector<tavex::MessageBox::Shown> &shown = boxes.shown;
};
