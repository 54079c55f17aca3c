// The case list, a name search and a save on the team's server against the
// encrypted file, at 100,000 cases: the same realistic cases in both, the
// same steps on the real main window, opened as the program opens each
// back end (the list a dynaset over table Alumne). The server is a
// throwaway PostgreSQL cluster on this machine's Unix socket, writing to
// disk as a real one does, logged in to as a member. The save round trip
// opens a case by its number, reads it, writes every column and stores it
// with the functions the program's save uses (on the server: only if no
// one saved it meanwhile). Medians of `runs`, and the server's time over
// the file's. Then the list on each back end against its goal, at most
// 300 ms (a ratio below 1 meets it).
//
//   bench_team [runs] [counts...]      default: 5 runs, 100000 cases
#include "base/database/Database.h"
#include "base/database/Recordset.h"
#include "base/datafolder/Session.h"
#include "bench/BenchArgs.h"
#include "bench/CaseGenerator.h"
#include "bench/CaseListTiming.h"
#include "caselist/CaseListQueries.h"
#include "casestore/AlumneTable.h"
#include "casestore/CaseRecord.h"
#include "casestore/CaseVersion.h"
#include "startup/TeamServer.h"
#include "tests/support/PgServer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tavex;

namespace {

struct SaveTimes {
    double whole = 0; // open, read, write and store
    double store = 0; // of which the store
};

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Opens case after case by its number, changes it and saves it.
SaveTimes saveRoundTrip(db::Database &database, int count, int runs)
{
    std::vector<double> whole, store;
    for (int r = 0; r < runs; ++r) {
        const qint64 reference = 1 + (qint64(r) * 7919) % count;
        const CaseEntries entries = bench::sampleCase(quint64(1000 + r));
        QElapsedTimer timer;
        timer.start();
        auto open = database.openQuery(caselist::openCaseSql(), {QVariant(reference)});
        open->moveFirst();
        const LoadedCase loaded = readCase(*open);
        open->edit();
        writeCase(*open, entries, 2026, QDateTime::currentDateTime());
        const qint64 opened = timer.nsecsElapsed();
        if (storeOpenedCase(database, *open, loaded)) {
            std::fprintf(stderr, "case %lld was refused as changed meanwhile\n",
                         static_cast<long long>(reference));
            return {};
        }
        whole.push_back(double(timer.nsecsElapsed()) / 1e6);
        store.push_back(double(timer.nsecsElapsed() - opened) / 1e6);
    }
    return {median(whole), median(store)};
}

struct Measured {
    bench::CaseListTimes list;
    SaveTimes save;
    double made = 0; // seconds to store the cases
};

Measured measure(db::Database &database, int count, int runs)
{
    Measured m;
    QElapsedTimer generation;
    generation.start();
    bench::generateCases(database, count);
    m.made = double(generation.elapsed()) / 1000.0;
    if (database.isServer())
        database.executeOnServer("ANALYZE");
    Session state;
    state.BDCasos = &database;
    state.LlistaCasos = database.openRecordset("Alumne");
    m.list = bench::timeCaseList(state, runs);
    state.LlistaCasos.reset();
    m.save = saveRoundTrip(database, count, runs);
    return m;
}

void print(const char *where, const Measured &m)
{
    std::printf("  %-7s (stored in %5.1f s): list shown %8.1f ms | order switched %8.1f ms | "
                "search \"pere\" (%d found) %8.1f ms | next match %6.2f ms | save round trip "
                "%6.2f ms (the store %5.2f ms)\n",
                where, m.made, m.list.list, m.list.order, m.list.found, m.list.search, m.list.next,
                m.save.whole, m.save.store);
    std::printf("          orders by column, up / down (ms): %s\n",
                bench::columnOrdersText(m.list).c_str());
}

bool benchmark(int count, int runs)
{
    QTemporaryDir temp;
    const QString path = temp.filePath("TAVEX-Kelmar.mdb");
    createCaseDatabase(path, "TOLK");
    Measured file;
    {
        auto database = db::Database::open(path, {.key = "TOLK"});
        file = measure(*database, count, runs);
    }

    PgServer server;
    bool missing = false;
    QString why;
    if (!server.start(&missing, &why, true)) {
        std::fprintf(stderr, "no server: %s\n", qPrintable(why));
        return false;
    }
    const QString admin = server.freshDatabase(&why);
    if (admin.isEmpty()) {
        std::fprintf(stderr, "no database: %s\n", qPrintable(why));
        return false;
    }
    {
        auto setUp = db::Database::connect(admin);
        team::initTeamDatabase(*setUp);
        team::addTeamLogin(*setUp, "anna", "x", team::MemberRole);
    }
    Measured onServer;
    {
        auto database = db::Database::connect(QString(admin).replace("user=postgres", "user=anna"));
        onServer = measure(*database, count, runs);
    }

    std::printf("%d cases, medians of %d runs:\n", count, runs);
    print("file", file);
    print("server", onServer);
    std::printf("  server / file: list %.2f | order %.2f | search %.2f | next %.2f | save %.2f\n",
                onServer.list.list / file.list.list, onServer.list.order / file.list.order,
                onServer.list.search / file.list.search, onServer.list.next / file.list.next,
                onServer.save.whole / file.save.whole);
    constexpr double ListGoalMs = 300;
    std::printf(
        "  %s\n  %s\n",
        bench::goalText("list on the file", count, file.list.list, ListGoalMs).c_str(),
        bench::goalText("list on the server", count, onServer.list.list, ListGoalMs).c_str());
    std::fflush(stdout);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::BenchArgs args = bench::benchArgs(argc, argv, 5, {100000});
    for (int count : args.counts)
        if (!benchmark(count, args.runs))
            return 1;
    return 0;
}
