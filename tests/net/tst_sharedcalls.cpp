// The shared REST calls against the simulator: every call's value from the sample shop and its
// neutral value when the server is down, fails, answers empty or answers the wrong shape; the bank
// cache and filters; saving a sale and what each answer means for the checkout.
#include "core/applog.h"
#include "core/language.h"
#include "net/sharedcalls.h"
#include "net/simfixture.h"

#include <QTcpServer>
#include <QtTest>

using namespace brelo;
using namespace std::chrono_literals;
using sim::ScriptedReply;
using Fault = sim::ScriptedReply::Fault;

// QFETCH carries each column through a QVariant, so a type used as a column must be registered
// here. Json is such a column in unfinalizedBalance_data.
Q_DECLARE_METATYPE(brelo::sim::ScriptedReply)
Q_DECLARE_METATYPE(brelo::core::Json)

namespace {

// Travels through the test table as an int and is cast back in neutralValues. Only down changes
// the connection itself, good leaves the simulator alone, and the other three script its answer.
enum class Condition { down, failing, emptyOk, wrongShape, good };

const QString sara = QStringLiteral("67a1b2c3d4e5f60500000001");
const QString receiptDesign = QStringLiteral("67a1b2c3d4e5f60600000001");

// A port nothing listens on: bound, then released.
quint16 closedPort()
{
    // Port 0 lets the system pick a free port. The number is read before the local probe is
    // destroyed, and that destruction closes the socket, so by the time a caller connects nobody
    // is listening.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// These caches outlive a single test. A value left by an earlier row would let runOperation report
// success for a fetch that failed, so they are emptied before each row.
void resetCaches()
{
    net::globalSettingsCache().reset();
    net::storeInfoCache().reset();
    net::clearBankListCache();
}

// The order counts: runOperation expects attributes on the first good and a fixed name on the
// second, and requestBodies compares the ids as they were sent. Both texts must be valid ids,
// because the results are dereferenced unchecked.
QList<core::ObjectId> twoGoods()
{
    return {*core::ObjectId::fromHex(QStringLiteral("67a1b2c3d4e5f60200000001")),
            *core::ObjectId::fromHex(QStringLiteral("67a1b2c3d4e5f6020000002f"))};
}

// Runs one operation; true when it gave the sample shop's value, false when its neutral value.
bool runOperation(const QString &operation)
{
    // This fetch and the store information one are judged by the cache they fill, not by a
    // returned value. They tell success from failure only if the cache was empty beforehand.
    if (operation == QLatin1String("GlobalSettings/getSettings")) {
        QCoro::waitFor(net::fetchGlobalSettings());
        return net::globalSettingsCache().has_value() && net::globalSettingsCache()->tax == 10;
    }
    if (operation == QLatin1String("SalesroomInfo/getInfo")) {
        QCoro::waitFor(net::fetchSalesroomInfo());
        return net::storeInfoCache() && net::storeInfoCache()->name == QStringLiteral("کافه برلو");
    }
    // Both filters are off, so the sample shop gives all four of its banks. A result of false
    // means only that the size was not four.
    if (operation == QLatin1String("Bank/getAll"))
        return QCoro::waitFor(net::fetchBanks(false, false)).size() == 4;
    // An absent list gives false before anything is indexed, and the size is checked before at(1).
    // The attributes are optional themselves, so they must be both present and filled.
    if (operation == QLatin1String("Good/getGoodByIDs")) {
        const auto goods = QCoro::waitFor(net::fetchGoodsByIds(twoGoods()));
        return goods && goods->size() == 2 && goods->at(0).attributes && !goods->at(0).attributes->empty()
            && goods->at(1).goodName == QStringLiteral("املت");
    }
    if (operation == QLatin1String("GoodGroupAttribute/getAllPriceAtbs")) {
        const auto atbs = QCoro::waitFor(net::fetchPriceAttributes());
        return atbs && atbs->size() == 2;
    }
    if (operation == QLatin1String("PrintDesignSettings/getDesign")) {
        const auto design = QCoro::waitFor(net::fetchPrintDesign(std::nullopt, receiptDesign));
        return design && design->printType == core::PagePrintType::receiptWithoutCustomer && design->paperW == 80;
    }
    if (operation == QLatin1String("Partner/getPartner")) {
        const auto partner = QCoro::waitFor(net::fetchPartner(sara));
        return partner && partner->fullName == QStringLiteral("Sara Ahmadi");
    }
    // The neutral value here is a plain number, so any total other than 350000 counts as neutral.
    // The exact zero is checked in unfinalizedBalance.
    if (operation == QLatin1String("Partner/getTotalPriceOfUnfinalizedDocsForPartner"))
        return QCoro::waitFor(net::fetchPartnerUnfinalizedTotal(sara)) == 350000;
    // Stops the whole run, so that a mistyped operation name cannot pass as a neutral value in the
    // rows that expect false.
    qFatal("unknown operation");
}

const char *contextOf(const QString &operation)
{
    // Gives the log prefix expected when the operation fails. An operation added to
    // neutralValues_data needs an entry here and a branch in runOperation, since at() throws for a
    // missing key.
    static const std::map<QString, const char *> contexts = {
        {QStringLiteral("GlobalSettings/getSettings"), "Get Settings Exception: "},
        {QStringLiteral("SalesroomInfo/getInfo"), "Get Sales Room Info Exception: "},
        {QStringLiteral("Bank/getAll"), "Get All Banks Exception: "},
        {QStringLiteral("Good/getGoodByIDs"), "Get Good By IDs Exception: "},
        {QStringLiteral("GoodGroupAttribute/getAllPriceAtbs"), "Get All Price Atbs Exception: "},
        {QStringLiteral("PrintDesignSettings/getDesign"), "Get Design Print Exception: "},
        {QStringLiteral("Partner/getPartner"), "Get Partner Exception: "},
        {QStringLiteral("Partner/getTotalPriceOfUnfinalizedDocsForPartner"),
         "Get Total Price Of Unfinalized Docs For Partner Exception: "},
    };
    return contexts.at(operation);
}

core::SaleHeader sampleHeader()
{
    // Tests that save the same sale twice keep one header in a variable and pass it both times,
    // rather than calling this function again.
    auto header = core::newSaleHeader(*core::ObjectId::fromHex(QStringLiteral("67a1b2c3d4e5f60300000001")),
                                      core::adminUserId(), core::ObjectId::fromHex(QStringLiteral("66c9d8bbdd64788ffa011639")));
    // The three amounts agree: the sale costs 950000, all of it is payable, and all of it is taken
    // by the first bank field. The single line from sampleLines adds up to the same sum.
    header.totalPrice = 950000;
    header.payable = 950000;
    header.getByBank1 = 950000;
    return header;
}

std::vector<core::Json> sampleLines()
{
    // Each call generates a new line id, so two calls give lines that differ in _id only. The
    // amounts satisfy 950000 times 1 equals 950000, which matches the header.
    return {core::Json{{"_id", core::ObjectId::generate().toHex()}, {"goodID", "67a1b2c3d4e5f60200000001"},
                       {"unitPrice", 950000}, {"count", 1}, {"totalPrice", 950000}}};
}

} // namespace

class TestSharedCalls : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpTestCase(test::english); }
    // QTest runs this before each test function and before each data row, so no row sees the log,
    // caches or permission source of the one before it.
    void init()
    {
        test::setUpTest();
        resetCaches();
        // A present but empty list is the state that allows a sale, as the salePermission rows
        // show, so the save tests get past the permission check. It also replaces the source that
        // salePermission leaves behind.
        net::signedInPermissionsSource() = [] { return net::SignedInPermissions(QStringList()); };
    }

    void neutralValues_data();
    void neutralValues();
    void requestBodies();
    void wrappedPayloadsAreRead();
    void globalSettingsCachedNeverNone();
    void bankListCacheAndFilters();
    void bankFetchFailureNotKept();
    void bankFetchOvertakenByDropNotKept();
    void unfinalizedBalance_data();
    void unfinalizedBalance();
    void printDesignErrorDialog_data();
    void printDesignErrorDialog();
    void saveSaleReplies_data();
    void saveSaleReplies();
    void saveSaleRefusesRepeatOfSameSale();
    void saleSaveScriptedFromOutside();
    void salePermission_data();
    void salePermission();
};

