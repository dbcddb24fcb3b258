// The sale's three waits a customer feels, on the whole app with loopback peers: the kiosk as main
// starts it (a copy of this program run with --sale-drive), brelo-sim, the four simulated card
// terminals and the virtual receipt printer behind a CUPS scheduler of its own (tests/app/wholesale.h).
// One run sells three goods on each terminal; the figures are that run's: a tap to its line shown in
// the footer (12 taps), Pay to the amount at the terminal simulator (4 sales), the approval to the
// receipt's first byte at the printer (4 sales). Needs a loopback-only namespace and root.
#include "app/wholesale.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <numeric>

using namespace brelo;

namespace {

struct Figures {
    QList<double> footer, payToTerminal, approvalToReceipt;
    QString failure;
};

const Figures &run()
{
    static Figures figures = [] {
        Figures f;
        test::wholesale::WholeSaleShop shop;
        f.failure = shop.start(QCoreApplication::applicationFilePath());
        if (f.failure.isEmpty() && !(shop.sell(200000, 4) && shop.exitCode == 0))
            f.failure = QStringLiteral("the sales did not finish: ") + shop.said.join(QLatin1Char(' '));
        f.footer = shop.footerMs();
        f.payToTerminal = shop.payToTerminalMs();
        f.approvalToReceipt = shop.approvalToReceiptMs();
        return f;
    }();
    return figures;
}

void report(benchmark::State &state, const QList<double> &(*pick)(const Figures &))
{
    const Figures &f = run();
    const QList<double> &values = pick(f);
    if (!f.failure.isEmpty() || values.isEmpty()) {
        state.SkipWithError(qPrintable(f.failure.isEmpty() ? QStringLiteral("no figures") : f.failure));
        return;
    }
    qsizetype i = 0;
    for (auto _ : state)
        state.SetIterationTime(values[i++ % values.size()] / 1000.0);
    state.counters["worst_ms"] = *std::max_element(values.begin(), values.end());
    state.counters["mean_ms"] = std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

void BM_TapToLineInFooter(benchmark::State &state)
{
    report(state, [](const Figures &f) -> const QList<double> & { return f.footer; });
}
BENCHMARK(BM_TapToLineInFooter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);

void BM_PayToAmountAtTerminal(benchmark::State &state)
{
    report(state, [](const Figures &f) -> const QList<double> & { return f.payToTerminal; });
}
BENCHMARK(BM_PayToAmountAtTerminal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_ApprovalToFirstReceiptByte(benchmark::State &state)
{
    report(state, [](const Figures &f) -> const QList<double> & { return f.approvalToReceipt; });
}
BENCHMARK(BM_ApprovalToFirstReceiptByte)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace

int main(int argc, char **argv)
{
    if (const int kiosk = test::wholesale::runKioskIfAsked(argc, argv); kiosk >= 0)
        return kiosk;
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
