// The simulator's side of the sign-in road and of the shop routes, spoken to through the REST
// client: the connection check, the version gates, tokens and the lock-out, binding a cash desk,
// raw text bodies, pictures, and the shop data file.
#include "core/applog.h"
#include "net/connectioncheck.h"
#include "net/simfixture.h"

#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

using namespace brelo;
using sim::ScriptedReply;

namespace {

// Starts simulated shop servers on a local port and calls them through the REST client, checking
// the status, headers and body that come back. Simulators are built inside the cases, so lock-out
// counts, desk bindings and recorded requests are not carried from one case to the next. What does
// carry over is core::connectionGlobals(), which holds the token that clients send. okCall()
// serves calls expected to succeed and hands back the reply, while failedStatus() boils a call
// down to its status number.
const QString kiosk1 = QStringLiteral("67a1b2c3d4e5f60300000001");

// A failed call is only logged here and becomes a default-made HttpResponse, so the mismatch shows
// in the caller's next comparison. The warning then holds the real cause. QCOMPARE cannot stand in
// this helper, because it leaves the function with a bare return and this one returns a value.
net::HttpResponse okCall(const net::ApiClient &client, const QByteArray &method, const QString &path,
                         std::optional<core::Json> body = std::nullopt)
{
    const auto outcome = test::callNow(client.send(method, path, std::move(body), {}, {}));
    if (outcome.error)
        qWarning("%s failed: %s", qPrintable(path), outcome.error->what());
    return outcome.response.value_or(net::HttpResponse{});
}

// Despite the name, a call that succeeds is reported too, with its real status, so an unexpected
// 200 fails a comparison with 401. A failure that carries no HTTP status gives -1, which matches
// no expected code.
int failedStatus(const QByteArray &method, const QString &path, std::optional<core::Json> body = std::nullopt)
{
    const auto outcome = test::callNow(net::createApiClient(0).send(method, path, std::move(body), {}, {}));
    return outcome.error ? outcome.error->status().value_or(-1) : outcome.response->status;
}

} // namespace