void TestSharedCalls::neutralValues_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("condition");
    QTest::addColumn<bool>("value");
    // How many log lines with the operation's prefix the run must leave. It is an exact count, so
    // a failure reported twice is caught as well as one not reported.
    QTest::addColumn<int>("contextLines");

    // Eight operations under five conditions give forty rows, each run with its own fixture.
    for (const QString &op : {QStringLiteral("GlobalSettings/getSettings"), QStringLiteral("SalesroomInfo/getInfo"),
                              QStringLiteral("Bank/getAll"), QStringLiteral("Good/getGoodByIDs"),
                              QStringLiteral("GoodGroupAttribute/getAllPriceAtbs"),
                              QStringLiteral("PrintDesignSettings/getDesign"), QStringLiteral("Partner/getPartner"),
                              QStringLiteral("Partner/getTotalPriceOfUnfinalizedDocsForPartner")}) {
        const QByteArray name = op.toUtf8();
        QTest::addRow("%s: good data", name.constData()) << op << int(Condition::good) << true << 0;
        QTest::addRow("%s: server down", name.constData()) << op << int(Condition::down) << false << 1;
        QTest::addRow("%s: 500", name.constData()) << op << int(Condition::failing) << false << 1;
        // A successful answer without a body yields the neutral value quietly. It is the one
        // neutral case that must leave no log line.
        QTest::addRow("%s: 200 without a body", name.constData()) << op << int(Condition::emptyOk) << false << 0;
        QTest::addRow("%s: 200 of the wrong shape", name.constData()) << op << int(Condition::wrongShape) << false << 1;
    }
}

