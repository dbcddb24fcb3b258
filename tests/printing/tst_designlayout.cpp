// A design laid out with a job's data: field captions and values, attribute texts, the price
// difference, the images, and the order of what is placed.
#include "core/helpers.h"
#include "net/sharedcalls.h"
#include "net/simfixture.h"
#include "printing/designlayout.h"
#include "support/jsonfixture.h"
#include "support/testenv.h"

#include <QTest>
#include <qcorotask.h>

using namespace brelo;
using namespace brelo::printing;
using core::Json;
using test::fixtureJson;

// Lays out small JSON designs through buildDesignLayout and checks what comes back: captions and
// values, attribute texts, the price difference, decoded images, and the order and keys of the
// placed elements. Tests go in through layOut, which starts the coroutine, blocks until it ends
// and turns a failure into an exception. The layout also writes its results into the design it is
// given, so some tests read the design again afterwards. The current language and the store
// information cache are process-wide state; init resets both, and a test that needs a store must
// fill the cache before it calls layOut.
Q_DECLARE_METATYPE(brelo::core::Json)

namespace {

// The key is what a design's atbId, price1 or price2 is matched against. The value is raw JSON, so
// a test can pass a number, a numeric text or null and exercise each conversion.
core::AttributeDefinition attribute(const QString &key, const QString &name, bool price, Json value)
{
    core::AttributeDefinition a;
    a.id = key;
    a.name = name;
    a.isPrice = price;
    a.value = std::move(value);
    return a;
}

core::KioskGood good(const QString &name, std::vector<core::AttributeDefinition> attributes)
{
    core::KioskGood g;
    g.goodName = name;
    g.attributes = std::move(attributes);
    return g;
}

// Gives a shared pointer so that the test keeps hold of the same design the layout fills in, and
// can inspect it after the call.
std::shared_ptr<core::PrintDesign> designOf(const char *json)
{
    return std::make_shared<core::PrintDesign>(core::printDesignFromJson(fixtureJson(json)));
}

// QCoro::waitFor never returns when its task throws, so the failure comes back as a value.
QCoro::Task<std::optional<std::vector<DesignPlacedElement>>> caught(QCoro::Task<std::vector<DesignPlacedElement>> task,
                                                                    QString *error)
{
    // Only failures derived from std::exception are turned into a value here. The error text is
    // written before the empty result is returned, so a caller that gets no value can read it.
    try {
        co_return co_await std::move(task);
    } catch (const std::exception &e) {
        *error = QString::fromUtf8(e.what());
    }
    co_return std::nullopt;
}

// Blocks until the layout is done. Whatever std::exception the layout raised, callers see
// std::invalid_argument with the same message. By default there are no values, no goods item, no
// customer, no attribute definitions, and live mode rather than a test print.
std::vector<DesignPlacedElement> layOut(std::shared_ptr<core::PrintDesign> design, LayoutData data = {},
                                        bool sampleMode = false,
                                        std::optional<std::vector<core::AttributeDefinition>> definitions = std::nullopt)
{
    QString error;
    // The coroutine keeps a pointer to the local error text. That holds because waitFor returns
    // only after the task has finished, while this frame is still alive.
    auto placed = QCoro::waitFor(caught(buildDesignLayout(std::move(definitions), std::move(design), sampleMode,
                                                          QStringLiteral("fa"), std::move(data)),
                                        &error));
    if (!placed)
        throw std::invalid_argument(error.toStdString());
    // Moves the vector out of the local optional, so the placed elements are not copied.
    return std::move(*placed);
}

// Keeps "no value" apart from an empty text: none reads as "~", while an empty text stays empty.
// The expected strings below depend on that difference.
QString shown(const std::optional<QString> &v) { return v ? *v : QStringLiteral("~"); }

} // namespace

class TestDesignLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::initProcessAppFolder(); }
    // Qt Test calls this before each test function and again before each data row, so an English
    // row or a store cached by one case cannot leak into the next.
    void init()
    {
        core::setCurrentLanguage(core::Language::Persian);
        // An empty cache means "no store known". The row that expects "~" for the store's name
        // relies on it, and so does the test that counts server requests.
        net::storeInfoCache().reset();
    }

    void fieldCaptionsAndValues_data()
    {
        // Holds only the inside of the element's JSON object; the test body adds the braces and
        // the position.
        QTest::addColumn<QString>("field");    // the field element's JSON body
        QTest::addColumn<QString>("values");   // the document values ("" for none)
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("expected"); // title|value ("~" for none), "" when left out
        // Money is rounded to a whole number and then grouped: 1234567.6 becomes 1234568 and
        // prints as 1,234,568.
        QTest::newRow("money grouped") << R"("fieldName":"i|payable","valueType":"m")" << R"({"payable":1234567.6})"
                                       << false << "قابل پرداخت|1,234,568";
        // A bar code has to carry the plain number, so neither rounding nor grouping is applied:
        // 1234567.6 stays 1234567.6.
        QTest::newRow("money on a barcode stays raw") << R"("fieldName":"i|payable","valueType":"m","isBarcode":true)"
                                                      << R"({"payable":1234567.6})" << false << "قابل پرداخت|1234567.6";
        QTest::newRow("money from a text") << R"("fieldName":"i|totalPrice","valueType":"m")" << R"({"totalPrice":"2500"})"
                                           << true << "Total Amount|2,500";
        QTest::newRow("money unreadable is 0") << R"("fieldName":"i|payable","valueType":"m")" << R"({"payable":"abc"})"
                                               << false << "قابل پرداخت|0";
        // The values map is there but lacks the key, which for money gives 0. Compare the row
        // without any values below, where the field has no value at all.
        QTest::newRow("money missing is 0") << R"("fieldName":"i|payable","valueType":"m")" << "{}" << false
                                            << "قابل پرداخت|0";
        // 2024-03-20 is the first day of the Jalali year 1403. English changes the caption but not
        // the calendar.
        QTest::newRow("Jalali date in English too") << R"("fieldName":"i|regDate","valueType":"d")"
                                                    << R"({"regDate":"2024-03-20 14:05"})" << true
                                                    << "Registration Date|1403/01/01 - 14:05";
        // "soon" cannot be read as a date. The value becomes an empty text, not "none".
        QTest::newRow("no date is empty") << R"("fieldName":"i|regDate","valueType":"d")" << R"({"regDate":"soon"})"
                                          << false << "تاریخ ثبت|";
        QTest::newRow("number as written") << R"("fieldName":"i|docNumber")" << R"({"docNumber":10428})" << false
                                           << "شماره سند|10428";
        QTest::newRow("null text is empty") << R"("fieldName":"i|description")" << R"({"description":null})" << false
                                            << "توضیحات|";
        // Empty values leave data.values unset, which is different from "{}": the caption is still
        // filled in, but the value stays none even for money.
        QTest::newRow("without values no value") << R"("fieldName":"i|payable","valueType":"m")" << "" << false
                                                 << "قابل پرداخت|~";
        // This row and the next three expect nothing to be placed: the source letter is unknown,
        // the member differs in case, the member is empty, or the separator is missing. Member
        // names are therefore matched exactly.
        QTest::newRow("unknown source left out") << R"("fieldName":"x|payable")" << "{}" << false << "";
        QTest::newRow("member in another case left out") << R"("fieldName":"i|Payable")" << "{}" << false << "";
        QTest::newRow("no member left out") << R"("fieldName":"i|")" << "{}" << false << "";
        QTest::newRow("one letter left out") << R"("fieldName":"i")" << "{}" << false << "";
        // The caption does not depend on the data being there: with no cached store the field is
        // still placed, only without a value. The customer row below works the same way.
        QTest::newRow("store without information") << R"("fieldName":"s|name")" << "{}" << false << "نام فروشگاه|~";
        QTest::newRow("customer without customer") << R"("fieldName":"p|fullName")" << "{}" << true << "Counterparty|~";
        QTest::newRow("cell phone caption") << R"("fieldName":"p|cellPhone1")" << "{}" << false << "تلفن همراه 1|~";
    }
    void fieldCaptionsAndValues()
    {
        QFETCH(QString, field);
        QFETCH(QString, values);
        QFETCH(bool, english);
        QFETCH(QString, expected);
        // Overrides the Persian that init has set; init puts it back before the next row.
        core::setCurrentLanguage(english ? core::Language::English : core::Language::Persian);
        // The converted text behind qPrintable lives until the end of this full expression, so
        // designOf must finish parsing within it, as it does.
        auto design = designOf(qPrintable(QStringLiteral(R"({"printType":"receiptWithoutCustomer","fieldFields":[{)") +
                                          field + QStringLiteral(R"(,"positionX":1,"positionY":2}]})")));
        LayoutData data;
        // Parsing is skipped for an empty column so that the values stay unset instead of becoming
        // an empty map.
        if (!values.isEmpty())
            data.values = fixtureJson(values);
        const auto placed = layOut(design, data);
        // An empty expectation means the element is left out entirely, not placed with an empty
        // text.
        if (expected.isEmpty()) {
            QVERIFY(placed.empty());
            return;
        }
        // QCOMPARE leaves the test function on a mismatch, so the access to the first element
        // below is reached only when there is exactly one.
        QCOMPARE(int(placed.size()), 1);
        const auto &f = *placed[0].field;
        QCOMPARE(shown(f.title) + QLatin1Char('|') + shown(f.value), expected);
        // The design copy holds the same caption and value.
        QCOMPARE(design->fieldFields->front().value, f.value);
    }

    // Reads "s|" fields from the cached store and "p|" fields from the customer passed with the
    // data, first live and then as a test print.
    void storeAndCustomerValues()
    {
        core::StoreInfo store = core::emptyStoreInfo();
        store.name = QStringLiteral("کافه برلو");
        // An empty text is assigned on purpose: the live and the test print treat it differently
        // further down.
        store.phone = QString();
        // Has to come before layOut, since the store is taken from this cache and is not part of
        // the layout data.
        net::storeInfoCache() = store;
        core::Partner customer;
        customer.fullName = QStringLiteral("Sara");
        customer.accountBalance = -2500;
        auto design = designOf(R"({"printType":"receiptWithCustomer","fieldFields":[
            {"fieldName":"s|name","positionX":1,"positionY":2},{"fieldName":"s|phone","positionX":1,"positionY":2},
            {"fieldName":"p|fullName","positionX":1,"positionY":2},{"fieldName":"p|accountBalance","positionX":1,"positionY":2},
            {"fieldName":"p|idCode","positionX":1,"positionY":2},
            {"fieldName":"p|accountBalanceWithThisInvoice","positionX":1,"positionY":2}]})");
        LayoutData data;
        data.customer = customer;
        const auto live = layOut(design, data);
        QStringList values;
        for (const auto &e : live)
            values << shown(e.field->value);
        // Six values joined by five bars: the name, an empty phone, "Sara", -2500 grouped as
        // -2,500, and two empty texts for fields whose data the test never sets. Once a customer
        // is given, an unset member reads as empty rather than "~".
        QCOMPARE(values.join(QLatin1Char('|')), QStringLiteral("کافه برلو||Sara|-2,500||"));
        // In a test print an empty store text counts as none, so the field shows its sample.
        const auto sample = layOut(designOf(R"({"printType":"receiptWithCustomer","fieldFields":[
            {"fieldName":"s|phone","positionX":1,"positionY":2}]})"), {}, true);
        QVERIFY(!sample[0].field->value);
    }

    // The JSON lists the kinds from table to field and the expected result is the reverse, so the
    // order cannot come from the position of the keys in the design.
    void placesKindsInOrder()
    {
        auto design = designOf(R"({"printType":"receiptWithoutCustomer","paperW":80,"paperH":100,
            "table":{"titleFontName":"A","titleFontSize":8,"titleFontColor":1,"titleBackColor":2,"rowFontName":"B",
                     "rowFontSize":8,"rowFontColor":3,"rowBackColor":4},
            "rectangleFields":[{"positionX":1,"positionY":2,"thickness":1,"color":1,"width":5,"height":5,"radius":0}],
            "lineFields":[{"positionX":0,"positionY":5,"thickness":1,"color":1,"horizontal":false},
                          {"positionX":0,"positionY":6,"thickness":1,"color":1,"horizontal":true}],
            "imageFields":[{"positionX":1,"positionY":2,"width":5,"height":5,"isStoreLogo":false,"isStoreBarcodeInfo":false}],
            "differencePricePercentage":{"positionX":1,"positionY":2},
            "atbFields":[{"positionX":1,"positionY":2,"atbId":"goodName"}],
            "textFields":[{"positionX":1,"positionY":2,"text":"hi"}],
            "fieldFields":[{"fieldName":"i|docNumber","positionX":1,"positionY":2}]})");
        // The design has an image, and images need the store. Caching an empty one keeps this test
        // from asking the server.
        net::storeInfoCache() = core::emptyStoreInfo();
        const auto placed = layOut(design);
        using K = core::WidgetType;
        std::vector<K> kinds;
        std::vector<int> keys;
        for (const auto &e : placed) {
            kinds.push_back(e.kind);
            keys.push_back(e.viewKey);
            // Paper sizes are in millimetres and page sizes in points: 80 × 72 / 25.4 = 226.77 and
            // 100 × 72 / 25.4 = 283.46.
            QCOMPARE(e.pageSize, QSizeF(226.77165354330708, 283.46456692913387));
            QCOMPARE(e.languageCode, QStringLiteral("fa"));
            // Compares the pointers: the placed elements share the very design that was passed in,
            // not a copy of it.
            QCOMPARE(e.design, design);
        }
        // The two lines come from one list and keep its order. The vertical one is first there, so
        // it is also placed first.
        QCOMPARE(kinds, (std::vector<K>{K::field, K::text, K::atb, K::differencePricePercentage, K::image,
                                        K::verticalLine, K::horizontalLine, K::rectangle, K::table}));
        // Keys count up from 1 without gaps across all kinds, in the order of placing.
        QCOMPARE(keys, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
        // With neither price keys nor a goods item the difference still gets a text, "0 %", rather
        // than none.
        QCOMPARE(*placed[3].difference->text, QStringLiteral("0 %"));
    }

    // Each row gives the text expected from a real goods item and the one expected in a test
    // print, where only definitions are known.
    void attributeTexts_data()
    {
        QTest::addColumn<QString>("atbId");
        QTest::addColumn<bool>("barcode");
        QTest::addColumn<QString>("withGood");       // from the goods item
        QTest::addColumn<QString>("withDefinitions"); // a test print
        // "goodName" is not an attribute key: it takes the item's own name, or the translated
        // caption in a test print.
        QTest::newRow("goods name") << "goodName" << false << "Latte" << "نام کالا";
        // A price is grouped for reading, 12000 to 12,000. In a test print the name of the
        // definition stands in for the price.
        QTest::newRow("price grouped") << "atb|1002" << false << "12,000" << "Happy hour";
        QTest::newRow("price on a barcode raw") << "atb|1002" << true << "12000" << "Happy hour";
        // The price arrives as the text "12.5" and rounds up to 13. No definition has this key, so
        // the test print falls back to "...".
        QTest::newRow("a real price rounds") << "atb|1003" << false << "13" << "...";
        QTest::newRow("not a price as it is") << "atb|2001" << false << "red" << "...";
        // With a goods item an unknown key gives an empty text; with definitions it gives "...".
        QTest::newRow("missing attribute empty") << "atb|9999" << false << "" << "...";
    }
    void attributeTexts()
    {
        QFETCH(QString, atbId);
        QFETCH(bool, barcode);
        QFETCH(QString, withGood);
        QFETCH(QString, withDefinitions);
        // The "stale" text must never show up in a result: each design below goes through
        // copyPrintDesign, which drops it.
        const QString json = QStringLiteral(R"({"printType":"goodsTag8cm","atbFields":[{"positionX":1,"positionY":2,)"
                                            R"("atbId":"%1","isBarcode":%2,"text":"stale"}]})")
                                 .arg(atbId, barcode ? QStringLiteral("true") : QStringLiteral("false"));
        const auto item = good(QStringLiteral("Latte"),
                               {attribute("atb|1002", "Sale price", true, 12000), attribute("atb|1003", "x", true, "12.5"),
                                attribute("atb|2001", "Colour", false, "red")});
        LayoutData data;
        data.goodsItem = item;
        // Each layout gets a fresh copy because the layout writes into its design. A shared one
        // would carry the text of this call into the next.
        auto withItem = layOut(std::make_shared<core::PrintDesign>(core::copyPrintDesign(*designOf(qPrintable(json)))), data);
        QCOMPARE(*withItem[0].atb->text, withGood);
        QCOMPARE(*withItem[0].atb->atbId, atbId);
        // Named differently from the item's "Sale price", so the result shows which source was
        // used. It covers only one of the keys, which is why the other attribute rows expect
        // "...".
        const std::vector<core::AttributeDefinition> definitions{attribute("atb|1002", "Happy hour", true, nullptr)};
        auto test = layOut(std::make_shared<core::PrintDesign>(core::copyPrintDesign(*designOf(qPrintable(json)))), {},
                           true, definitions);
        QCOMPARE(*test[0].atb->text, withDefinitions);
        // With neither, the copy's dropped text stays dropped (the view shows "...").
        auto neither = layOut(std::make_shared<core::PrintDesign>(core::copyPrintDesign(*designOf(qPrintable(json)))));
        QVERIFY(!neither[0].atb->text);
    }

    // The markup over the smaller price, whole percentages staying whole.
    void priceDifference_data()
    {
        QTest::addColumn<QString>("price1");
        QTest::addColumn<QString>("price2");
        QTest::addColumn<QString>("text");
        // (12000 - 10000) / 10000 is 0.2, shown as 20 %.
        QTest::newRow("20 %") << "12000" << "10000" << "20 %";
        // Price 2 is the divisor: (9000 - 10000) / 10000 is -10 %. Dividing by 9000 would give
        // about -11 %.
        QTest::newRow("-10 %") << "9000" << "10000" << "-10 %";
        QTest::newRow("equal") << "10000" << "10000" << "0 %";
        // In floating point 0.07 × 100 comes out slightly above 7, so simply rounding up would
        // show 8 %. The row pins down that whole percentages survive.
        QTest::newRow("7 % stays 7") << "10700" << "10000" << "7 %";
        // The true markup is 0.01 %, and a fraction goes up to the next whole percentage.
        QTest::newRow("a bit above rounds up") << "10001" << "10000" << "1 %";
        // A zero price 2 would mean a division by zero, so it gives "0 %". A negative one and
        // unreadable texts end the same way in the rows below.
        QTest::newRow("price 2 is 0") << "5000" << "0" << "0 %";
        QTest::newRow("price 2 negative") << "5000" << "-10" << "0 %";
        QTest::newRow("not a number") << "abc" << "10000" << "0 %";
    }
    void priceDifference()
    {
        QFETCH(QString, price1);
        QFETCH(QString, price2);
        QFETCH(QString, text);
        QCOMPARE(priceDifferenceText(price1, price2), text);
        // After the direct call the same prices run through a whole layout: price1 and price2 name
        // the attributes to look up on the goods item.
        auto design = designOf(R"({"printType":"goodsTag8cm","price1":"atb|1","price2":"atb|2",
                                   "differencePricePercentage":{"positionX":1,"positionY":2}})");
        LayoutData data;
        // The prices are passed as JSON texts, so the row with "abc" can take this path as well.
        data.goodsItem = good(QStringLiteral("g"), {attribute("atb|1", "p1", true, price1.toStdString()),
                                                     attribute("atb|2", "p2", true, price2.toStdString())});
        QCOMPARE(*layOut(design, data)[0].difference->text, text);
    }

    void differenceWithoutBothPrices()
    {
        LayoutData data;
        data.goodsItem = good(QStringLiteral("g"), {attribute("atb|1", "p1", true, 12000)});
        // The price2 key is named but the item has no such attribute. The "x" already in the
        // element must be replaced, not kept.
        auto missing = designOf(R"({"printType":"goodsTag8cm","price1":"atb|1","price2":"atb|2",
                                    "differencePricePercentage":{"positionX":1,"positionY":2,"text":"x"}})");
        QCOMPARE(*layOut(missing, data)[0].difference->text, QStringLiteral("0 %"));
        // Here the design names no price keys at all, and the result is the same.
        auto noKeys = designOf(R"({"printType":"goodsTag8cm","differencePricePercentage":{"positionX":1,"positionY":2}})");
        QCOMPARE(*layOut(noKeys, data)[0].difference->text, QStringLiteral("0 %"));
    }

    void imagesAreDecoded_data()
    {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<QString>("own");
        QTest::addColumn<QByteArray>("decoded"); // "" for none
        // Eight base64 characters decode to six bytes. The layout hands over decoded bytes without
        // needing a complete picture.
        QTest::newRow("store logo") << R"("isStoreLogo":true,"isStoreBarcodeInfo":false)" << "iVBORw0K" << "" << QByteArray("\x89PNG\r\n", 6);
        QTest::newRow("empty logo") << R"("isStoreLogo":true,"isStoreBarcodeInfo":false)" << "" << "" << QByteArray();
        // Text that is not valid base64 gives no image, just like an empty logo; the layout does
        // not fail.
        QTest::newRow("logo not base64") << R"("isStoreLogo":true,"isStoreBarcodeInfo":false)" << "not base64!" << ""
                                         << QByteArray();
        QTest::newRow("own image") << R"("isStoreLogo":false,"isStoreBarcodeInfo":false)" << "" << "aGVsbG8=" << QByteArray("hello");
        // The bytes come from the store's infoBarCode, which the test body sets for every row.
        QTest::newRow("store QR picture") << R"("isStoreLogo":false,"isStoreBarcodeInfo":true)" << "" << "" << QByteArray("qr!");
    }
    void imagesAreDecoded()
    {
        QFETCH(QString, flags);
        QFETCH(QString, logo);
        QFETCH(QString, own);
        QFETCH(QByteArray, decoded);
        core::StoreInfo store = core::emptyStoreInfo();
        store.logo = logo;
        store.infoBarCode = QStringLiteral("cXIh");
        // With a store cached the layout has no need to fetch one, so each row sees exactly the
        // logo it names.
        net::storeInfoCache() = store;
        // The image placeholder has no quotes around it, so that an empty column can become JSON
        // null instead of an empty text.
        const QString json = QStringLiteral(R"({"printType":"a4Sale","imageFields":[{"positionX":1,"positionY":2,"width":3,)"
                                            R"("height":4,%1,"image":%2}]})")
                                 .arg(flags, own.isEmpty() ? QStringLiteral("null") : QLatin1Char('"') + own + QLatin1Char('"'));
        auto design = designOf(qPrintable(json));
        const auto placed = layOut(design);
        QCOMPARE(placed[0].image->imageSource.value_or(QByteArray()), decoded);
        // The line above treats none and empty bytes alike, so this one checks that a missing
        // picture is really none.
        QCOMPARE(placed[0].image->imageSource.has_value(), !decoded.isEmpty());
        // The decoded bytes are also stored in the design that was passed in.
        QCOMPARE(design->imageFields->front().imageSource, placed[0].image->imageSource);
    }

    // The design has no fields, so the failure comes from the shape of the values themselves and
    // not from looking up a member.
    void valuesMustBeAMap()
    {
        LayoutData data;
        data.values = Json::array();
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 layOut(designOf(R"({"printType":"a4Sale","fieldFields":[]})"), data));
    }

    // Images need the store's logo: with nothing held the layout fetches it once from the server.
    void imagesFetchTheStoreOnce()
    {
        // init has emptied the store cache, so the layout below has to ask the simulated server
        // for the store.
        test::SimFixture f;
        f.signIn();
        auto design = designOf(R"({"printType":"a4Sale","imageFields":[{"positionX":1,"positionY":2,"width":3,
                                   "height":4,"isStoreLogo":true,"isStoreBarcodeInfo":false}]})");
        // The result is dropped: what matters is that the layout leaves the fetched store in the
        // cache.
        layOut(design);
        QVERIFY(net::storeInfoCache());
        QCOMPARE(net::storeInfoCache()->name, QStringLiteral("کافه برلو"));
        // A second request for the store, made after the layout, must be answered from what is
        // already held.
        QCOMPARE(QCoro::waitFor(fetchStoreInfoOnce()).phone, std::optional<QString>(QStringLiteral("021-88001234")));
        // One request on record after both the layout and the call above shows that the store was
        // fetched once and then reused.
        QCOMPARE(f.sim.requests().size(), 1);
    }
};

// Creates the application object and runs the slots. The class with Q_OBJECT lives in a .cpp file,
// so its generated moc code has to be included below.
QTEST_MAIN(TestDesignLayout)
#include "tst_designlayout.moc"
