// Load and save of a full settings file, as at start-up and at every settings save.
#include "core/localsettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace brelo::core;

namespace {

// Every member set; `servers` remembered servers with a token each (a protected token is about 300
// Base64 characters), as many selected and excluded groups, and group printers of 8 groups each.
LocalSettings fullSettings(int servers, int printers)
{
    LocalSettings s = defaultLocalSettings();
    s.serverIp = QStringLiteral("127.0.0.2");
    s.serverPort = QStringLiteral("36366");
    s.selectedDbName = QStringLiteral("brelo1405");
    s.receiptPrinterName = QStringLiteral("Receipt-80");
    s.goodCodeForTestPrint = QStringLiteral("1001");
    s.selectedGroups.emplace();
    s.excludedGroups.emplace();
    s.kioskGroupPrints.emplace();
    for (int i = 0; i < servers; ++i) {
        const QString ip = QStringLiteral("127.0.%1.%2").arg(i / 200).arg(i % 200 + 1);
        const QString port = QString::number(36366 + i % 3);
        s.successfulServers.insert(hostEntryKey(ip, port), {ip, port, QStringLiteral("سرور %1").arg(i)});
        s.setStoredApiToken(ip, port, QString(300, QLatin1Char('A')));
        s.selectedGroups->append(ObjectId::generate());
        s.excludedGroups->append(ObjectId::generate());
    }
    for (int i = 0; i < printers; ++i) {
        PrinterGroupAssignment a{ObjectId::generate(), {}, QStringLiteral("Printer %1").arg(i)};
        for (int g = 0; g < 8; ++g)
            a.groupIDs.append(ObjectId::generate().toHex());
        s.kioskGroupPrints->append(a);
    }
    return s;
}

void BM_LoadAndSaveFullSettings(benchmark::State &state)
{
    QTemporaryDir dir;
    const AppFolder folder(dir.path());
    QFile file(folder.filePath(localSettingsFileName));
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("cannot write the fixture");
        return;
    }
    file.write(safeJsonEncodeBytes(localSettingsToJson(fullSettings(int(state.range(0)), int(state.range(1))))));
    file.close();
    state.counters["file_bytes"] = double(file.size());
    for (auto _ : state) {
        LocalSettingsStore store(folder);
        benchmark::DoNotOptimize(store.settings().successfulServers.size());
        if (!store.save())
            state.SkipWithError("save failed");
    }
}
// A kiosk as shops run it (5 servers, 4 group printers) and a busy one (40 servers, 12 printers).
BENCHMARK(BM_LoadAndSaveFullSettings)->Args({5, 4})->Args({40, 12})->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