void TestSharedCalls::neutralValues()
{
    QFETCH(QString, operation);
    QFETCH(int, condition);
    QFETCH(bool, value);
    QFETCH(int, contextLines);
    test::SimFixture f;
    // Signing in comes first because the down case then moves the connection to a dead port; the
    // other cases keep talking to the simulator.
    f.signIn();
    switch (Condition(condition)) {
    case Condition::down: test::pointConnectionAt(closedPort()); break;
    // Scripted without once(), so a repeated request meets the same answer. With once(), a retry
    // would reach the sample shop and bring the good value.
    case Condition::failing: f.sim.script(operation, ScriptedReply::json(500, {{"message", "failed"}})); break;
    case Condition::emptyOk: f.sim.script(operation, ScriptedReply::empty(200)); break;
    // The number 42 is valid JSON but neither an object nor a list, so parsing succeeds and it is
    // the reader of each operation that has to reject it.
    case Condition::wrongShape: f.sim.script(operation, ScriptedReply::json(200, 42)); break;
    case Condition::good: break;
    }
    QCOMPARE(runOperation(operation), value);
    const QString log = test::readAppLog();
    // A call that was sent twice because of a retry still logs once, so the expected count is 1
    // and not the number of attempts.
    QCOMPARE(log.count(QString::fromLatin1(contextOf(operation))), contextLines);
    // The two caches differ after a failure: the store information slot is filled with an empty
    // record, while the settings slot stays empty.
    if (operation == QLatin1String("SalesroomInfo/getInfo") && !value) {
        QVERIFY(net::storeInfoCache()); // an empty slot gets the empty record
        QVERIFY(net::storeInfoCache()->name.isEmpty());
    }
    // An empty slot is what makes globalSettingsCached ask the server again later; keeping an
    // empty record here would freeze the failure.
    if (operation == QLatin1String("GlobalSettings/getSettings") && !value)
        QVERIFY(!net::globalSettingsCache());
}

void TestSharedCalls::requestBodies()
{
    test::SimFixture f;
    f.signIn();
    QCoro::waitFor(net::fetchSalesroomInfo());
    // From here on no database is chosen. The second store information call must then send null
    // for dbName, not an empty string and not the earlier name.
    core::connectionGlobals().databaseName.clear();
    test::pointConnectionAt(f.sim.port(), QString());
    f.signIn();
    QCoro::waitFor(net::fetchSalesroomInfo());
    QCoro::waitFor(net::fetchGoodsByIds(twoGoods()));
    QCoro::waitFor(net::fetchPriceAttributes(false));
    QCoro::waitFor(net::fetchPartner(sara));
    QCoro::waitFor(net::fetchPrintDesign(std::nullopt, receiptDesign));
    QCoro::waitFor(net::fetchBanks(true, false));
    // Each call is waited for before the next starts, so the index in this list is the order of
    // the calls above. The two sign-ins add no entries, which leaves seven.
    const auto &r = f.sim.requests();
    QCOMPARE(r.size(), 7);
    QCOMPARE(r[0].body, QByteArray(R"({"dbName":"brelo_1405"})"));
    QCOMPARE(r[1].body, QByteArray(R"({"dbName":null})"));
    QCOMPARE(r[2].body, QByteArray(R"(["67a1b2c3d4e5f60200000001","67a1b2c3d4e5f6020000002f"])"));
    QCOMPARE(r[3].body, QByteArray(R"({"checkAllowShow":false})"));
    // A single id travels as bare text without JSON quotes, here and for the print design, while
    // the list of goods above is a real JSON array.
    QCOMPARE(r[4].body, sara.toLatin1());
    QCOMPARE(r[5].body, receiptDesign.toLatin1());
    // Fixes the argument order of fetchBanks: the first argument, true, is the payment terminal
    // filter and the second, false, is the one for active banks.
    QCOMPARE(r[6].body, QByteArray(R"({"justActives":false,"ifConnectToPaymentTerminal":true})"));
    for (const auto &request : r)
        QCOMPARE(request.method, QByteArray("POST"));
}