class TestSimSignIn : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::initProcessAppFolder(); }
    // QtTest runs init() before each test function and again before each data row, so rows do not
    // see one another's log lines.
    void init() { test::clearAppLog(); }

    void connectionCheckAccepts()
    {
        test::SimFixture f;
        const auto found = QCoro::waitFor(net::checkClientConnection(f.sim.port(), QStringLiteral("brelo_1405"),
                                                                     QStringLiteral("127.0.0.1")));
        // The requests are looked at only once the check has succeeded; front() needs at least one
        // recorded request.
        QVERIFY(found);
        QCOMPARE(f.sim.requests().front().method, QByteArray("GET"));
        QCOMPARE(f.sim.requests().front().header("dbName"), QByteArray("brelo_1405"));
    }

    // The rows sit one step to either side of minor version 30: 29 is refused, 30 and 31 pass. The
    // kiosk gate is thus a lower bound and not an exact match.
    void versionGates_data()
    {
        QTest::addColumn<int>("minor");
        QTest::addColumn<QString>("answer");
        QTest::newRow("this version") << 30 << QStringLiteral("true");
        QTest::newRow("newer") << 31 << QStringLiteral("true");
        QTest::newRow("older") << 29 << QStringLiteral("false");
    }
    void versionGates()
    {
        QFETCH(int, minor);
        QFETCH(QString, answer);
        test::SimFixture f;
        const auto client = net::createApiClient();
        const auto kiosk = okCall(client, "GET", QStringLiteral("Updater/allowKioskVersion"),
                                  core::Json{{"kioskMajorVersion", 1}, {"kioskMinorVersion", minor}, {"kioskPatchVersion", 0}});
        // Being too old is told in the reply body as "false", not through an HTTP error, so the
        // caller has to read the text.
        QCOMPARE(core::textForm(kiosk.body), answer);
        // The service gate is asked with major and minor only; there is no patch number in this
        // request.
        const auto service = okCall(client, "POST", QStringLiteral("Updater/allowServiceVersion"),
                                    core::Json{{"clientMajorVersion", 1}, {"clientMinorVersion", 30}});
        QCOMPARE(core::textForm(service.body), QStringLiteral("true"));
    }

    // signIn() is not called here, so these calls carry no valid token. Desks and account years
    // must still be readable, while the two calls at the end are turned away with 401.
    void choicesBeforeTheToken()
    {
        test::SimFixture f;
        const auto client = net::createApiClient();
        const auto desks = okCall(client, "POST", QStringLiteral("Cash/getAll"),
                                  core::Json{{"justActives", true}, {"forAndroid", false}});
        QCOMPARE(desks.body.size(), size_t(3));
        const auto years = okCall(client, "GET", QStringLiteral("AccountYear/getAccountYears"));
        QCOMPARE(years.body.size(), size_t(2));
        // The position matters as well as the presence: brelo_1405 has to be the first year in the
        // list.
        QCOMPARE(years.body[0]["dbName"], core::Json("brelo_1405"));
        // Everything else wants the token.
        QCOMPARE(failedStatus("POST", QStringLiteral("Support/getAutoUpdatePort")), 401);
        QCOMPARE(failedStatus("GET", QStringLiteral("User/validateToken")), 401);
    }

    void tokenAndLockout()
    {
        test::SimFixture f;
        // The limits are written into the running shop's data before the first attempt. With a
        // limit of 3, wrong passwords one and two get 401 and the third already gets 429.
        f.sim.shop().data()["server"]["loginAttemptsBeforeLockout"] = 3;
        f.sim.shop().data()["server"]["lockoutSeconds"] = 120;
        for (int i = 0; i < 2; ++i)
            QCOMPARE(failedStatus("POST", QStringLiteral("User/kioskToken"), core::Json{{"userPass", "wrong"}}), 401);
        // This third attempt is sent directly because the error's body and headers are needed
        // below, and failedStatus() would keep only the number.
        const auto locked = test::callNow(net::createApiClient(0).post(QStringLiteral("User/kioskToken"),
                                                                        core::Json{{"userPass", "wrong"}}));
        // Must hold before the lines below dereference the error.
        QVERIFY(locked.error);
        QCOMPARE(locked.error->status(), 429);
        // The wait is given twice, as a JSON number and as header text, and both must equal the
        // lockoutSeconds set above.
        QCOMPARE(locked.error->response()->body["retryAfterSeconds"], core::Json(120));
        QCOMPARE(locked.error->response()->header("retry-after"), QByteArray("120"));
        // Locked out: even the right password waits.
        QCOMPARE(failedStatus("POST", QStringLiteral("User/kioskToken"), core::Json{{"userPass", "1234"}}), 429);

        // The first simulator stays locked for 120 seconds, so issuing a token needs a second one
        // with no failed attempts.
        test::SimFixture fresh;
        const auto issued = okCall(net::createApiClient(), "POST", QStringLiteral("User/kioskToken"),
                                   core::Json{{"userPass", "1234"}});
        const QString token = QString::fromStdString(issued.body["apiToken"].get<std::string>());
        QVERIFY(token.size() >= 32);
        // The token goes into the shared globals, and a new client is made after each change so
        // that the request carries the current value.
        core::connectionGlobals().apiToken = token;
        QCOMPARE(okCall(net::createApiClient(0), "GET", QStringLiteral("User/validateToken")).status, 200);
        // A token is present but wrong here, which shows that the simulator compares its value and
        // does not just look for the header.
        core::connectionGlobals().apiToken = QStringLiteral("forged");
        QCOMPARE(failedStatus("GET", QStringLiteral("User/validateToken")), 401);
    }

    // The question asked is whether another machine holds the desk. A free desk gives "false", a
    // desk held by machine-1 gives "false" to machine-1 and "true" to machine-2.
    void cashDeskBinding()
    {
        test::SimFixture f;
        f.signIn();
        f.sim.shop().setEventPort(36399);
        const auto client = net::createApiClient();
        const auto before = [&](const char *hwid) {
            return core::textForm(okCall(client, "POST", QStringLiteral("Cash/isThePosSelectedBefore"),
                                         core::Json{{"PosId", kiosk1}, {"hwid", hwid}})
                                      .body);
        };
        QCOMPARE(before("machine-1"), QStringLiteral("false"));
        QCOMPARE(okCall(client, "POST", QStringLiteral("Cash/assignCashToHWID"), core::Json{{"PosId", kiosk1}, {"hwid", "machine-1"}})
                     .status,
                 200);
        QCOMPARE(f.sim.shop().hwidOfDesk(kiosk1), QStringLiteral("machine-1"));
        QCOMPARE(before("machine-1"), QStringLiteral("false"));
        QCOMPARE(before("machine-2"), QStringLiteral("true"));
        // Claiming a desk that another machine holds answers 203. That is still in the success
        // range, so the client raises no error and only the status tells it apart from the 200
        // above.
        QCOMPARE(okCall(client, "POST", QStringLiteral("Cash/assignCashToHWID"), core::Json{{"PosId", kiosk1}, {"hwid", "machine-2"}})
                     .status,
                 203);
        // The port given to setEventPort() comes back as plain text.
        QCOMPARE(core::textForm(okCall(client, "POST", QStringLiteral("Support/getAutoUpdatePort")).body),
                 QStringLiteral("36399"));
    }

    void rawTextBodies_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::newRow("good by raw id") << QStringLiteral("Good/getGoodById") << QByteArray("67a1b2c3d4e5f60200000001") << 200;
        // The same id with JSON quotes around it must find the same good as the bare id.
        QTest::newRow("good by quoted id") << QStringLiteral("Good/getGoodById") << QByteArray("\"67a1b2c3d4e5f60200000001\"")
                                           << 200;
        QTest::newRow("admin password") << QStringLiteral("User/checkAdminPass") << QByteArray("1234") << 200;
        // The right password with one more digit: a match on the beginning alone would let it
        // through.
        QTest::newRow("wrong admin password") << QStringLiteral("User/checkAdminPass") << QByteArray("12345") << 401;
        QTest::newRow("unknown design") << QStringLiteral("PrintDesignSettings/getDesign") << QByteArray("0123456789abcdef01234567")
                                        << 404;
    }
    void rawTextBodies()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        test::SimFixture f;
        f.signIn();
        // The text is passed as a JSON string but must go out byte for byte. Ordinary JSON
        // encoding would put quotes round the bare id and escape the quotes of the quoted one, and
        // the body comparison below would fail.
        const auto outcome = test::callNow(net::createApiClient(0).post(path, core::Json(body.toStdString())));
        QCOMPARE(outcome.error ? outcome.error->status().value_or(-1) : outcome.response->status, status);
        // front() is the call under test only as long as signIn() sends no request of its own.
        QCOMPARE(f.sim.requests().front().body, body);
        if (path == QLatin1String("Good/getGoodById"))
            QCOMPARE(outcome.response->body["good"]["goodName"], core::Json("اسپرسو"));
    }

    // The cases run without signing in, so pictures are served without a valid token. The last row
    // uses a good that exists but asks for .png, so the extension counts as well as the id.
    void pictures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("good") << QStringLiteral("KioskGoods/Goods/67a1b2c3d4e5f60200000001.webp") << 200;
        QTest::newRow("group") << QStringLiteral("KioskGoods/Groups/67a1b2c3d4e5f60100000003.webp") << 200;
        QTest::newRow("unknown good") << QStringLiteral("KioskGoods/Goods/0123456789abcdef01234567.webp") << 404;
        QTest::newRow("not a picture") << QStringLiteral("KioskGoods/Goods/67a1b2c3d4e5f60200000001.png") << 404;
    }
    void pictures()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        test::SimFixture f;
        const auto outcome = test::callNow(net::createApiClient(0).get(path));
        QCOMPARE(outcome.error ? outcome.error->status().value_or(-1) : outcome.response->status, status);
        if (status == 200) {
            QCOMPARE(outcome.response->header("Content-Type"), QByteArray("image/webp"));
            QImage image;
            // Decoding needs Qt's WebP image plugin at run time; without it loadFromData() returns
            // false even for sound bytes.
            QVERIFY(image.loadFromData(outcome.response->rawBody, "webp"));
            QCOMPARE(image.size(), QSize(256, 256));
        }
    }

    void shopDataFile()
    {
        QTemporaryDir dir;
        // Plain auto makes a copy of the data, so it outlives the temporary shop and can be edited
        // freely.
        auto data = sim::SimShop::sample().data();
        QCOMPARE(data["goods"].size(), size_t(69));
        QCOMPARE(data["quickGroups"].size(), size_t(9));
        // A changed tax value shows later that the server answers from the file and not from the
        // built-in sample.
        data["globalSettings"]["tax"] = 9;
        const QString path = dir.filePath(QStringLiteral("shop.json"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(data.dump()));
        // Closing flushes the buffer; fromFile() opens the same path on its own and could
        // otherwise read an incomplete file.
        file.close();
        sim::SimServer server(sim::SimShop::fromFile(path));
        // Nobody signs in during this case, so the token demand is switched off before the
        // settings are asked for.
        server.shop().setRequireToken(false);
        server.start();
        test::pointConnectionAt(server.port());
        QCOMPARE(okCall(net::createApiClient(), "POST", QStringLiteral("GlobalSettings/getSettings")).body["tax"],
                 core::Json(9));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, sim::SimShop::fromFile(dir.filePath(QStringLiteral("none.json"))));
        QFile bad(dir.filePath(QStringLiteral("bad.json")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // This is valid JSON without the contents of a shop, so fromFile() has to check the
        // structure and not only the syntax.
        bad.write("{\"not\": \"a shop\"}");
        bad.close();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, sim::SimShop::fromFile(bad.fileName()));
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included after it.
QTEST_MAIN(TestSimSignIn)
#include "tst_simsignin.moc"
