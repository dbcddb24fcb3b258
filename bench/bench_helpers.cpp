// The text helpers that grids, receipts and reports call for every row.
#include "core/helpers.h"

#include <QDateTime>
#include <benchmark/benchmark.h>
#include <vector>

using namespace brelo::core;

namespace {

// Times the formatting of 100,000 dates and of 1,000,000 integers, both prepared before the clock
// starts. The lengths of the texts are summed and handed to DoNotOptimize, so the calls cannot be
// dropped as unused.
void BM_JalaliTextOf100000Dates(benchmark::State &state)
{
    std::vector<std::optional<QDateTime>> dates;
    dates.reserve(100000);
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 30));
    for (int i = 0; i < 100000; ++i)
        dates.emplace_back(start.addSecs(qint64(i) * 3571));
    for (auto _ : state) {
        qsizetype length = 0;
        for (const auto &d : dates)
            length += toJalaliText(d, true).size();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_JalaliTextOf100000Dates)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_GroupingOf1000000Values(benchmark::State &state)
{
    std::vector<qint64> values;
    values.reserve(1000000);
    // Mixes signs and lengths: i = 1 gives 7919001 and i = 2 gives -15836. The index is a qint64
    // because the products outgrow 32 bits.
    for (qint64 i = 0; i < 1000000; ++i)
        values.push_back((i * 7919 % 2000003) * (i % 2 ? 1000 : -1) + i);
    for (auto _ : state) {
        qsizetype length = 0;
        for (qint64 v : values)
            length += formatThousands(v).size();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_GroupingOf1000000Values)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