void TestSharedCalls::wrappedPayloadsAreRead()
{
    test::SimFixture f;
    f.signIn();
    // Taken from the simulator's own data, so the answer differs from the normal one only by the
    // wrapper around it.
    const core::Json design = f.sim.shop().data()["printDesigns"][0];
    f.sim.script(QStringLiteral("PrintDesignSettings/getDesign"),
                 ScriptedReply::json(200, {{"message", nullptr}, {"data", design}}));
    const auto read = QCoro::waitFor(net::fetchPrintDesign(std::nullopt, receiptDesign));
    QVERIFY(read && read->name == QStringLiteral("Receipt 80 mm"));

    core::Json info = f.sim.shop().data()["storeInfo"];
    // The reader deciphers the store name, so a replacement has to be enciphered first to come out
    // as the plain text compared below.
    info["name"] = sim::encipherStoreName(QStringLiteral("Wrapped")).toStdString();
    // With once() this answer is used up by the next fetch, which leaves the path free for the
    // refusal scripted further down.
    f.sim.script(QStringLiteral("SalesroomInfo/getInfo"), ScriptedReply::json(200, {{"data", info}}).once());
    QCoro::waitFor(net::fetchSalesroomInfo());
    QCOMPARE(net::storeInfoCache()->name, QStringLiteral("Wrapped"));

    // A wrapper carrying a refusal is a failure, not an empty record.
    resetCaches();
    f.sim.script(QStringLiteral("SalesroomInfo/getInfo"),
                 ScriptedReply::json(200, {{"message", "databaseNotSelected"}, {"data", nullptr}}));
    QCoro::waitFor(net::fetchSalesroomInfo());
    // The count covers the whole test, so it also shows that the successful wrapped read before it
    // logged nothing.
    QCOMPARE(test::readAppLog().count(QStringLiteral("Get Sales Room Info Exception: ")), 1);
}

void TestSharedCalls::globalSettingsCachedNeverNone()
{
    test::SimFixture f;
    f.signIn();
    // The three answers are consumed in order: both 503s go to the first call and its retry, the
    // 204 goes to the second call, and the third call reaches the sample shop.
    f.sim.script(QStringLiteral("GlobalSettings/getSettings"), ScriptedReply::empty(503).once());
    f.sim.script(QStringLiteral("GlobalSettings/getSettings"), ScriptedReply::empty(503).once());
    f.sim.script(QStringLiteral("GlobalSettings/getSettings"), ScriptedReply::empty(204).once());
    // Down: the empty record, not kept, and the server is asked again next time.
    QCOMPARE(QCoro::waitFor(net::globalSettingsCached()), core::emptyGlobalSettings());
    QCOMPARE(f.sim.requests().size(), 2); // the call and its retry
    // An empty 204 also gives the empty record, but it is not retried: the count rises by one,
    // from 2 to 3. It is not kept either, or the next call would send nothing.
    QCOMPARE(QCoro::waitFor(net::globalSettingsCached()), core::emptyGlobalSettings());
    QCOMPARE(f.sim.requests().size(), 3);
    const auto fetched = QCoro::waitFor(net::globalSettingsCached());
    QCOMPARE(fetched.tax, 10.0);
    QCOMPARE(fetched.priceType, 1);
    QCOMPARE(f.sim.requests().size(), 4);
    // The total staying at 4 proves that this value came from the cache; equal values alone would
    // not show it.
    QCOMPARE(QCoro::waitFor(net::globalSettingsCached()), fetched);
    QCOMPARE(f.sim.requests().size(), 4); // kept
}

