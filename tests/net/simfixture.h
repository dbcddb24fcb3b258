#pragma once
// Shared by the server-link tests: a simulator on 127.0.0.1 port 0 with the sample café, the
// connection globals pointed at it, and a clock that turns the 6 s retry into 60 ms.
#include "core/clock.h"
#include "core/connectionglobals.h"
#include "net/restclient.h"
#include "sim/server/simserver.h"
#include "support/testenv.h"

#include <QtTest>
#include <optional>
#include <qcorotask.h>

namespace brelo::test {

inline void pointConnectionAt(quint16 port, const QString &databaseName = QStringLiteral("brelo_1405"))
{
    auto &globals = core::connectionGlobals();
    globals.host = QStringLiteral("127.0.0.1");
    globals.port = QString::number(port);
    globals.databaseName = databaseName;
    globals.setStandardTimeouts();
    globals.apiToken.clear();
}

struct SimFixture {
    sim::SimServer sim{sim::SimShop::sample()};
    core::ScaledClock clock{0.01};

    SimFixture()
    {
        sim.start();
        pointConnectionAt(sim.port());
        net::restEnvironment().clock = &clock;
    }
    ~SimFixture() { net::restEnvironment().clock = nullptr; }
    // A token the simulator accepts, held in memory as after a sign-in.
    void signIn() { core::connectionGlobals().apiToken = sim.shop().issueToken(); }
};

// How one call ended: a reply or the error it raised.
struct CallOutcome {
    std::optional<net::HttpResponse> response;
    std::optional<net::HttpError> error;
};

inline QCoro::Task<CallOutcome> capture(QCoro::Task<net::HttpResponse> task)
{
    CallOutcome outcome;
    try {
        outcome.response = co_await std::move(task);
    } catch (const net::HttpError &e) {
        outcome.error = e;
    }
    co_return outcome;
}

inline CallOutcome callNow(QCoro::Task<net::HttpResponse> task) { return QCoro::waitFor(capture(std::move(task))); }

inline int countOf(const QString &haystack, const QString &needle) { return haystack.count(needle); }

} // namespace brelo::test
