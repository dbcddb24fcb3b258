// The "Delete Group" check-list against brelo-sim: how the stored lists are seeded from the loaded
// groups, what the ticks leave in the settings at Save, and the picture cache emptied on a load.
#include "settings/groupchecklist.h"
#include "settings/settingstesting.h"
#include "support/jsonfixture.h"

#include <QtTest>

using namespace brelo;
using namespace brelo::settings;
using core::Json;

namespace {

// Tells an unset list, which gives "none", from an empty one, which gives no entries. The tests
// rely on this to see whether a list was stored at all.
QStringList hexes(const std::optional<QList<core::ObjectId>> &ids)
{
    if (!ids)
        return {QStringLiteral("none")};
    QStringList out;
    for (const auto &id : *ids)
        out << id.toHex();
    return out;
}

} // namespace

class TestGroupChecklist : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SettingsFixture> fx;
    QStringList groupIds; // the café's groups in the order the kiosk lists them: by name

private slots:
    void initTestCase() { test::setUpTestCase(test::english); }
    void init()
    {
        test::setUpTest();
        // A new fixture for each test and data row: the simulator's shop, the settings folder and
        // the store start fresh.
        fx = std::make_unique<test::SettingsFixture>();
        std::vector<std::pair<QString, QString>> named;
        for (const auto &group : fx->server.sim.shop().data()["quickGroups"])
            named.emplace_back(QString::fromStdString(group["groupName"].get<std::string>()),
                               QString::fromStdString(group["_id"].get<std::string>()));
        // Places such as %0 and groupIds[3] refer to this order. The sort is stable, so groups
        // with equal names would keep the shop's order.
        std::stable_sort(named.begin(), named.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        groupIds.clear();
        for (const auto &[name, id] : named)
            groupIds << id;
    }
    void cleanup() { fx.reset(); }

    // Rows name groups by their place in the café's list.
    void seeding_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QList<int>>("excluded");
        QTest::addColumn<bool>("written");
        // The café has nine groups. With place 0 selected, places 1 to 8 are the ones excluded.
        QTest::newRow("selected [A], no exclusions: the other groups are excluded, written at once")
            << QByteArray(R"({"selectedGroups":["%0"]})") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << true;
        QTest::newRow("neither list: nothing excluded, written")
            << QByteArray(R"({})") << QList<int>{} << true;
        // Stored exclusions win over the selection. The selected list alone would exclude places 1
        // to 8, as in the first row, but just place 2 is expected.
        QTest::newRow("exclusions stored: taken as they are, nothing written")
            << QByteArray(R"({"excludedGroups":["%2"],"selectedGroups":["%0"]})") << QList<int>{2} << false;
    }
    void seeding()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QList<int>, excluded);
        QFETCH(bool, written);
        QString text = QString::fromUtf8(stored);
        // Replaces "%0", "%1" and so on with real ids. Counting down keeps "%1" from matching the
        // start of a longer mark such as "%10", should the café get more than ten groups.
        for (int i = groupIds.size() - 1; i >= 0; --i)
            text.replace(QStringLiteral("%%1").arg(i), groupIds[i]);
        fx->writeSettings(test::fixtureJson(text));
        // The time is taken after the test's own write. The 20 ms wait that follows lets a write
        // by the load get a later time, so the two can be told apart.
        const QDateTime before = QFileInfo(fx->store.path()).lastModified();
        QTest::qWait(20);
        int cleared = 0;
        GroupChecklist list(fx->store, {}, [&] { ++cleared; });
        // Before a load the groups are unset. After a failed load they are set but empty, which
        // the last test checks.
        QVERIFY(!list.groups());
        QCoro::waitFor(list.loadGroupSelection());
        QCOMPARE(cleared, 1);
        QCOMPARE(list.groups()->size(), size_t(groupIds.size()));
        QStringList expected;
        for (int i : excluded)
            expected << groupIds[i];
        QCOMPARE(hexes(list.excludedIds()), expected);
        // The store's record in memory must agree with the check-list in each row, also where the
        // file isn't written.
        QCOMPARE(hexes(fx->store.settings().excludedGroups), expected);
        QCOMPARE(QFileInfo(fx->store.path()).lastModified() != before, written);
        if (written)
            QCOMPARE(fx->readSettingsFile()["excludedGroups"].size(), size_t(excluded.size()));
    }

    void ticksGoIntoTheSettingsAtSave()
    {
        GroupChecklist list(fx->store, {}, {});
        QCoro::waitFor(list.loadGroupSelection());
        const core::ObjectId b = *core::ObjectId::fromHex(groupIds[1]);
        list.setExcluded(b, true);
        // Ticking the same group again must not add its id a second time.
        list.setExcluded(b, true);
        QCOMPARE(list.excludedIds().size(), 1);
        QVERIFY(list.isExcluded(b));
        list.saveGroupSelection();
        QCOMPARE(hexes(fx->store.settings().excludedGroups), QStringList{groupIds[1]});
        QStringList others = groupIds;
        others.removeAt(1);
        // Save stores both lists, and they complement each other: with place 1 excluded, the other
        // eight are selected in their listed order.
        QCOMPARE(hexes(fx->store.settings().selectedGroups), others);
        list.setExcluded(b, false);
        list.saveGroupSelection();
        // Unticking the last group leaves an empty list and not an unset one, for which hexes()
        // would give "none". The difference matters at the next load, because an unset list is
        // seeded from the selection.
        QCOMPARE(hexes(fx->store.settings().excludedGroups), QStringList{});
        QCOMPARE(hexes(fx->store.settings().selectedGroups), groupIds);
    }

    void failedLoadListsNothingAndSaveBeforeALoadKeepsTheLists()
    {
        // Here "%1" is the placeholder of arg() and not a place in the café's list; the id put in
        // is that of place 3.
        fx->writeSettings(test::fixtureJson(QStringLiteral(R"({"excludedGroups":["%1"]})").arg(groupIds[3])));
        GroupChecklist waiting(fx->store, {}, {});
        waiting.saveGroupSelection(); // nothing loaded: the stored lists stay
        QCOMPARE(hexes(fx->store.settings().excludedGroups), QStringList{groupIds[3]});
        QCOMPARE(hexes(fx->store.settings().selectedGroups), QStringList{"none"});

        fx->server.sim.script("QuickGoodsSelection/getAll", sim::ScriptedReply::empty(500));
        GroupChecklist list(fx->store, {}, {});
        QCoro::waitFor(list.loadGroupSelection());
        // A refused load ends with an empty group list and a line in the log, while the exclusions
        // still come from the settings.
        QVERIFY(list.groups()->empty());
        QVERIFY(test::readAppLog().contains("Get All Quick Goods Group Exception: "));
        QCOMPARE(hexes(list.excludedIds()), QStringList{groupIds[3]});
    }
};

QTEST_MAIN(TestGroupChecklist)
#include "tst_groupchecklist.moc"