void TestSharedCalls::bankListCacheAndFilters()
{
    test::SimFixture f;
    f.signIn();
    // Loads and keeps the full list of four, which the narrower searches below are then served
    // from.
    const auto all = QCoro::waitFor(net::bankListForSearch({}));
    QCOMPARE(all.size(), size_t(4));
    const auto narrow = QCoro::waitFor(net::bankListForSearch({.justActives = true, .connectedToPaymentTerminal = true}));
    QCOMPARE(f.sim.requests().size(), 1); // filtered locally
    // Of the four banks three are active, and two of those have a terminal. The three sizes
    // differ, so a filter that is ignored shows up.
    QCOMPARE(narrow.size(), size_t(2));
    for (const auto &bank : narrow)
        QVERIFY(bank.state != 1 && bank.connectToPos);
    const auto active = QCoro::waitFor(net::bankListForSearch({.justActives = true}));
    QCOMPARE(active.size(), size_t(3));

    // The first caller's filters never shorten what later callers get.
    net::clearBankListCache();
    // The narrowest search now comes first, on an empty cache. It gets its two banks, yet the list
    // kept behind it must still hold all four for the next caller.
    QCOMPARE(QCoro::waitFor(net::bankListForSearch({.justActives = true, .connectedToPaymentTerminal = true})).size(),
             size_t(2));
    QCOMPARE(QCoro::waitFor(net::bankListForSearch({})).size(), size_t(4));
    // The last request was sent for the narrow search and still has both filters off. Sending the
    // caller's filters would leave a shortened list in the cache.
    QCOMPARE(f.sim.requests().back().body, QByteArray(R"({"justActives":false,"ifConnectToPaymentTerminal":false})"));
}

void TestSharedCalls::bankFetchFailureNotKept()
{
    test::SimFixture f;
    f.signIn();
    // Two failures are needed because the call is retried once; with a single one the retry would
    // succeed and the test would see four banks.
    f.sim.script(QStringLiteral("Bank/getAll"), ScriptedReply::empty(500).once());
    f.sim.script(QStringLiteral("Bank/getAll"), ScriptedReply::empty(500).once());
    QVERIFY(QCoro::waitFor(net::bankListForSearch({})).empty());
    // An empty slot differs from a kept empty list: only the former makes the next search go to
    // the server again.
    QVERIFY(!net::bankListCache());
    QCOMPARE(test::readAppLog().count(QStringLiteral("Get All Banks Exception: ")), 1);
    // The outage has passed: the next call asks again and gets the banks.
    QCOMPARE(QCoro::waitFor(net::bankListForSearch({})).size(), size_t(4));

    // A list that cannot be read fails the search the same way.
    net::clearBankListCache();
    // The reply is a proper list, but its one entry has no id. That makes the whole answer
    // unreadable instead of giving a bank with a blank id.
    f.sim.script(QStringLiteral("Bank/getAll"), ScriptedReply::json(200, core::Json::array({{{"bankName", "no id"}}})));
    QVERIFY(QCoro::waitFor(net::bankListForSearch({})).empty());
    QVERIFY(!net::bankListCache());
}

void TestSharedCalls::bankFetchOvertakenByDropNotKept()
{
    test::SimFixture f;
    f.signIn();
    // The first fetch is answered late with the list from before a change of the banks; the
    // change drops the list and loads it again, and that answer comes first.
    const core::Json before = core::Json::array({f.sim.shop().data()["banks"][0]});
    // The delay makes this answer arrive after the reload's. Because of once() only the first
    // request gets it, and the second one receives the shop's full list.
    f.sim.script(QStringLiteral("Bank/getAll"), ScriptedReply::json(200, before).after(400ms).once());
    bool asked = false;
    f.sim.onRequest = [&](const sim::RecordedRequest &) { asked = true; };
    auto early = net::bankListForSearch({});
    // Waits until the first request has reached the simulator. Without this the reload might
    // arrive first and take the delayed script, swapping the two roles.
    QTRY_VERIFY(asked);
    QCoro::waitFor(net::reloadBankList());
    QCOMPARE(net::bankListCache()->size(), size_t(4));
    QCOMPARE(QCoro::waitFor(std::move(early)).size(), size_t(1)); // its caller still gets what it fetched
    QVERIFY(net::bankListCache());
    // The late list of one bank must not overwrite the four loaded by the reload. The size is
    // checked again because the late answer has only now been handled.
    QCOMPARE(net::bankListCache()->size(), size_t(4));
    QCOMPARE(f.sim.requestsTo(QStringLiteral("Bank/getAll")).size(), 2);
}

