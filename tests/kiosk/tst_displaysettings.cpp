// The kiosk display settings and the attribute definitions: the strict reader and its writer, and
// both fetches against brelo-sim (their replies, failures and log lines).
#include "kiosk/kioskdisplaysettings.h"
#include "net/simfixture.h"
#include "support/testenv.h"

#include <QtTest>

using namespace brelo;
using core::Json;
using sim::ScriptedReply;

// Both types are columns of the data tables below, which Qt carries as metatypes. The macros work
// at global scope, hence the full names.
Q_DECLARE_METATYPE(brelo::core::Json)
Q_DECLARE_METATYPE(std::optional<brelo::sim::ScriptedReply>)

namespace {

// The same 24 hex digits as in the JSON texts below, so an expected "id/name" entry can be built
// from it.
const QString hallId = QStringLiteral("6a2717cdaf4e1d089b65b99b");

// Meant for literals that are valid JSON: the parse result is dereferenced without a check.
Json parse(const char *text) { return *core::parseJson(QByteArray(text)); }

// Counts occurrences in the whole application log. The figure belongs to a single row because
// init() clears the log before each one.
int logCount(const QString &needle) { return test::readAppLog().count(needle); }

} // namespace

class TestDisplaySettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::initProcessAppFolder(); }
    void init() { test::clearAppLog(); }

    // Expected lines and halls are written as flat texts, so a mismatch is readable in the test
    // output. A font size of 14.0 appears as "14" and 12.5 as "12.5", as QString::number prints
    // them.
    void reader_data()
    {
        QTest::addColumn<Json>("map");
        QTest::addColumn<qint64>("lineCount");
        QTest::addColumn<QStringList>("lines"); // atbId/showTitle/fontSize
        QTest::addColumn<QStringList>("halls"); // id or "fresh", "/" name

        QTest::newRow("empty map") << parse("{}") << qint64(1) << QStringList{} << QStringList{};
        QTest::newRow("all null") << parse(R"({"lineCount":null,"atbSettings":null,"kioskHalls":null})") << qint64(1)
                                  << QStringList{} << QStringList{};
        QTest::newRow("two lines") << parse(R"({"lineCount":2})") << qint64(2) << QStringList{} << QStringList{};
        QTest::newRow("settings and a hall")
            << parse(R"({"lineCount":3,"atbSettings":[{"atbId":"atb|1002","showTitle":false,"fontSize":14.0},
                        {"atbId":"atb|1011","showTitle":true,"fontSize":12.5}],
                        "kioskHalls":[{"id":"6a2717cdaf4e1d089b65b99b","displayName":"Main Dining Hall"}],"extra":5})")
            << qint64(3) << QStringList{"atb|1002/false/14", "atb|1011/true/12.5"}
            << QStringList{hallId + "/Main Dining Hall"};
        // An empty map is a valid line: no attribute id, title shown, size 14, which gives
        // "/true/14".
        QTest::newRow("a line's defaults") << parse(R"({"atbSettings":[{}]})") << qint64(1) << QStringList{"/true/14"}
                                           << QStringList{};
        // A value that is not a list counts as no list, here and for kioskHalls. That differs from
        // a wrong element inside a real list, which fails the whole record in readerRefuses().
        QTest::newRow("atbSettings as a map: no lines") << parse(R"({"atbSettings":{"atbId":"atb|1002"}})") << qint64(1)
                                                        << QStringList{} << QStringList{};
        QTest::newRow("kioskHalls as a text: no halls") << parse(R"({"kioskHalls":"Main"})") << qint64(1) << QStringList{}
                                                        << QStringList{};
        QTest::newRow("a hall without id: a fresh one") << parse(R"({"kioskHalls":[{"displayName":"Garden"}]})") << qint64(1)
                                                        << QStringList{} << QStringList{"fresh/Garden"};
        // Both ids are unusable, one a word and the other a number, and neither fails the record.
        // The second hall has no name either, hence "fresh/" with nothing after it.
        QTest::newRow("a hall id that is no id: a fresh one")
            << parse(R"({"kioskHalls":[{"id":"garden","displayName":"Garden"},{"id":42}]})") << qint64(1) << QStringList{}
            << QStringList{"fresh/Garden", "fresh/"};
        // The id comes wrapped in ObjectId("..."); the reader takes the digits out, so toHex()
        // equals the plain hallId.
        QTest::newRow("a hall id in ObjectId form")
            << Json{{"kioskHalls", Json::array({Json{{"id", "ObjectId(\"6a2717cdaf4e1d089b65b99b\")"}}})}} << qint64(1) << QStringList{}
            << QStringList{hallId + "/"};
    }
    void reader()
    {
        QFETCH(Json, map);
        QFETCH(qint64, lineCount);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, halls);
        const kiosk::KioskDisplaySettings s = kiosk::kioskDisplaySettingsFromJson(map);
        QCOMPARE(s.lineCount, lineCount);
        QStringList gotLines;
        for (const auto &l : s.atbSettings)
            gotLines << l.atbId + "/" + (l.showTitle ? "true" : "false") + "/" + QString::number(l.fontSize);
        QCOMPARE(gotLines, lines);
        QVERIFY(s.kioskHalls.has_value()); // read: a list, even when the server sent none
        QStringList gotHalls;
        for (const auto &h : *s.kioskHalls) {
            // A fresh id differs on each run and cannot be compared, so the expected entry at the
            // same position decides whether the word "fresh" stands in for it. gotHalls.size() is
            // that position, as the entry is not appended yet. For a surplus hall value() gives an
            // empty text, and the comparison below reports it.
            const bool fresh = !halls.isEmpty() && halls.value(int(gotHalls.size())).startsWith("fresh/");
            gotHalls << (fresh ? QStringLiteral("fresh") : h.id.toHex()) + "/" + h.displayName;
        }
        QCOMPARE(gotHalls, halls);
    }

    // A member of a wrong type fails the whole record.
    void readerRefuses_data()
    {
        QTest::addColumn<Json>("map");
        // The reader distinguishes JSON integers from reals: fontSize must be written 14.0, not
        // 14. For lineCount it is the other way round, and 2.0 is refused below.
        QTest::newRow("fontSize without a fraction part") << parse(R"({"atbSettings":[{"atbId":"a","fontSize":14}]})");
        QTest::newRow("fontSize as text") << parse(R"({"atbSettings":[{"fontSize":"14.0"}]})");
        QTest::newRow("lineCount as text") << parse(R"({"lineCount":"2"})");
        QTest::newRow("lineCount as a real") << parse(R"({"lineCount":2.0})");
        QTest::newRow("a line that is no map") << parse(R"({"atbSettings":[{"atbId":"a"}, 5]})");
        QTest::newRow("a hall that is no map") << parse(R"({"kioskHalls":["Main"]})");
        QTest::newRow("atbId as number") << parse(R"({"atbSettings":[{"atbId":1002}]})");
        QTest::newRow("showTitle as text") << parse(R"({"atbSettings":[{"showTitle":"true"}]})");
        QTest::newRow("displayName as number") << parse(R"({"kioskHalls":[{"id":"6a2717cdaf4e1d089b65b99b","displayName":5}]})");
        QTest::newRow("not a map") << parse(R"([{"lineCount":1}])");
    }
    void readerRefuses()
    {
        QFETCH(Json, map);
        QVERIFY_THROWS_EXCEPTION(std::exception, kiosk::kioskDisplaySettingsFromJson(map));
    }

    // Until the settings are written back, a hall without an id cannot be found again by the id of
    // an earlier read.
    void hallWithoutIdGetsANewIdOnEveryRead()
    {
        const Json map = parse(R"({"kioskHalls":[{"displayName":"Garden"}]})");
        const auto first = kiosk::kioskDisplaySettingsFromJson(map);
        const auto second = kiosk::kioskDisplaySettingsFromJson(map);
        QVERIFY(first.kioskHalls->at(0).id != second.kioskHalls->at(0).id);
        // Saved back, that id is the hall's from then on.
        const auto saved = kiosk::kioskDisplaySettingsFromJson(kiosk::kioskDisplaySettingsToJson(first));
        QCOMPARE(saved.kioskHalls->at(0), first.kioskHalls->at(0));
    }

    void writer()
    {
        kiosk::KioskDisplaySettings s;
        s.lineCount = 2;
        s.atbSettings = {{QStringLiteral("atb|1002"), false, 14}, {QStringLiteral("atb|1011"), true, 12.5}};
        // Compared as text, which also fixes the order of the keys and the form of the numbers.
        // The size 14 has to come out as 14.0, because the reader refuses an integer there. Halls
        // that were not set are written as null.
        QCOMPARE(QString::fromStdString(kiosk::kioskDisplaySettingsToJson(s).dump()),
                 QStringLiteral(R"({"lineCount":2,"atbSettings":[{"atbId":"atb|1002","showTitle":false,"fontSize":14.0},)"
                                R"({"atbId":"atb|1011","showTitle":true,"fontSize":12.5}],"kioskHalls":null})"));
        s.kioskHalls = std::vector<kiosk::KioskHall>{{*core::ObjectId::fromHex(hallId), QStringLiteral("سالن اصلی")}};
        const Json written = kiosk::kioskDisplaySettingsToJson(s);
        QCOMPARE(written["kioskHalls"].dump(), std::string(R"([{"id":"6a2717cdaf4e1d089b65b99b","displayName":"سالن اصلی"}])"));

        // Read and written back: the same values on the next read (a missing list becomes []).
        const auto again = kiosk::kioskDisplaySettingsFromJson(written);
        QCOMPARE(again.lineCount, s.lineCount);
        QCOMPARE(again.atbSettings.size(), size_t(2));
        QCOMPARE(again.atbSettings[0].fontSize, 14.0);
        QCOMPARE(*again.kioskHalls, *s.kioskHalls);
        QCOMPARE(kiosk::kioskDisplaySettingsToJson(kiosk::kioskDisplaySettingsFromJson(parse("{}")))["kioskHalls"],
                 Json::array());
    }

    // What the fetch gives for each server answer, and its one log line on a failure.
    void fetchSettings_data()
    {
        // An empty optional leaves brelo-sim's own answer in place; otherwise the given reply
        // replaces it for the request.
        QTest::addColumn<std::optional<ScriptedReply>>("reply");
        QTest::addColumn<qint64>("lineCount");
        QTest::addColumn<int>("logLines");
        QTest::newRow("the café's settings") << std::optional<ScriptedReply>() << qint64(3) << 0;
        // The lineCount of 2 is readable, yet the result is 1: one bad font size drops the whole
        // record and the defaults are returned, with one log line.
        QTest::newRow("fontSize 14: the whole record refused")
            << std::optional(ScriptedReply::json(200, parse(R"({"lineCount":2,"atbSettings":[{"fontSize":14}]})"))) << qint64(1)
            << 1;
        // An answer without a body gives the defaults as well, but counts as no settings rather
        // than as a failure, so nothing is logged. The same goes for 204.
        QTest::newRow("200 without a body") << std::optional(ScriptedReply::empty(200)) << qint64(1) << 0;
        QTest::newRow("204") << std::optional(ScriptedReply::empty(204)) << qint64(1) << 0;
        QTest::newRow("a list") << std::optional(ScriptedReply::json(200, parse("[1]"))) << qint64(1) << 1;
        QTest::newRow("not JSON") << std::optional(ScriptedReply::malformed()) << qint64(1) << 1;
        QTest::newRow("404") << std::optional(ScriptedReply::empty(404)) << qint64(1) << 1;
    }
    void fetchSettings()
    {
        QFETCH(std::optional<ScriptedReply>, reply);
        QFETCH(qint64, lineCount);
        QFETCH(int, logLines);
        test::SimFixture f;
        f.signIn();
        if (reply)
            f.sim.script(QStringLiteral("QuickGoodsSelection/getKioskSettings"), *reply);
        // The fetch hands back usable settings for the failing replies too; the log line is what
        // tells a failure from an empty answer.
        const auto s = QCoro::waitFor(kiosk::fetchKioskDisplaySettings());
        QCOMPARE(s.lineCount, lineCount);
        QCOMPARE(logCount(QStringLiteral("Get Kiosk Settings Exception: ")), logLines);
        const auto requests = f.sim.requestsTo(QStringLiteral("QuickGoodsSelection/getKioskSettings"));
        QCOMPARE(requests.first().method, QByteArray("POST"));
        QVERIFY(requests.first().body.isEmpty());
        if (!reply) {
            QCOMPARE(s.atbSettings.size(), size_t(2));
            QCOMPARE(s.kioskHalls->at(0).displayName, QStringLiteral("Main Dining Hall"));
        } else {
            QVERIFY(s.atbSettings.empty());
            // After a failure or an empty body the halls are unset, whereas a successful read
            // gives a list, if only an empty one. A caller can thus tell "not read" from "no
            // halls".
            QVERIFY(!s.kioskHalls);
        }
    }

    void fetchAttributes_data()
    {
        QTest::addColumn<std::optional<ScriptedReply>>("reply");
        // The fetch gives an empty optional when it has no list; -1 stands for that, since 0 would
        // mean an empty list that was read.
        QTest::addColumn<int>("count"); // -1: none
        QTest::addColumn<int>("logLines");
        QTest::newRow("the café's attributes") << std::optional<ScriptedReply>() << 7 << 0;
        QTest::newRow("200 without a body") << std::optional(ScriptedReply::empty(200)) << -1 << 0;
        QTest::newRow("a map instead of a list") << std::optional(ScriptedReply::json(200, parse(R"({"id":"atb|1"})"))) << -1
                                                 << 1;
        // The other members are there, so the missing groupId alone makes the fetch give up the
        // whole list. The id, by contrast, is an optional member of the attribute.
        QTest::newRow("no groupId")
            << std::optional(ScriptedReply::json(200, parse(R"([{"id":"atb|1002","name":"Price","dataType":"decimal"}])")))
            << -1 << 1;
        QTest::newRow("an element that is no map") << std::optional(ScriptedReply::json(200, parse("[3]"))) << -1 << 1;
        QTest::newRow("500") << std::optional(ScriptedReply::empty(500)) << -1 << 1;
    }
    void fetchAttributes()
    {
        QFETCH(std::optional<ScriptedReply>, reply);
        QFETCH(int, count);
        QFETCH(int, logLines);
        test::SimFixture f;
        f.signIn();
        // Scripted after signIn(), and for this one path, so the reply under test answers the
        // attribute request.
        if (reply)
            f.sim.script(QStringLiteral("GoodGroupAttribute/getAllAtbs"), *reply);
        const auto atbs = QCoro::waitFor(kiosk::fetchAllAttributes());
        QCOMPARE(atbs ? int(atbs->size()) : -1, count);
        QCOMPARE(logCount(QStringLiteral("Get All Atb Exception: ")), logLines);
        if (atbs) {
            // Looks at the second of the 7 attributes to show that the members were read, not just
            // counted: its id, the price mark and the group it belongs to.
            QCOMPARE(atbs->at(1).id.value_or(QString()), QStringLiteral("atb|1002"));
            QVERIFY(atbs->at(1).isPrice);
            QCOMPARE(atbs->at(1).groupId.toHex(), QStringLiteral("67a1b2c3d4e5f60000000001"));
        }
    }
};

// The settings and fetches need an event loop but no window or fonts, so the variant without a GUI
// application is enough.
QTEST_GUILESS_MAIN(TestDisplaySettings)
#include "tst_displaysettings.moc"
