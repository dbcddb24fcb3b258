// What a server event does to the shared holders, through the reactions the kiosk frame uses and
// the simulator's sample shop: each event refreshes its own holder and leaves the others alone.
#include "net/servereventhandler.h"
#include "net/sharedcalls.h"
#include "net/simfixture.h"

#include <QtTest>

using namespace brelo;
using net::ServerEventKind;

Q_DECLARE_METATYPE(brelo::net::ServerEventKind)

namespace {

// Values no server gave, so a refresh shows as a change.
void fillWithStaleValues()
{
    net::globalSettingsCache() = core::GlobalSettings{1, 9};
    core::StoreInfo store;
    store.name = QStringLiteral("old name");
    net::storeInfoCache() = store;
    net::bankListCache() = std::vector<core::BankAccount>{};
}

} // namespace

class TestServerEventHolders : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::setUpTestCase(); }

    void eventRefreshesItsHolder_data()
    {
        QTest::addColumn<ServerEventKind>("kind");
        QTest::addColumn<QStringList>("asked"); // the server's routes, in order
        QTest::newRow("salesroomInfo") << ServerEventKind::salesroomInfo << QStringList{"SalesroomInfo/getInfo"};
        QTest::newRow("globalSettings") << ServerEventKind::globalSettings << QStringList{"GlobalSettings/getSettings"};
        QTest::newRow("bank") << ServerEventKind::bank << QStringList{"Bank/getAll"};
        QTest::newRow("goods") << ServerEventKind::goods << QStringList{};
        QTest::newRow("partners") << ServerEventKind::partners << QStringList{};
        QTest::newRow("posEdited") << ServerEventKind::posEdited << QStringList{};
        QTest::newRow("userPermissionsChanged") << ServerEventKind::userPermissionsChanged << QStringList{};
    }
    void eventRefreshesItsHolder()
    {
        QFETCH(ServerEventKind, kind);
        QFETCH(QStringList, asked);
        test::SimFixture f;
        f.signIn();
        fillWithStaleValues();
        net::ServerEventHandler handler(net::sharedHolderReactions());
        QCoro::waitFor(handler.handle(kind));

        QStringList paths;
        for (const auto &request : f.sim.requests())
            paths << request.path;
        QCOMPARE(paths, asked);
        const bool store = asked.contains("SalesroomInfo/getInfo");
        const bool settings = asked.contains("GlobalSettings/getSettings");
        const bool banks = asked.contains("Bank/getAll");
        QCOMPARE(net::storeInfoCache()->name, store ? QStringLiteral("کافه برلو") : QStringLiteral("old name"));
        QCOMPARE(net::globalSettingsCache()->tax, settings ? 10.0 : 1.0);
        QCOMPARE(net::bankListCache()->size(), banks ? size_t(4) : size_t(0));
        if (banks) // the whole list, so no later reader gets a filtered one
            QCOMPARE(f.sim.requests().front().body,
                     QByteArray(R"({"justActives":false,"ifConnectToPaymentTerminal":false})"));
    }

    // The server changed its banks: the event makes the next search see the new list, not the
    // one cached before.
    void bankEventReplacesACachedList()
    {
        test::SimFixture f;
        f.signIn();
        net::clearBankListCache();
        QCOMPARE(QCoro::waitFor(net::bankListForSearch({})).size(), size_t(4));
        f.sim.shop().data()["banks"].erase(0);
        QCOMPARE(QCoro::waitFor(net::bankListForSearch({})).size(), size_t(4)); // cached
        net::ServerEventHandler handler(net::sharedHolderReactions());
        QCoro::waitFor(handler.handle(ServerEventKind::bank));
        QCOMPARE(QCoro::waitFor(net::bankListForSearch({})).size(), size_t(3));
    }
};

QTEST_GUILESS_MAIN(TestServerEventHolders)
#include "tst_servereventholders.moc"
