/*
 * Checks how a shop's name is deciphered and how its record is read from JSON. The first two tests
 * give Base64 texts straight to decryptStoreName, which returns the name or throws. readsStores
 * then sends whole records through storeInfoFromJson inside readOr, so a failure shows as an
 * absent store and one line in the app log. That log is shared between rows and is cleared before
 * each read.
 */
#include "core/modelread.h"
#include "core/storeinfo.h"
#include "support/jsonfixture.h"
#include "support/testenv.h"

#include <QTest>

using namespace brelo::core;
using brelo::test::fixtureJson;

class TestStoreInfo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }

    // Ciphertexts made with `openssl enc -aes-128-ctr -nopad` over PKCS7-padded plaintext, key and
    // IV the hex of the two fixed texts.
    void deciphers_data()
    {
        QTest::addColumn<QString>("cipherText");
        QTest::addColumn<QString>("name");
        // "Test Shop" is 9 bytes, so 7 padding bytes fill the block: 9 + 7 = 16.
        QTest::newRow("latin") << "hd/YcArjBJw7n84vr835DA==" << "Test Shop";
        QTest::newRow("persian") << "CDtztfM4tEeRNxGPcU3e0lQ+gEExImznNdMGIJEAl5I=" << "فروشگاه نمونه";
        // A text of exactly 16 bytes gets a further block of sixteen padding bytes, which has to
        // come off whole.
        QTest::newRow("a whole block of padding") << "kPjoQG/2K7sC0oJk5YSxW8L3FYip6/ouosQRN4YXgIU=" << "ABCDEFGHIJKLMNOP";
        QTest::newRow("five blocks")
            << "CDtztfM4tEeRNxGPcU3e03o/t0AIIUUeanzZlk+DSR3uohwM0yNw0Ysk/jAMGmSQEPJ5UHbsy/CO28DVzIme6Ce2e8ZjDEvCpmLSe5ZKI4j8UnX41cOJ8QhTh1PEEreW"
            << "فروشگاه بزرگ برلو - شعبه مرکزی تهران، خیابان ولیعصر";
    }
    void deciphers()
    {
        QFETCH(QString, cipherText);
        QFETCH(QString, name);
        QCOMPARE(decryptStoreName(cipherText), name);
    }

    void refusesBadCipherTexts_data()
    {
        QTest::addColumn<QString>("cipherText");
        QTest::newRow("not base64") << "hd/YcArjBJw7n84vr835DA=$";
        QTest::newRow("plain words") << "Test Shop";
        QTest::newRow("non-latin text") << "فروشگاه";
        // These 12 characters decode to the 9 bytes of "Test Shop" with nothing behind them. The
        // three padding rows below start with the same 12, so they differ from the good text in
        // their last 7 bytes alone.
        QTest::newRow("no padding, 9 bytes") << "hd/YcArjBJw7";
        QTest::newRow("padding byte 0") << "hd/YcArjBJw7mMkoqMr+Cw==";
        // A block has 16 bytes, so no valid padding byte can exceed 16.
        QTest::newRow("padding byte 17") << "hd/YcArjBJw7idg5udvvGg==";
        QTest::newRow("padding bytes differ") << "hd/YcArjBJw7mcsrrM/4DA==";
        QTest::newRow("not utf-8") << "sNjI+9S7Z/hAk8Ijo8H1AA==";
        // 20 Base64 characters give 15 bytes, one short of a block.
        QTest::newRow("one block cut short") << "hd/YcArjBJw7n84vr835";
        QTest::newRow("empty after decoding") << "====";
    }
    void refusesBadCipherTexts()
    {
        QFETCH(QString, cipherText);
        QVERIFY_THROWS_EXCEPTION(std::exception, decryptStoreName(cipherText));
    }

    void readsStores_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected"); // name|phone|logo ("~" for none), "" when it fails
        QTest::newRow("full") << R"({"_id":"66c9d8bbdd64788ffa000abc","name":"hd/YcArjBJw7n84vr835DA==","phone":"021-1234",)"
                                 R"("cellPhone":"0912","site":"s","email":"e","identityCode":"i","instagram":"g","whatsApp":"w",)"
                                 R"("address":"a","logo":"iVBORw0KGgo=","infoBarCode":null})"
                              << "Test Shop|021-1234|iVBORw0KGgo=";
        QTest::newRow("empty name not deciphered") << R"({"name":""})" << "|~|~";
        QTest::newRow("null name") << R"({"name":null,"phone":null})" << "|~|~";
        QTest::newRow("no keys") << R"({})" << "|~|~";
        // A text that is no id still leaves a readable store, while the number 12 in the row "id
        // as number" fails the whole record.
        QTest::newRow("id that is no id") << R"({"_id":"x"})" << "|~|~";
        QTest::newRow("phone as number") << R"({"phone":2112345})" << "";
        QTest::newRow("logo as list") << R"({"logo":["a"]})" << "";
        QTest::newRow("name as number") << R"({"name":5})" << "";
        QTest::newRow("name not base64") << R"({"name":"Test Shop"})" << "";
        QTest::newRow("name with bad padding") << R"({"name":"hd/YcArjBJw7mMkoqMr+Cw=="})" << "";
        QTest::newRow("id as number") << R"({"_id":12})" << "";
        QTest::newRow("not a map") << R"("Test Shop")" << "";
    }
    void readsStores()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        brelo::test::clearAppLog();
        // readOr turns the exception into nullopt and logs it under this prefix.
        const auto s = readOr<std::optional<StoreInfo>>(QStringLiteral("Get Salesroom Info Exception: "), std::nullopt,
                                                        [&] { return storeInfoFromJson(fixtureJson(json)); });
        // An empty expectation marks a failing row. A store that reads but holds nothing is
        // "|~|~", so the two cannot be confused.
        if (expected.isEmpty()) {
            QVERIFY(!s);
            QCOMPARE(brelo::test::readAppLog().count(QStringLiteral("] Get Salesroom Info Exception: ")), 1);
            return;
        }
        QVERIFY(s);
        const auto text = [](const std::optional<QString> &t) { return t.value_or(QStringLiteral("~")); };
        QCOMPARE(s->name + QLatin1Char('|') + text(s->phone) + QLatin1Char('|') + text(s->logo), expected);
    }

    void emptyStore()
    {
        const StoreInfo s = emptyStoreInfo();
        // These eight texts are present but empty, unlike the logo and bar code below, which are
        // absent.
        for (const auto *t : {&s.phone, &s.cellPhone, &s.site, &s.email, &s.identityCode, &s.instagram, &s.whatsApp, &s.address})
            QCOMPARE(*t, std::optional<QString>(QString()));
        QVERIFY(s.name.isEmpty());
        QVERIFY(!s.logo && !s.infoBarCode);
    }
};

QTEST_GUILESS_MAIN(TestStoreInfo)
#include "tst_storeinfo.moc"