void TestSharedCalls::unfinalizedBalance_data()
{
    QTest::addColumn<core::Json>("reply");
    QTest::addColumn<qint64>("total");
    QTest::newRow("whole number") << core::Json{{"message", nullptr}, {"data", {{"unfinalizedBalance", 120}}}} << qint64(120);
    QTest::newRow("number text") << core::Json{{"message", nullptr}, {"data", {{"unfinalizedBalance", "120"}}}} << qint64(120);
    // The half goes up: 12.5 becomes 13, where plain truncation would give 12.
    QTest::newRow("fraction is rounded") << core::Json{{"message", nullptr}, {"data", {{"unfinalizedBalance", 12.5}}}}
                                         << qint64(13);
    QTest::newRow("not a number") << core::Json{{"message", nullptr}, {"data", {{"unfinalizedBalance", "abc"}}}} << qint64(0);
    QTest::newRow("absent") << core::Json{{"message", nullptr}, {"data", core::Json::object()}} << qint64(0);
    // A message that is not null marks a refusal and outweighs the data beside it, so the 5 is
    // ignored and the total is 0.
    QTest::newRow("a refusal") << core::Json{{"message", "notFound"}, {"data", {{"unfinalizedBalance", 5}}}} << qint64(0);
}

void TestSharedCalls::unfinalizedBalance()
{
    QFETCH(core::Json, reply);
    QFETCH(qint64, total);
    test::SimFixture f;
    f.signIn();
    f.sim.script(QStringLiteral("Partner/getTotalPriceOfUnfinalizedDocsForPartner"), ScriptedReply::json(200, reply));
    QCOMPARE(QCoro::waitFor(net::fetchPartnerUnfinalizedTotal(sara)), total);
}

void TestSharedCalls::printDesignErrorDialog_data()
{
    QTest::addColumn<bool>("withContext");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("messages");
    // The three rows separate having a screen from the screen still being shown: a context whose
    // check returns false must stay as silent as no context at all.
    QTest::newRow("screen still shown") << true << true << 1;
    QTest::newRow("screen gone") << true << false << 0;
    QTest::newRow("no screen") << false << false << 0;
}

void TestSharedCalls::printDesignErrorDialog()
{
    QFETCH(bool, withContext);
    QFETCH(bool, shown);
    QFETCH(int, messages);
    test::SimFixture f;
    f.signIn();
    // The object arrives intact and fails only while its printType is read, so the dialog text can
    // be checked for the name of that field.
    f.sim.script(QStringLiteral("PrintDesignSettings/getDesign"), ScriptedReply::json(200, {{"printType", "ReceiptWithCustomer"}}));
    core::RecordingPresenter presenter;
    std::optional<net::ScreenContext> context;
    if (withContext)
        context = net::ScreenContext{&presenter, [shown] { return shown; }};
    QVERIFY(!QCoro::waitFor(net::fetchPrintDesign(context, receiptDesign)));
    QCOMPARE(int(presenter.messages.size()), messages);
    // The first message may be looked at only when one is expected; the size was compared just
    // above, so the index is valid here.
    if (messages) {
        QCOMPARE(presenter.messages[0].title, QStringLiteral("Error!"));
        QVERIFY(presenter.messages[0].errorIcon);
        QVERIFY(presenter.messages[0].text.contains(QStringLiteral("printType")));
    }
    // The failure is logged in all three rows, whether or not a dialog could be shown.
    QCOMPARE(test::readAppLog().count(QStringLiteral("Get Design Print Exception: ")), 1);
}

struct SaveRow {
    ScriptedReply reply;
    // False leaves the path unscripted, so the simulator's shop answers by itself. Rows that give
    // only a reply get true by default.
    bool scripted = true;
};
Q_DECLARE_METATYPE(SaveRow)

