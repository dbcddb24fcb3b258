// The picture cache against brelo-sim: one request per picture however often it is asked for, the
// placeholder's cases (missing, undecodable, no address), the loaded fraction while a picture comes,
// and a cache emptied while fetches are in flight.
#include "kiosk/kiosktesting.h"
#include "kiosk/picturecache.h"
#include "kiosk/quickgoods.h"
#include "net/simfixture.h"
#include "support/testenv.h"

#include <QtTest>

using namespace brelo;
using namespace std::chrono_literals;
using kiosk::PictureCache;
using sim::ScriptedReply;

namespace {

struct Pictures {
    test::SimFixture f;
    PictureCache cache;
    Pictures() { f.signIn(); }

    QString url(const char *english) const
    {
        return kiosk::kioskGoodImageUrl(core::ObjectId::fromHex(test::cafeGoodId(english)), false, QStringLiteral("127.0.0.1"),
                                        QString::number(f.sim.port()));
    }
    static QString path(const QString &url) { return QUrl(url).path().mid(1); }
    qsizetype requests(const QString &url) const { return f.sim.requestsTo(path(url)).size(); }
    bool settled(const QString &url) const
    {
        const auto state = cache.state(url);
        return state == PictureCache::State::ready || state == PictureCache::State::failed;
    }
};

} // namespace

