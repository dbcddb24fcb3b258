// Goods groups against brelo-sim: the strip's list (sorted, filtered by the machine's settings, the
// middle group selected a second after it shows) and the body's selection of a group (a newer one
// supersedes an older one, a request is abandoned after its limit and counts as a lost link, a
// reply that cannot be read leaves the goods and the link as they were).
#include "kiosk/groupselection.h"
#include "kiosk/kiosktesting.h"
#include "kiosk/quickgoods.h"
#include "net/simfixture.h"
#include "support/testenv.h"

#include <QtTest>

using namespace brelo;
using namespace std::chrono_literals;
using core::Json;
using core::ObjectId;
using sim::ScriptedReply;

namespace {

const QString goodsPath = QStringLiteral("QuickGoodsSelection/getGoods");
const QString groupsPath = QStringLiteral("QuickGoodsSelection/getAll");

QString hex(int n) { return QStringLiteral("67a1b2c3d4e5f601000000%1").arg(n, 2, 10, QLatin1Char('0')); }
ObjectId oid(int n) { return *ObjectId::fromHex(hex(n)); }

// The café's groups replaced by groups of these names, ids 01.. in this order, each with two goods.
void useGroups(sim::SimServer &sim, const QStringList &names)
{
    Json groups = Json::array();
    const Json &goods = sim.shop().data()["goods"];
    for (int k = 0; k < names.size(); ++k)
        groups.push_back(Json{{"_id", core::toStd(hex(k + 1))},
                              {"groupName", core::toStd(names[k])},
                              {"goodIDs", Json::array({goods[2 * k]["_id"], goods[2 * k + 1]["_id"]})}});
    sim.shop().data()["quickGroups"] = groups;
}

struct StripHost : kiosk::GroupStripHost {
    core::LocalSettings settingsRecord = core::defaultLocalSettings();
    int pictureClears = 0;
    int saves = 0;
    int rebuilds = 0;
    bool recovering = false;
    QList<int> scrolls; // strip positions
    QStringList selected;

    void clearPictures() override { ++pictureClears; }
    QCoro::Task<std::vector<kiosk::KioskGroup>> fetchGroups() override { return kiosk::fetchQuickGoodsGroups(); }
    core::LocalSettings &settings() override { return settingsRecord; }
    bool saveSettings() override { return ++saves > 0; }
    void stripChanged() override { ++rebuilds; }
    bool stripHasScroll() const override { return true; }
    QCoro::Task<> scrollStrip(kiosk::StripScroll scroll) override
    {
        scrolls << scroll.position;
        co_return;
    }
    bool bodyRecovering() const override { return recovering; }
    QCoro::Task<> selectInBody(kiosk::KioskGroup group) override
    {
        selected << group.groupName;
        co_return;
    }
};

QStringList namesOf(const std::vector<kiosk::KioskGroup> &groups)
{
    QStringList names;
    for (const auto &g : groups)
        names << g.groupName;
    return names;
}

struct BodyHost : kiosk::GroupSelectionHost {
    std::optional<std::vector<core::AttributeDefinition>> definitions = test::cafeAttributes();
    int pageLoads = 0;
    QStringList shown; // "<group>:<goods>"
    std::vector<core::KioskGood> goods;
    int motions = 0;

    const std::optional<std::vector<core::AttributeDefinition>> &attributeDefinitions() const override { return definitions; }
    QCoro::Task<> loadPageData() override
    {
        ++pageLoads;
        definitions = test::cafeAttributes();
        co_return;
    }
    void showGroupGoods(std::optional<kiosk::KioskGroup> group, std::vector<core::KioskGood> list) override
    {
        shown << (group ? group->groupName : QStringLiteral("none")) + QLatin1Char(':') + QString::number(list.size());
        goods = std::move(list);
    }
    void goodsShown(std::function<bool()> current) override { motions += current() ? 1 : 0; }
};

struct Selection {
    test::SimFixture f;
    test::HoldingPresenter presenter;
    core::ScaledClock clock{0.1}; // the 3 s limit is 300 ms
    kiosk::KioskRequestController gate{&presenter};
    BodyHost host;
    kiosk::GroupSelection selection{gate, host, &clock};

    Selection() { f.signIn(); }
    void select(int n, const QString &name = QStringLiteral("g"))
    {
        core::launch(selection.selectKioskGroup(kiosk::KioskGroup{oid(n), name}), QStringLiteral("test"));
    }
};

} // namespace

