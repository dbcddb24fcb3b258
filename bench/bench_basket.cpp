// The basket at the size of a busy order: adding a line (stock, price, tax) and recomputing the
// header over 100 lines, raising a line's count, and the header totals alone.
#include "core/dialogpresenter.h"
#include "core/goods.h"
#include "kiosk/basket.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace brelo;
using core::Json;

namespace {

// Times three operations on a basket that BasketBench fills with 100 generated goods in its
// constructor. The basket's services are lambdas that answer on the spot, so its tasks can run to
// their end without an event loop and finishedTrue can read the answer straight away. Each
// benchmark builds its own BasketBench outside the timed loop, and each pass has to leave 100
// lines behind, since the cost being measured belongs to that size.
constexpr int basketLines = 100;
// Used both for the desk's warehouse and in the goods' stock key ("ware|" plus this id), so that
// the desk and the goods speak of the same warehouse.
const std::string warehouse = "66c9d8bbdd64788ffa011639";

// The sample café's attributes: code, prices, unit, stock exemption, tax, English name.
std::vector<core::AttributeDefinition> definitions()
{
    const char *rows[][3] = {{"atb|1001", "Good Code", "string"},  {"atb|1002", "Sale Price", "decimal"},
                             {"atb|1003", "Main Unit", "string"},  {"atb|1004", "Negative Balance", "boolean"},
                             {"atb|1005", "Price on the Item", "decimal"}, {"atb|1007", "Tax", "boolean"},
                             {"atb|1011", "English Name", "string"}};
    Json list = Json::array();
    for (const auto &r : rows)
        list.push_back(Json{{"groupId", "67a1b2c3d4e5f60000000001"}, {"id", r[0]}, {"name", r[1]}, {"dataType", r[2]}});
    return core::attributeDefinitionsFromJson(list);
}

// Varies the goods by n: every fourth is sold by the kilogram, every third is untaxed and the odd
// ones carry a price formula. For n = 3 the unit is Number, the tax flag is false, the sale price
// is 953000 and the first formula step asks 100003 from 1 to 5.
core::KioskGood good(int n, const std::vector<core::AttributeDefinition> &atbs)
{
    const std::string number = std::to_string(n);
    Json formula = Json::array({Json{{"from", 1}, {"to", 5}, {"price", 100000 + n}}, Json{{"from", 6}, {"to", 0}, {"price", 90000}}});
    const Json map = {{"_id", core::ObjectId::generate().toHex().toStdString()}, {"groupID", "67a1b2c3d4e5f60100000001"},
                      {"goodName", std::string("Good ").append(number)}, {"atb|1001", std::string("C").append(number)},
                      {"atb|1002", 950000 + n * 1000}, {"atb|1003", n % 4 == 0 ? "Kilogram" : "Number"},
                      {"atb|1004", false}, {"atb|1005", 1000000 + n}, {"atb|1007", n % 3 != 0},
                      {"ware|" + warehouse, 50.5}, {"priceList", Json::array({Json{{"state", 1}}})},
                      {"priceFormula", n % 2 ? formula : Json::array()}};
    return core::kioskGoodFromJson(map, std::span<const core::AttributeDefinition>(atbs));
}

// The task's answer when it ran to its end at once (the settings at hand, no message waiting).
QCoro::Task<> store(QCoro::Task<bool> task, std::optional<bool> &out) { out = co_await std::move(task); }
// Does not wait: a QCoro task starts running when it is called, so one that never suspends has
// filled `out` by the time store returns. A task that is still suspended then counts as false, the
// same as a refusal.
bool finishedTrue(QCoro::Task<bool> task)
{
    std::optional<bool> out;
    store(std::move(task), out);
    return out.value_or(false);
}

struct BasketBench {
    core::RecordingPresenter presenter;
    kiosk::Basket basket{kiosk::BasketServices{
        [] { return std::optional(kiosk::BasketCashDesk{QStringLiteral("67a1b2c3d4e5f60300000001"), QString::fromStdString(warehouse)}); },
        []() -> QCoro::Task<std::optional<core::GlobalSettings>> { co_return core::GlobalSettings{9, 1}; },
        [] { return QStringLiteral("atb|1002"); }}};
    // Initialised before the constructor's body runs, which already needs the definitions to build
    // its goods.
    std::vector<core::AttributeDefinition> atbs = definitions();

    BasketBench()
    {
        basket.setPresenter(&presenter);
        basket.startSale(core::newSaleHeader(core::ObjectId::generate(), core::adminUserId(), core::ObjectId::generate()));
        for (int i = 0; i < basketLines; ++i)
            add(good(i, atbs));
    }
    bool add(const core::KioskGood &g)
    {
        return finishedTrue(basket.addSaleDetail(g, kiosk::KioskGroup{core::ObjectId::generate(), QStringLiteral("Group")}, 1));
    }
};

void BM_AddLineTo100LineBasket(benchmark::State &state)
{
    BasketBench bench;
    const core::KioskGood extra = good(basketLines, bench.atbs);
    for (auto _ : state) {
        // Stops at a failed add, because the removal below would then take away one of the 100
        // lines of the fixture.
        if (!bench.add(extra)) {
            state.SkipWithError("the line was not added");
            break;
        }
        state.PauseTiming();
        // Taken off with the clock stopped, so that every timed add starts from 100 lines again.
        bench.basket.removeLine(bench.basket.lines().back().id);
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(bench.basket.saleHeader()->payable);
}
BENCHMARK(BM_AddLineTo100LineBasket)->Unit(benchmark::kMicrosecond);

void BM_RaiseCountIn100LineBasket(benchmark::State &state)
{
    BasketBench bench;
    double count = 1;
    for (auto _ : state) {
        const kiosk::SaleDetail line = bench.basket.lines()[basketLines / 2];
        // Walks the count from 1 up to 40 and then back to 1 (39, 40, 1, 2), so every edit brings
        // a real change and the count stays bounded however many passes are run. The line is read
        // anew in each pass to see the count the last edit left.
        count = line.count < 40 ? line.count + 1 : 1;
        if (!finishedTrue(bench.basket.editSaleDetail(count, line, QStringLiteral("1")))) {
            state.SkipWithError("the count was not changed");
            break;
        }
    }
    benchmark::DoNotOptimize(bench.basket.saleHeader()->payable);
}
BENCHMARK(BM_RaiseCountIn100LineBasket)->Unit(benchmark::kMicrosecond);

void BM_RecalculateHeaderOf100Lines(benchmark::State &state)
{
    BasketBench bench;
    for (auto _ : state)
        bench.basket.recalculateSaleHeader();
    benchmark::DoNotOptimize(bench.basket.saleHeader()->payable);
}
BENCHMARK(BM_RecalculateHeaderOf100Lines)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