void TestSharedCalls::saveSaleReplies_data()
{
    QTest::addColumn<SaveRow>("row");
    QTest::addColumn<QString>("status");
    // True when the sale may have been stored although no usable answer came back, so the checkout
    // cannot treat it as simply failed.
    QTest::addColumn<bool>("outcomeUnknown");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("logged");

    QTest::newRow("saved") << SaveRow{{}, false} << QStringLiteral("none") << false << 1 << QString();
    QTest::newRow("203 named refusal") << SaveRow{ScriptedReply::json(203, {{"message", "warehouseIsInStockTaking"}})}
                                       << QStringLiteral("warehouseIsInStockTaking") << false << 0 << QString();
    // A name the client does not know becomes notDefined and is logged, while the known name above
    // is passed on as its own status without a log check.
    QTest::newRow("203 unknown name") << SaveRow{ScriptedReply::json(203, {{"message", "SALE_DETAIL_EMPTY_REMOVED"}})}
                                      << QStringLiteral("notDefined") << false << 0 << QStringLiteral("handle203Response: ");
    QTest::newRow("203 not a map") << SaveRow{ScriptedReply::json(203, core::Json::array())} << QStringLiteral("notDefined")
                                   << false << 0 << QStringLiteral("handle203Response: ");
    QTest::newRow("203 without a body") << SaveRow{ScriptedReply::empty(203)} << QStringLiteral("notDefined") << false << 0
                                        << QString();
    // The outcome is unknown although nothing was stored: the client sees only a success code
    // without content and cannot tell the two cases apart.
    QTest::newRow("200 without a body") << SaveRow{ScriptedReply::empty(200)} << QStringLiteral("serverException") << true
                                        << 0 << QString();
    QTest::newRow("500 is not retried") << SaveRow{ScriptedReply::empty(500)} << QStringLiteral("serverException") << false
                                        << 0 << QStringLiteral("Save Sale Exception: ");
    // afterTheShop lets the shop store the sale before the fault strikes, so one sale exists while
    // the client sees only an error.
    QTest::newRow("stored, reply lost") << SaveRow{ScriptedReply::withFault(Fault::dropBeforeReply).afterTheShop()}
                                        << QStringLiteral("serverException") << true << 1
                                        << QStringLiteral("Save Sale Exception: ");
    QTest::newRow("stored, reply too late") << SaveRow{ScriptedReply::withFault(Fault::hang).afterTheShop()}
                                            << QStringLiteral("serverException") << true << 1
                                            << QStringLiteral("Save Sale Exception: ");
}

void TestSharedCalls::saveSaleReplies()
{
    QFETCH(SaveRow, row);
    QFETCH(QString, status);
    QFETCH(bool, outcomeUnknown);
    QFETCH(int, stored);
    QFETCH(QString, logged);
    test::SimFixture f;
    f.signIn();
    // Keeps the hanging row short: the client gives up after 300 ms. It is set after signing in
    // and before the save that has to time out.
    core::connectionGlobals().receiveTimeout = 300ms;
    if (row.scripted)
        f.sim.script(QStringLiteral("Sale/save"), row.reply);
    const auto reply = QCoro::waitFor(net::saveSale(sampleHeader(), sampleLines()));
    QCOMPARE(core::apiStatusName(reply.status), status);
    QCOMPARE(reply.outcomeUnknown, outcomeUnknown);
    // Holds for every row, including the failing ones: a save is sent once and not retried, unlike
    // the reads, because the first attempt may already have been stored.
    QCOMPARE(f.sim.requestsTo(QStringLiteral("Sale/save")).size(), 1);
    QCOMPARE(int(f.sim.shop().savedSales().size()), stored);
    // An empty text means the row makes no claim about the log, not that the log must be empty.
    if (!logged.isEmpty())
        QCOMPARE(test::readAppLog().count(logged), 1);
    if (status == QLatin1String("none")) {
        QVERIFY(reply.data.contains("docNumber"));
        const auto document = core::parseJson(f.sim.requests().back().body);
        QVERIFY(document);
        // Pins the number of header fields sent, so a field added or dropped in the serialised
        // header fails here.
        QCOMPARE((*document)["header"].size(), size_t(32));
        QVERIFY((*document)["stockTakingDocOpenHeaderId"].is_null());
        QCOMPARE((*document)["updatePersonnelCommissionsOnEdit"], core::Json(true));
    }
}

void TestSharedCalls::saveSaleRefusesRepeatOfSameSale()
{
    test::SimFixture f;
    f.signIn();
    const auto header = sampleHeader();
    QCOMPARE(QCoro::waitFor(net::saveSale(header, sampleLines())).status, core::ApiStatus::none);
    // The lines are built anew and carry new ids, yet the save is refused. The repeat is therefore
    // not recognised by the line ids; the shared header is what stays the same.
    const auto again = QCoro::waitFor(net::saveSale(header, sampleLines()));
    QCOMPARE(again.status, core::ApiStatus::saveError);
    QCOMPARE(f.sim.shop().refusedRepeatSaves(), 1);
    QCOMPARE(int(f.sim.shop().savedSales().size()), 1);
}

