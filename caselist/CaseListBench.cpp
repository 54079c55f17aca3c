// Case list benchmark: how long the list takes to appear, and to change
// order, with many cases stored. A fresh encrypted case database is filled
// with the given number of cases; each step is timed several times and the
// median reported.
//
//   bench_caselist [cases] [runs]
#include "caselist/CaseList.h"
#include "caselist/Llistats.h"
#include "casestore/AlumneTable.h"
#include "shell/Principal.h"
#include "shell/PubSub.h"
#include "shell/database/Recordset.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Inserts count cases in one transaction, committed after the last insert. Teams rotate over six
// values and birth years over 1995 to 2019, with Edat running from 31 down to 7. Names spread over
// at most count different texts, so both the team order and the name order have work to do.
void fillCases(tavex::db::Database &database, int count)
{
    const QStringList teams{"B01", "B02", "DVI", "G03", "L07", "T12"};
    tavex::db::Database::Transaction transaction(database);
    for (int i = 0; i < count; ++i) {
        const int year = 1995 + i % 25;
        database.execute("INSERT INTO Alumne (EAP, Inicials, AnyNaix, TEscol, Edat) VALUES (?, ?, ?, ?, ?)",
                         {teams[i % teams.size()], QStringLiteral("Alumne %1").arg((i * 7919) % count),
                          year, i % 5, 2026 - year});
    }
    transaction.commit();
}

// Sorts the times and takes the middle one; with an even count it takes the upper of the two
// middle ones, so four runs give the third fastest.
double medianMs(int runs, const std::function<void()> &step)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        timer.start();
        step();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // When no platform is chosen, the window runs offscreen and needs no display; a platform set
    // by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Defaults are 100000 cases and five runs of each step.
    const int count = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

    QTemporaryDir folder;
    const QString path = folder.filePath("casos.mdb");
    tavex::createCaseDatabase(path, "k");
    auto database = tavex::db::Database::open(path, {.key = "k"});
    fillCases(*database, count);

    tavex::PubSub state;
    state.BDCasos = database.get();
    // LlistaCasos over the whole table is in place before the window is built; each run of the
    // first step replaces it with the ordered query, which the later steps read.
    state.LlistaCasos = database->openRecordset("Alumne");
    tavex::Principal window(state);
    window.runLayoutPass(tavex::Principal::DesignWidth, tavex::Principal::DesignHeight);
    window.show();
    tavex::Llistats &list = window.llistats();

    const double query = medianMs(runs, [&] {
        state.LlistaCasos = database->openQuery(
            "SELECT * FROM Alumne ORDER BY [EAP],[AnyNaix],[Inicials],[Referència]");
    });
    // The recordset's own part of the walk: four fields of every row.
    const double reads = medianMs(runs, [&] {
        tavex::db::Recordset &rows = *state.LlistaCasos;
        rows.moveFirst();
        // Each row's four fields are looked up by name and then read, so the lookups count as part
        // of the walk.
        for (int i = 0; i < rows.recordCount(); ++i) {
            for (const char *name : {"EAP", "Inicials", "AnyNaix", "Referència"})
                rows.field(rows.ordinalOf(QString::fromUtf8(name)));
            rows.moveNext();
        }
    });
    tavex::caselist::CaseListModel model;
    // Fills a model of its own from the last ordered query, apart from the window's list.
    const double fill = medianMs(runs, [&] { model.fill(*state.LlistaCasos); });
    const double show = medianMs(runs, [&] {
        window.showTab(tavex::Principal::TabLlistats);
        QApplication::processEvents(); // lay out and paint the first screenful
    });
    // Each run is one click on the first column's header, with events processed so that the view's
    // reaction falls within the time.
    const double header = medianMs(runs, [&] {
        list.headerClicked(0);
        QApplication::processEvents();
    });

    // The count the list shows, printed next to the count inserted.
    std::printf("cases                         %d (listed %d)\n", count,
                list.LV1()->model()->rowCount());
    std::printf("ordered query                 %8.1f ms\n", query);
    std::printf("field reads alone             %8.1f ms\n", reads);
    std::printf("walk of the rows into model   %8.1f ms\n", fill);
    std::printf("list shown (activation)       %8.1f ms\n", show);
    std::printf("header click (other order)    %8.1f ms\n", header);
    return 0;
}
