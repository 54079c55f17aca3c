// Start-up benchmark: time from starting a process to its main window being
// shown, for TAVEX Anàlisi and for a bare Qt main window started the same way.
// Each run is a fresh process; the median of the runs is reported, and the ratio
// to the goal: at most twice the bare window plus one derivation of the case
// database key, measured in the same run.
//
//   bench_startup [runs]
#include "app/Aplicacio.h"
#include "app/Principal.h"
#include "base/datafolder/AppPaths.h"
#include "base/keys/CaseFileKey.h"
#include "base/keys/ProcessHardening.h"
#include "bench/BenchArgs.h"
#include "bench/CaseGenerator.h"
#include "casestore/AlumneTable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Child side: print a line once `window` is exposed, then close it.
void reportWhenShown(QWidget *window)
{
    auto *timer = new QTimer(window);
    QObject::connect(timer, &QTimer::timeout, window, [window, timer] {
        if (window->windowHandle() && window->windowHandle()->isExposed()) {
            timer->stop();
            std::puts("shown");
            std::fflush(stdout);
            window->close();
        }
    });
    timer->start(0);
}

int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString kind = QString::fromLocal8Bit(argv[2]);
    if (kind == "bare") {
        QMainWindow window;
        window.setWindowTitle("bare");
        window.showMaximized();
        reportWhenShown(&window);
        return app.exec();
    }
    tavex::Aplicacio aplicacio;
    if (!aplicacio.start(
            tavex::AppPaths{QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4])}))
        return 1;
    aplicacio.window()->showMaximized();
    reportWhenShown(aplicacio.window());
    return app.exec();
}

// Milliseconds from starting the child to its "shown" line.
double timeChild(const QStringList &arguments)
{
    QProcess child;
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForReadyRead(30000)) {
        std::fprintf(stderr, "child failed: %s\n", child.readAllStandardError().constData());
        std::exit(1);
    }
    const double elapsed = double(clock.nsecsElapsed()) / 1e6;
    child.waitForFinished(30000);
    return elapsed;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && QByteArray(argv[1]) == "--child")
        return runChild(argc, argv);

    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QCoreApplication app(argc, argv);
    const int runs = tavex::bench::benchArgs(argc, argv, 15, {}).runs;

    QTemporaryDir temp;
    const QString norms = tavex::bench::copyNorms(TAVEX_BIN_DIR "/Barems.mdb", temp.path());
    if (norms.isEmpty())
        return 1;
    const QString cases = temp.filePath("TAVEX-Kelmar.mdb");
    tavex::createCaseDatabase(cases, tavex::configuredCaseKey());

    std::vector<double> tavexTimes, bareTimes, deriveTimes;
    const QByteArray salt = tavex::caseFileSalt(cases);
    for (int i = 0; i < runs; ++i) {
        // A usual start: the data folder holds both files, the application
        // folder the copies of the last normal end.
        const QString dataFolder = temp.filePath(QString("dades%1").arg(i));
        const QString appFolder = temp.filePath(QString("programa%1").arg(i));
        QDir().mkpath(dataFolder);
        QDir().mkpath(appFolder);
        for (const QString &folder : {dataFolder, appFolder}) {
            QFile::copy(norms, folder + "/Barems.mdb");
            QFile::copy(cases, folder + "/TAVEX-Kelmar.mdb");
        }
        bareTimes.push_back(timeChild({"--child", "bare"}));
        tavexTimes.push_back(timeChild({"--child", "tavex", dataFolder, appFolder}));
        QElapsedTimer clock;
        clock.start();
        QString key = tavex::deriveCaseFileKey(tavex::configuredCaseKey(), salt);
        deriveTimes.push_back(double(clock.nsecsElapsed()) / 1e6);
        tavex::wipeSecret(key);
    }
    const double tavexMs = median(tavexTimes), bareMs = median(bareTimes),
                 deriveMs = median(deriveTimes);
    const double goalMs = 2 * bareMs + deriveMs;
    std::printf("start-up to first shown main window (median of %d runs, platform %s)\n", runs,
                qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("  bare Qt main window   %8.1f ms\n", bareMs);
    std::printf("  one key derivation    %8.1f ms\n", deriveMs);
    std::printf("  TAVEX Anàlisi         %8.1f ms\n", tavexMs);
    std::printf("  ratio to bare         %8.2f\n", tavexMs / bareMs);
    std::printf("  goal: <= 2 x bare + 1 derivation = %.1f ms; measured %.1f ms; ratio %.2f\n",
                goalMs, tavexMs, tavexMs / goalMs);
    return 0;
}
