// Cutting the event stream into events: every kind; the texts at the edges of the grammar (a kind
// in the wrong case or with a tail, goods data, loading reports that are bad JSON, bad UTF-8);
// and the stream cases (coalesced, split, partial, bounded).
#include "net/pushevents.h"

#include <QtTest>

using namespace brelo::net;

namespace {
// One line per item: "event:<kind>", "loading:<what>/<process>", "loadingError", "invalid:<text>".
QStringList describe(const QList<PushItem> &items)
{
    QStringList out;
    for (const PushItem &i : items) {
        switch (i.type) {
        case PushItem::Type::event: out << "event:" + serverEventName(i.kind); break;
        case PushItem::Type::loading: out << QStringLiteral("loading:%1/%2").arg(int(i.loading)).arg(i.process); break;
        case PushItem::Type::loadingError: out << QStringLiteral("loadingError"); break;
        case PushItem::Type::invalid: out << "invalid:" + i.text; break;
        }
    }
    return out;
}
} // namespace

class TestPushEvents : public QObject {
    Q_OBJECT
private slots:
    void everyKindAlone()
    {
        for (int k = 1; k <= int(ServerEventKind::finishStockTaking); ++k) {
            const QString name = serverEventName(ServerEventKind(k));
            QCOMPARE(describe(parsePushBlock(name.toUtf8())), QStringList{"event:" + name});
            QCOMPARE(serverEventFromName(name), ServerEventKind(k));
        }
        // The bare loading kind is known but handed to nobody.
        QCOMPARE(describe(parsePushBlock("loadingSomething")), QStringList{});
    }

    void singleBlocks_data()
    {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("event") << QByteArray("globalSettings") << QStringList{"event:globalSettings"};
        QTest::newRow("capital") << QByteArray("GlobalSettings") << QStringList{"invalid:GlobalSettings"};
        QTest::newRow("name with tail") << QByteArray("globalSettings|x") << QStringList{"invalid:globalSettings|x"};
        QTest::newRow("goods with data") << QByteArray("goods|{\"ids\":[1,2]}bank") << QStringList{"event:goods"};
        QTest::newRow("goods bare pipe") << QByteArray("goods|") << QStringList{"event:goods"};
        QTest::newRow("goods bad utf8") << QByteArray("goods|\xff\xfe") << QStringList{"invalid:goods|\ufffd\ufffd"};
        QTest::newRow("goods cut character") << QByteArray("goods|\xd9") << QStringList{"invalid:goods|\ufffd"};
        QTest::newRow("loading backup 40") << QByteArray("loadingSomething|{\"whatLoading\":\"backup\",\"process\":40}")
                                           << QStringList{QStringLiteral("loading:%1/40").arg(int(ServerLoadingKind::backup))};
        QTest::newRow("loading no process") << QByteArray("loadingSomething|{\"whatLoading\":\"restore\"}")
                                            << QStringList{QStringLiteral("loading:%1/").arg(int(ServerLoadingKind::restore))};
        QTest::newRow("loading unknown what") << QByteArray("loadingSomething|{\"whatLoading\":\"Backup\"}") << QStringList{"loadingError"};
        QTest::newRow("loading what number") << QByteArray("loadingSomething|{\"whatLoading\":2}") << QStringList{"loadingError"};
        QTest::newRow("loading not json") << QByteArray("loadingSomething|backup") << QStringList{"loadingError"};
        QTest::newRow("loading empty") << QByteArray("loadingSomething|") << QStringList{"loadingError"};
        QTest::newRow("loading unclosed") << QByteArray("loadingSomething|{\"whatLoading\":\"backup\"") << QStringList{"loadingError"};
        QTest::newRow("loading braces in string") << QByteArray("loadingSomething|{\"whatLoading\":\"process\",\"process\":\"}{\\\"\"}")
                                                  << QStringList{QStringLiteral("loading:%1/}{\"").arg(int(ServerLoadingKind::process))};
        QTest::newRow("empty") << QByteArray() << QStringList{};
        QTest::newRow("unknown") << QByteArray("somethingElse") << QStringList{"invalid:somethingElse"};
        QTest::newRow("partial name") << QByteArray("globalSett") << QStringList{"invalid:globalSett"};
        QTest::newRow("bad utf8") << QByteArray("bank\xff\xfe") << QStringList{"invalid:bank\ufffd\ufffd"};
        QTest::newRow("bad utf8 in loading") << QByteArray("loadingSomething|{\"whatLoading\":\"\xc3\x28\"}")
                                             << QStringList{"invalid:loadingSomething|{\"whatLoading\":\"\ufffd(\"}"};
        QTest::newRow("two in one block") << QByteArray("beginStockTakingbank") << QStringList{"event:beginStockTaking", "event:bank"};
        QTest::newRow("loading then event") << QByteArray("loadingSomething|{\"whatLoading\":\"backup\"}finishStockTaking")
                                            << QStringList{QStringLiteral("loading:%1/").arg(int(ServerLoadingKind::backup)),
                                                           "event:finishStockTaking"};
        QTest::newRow("event then junk") << QByteArray("bankjunk") << QStringList{"invalid:bankjunk"};
    }
    void singleBlocks()
    {
        QFETCH(QByteArray, block);
        QFETCH(QStringList, items);
        QCOMPARE(describe(parsePushBlock(block)), items);
    }

