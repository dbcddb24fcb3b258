// One REST call on loopback against brelo-sim: the client (headers, time-out watch, JSON body and
// reply decoding, retry bookkeeping) versus a bare QNetworkAccessManager request in the same run,
// and the memory of 1,000 calls in a row.
#include "core/connectionglobals.h"
#include "net/restclient.h"
#include "sim/server/simserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <benchmark/benchmark.h>
#include <qcorotask.h>
#include <unistd.h>

namespace {

// Sets a REST call through the client beside a plain network request to the same local simulator.
// main starts the server, fills the connection globals and only then runs the benchmarks, which
// reach the server and the bare manager through these two pointers. Both point at objects on
// main's stack, so nothing here deletes them. Each call blocks until its reply is in, so the calls
// run one after another.
brelo::sim::SimServer *simulator = nullptr;
QNetworkAccessManager *bareNetwork = nullptr;

QString baseUrl() { return QStringLiteral("http://127.0.0.1:%1/").arg(simulator->port()); }

// Objects given to deleteLater wait for control to return to the event loop, which the benchmark
// loops don't let happen. Without this, finished objects could pile up and spoil the memory
// figure.
void dropDeferred() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    // The second field of statm is the resident size in pages: with 4,096-byte pages, 2,500 of
    // them give 2,500 × 4 = 10,000 KB. A missing field gives 0, as does a file that won't open.
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

void bareCall(const QString &path, const QByteArray &body)
{
    QNetworkRequest request(QUrl(baseUrl() + path));
    request.setRawHeader("Content-Type", "application/json; charset=utf-8");
    request.setRawHeader("dbName", "brelo_1405");
    QNetworkReply *reply = bareNetwork->post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that finished before this point has already sent its signal, and exec() would then
    // wait forever.
    if (!reply->isFinished())
        loop.exec();
    QByteArray bytes = reply->readAll();
    benchmark::DoNotOptimize(bytes);
    delete reply;
}

// Makes a new client for each call, so building it is part of the figure, as is clearing what the
// call left for later deletion.
void clientCall(const QString &path, const std::optional<brelo::core::Json> &body)
{
    auto reply = QCoro::waitFor(brelo::net::createApiClient().post(path, body));
    benchmark::DoNotOptimize(reply);
    dropDeferred();
}

void BM_BareQnam_WithBody(benchmark::State &state)
{
    for (auto _ : state)
        bareCall(QStringLiteral("Bank/getAll"), R"({"justActives":false,"ifConnectToPaymentTerminal":false})");
}
BENCHMARK(BM_BareQnam_WithBody)->Unit(benchmark::kMicrosecond);

void BM_ApiClient_WithBody(benchmark::State &state)
{
    const brelo::core::Json body = {{"justActives", false}, {"ifConnectToPaymentTerminal", false}};
    for (auto _ : state)
        clientCall(QStringLiteral("Bank/getAll"), body);
}
BENCHMARK(BM_ApiClient_WithBody)->Unit(benchmark::kMicrosecond);

void BM_BareQnam_NoBody(benchmark::State &state)
{
    for (auto _ : state)
        bareCall(QStringLiteral("GlobalSettings/getSettings"), QByteArray());
}
BENCHMARK(BM_BareQnam_NoBody)->Unit(benchmark::kMicrosecond);

void BM_ApiClient_NoBody(benchmark::State &state)
{
    for (auto _ : state)
        clientCall(QStringLiteral("GlobalSettings/getSettings"), std::nullopt);
}
BENCHMARK(BM_ApiClient_NoBody)->Unit(benchmark::kMicrosecond);

// Both kinds of call in alternating blocks of 50, so a busy machine slows both alike; the counters
// are the mean wall time per call and the ratio client / bare.
void overhead(benchmark::State &state, const QString &path, const std::optional<brelo::core::Json> &body)
{
    // The bare side gets its bytes ready-made, while the client is handed JSON at each call, so
    // encoding it is part of the overhead measured.
    const QByteArray raw = body ? QByteArray::fromStdString(body->dump()) : QByteArray();
    QElapsedTimer clock;
    qint64 bareNs = 0;
    qint64 clientNs = 0;
    qint64 calls = 0;
    for (auto _ : state) {
        clock.start();
        for (int i = 0; i < 50; ++i)
            bareCall(path, raw);
        bareNs += clock.nsecsElapsed();
        clock.start();
        for (int i = 0; i < 50; ++i)
            clientCall(path, body);
        clientNs += clock.nsecsElapsed();
        calls += 50;
    }
    // Nanoseconds over calls, then over 1,000: 2,000 calls in 400,000,000 ns make 200 µs. The
    // ratio needs no count, as both sides make equally many calls.
    state.counters["bare_us"] = double(bareNs) / double(calls) / 1000.0;
    state.counters["client_us"] = double(clientNs) / double(calls) / 1000.0;
    state.counters["ratio"] = double(clientNs) / double(bareNs);
}

void BM_Overhead_WithBody(benchmark::State &state)
{
    overhead(state, QStringLiteral("Bank/getAll"),
             brelo::core::Json{{"justActives", false}, {"ifConnectToPaymentTerminal", false}});
}
BENCHMARK(BM_Overhead_WithBody)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_Overhead_NoBody(benchmark::State &state) { overhead(state, QStringLiteral("GlobalSettings/getSettings"), std::nullopt); }
BENCHMARK(BM_Overhead_NoBody)->Unit(benchmark::kMillisecond)->Iterations(40);

// 1,000 calls in a row; "rss_growth_kb" is the resident memory after them minus before.
void BM_ApiClient_ThousandCalls(benchmark::State &state)
{
    for (int i = 0; i < 200; ++i) // settle the pools and caches first
        clientCall(QStringLiteral("GlobalSettings/getSettings"), std::nullopt);
    long growth = 0;
    for (auto _ : state) {
        const long before = residentKb();
        for (int i = 0; i < 1000; ++i)
            clientCall(QStringLiteral("GlobalSettings/getSettings"), std::nullopt);
        // Overwritten each time, so the counter shows the last of the three rounds. It can be
        // negative when memory was given back.
        growth = residentKb() - before;
    }
    simulator->clearRequests();
    state.counters["rss_growth_kb"] = double(growth);
}
BENCHMARK(BM_ApiClient_ThousandCalls)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto shop = brelo::sim::SimShop::sample();
    // Has to be set before the shop is moved into the server. bareCall sends no token.
    shop.setRequireToken(false);
    brelo::sim::SimServer server(std::move(shop));
    if (server.start() == 0)
        return 1;
    simulator = &server;
    // The simulator records every request; the benchmark must not measure that list growing.
    server.onRequest = [&server](const brelo::sim::RecordedRequest &) {
        if (server.requests().size() > 100)
            server.clearRequests();
    };
    QNetworkAccessManager bare;
    bare.setProxy(QNetworkProxy::NoProxy);
    bareNetwork = &bare;
    // createApiClient() takes no arguments, so the address has to be in these globals before the
    // first benchmark runs. The database name equals the dbName header of bareCall, which keeps
    // the two requests alike.
    auto &globals = brelo::core::connectionGlobals();
    globals.host = QStringLiteral("127.0.0.1");
    globals.port = QString::number(server.port());
    globals.databaseName = QStringLiteral("brelo_1405");
    globals.setStandardTimeouts();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
