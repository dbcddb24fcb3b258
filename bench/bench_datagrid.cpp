// A grid of 10,000 rows and 12 columns: replacing the rows, filtering one column, sorting, and the
// repaint of one scrolled page. Each runs through the whole view (model reset, header, widths).
#include "core/appfolder.h"
#include "core/language.h"
#include "widgets/datagrid.h"

#include <QApplication>
#include <QDateTime>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

using namespace brelo::widgets;

namespace {

// Drives one shared DataGrid through row replacement, filtering, sorting and scrolling, and times
// each step together with the measuring that follows it. The grid is built on first use with
// generated rows that come out the same in every run, and is then handed from benchmark to
// benchmark. What one of them leaves in the grid is therefore seen by the next, which is why the
// filter benchmark clears its filter. main has to set the application folder, the language and the
// direction before the benchmarks start, as the grid is created during the first of them.
GridColumns twelveColumns()
{
    GridColumns c;
    c.insert("name", gridColumn("Name", "str"));
    c.insert("code", gridColumn("Code", "str"));
    c.insert("count", gridColumn("Quantity", "num", "n", "l"));
    c.insert("unitPrice", gridColumn("Unit price", "num", "m", "l"));
    c.insert("totalPrice", gridColumn("Total", "num", "m", "l"));
    c.insert("balance", gridColumn("Balance", "num", "acc"));
    c.insert("date", gridColumn("Date", "date", "d"));
    c.insert("active", gridColumn("Active", "bool"));
    c.insert("kind", gridColumn("Kind", "list"));
    c.insert("group", gridColumn("Group", "str"));
    c.insert("tax", gridColumn("Tax", "num", "m"));
    c.insert("note", gridColumn("Note", "str"));
    return c;
}

GridRows tenThousandRows()
{
    GridRows rows;
    rows.reserve(10000);
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 0; i < 10000; ++i) {
        // The remainder is taken before the halving, so counts run from 1 to 7 in steps of 0.5.
        // For i = 1 the remainder is 2 and the count 2.0; with the price of 15729 from the line
        // below, the total is 31458.
        const double count = 1 + (i * 7919) % 13 * 0.5;
        const qint64 price = 1000 + (i * 104729) % 90000;
        // 7 and 10007 share no factor, so all 10,000 names differ while their numbers jump about
        // instead of rising evenly with the rows.
        rows.append(makeGridRow({{"name", QStringLiteral("Good number %1").arg((i * 7) % 10007)},
                                 {"code", QString::number(100000 + i)},
                                 {"count", count},
                                 {"unitPrice", price},
                                 {"totalPrice", double(price) * count},
                                 {"balance", (i % 5 - 2) * 1500},
                                 {"date", start.addSecs(qint64(i) * 3571)},
                                 {"active", i % 3 != 0},
                                 {"kind", i % 2 ? "A" : "B"},
                                 {"group", QStringLiteral("Group %1").arg(i % 40)},
                                 {"tax", price / 10},
                                 {"note", i % 4 ? QString() : QStringLiteral("checked")}}));
    }
    return rows;
}

struct Fixture {
    Fixture()
    {
        GridOptions o;
        o.columns = twelveColumns();
        o.showRowNumber = true;
        o.showEdit = true;
        grid = std::make_unique<DataGrid>(o);
        grid->resize(1600, 900);
        grid->show();
        rows = tenThousandRows();
        // The first fill, measuring and round of events happen here, so that their cost is not
        // charged to whichever benchmark runs first.
        grid->setGridRows(rows, true);
        grid->measureNow();
        QApplication::processEvents();
    }
    std::unique_ptr<DataGrid> grid;
    GridRows rows;
};

// Made by the first benchmark that needs it and ended in main while the QApplication still
// exists (a static grid would be destroyed after it, and crash).
std::unique_ptr<Fixture> sharedFixture;

Fixture &fixture()
{
    if (!sharedFixture)
        sharedFixture = std::make_unique<Fixture>();
    return *sharedFixture;
}

void BM_SetRows10000x12(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        f.grid->setGridRows(f.rows, true);
        f.grid->measureNow();
    }
}
BENCHMARK(BM_SetRows10000x12)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_FilterOneColumn(benchmark::State &state)
{
    Fixture &f = fixture();
    int i = 0;
    for (auto _ : state) {
        // The text alternates between "3" and "12", so no pass sets the filter that is already in
        // force.
        f.grid->engine().onFilterChanged("name", (i++ % 2) ? QStringLiteral("12") : QStringLiteral("3"));
        f.grid->measureNow();
    }
    // Gives the full 10,000 rows back to the benchmarks that come after.
    f.grid->engine().onFilterChanged("name", QString());
}
BENCHMARK(BM_FilterOneColumn)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SortColumn(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString key = QString::fromLatin1(state.range(0) == 0 ? "totalPrice" : state.range(0) == 1 ? "name" : "date");
    for (auto _ : state) {
        // The same key is toggled in each pass, so the reported time is a mean over the sort
        // states this steps through.
        f.grid->engine().toggleSort(key);
        f.grid->measureNow();
    }
}
BENCHMARK(BM_SortColumn)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ScrollOnePageAndRepaint(benchmark::State &state)
{
    Fixture &f = fixture();
    QScrollBar *bar = f.grid->body()->verticalScrollBar();
    int page = 0;
    for (auto _ : state) {
        // Goes one page further each pass and wraps round. With a page of 30 and a maximum of
        // 9970, pass 332 stands at 9960 and pass 333 at 20. The lower bound of 1 avoids a division
        // by zero when everything fits on one page.
        bar->setValue((page++ * bar->pageStep()) % std::max(1, bar->maximum()));
        f.grid->measureNow();
        // Paints before it returns; update() would only queue the painting for an event loop that
        // does not run here.
        f.grid->body()->viewport()->repaint();
    }
}
BENCHMARK(BM_ScrollOnePageAndRepaint)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    // Has to precede the QApplication, which picks its platform plugin when constructed. A
    // platform chosen by the caller is kept; unset or empty means offscreen.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    brelo::core::setAppFolder(dir.path());
    brelo::core::setCurrentLanguage(brelo::core::Language::Persian);
    app.setLayoutDirection(Qt::RightToLeft);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sharedFixture.reset();
    return 0;
}
