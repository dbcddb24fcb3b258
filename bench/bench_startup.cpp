// Process start to the first frame of the server-connection screen, offscreen. Each iteration
// starts this program again as the kiosk (with discovery held back, so nothing is sent) and waits
// for the word that the screen has painted.
#include "app/errorhooks.h"
#include "app/kioskapp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Times a kiosk start by letting the program run itself: without the switch it is the benchmark,
// with it the kiosk. The child writes a line to standard output at its first frame, and the parent
// stops its clock on reading it. main sets selfPath before the benchmarks run, since the child is
// started from it.
const char *selfPath = nullptr;

void startToFirstFrame(benchmark::State &state)
{
    std::vector<double> samples;
    for (auto _ : state) {
        QProcess kiosk;
        QElapsedTimer timer;
        timer.start();
        kiosk.start(QString::fromLocal8Bit(selfPath), {QStringLiteral("--kiosk-first-frame")});
        bool painted = false;
        while (!painted && kiosk.waitForReadyRead(5000))
            painted = kiosk.readAll().contains("first frame");
        // Taken before waiting for the exit, so closing down isn't counted.
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        kiosk.waitForFinished(5000);
        if (!painted) {
            state.SkipWithError("the kiosk did not paint its first frame");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
        samples.push_back(ms);
    }
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    // With all 21 runs done this is index 10, the middle of the sorted times.
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["max_ms"] = samples.back();
}
BENCHMARK(startToFirstFrame)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--kiosk-first-frame") == 0) {
        // Must come before the application object, which picks its platform plugin when
        // constructed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        brelo::app::KioskApplication application(argc, argv);
        brelo::app::KioskAppOptions options;
        options.startDiscovery = false;
        options.onFirstFrame = [] {
            std::fputs("first frame\n", stdout);
            // Output to a pipe is buffered, so without the flush the line could wait until exit
            // and be timed too late.
            std::fflush(stdout);
            QCoreApplication::exit(0);
        };
        brelo::app::startKioskApp(options);
        return application.exec();
    }
    selfPath = argv[0];
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