class TestGroupSelection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpTestCase(test::english); }
    void init() { test::setUpTest(); }

    // The groups come sorted by name; one unreadable group empties the list.
    void groupsList()
    {
        test::SimFixture f;
        f.signIn();
        useGroups(f.sim, {"Tea", "Cake", "Breakfast", "Cold"});
        QCOMPARE(namesOf(QCoro::waitFor(kiosk::fetchQuickGoodsGroups())), QStringList({"Breakfast", "Cake", "Cold", "Tea"}));
        const auto body = Json::parse(f.sim.requestsTo(groupsPath).at(0).body.toStdString());
        QCOMPARE(body, (Json{{"forKiosk", true}}));

        f.sim.script(groupsPath, ScriptedReply::json(200, Json::array({Json{{"_id", core::toStd(hex(1))}, {"groupName", "A"}},
                                                                           Json{{"_id", "no id"}, {"groupName", "B"}}})).once());
        const auto lenient = QCoro::waitFor(kiosk::fetchQuickGoodsGroups());
        QCOMPARE(namesOf(lenient), QStringList({"A", "B"}));
        QVERIFY(!lenient[1].id); // a group whose id is no id stays, without one

        f.sim.script(groupsPath, ScriptedReply::json(200, Json::array({Json{{"groupName", "A"}, {"goodIDs", Json::array({"x"})}}})).once());
        QVERIFY(QCoro::waitFor(kiosk::fetchQuickGoodsGroups()).empty());
        QVERIFY(test::readAppLog().contains("Get All Quick Goods Group Exception: "));
        f.sim.script(groupsPath, ScriptedReply::empty(503));
        QVERIFY(QCoro::waitFor(kiosk::fetchQuickGoodsGroups()).empty());
    }

    // The machine's two lists: seeded when missing, brought up to date with the server's groups.
    void groupFilter_data()
    {
        QTest::addColumn<std::optional<QList<int>>>("selected");
        QTest::addColumn<std::optional<QList<int>>>("excluded");
        QTest::addColumn<QList<int>>("shown");
        QTest::addColumn<QList<int>>("selectedAfter");
        QTest::addColumn<QList<int>>("excludedAfter");
        QTest::addColumn<bool>("save");
        using L = QList<int>;
        using O = std::optional<L>;
        QTest::newRow("neither list") << O() << O() << L{1, 2, 3} << L{1, 2, 3} << L{} << true;
        QTest::newRow("only selected") << O(L{1, 3}) << O() << L{1, 3} << L{1, 3} << L{2} << true;
        QTest::newRow("up to date") << O(L{1, 3}) << O(L{2}) << L{1, 3} << L{1, 3} << L{2} << false;
        QTest::newRow("a new group on the server") << O(L{1}) << O(L{2}) << L{1, 3} << L{1, 3} << L{2} << true;
        QTest::newRow("a group gone from the server") << O(L{1, 3, 4}) << O(L{}) << L{1, 2, 3} << L{1, 2, 3} << L{} << true;
        QTest::newRow("every group excluded") << O(L{}) << O(L{1, 2, 3}) << L{} << L{} << L{1, 2, 3} << false;
    }
    void groupFilter()
    {
        QFETCH(std::optional<QList<int>>, selected);
        QFETCH(std::optional<QList<int>>, excluded);
        QFETCH(QList<int>, shown);
        QFETCH(QList<int>, selectedAfter);
        QFETCH(QList<int>, excludedAfter);
        QFETCH(bool, save);
        const auto ids = [](const QList<int> &numbers) {
            QList<ObjectId> list;
            for (int n : numbers)
                list << oid(n);
            return list;
        };
        core::LocalSettings settings = core::defaultLocalSettings();
        if (selected)
            settings.selectedGroups = ids(*selected);
        if (excluded)
            settings.excludedGroups = ids(*excluded);
        std::vector<kiosk::KioskGroup> loaded{{oid(1), "one"}, {oid(2), "two"}, {oid(3), "three"}, {std::nullopt, "no id"}};
        const kiosk::GroupFilter filter = kiosk::applyGroupFilter(settings, loaded);
        QList<int> got;
        for (const auto &g : filter.shown)
            if (g.id)
                got << g.id->toHex().right(2).toInt();
        QCOMPARE(got, shown);
        QCOMPARE(filter.shown.back().groupName, QStringLiteral("no id")); // a group without an id is never excluded
        QCOMPARE(*settings.selectedGroups, ids(selectedAfter));
        QCOMPARE(*settings.excludedGroups, ids(excludedAfter));
        QCOMPARE(filter.save, save);
    }

    // From position 0 the strip reads the sorted groups backwards; the middle one is selected.
    void stripStartsAtTheMiddleGroup_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<int>("position");
        QTest::newRow("five") << QStringList{"C", "A", "E", "B", "D"} << "C" << 2;
        QTest::newRow("four") << QStringList{"D", "B", "A", "C"} << "C" << 1;
        QTest::newRow("one") << QStringList{"A"} << "A" << 0;
    }
    void stripStartsAtTheMiddleGroup()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, middle);
        QFETCH(int, position);
        test::SimFixture f;
        f.signIn();
        useGroups(f.sim, names);
        StripHost host;
        core::ScaledClock clock{0.05};
        kiosk::GroupStrip strip(host, &clock);
        QCoro::waitFor(strip.buildKioskGroupsAndGoods());
        QCOMPARE(host.pictureClears, 1);
        QCOMPARE(host.rebuilds, 1);
        QCOMPARE(host.saves, 1); // the settings were seeded
        QStringList reading;
        for (int i = 0; i < names.size(); ++i)
            reading << (*strip.groups())[size_t(names.size() - 1 - i)].groupName;
        QStringList sorted = names;
        sorted.sort();
        std::reverse(sorted.begin(), sorted.end());
        QCOMPARE(reading, sorted);
        QCOMPARE(strip.selectedGroupId(), (*strip.groups())[size_t(names.size() / 2)].id);
        QVERIFY(host.selected.isEmpty()); // only after a frame and a second
        QTRY_COMPARE(host.selected, QStringList{middle});
        QCOMPARE(host.scrolls, QList<int>{position});
    }

    // A second load, or a tap, before the middle group's second has passed: no late selection.
    void stripLoadSupersededAndTaps()
    {
        test::SimFixture f;
        f.signIn();
        useGroups(f.sim, {"A", "B", "C"});
        StripHost host;
        core::ScaledClock clock{0.1};
        kiosk::GroupStrip strip(host, &clock);
        QCoro::waitFor(strip.buildKioskGroupsAndGoods());
        QCoro::waitFor(strip.onGroupTileTap(kiosk::KioskGroup{oid(3), "C"}));
        QCOMPARE(host.selected, QStringList{"C"});
        QCOMPARE(host.scrolls.last(), 0); // C, last in order, stands at position 0
        test::spin(300);
        QCOMPARE(host.selected, QStringList{"C"}); // the middle group B never came
        QCOMPARE(strip.selectedGroupId(), std::optional(oid(3)));

        host.recovering = true; // a tap while the link recovers does nothing
        QCoro::waitFor(strip.onGroupTileTap(kiosk::KioskGroup{oid(1), "A"}));
        QCOMPARE(host.selected, QStringList{"C"});
        QCOMPARE(strip.selectedGroupId(), std::optional(oid(3)));

        // A failed list: the strip is empty, nothing is selected.
        f.sim.script(groupsPath, ScriptedReply::empty(500));
        QCoro::waitFor(strip.buildKioskGroupsAndGoods());
        QVERIFY(strip.groups()->empty());
        QVERIFY(!strip.selectedGroupId());
    }

    // The group's goods come with the page's attribute definitions; the request is the one the
    // server expects.
    void selectionShowsTheGoods()
    {
        Selection s;
        QCoro::waitFor(s.selection.selectKioskGroup(kiosk::KioskGroup{oid(1), "Hot Coffee"}));
        QCOMPARE(s.host.shown, QStringList{"Hot Coffee:9"});
        QCOMPARE(s.host.motions, 1);
        QVERIFY(s.host.goods[0].attributes.has_value());
        const auto body = Json::parse(s.f.sim.requestsTo(goodsPath).at(0).body.toStdString());
        QCOMPARE(body, (Json{{"groupId", core::toStd(hex(1))}, {"forKiosk", true}, {"checkInactiveGoods", true}}));
        QVERIFY(!s.selection.requestInFlight());

        // Without definitions the page data are loaded first.
        s.host.definitions.reset();
        QCoro::waitFor(s.selection.selectKioskGroup(kiosk::KioskGroup{oid(2), "Cold"}));
        QCOMPARE(s.host.pageLoads, 1);
        QCOMPARE(s.host.shown.last(), QStringLiteral("Cold:7"));

        // A group without an id: an empty grid, no request.
        QCoro::waitFor(s.selection.selectKioskGroup(kiosk::KioskGroup{std::nullopt, "Broken"}));
        QCOMPARE(s.host.shown.last(), QStringLiteral("Broken:0"));
        QCOMPARE(s.f.sim.requestsTo(goodsPath).size(), qsizetype(2));
        QVERIFY(!test::readAppLog().contains("Kiosk Group Selection"));
    }

    // A newer selection cancels the older request, quietly; only its goods show.
    void newerSelectionSupersedes()
    {
        Selection s;
        s.f.sim.script(goodsPath, ScriptedReply{}.afterTheShop().after(250ms).once());
        s.select(2, "B");
        QTRY_COMPARE(s.f.sim.requestsTo(goodsPath).size(), qsizetype(1));
        s.select(4, "D");
        QTRY_COMPARE(s.host.shown, QStringList{"D:7"});
        test::spin(400);
        QCOMPARE(s.host.shown, QStringList{"D:7"});
        QCOMPARE(s.gate.linkState(), kiosk::KioskLinkState::online);
        QVERIFY2(!test::readAppLog().contains("Quick Goods") && !test::readAppLog().contains("Group Selection"),
                 qPrintable(test::readAppLog()));
    }

    // Failures: what is logged, and what becomes of the link and the goods shown before.
    void selectionFailures_data()
    {
        QTest::addColumn<ScriptedReply>("reply");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<bool>("offline");
        QTest::newRow("silent past the limit") << ScriptedReply::withFault(ScriptedReply::Fault::hang)
                                               << "Kiosk Group Selection Timeout groupId=67a1b2c3d4e5f60100000002: "
                                                  "Kiosk group request exceeded 3 seconds." << true;
        QTest::newRow("500") << ScriptedReply::empty(500) << "Kiosk Group Selection Network Exception groupId=67a1b2c3d4e5f60100000002: "
                             << true;
        QTest::newRow("connection dropped") << ScriptedReply::withFault(ScriptedReply::Fault::dropBeforeReply)
                                            << "Kiosk Group Selection Network Exception groupId=" << true;
        QTest::newRow("an element not a map") << ScriptedReply::json(200, Json::array({1})) << "Kiosk Group Selection Exception groupId="
                                              << false;
        QTest::newRow("a good without groupID") << ScriptedReply::json(200, Json::array({Json{{"_id", core::toStd(hex(9))}}}))
                                                << "Kiosk Group Selection Exception groupId=" << false;
    }
    void selectionFailures()
    {
        QFETCH(ScriptedReply, reply);
        QFETCH(QString, logged);
        QFETCH(bool, offline);
        Selection s;
        QCoro::waitFor(s.selection.selectKioskGroup(kiosk::KioskGroup{oid(1), "Hot Coffee"}));
        s.f.sim.script(goodsPath, reply);
        QCoro::waitFor(s.selection.selectKioskGroup(kiosk::KioskGroup{oid(2), "Cold"}));
        QCOMPARE(s.host.shown, QStringList{"Hot Coffee:9"}); // the goods shown before stay
        const QString log = test::readAppLog();
        QVERIFY2(log.contains(logged), qPrintable(log));
        QCOMPARE(log.count("Kiosk Group Selection"), 1);
        QCOMPARE(s.gate.linkState(), offline ? kiosk::KioskLinkState::offline : kiosk::KioskLinkState::online);
        QCOMPARE(s.presenter.count("Could not connect to the server!"), offline ? 1 : 0);
        QVERIFY(!s.selection.requestInFlight());
    }

    // Offline: the next selection owns the recovery; a second one meanwhile is refused.
    void recoveryAfterALostLink()
    {
        Selection s;
        s.f.sim.script(goodsPath, ScriptedReply::empty(500).once());
        QCoro::waitFor(s.selection.selectKioskGroup(kiosk::KioskGroup{oid(1), "Hot Coffee"}));
        QCOMPARE(s.gate.linkState(), kiosk::KioskLinkState::offline);
        s.f.sim.script(goodsPath, ScriptedReply{}.afterTheShop().after(150ms).once());
        s.select(2, "Cold");
        QCOMPARE(s.gate.linkState(), kiosk::KioskLinkState::recovering);
        QCoro::waitFor(s.selection.selectKioskGroup(kiosk::KioskGroup{oid(3), "Tea"}));
        QTRY_COMPARE(s.host.shown, QStringList{"Cold:7"});
        QCOMPARE(s.gate.linkState(), kiosk::KioskLinkState::online);
        QCOMPARE(s.f.sim.requestsTo(goodsPath).size(), qsizetype(2)); // Tea was refused
    }

    // The body's end while a request is in flight: cancelled, nothing shown, nothing logged.
    void disposeCancelsTheRequest()
    {
        Selection s;
        s.f.sim.script(goodsPath, ScriptedReply{}.afterTheShop().after(200ms));
        s.select(1);
        QTRY_COMPARE(s.f.sim.requestsTo(goodsPath).size(), qsizetype(1));
        QVERIFY(s.selection.requestInFlight());
        s.selection.dispose();
        test::spin(400);
        QVERIFY(s.host.shown.isEmpty());
        QVERIFY(test::readAppLog().isEmpty());
    }
};

QTEST_MAIN(TestGroupSelection)
#include "tst_groupselection.moc"