class TestPictureCache : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpTestCase(test::english); }
    void init() { test::setUpTest(); }

    void addresses()
    {
        const auto id = core::ObjectId::fromHex(QStringLiteral("67a1b2c3d4e5f60200000007"));
        QCOMPARE(kiosk::kioskGoodImageUrl(id, false, "10.0.0.5", "36366"),
                 QStringLiteral("http://10.0.0.5:36366/KioskGoods/Goods/67a1b2c3d4e5f60200000007.webp"));
        QCOMPARE(kiosk::kioskGoodImageUrl(id, true, "10.0.0.5", "36366"),
                 QStringLiteral("http://10.0.0.5:36366/KioskGoods/Groups/67a1b2c3d4e5f60200000007.webp"));
        QCOMPARE(kiosk::kioskGoodImageUrl(std::nullopt, false, "10.0.0.5", "36366"), QString());
    }

    // Asked for again and again, while loading and once there: one request.
    void onePictureOneRequest()
    {
        Pictures p;
        const QString url = p.url("Espresso");
        QSignalSpy changed(&p.cache, &PictureCache::changed);
        QCOMPARE(p.cache.request(url), PictureCache::State::loading);
        QCOMPARE(p.cache.request(url), PictureCache::State::loading);
        QTRY_COMPARE(p.cache.state(url), PictureCache::State::ready);
        QCOMPARE(p.cache.request(url), PictureCache::State::ready);
        QVERIFY(!changed.isEmpty());
        const QImage small = p.cache.image(url, QSize(100, 80));
        QCOMPARE(small.size(), QSize(80, 80)); // fitted, aspect kept (the café's pictures are square)
        QCOMPARE(p.cache.image(url, QSize(100, 80)).cacheKey(), small.cacheKey()); // decoded once per size
        QCOMPARE(p.requests(url), qsizetype(1));
        QCOMPARE(p.cache.fetchesStarted(), 1);
        // What the cache keeps is the file, a few kilobytes, not the decoded pixels.
        QVERIFY(p.cache.storedBytes() > 0 && p.cache.storedBytes() < 64 * 1024);
        const sim::RecordedRequest request = p.f.sim.requestsTo(Pictures::path(url)).at(0);
        QCOMPARE(request.method, QByteArray("GET"));
    }

    // Every way a picture can fail ends in the placeholder's state; none is asked for again.
    void placeholderCases_data()
    {
        QTest::addColumn<std::optional<ScriptedReply>>("reply");
        QTest::newRow("no file on the server") << std::optional(ScriptedReply::empty(404));
        QTest::newRow("a broken WebP") << std::optional(ScriptedReply::text(200, "RIFF\x10\0\0\0WEBPVP8 garbage", "image/webp"));
        QTest::newRow("a text, not a picture") << std::optional(ScriptedReply::text(200, "<html>oops</html>", "text/html"));
        QTest::newRow("the connection dropped") << std::optional(ScriptedReply::withFault(ScriptedReply::Fault::dropBeforeReply));
        QTest::newRow("200 without a body") << std::optional(ScriptedReply::empty(200));
    }
    void placeholderCases()
    {
        QFETCH(std::optional<ScriptedReply>, reply);
        Pictures p;
        const QString url = p.url("Doppio");
        p.f.sim.script(Pictures::path(url), *reply);
        p.cache.request(url);
        QTRY_VERIFY(p.settled(url));
        QCOMPARE(p.cache.state(url), PictureCache::State::failed);
        QVERIFY(p.cache.image(url, QSize(50, 50)).isNull());
        p.cache.request(url);
        test::spin(50);
        QCOMPARE(p.requests(url), qsizetype(1)); // no retry, no second request
    }

    void noAddressNoRequest()
    {
        Pictures p;
        QCOMPARE(p.cache.request(QString()), PictureCache::State::failed);
        QCOMPARE(p.cache.fetchesStarted(), 0);
        QVERIFY(p.f.sim.requests().isEmpty());
        // An address off the server's origin is never fetched with the server's token.
        QCOMPARE(p.cache.request(QStringLiteral("http://192.0.2.7:80/KioskGoods/Goods/x.webp")), PictureCache::State::loading);
        QTRY_COMPARE(p.cache.state(QStringLiteral("http://192.0.2.7:80/KioskGoods/Goods/x.webp")), PictureCache::State::failed);
    }

    // Half of the picture has come: the ring shows half; an emptied cache drops the fetch, and the
    // next request fetches afresh.
    void progressThenEmptied()
    {
        QList<net::CancelToken> cancels;
        QList<net::RequestOptions> fetches;
        std::vector<kiosk::Completion<>> answers;
        // A fetch that reports half of 100 bytes, then waits until it is cancelled or answered.
        PictureCache cache([&](QString, net::CancelToken cancel, net::RequestOptions options) -> QCoro::Task<net::HttpResponse> {
            cancels << cancel;
            fetches << options;
            options.onProgress(50, 100);
            kiosk::Completion<> answered;
            answers.push_back(answered);
            cancel.onCancel([answered]() mutable { answered.complete(); });
            co_await answered.wait();
            if (cancel.isCancelled())
                throw net::HttpError(net::HttpErrorKind::cancel, {}, std::nullopt, QStringLiteral("cancelled"), {});
            const QByteArray picture = sim::SimShop::sample().picture(QStringLiteral("Goods"), test::cafeGoodId("Americano"));
            options.sink(picture);
            net::HttpResponse reply;
            reply.status = 200;
            co_return reply;
        });
        const QString url = QStringLiteral("http://127.0.0.1:1/KioskGoods/Goods/x.webp");
        cache.request(url);
        QCOMPARE(cache.state(url), PictureCache::State::loading);
        QCOMPARE(cache.progress(url), std::optional(0.5));
        QCOMPARE(cache.fetchesInFlight(), 1);
        QSignalSpy cleared(&cache, &PictureCache::cleared);
        cache.clear();
        QCOMPARE(cleared.size(), 1);
        QVERIFY(cancels.at(0).isCancelled());
        QCOMPARE(cache.fetchesInFlight(), 0);
        QCOMPARE(cache.state(url), PictureCache::State::unknown);
        test::spin(20);
        QCOMPARE(cache.state(url), PictureCache::State::unknown); // the cancelled fetch leaves no trace

        cache.request(url);
        QCOMPARE(cache.fetchesStarted(), 2);
        answers.back().complete();
        QTRY_COMPARE(cache.state(url), PictureCache::State::ready);
        QVERIFY(!cache.progress(url));
        QVERIFY(!cache.image(url, QSize(64, 64)).isNull());
    }
};

QTEST_MAIN(TestPictureCache)
#include "tst_picturecache.moc"
