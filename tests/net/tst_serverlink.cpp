// What the screens rely on through the one server-link include: a cancelled request ends as a
// cancellation with no log line and no retry, and the shared calls under their screen-side names.
#include "core/applog.h"
#include "net/serverlink.h"
#include "net/simfixture.h"

#include <QtTest>

using namespace brelo;
using namespace std::chrono_literals;

class TestServerLink : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpTestCase(); }

    void cancellationHandle()
    {
        test::clearAppLog();
        test::SimFixture f;
        f.signIn();
        f.sim.script(QStringLiteral("QuickGoodsSelection/getGoods"),
                     sim::ScriptedReply::withFault(sim::ScriptedReply::Fault::hang));
        net::RequestCancellation cancel;
        f.sim.onRequest = [&](const sim::RecordedRequest &) { cancel.cancel(QStringLiteral("a newer tap")); };
        const auto outcome = test::callNow(net::createApiClient(0).post(
            QStringLiteral("QuickGoodsSelection/getGoods"), core::Json{{"groupId", "x"}}, cancel));
        QVERIFY(outcome.error);
        QVERIFY(net::isCancellation(*outcome.error));
        QCOMPARE(f.sim.requests().size(), 1);
        QCOMPARE(test::readAppLog().count(QStringLiteral("HTTP ERROR ")), 0);
    }

    void everyCallOfTheSimulatorShop()
    {
        // The sample shop answers every shared call through the façade with a real value.
        test::SimFixture f;
        f.signIn();
        net::signedInPermissionsSource() = [] { return net::SignedInPermissions(QStringList()); };
        QCOMPARE(QCoro::waitFor(net::globalSettingsCached()).tax, 10.0);
        QCOMPARE(QCoro::waitFor(net::bankListForSearch({.connectedToPaymentTerminal = true})).size(), size_t(3));
        QVERIFY(QCoro::waitFor(net::fetchPriceAttributes()).has_value());
        auto header = core::newSaleHeader(core::ObjectId::generate(), core::adminUserId(), std::nullopt);
        const auto saved = QCoro::waitFor(net::saveSale(header, {}));
        QCOMPARE(saved.status, core::ApiStatus::none);
        QCOMPARE(saved.data.value("docNumber", 0), 1001);
    }
};

QTEST_GUILESS_MAIN(TestServerLink)
#include "tst_serverlink.moc"