// brelo-sim run by hand or by the demo: a sale stored and its reply lost, scripted over HTTP.
void TestSharedCalls::saleSaveScriptedFromOutside()
{
    test::SimFixture f;
    f.signIn();
    // Turned on before the first Sim/script request, because this test sets its script through the
    // simulator's own HTTP interface.
    f.sim.setScriptControl(true);
    const net::ApiClient client = net::createApiClient(0);
    // An unknown fault word is answered with 400, so a typing error in a hand-written script is
    // reported to whoever sent it.
    const auto bad = test::callNow(client.post(QStringLiteral("Sim/script"), core::Json{{"path", "Sale/save"}, {"fault", "melt"}}));
    QVERIFY(bad.error && bad.error->status() == 400);
    const auto scripted = test::callNow(client.post(
        QStringLiteral("Sim/script"), core::Json{{"path", "Sale/save"}, {"fault", "dropBeforeReply"}, {"afterTheShop", true}}));
    QVERIFY(scripted.response && scripted.response->status == 200);

    const auto header = sampleHeader();
    const auto lost = QCoro::waitFor(net::saveSaleDocument(core::saleDocumentToJson(header, sampleLines())));
    // The client cannot know the result, while the shop already holds one sale. That is why the
    // second attempt below must not create another.
    QVERIFY(lost.outcomeUnknown);
    QCOMPARE(int(f.sim.shop().savedSales().size()), 1);
    // The script answered once; the same sale again is refused as the repeat it is.
    const auto again = QCoro::waitFor(net::saveSaleDocument(core::saleDocumentToJson(header, sampleLines())));
    QCOMPARE(again.status, core::ApiStatus::saveError);
    QCOMPARE(f.sim.shop().refusedRepeatSaves(), 1);
    QVERIFY(test::callNow(client.post(QStringLiteral("Sim/clearScripts"))).response);
}

void TestSharedCalls::salePermission_data()
{
    QTest::addColumn<int>("user"); // 0 nobody, 1 no list, 2 empty list, 3 a permission listed, 4 source fails
    QTest::addColumn<bool>("allowed");
    QTest::newRow("nobody signed in") << 0 << false;
    QTest::newRow("user without a list") << 1 << false;
    // Only a list that is present and empty allows the sale. No user, no list, a listed permission
    // and a failing lookup all deny it.
    QTest::newRow("empty list") << 2 << true;
    QTest::newRow("a permission listed") << 3 << false;
    QTest::newRow("lookup fails") << 4 << false;
}

void TestSharedCalls::salePermission()
{
    QFETCH(int, user);
    QFETCH(bool, allowed);
    test::SimFixture f;
    f.signIn();
    net::signedInPermissionsSource() = [user]() -> net::SignedInPermissions {
        switch (user) {
        case 0: return std::nullopt;
        // Wraps an empty inner optional, meaning a user without a list. Returning nullopt here
        // would fill the outer level and mean that nobody is signed in, as in case 0.
        case 1: return std::optional<QStringList>();
        case 2: return QStringList();
        case 3: return QStringList{QStringLiteral("sale.save")};
        default: throw std::runtime_error("no user record");
        }
    };
    QCOMPARE(net::hasSalePermission(), allowed);
    const auto reply = QCoro::waitFor(net::saveSale(sampleHeader(), sampleLines()));
    // Compares two booleans: the status is permissionDenied exactly when the row says not allowed.
    // It says nothing about which other status an allowed save gets.
    QCOMPARE(reply.status == core::ApiStatus::permissionDenied, !allowed);
    // A denied sale never reaches the network, so the simulator must have recorded no save
    // request.
    QCOMPARE(f.sim.requestsTo(QStringLiteral("Sale/save")).size(), allowed ? 1 : 0);
    // The source is asked twice, by hasSalePermission and again inside saveSale, so a failing
    // lookup leaves two log lines. The exception itself reaches neither caller.
    QCOMPARE(test::readAppLog().count(QStringLiteral("Get Permissions Exception: ")), user == 4 ? 2 : 0);
}

QTEST_GUILESS_MAIN(TestSharedCalls)
#include "tst_sharedcalls.moc"