    // Any split of a stream of several events gives the same events as the whole stream (up to the
    // goods text, whose tail has no end mark: it takes what arrives with it).
    void splitAnywhere()
    {
        const QByteArray stream = "posAddedloadingSomething|{\"whatLoading\":\"startFinalizing\",\"process\":\"a}\"}"
                                  "beginStockTakinguserPasswordChangedgoods|x";
        const QStringList whole = describe(parsePushBlock(stream));
        QCOMPARE(whole.size(), 5);
        for (qsizetype cut = 1; cut <= stream.size() - 2; ++cut) {
            PushFramer framer;
            QList<PushItem> items = framer.feed(stream.left(cut));
            items += framer.feed(stream.mid(cut));
            items += framer.flush();
            QCOMPARE(describe(items), whole);
        }
    }

    void waitsOnlyForWhatCanGrow()
    {
        PushFramer framer;
        // A complete name that cannot grow is handed over at once.
        QCOMPARE(describe(framer.feed("bank")), QStringList{"event:bank"});
        QVERIFY(!framer.hasPending());
        // "goods" may still become "goods|...": held until more bytes or the flush.
        QCOMPARE(describe(framer.feed("goods")), QStringList{});
        QVERIFY(framer.hasPending());
        QCOMPARE(describe(framer.flush()), QStringList{"event:goods"});
        // A goods text whose last character is split over two reads is one event.
        QCOMPARE(describe(framer.feed("goods|\xd9")), QStringList{});
        QCOMPARE(describe(framer.feed("\xbe")), QStringList{"event:goods"});
        QVERIFY(!framer.hasPending());
        // A multi-byte character split over two reads inside a loading payload.
        const QByteArray text = "loadingSomething|{\"whatLoading\":\"backup\",\"process\":\"\xd9\xbe\"}";
        const qsizetype mid = text.indexOf('\xd9') + 1;
        QCOMPARE(describe(framer.feed(text.left(mid))), QStringList{});
        QCOMPARE(describe(framer.feed(text.mid(mid))),
                 QStringList{QStringLiteral("loading:%1/\u067e").arg(int(ServerLoadingKind::backup))});
    }

    void pendingIsBounded()
    {
        PushFramer framer;
        QByteArray open = "loadingSomething|{\"whatLoading\":\"backup\",\"process\":\"";
        QVERIFY(framer.feed(open).isEmpty());
        QList<PushItem> items;
        for (int i = 0; i < 40 && items.isEmpty(); ++i)
            items = framer.feed(QByteArray(1024, 'x'));
        QCOMPARE(describe(items), QStringList{"loadingError"});
        QVERIFY(framer.pendingSize() <= PushFramer::maxPendingBytes);
        QCOMPARE(describe(framer.feed("bank")), QStringList{"event:bank"});
    }

    void logEscaping()
    {
        QCOMPARE(escapeForLog("a\r\nb\\n"), QStringLiteral("a\\r\\nb\\\\n"));
    }
};

QTEST_GUILESS_MAIN(TestPushEvents)
#include "tst_pushevents.moc"
