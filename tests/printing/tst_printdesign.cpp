// The print design record: strict reading with its defaults, the writer's key order, and the copy
// every print job works on.
#include "core/modelread.h"
#include "core/printdesign.h"
#include "support/jsonfixture.h"
#include "support/testenv.h"

#include <QTest>
#include <cctype>

using namespace brelo::core;
using brelo::test::fixtureJson;

namespace {

// A complete design as JSON, used in two ways: most tests read it whole and inspect the result,
// while the fault rows go through withKey, which parses it afresh and spoils a single key. Several
// values are there to be lost or kept later: the field's title, the text element's atbId "dropped"
// and the attribute's text are read into memory, but copyPrintDesign leaves them behind. Colours
// such as 4278190080 (0xff000000) do not fit a signed 32-bit integer, so they also exercise the
// 64-bit colour members. Changing a value here means changing the assertions that repeat it.
const char *fullDesign = R"({
  "_id": "67a1b2c3d4e5f60600000001", "name": "Receipt 80 mm", "paperW": 80, "paperH": 200.5, "printerDPI": 203,
  "countInRow": 1, "columnSpace": 0, "rowSpace": 0, "printType": "receiptWithCustomer",
  "defaultTitleFontName": "IRANSans", "defaultTitleFontSize": 10, "defaultTitleFontColor": 4278190080,
  "defaultTextFontName": "IRANSans", "defaultTextFontSize": 9.5, "defaultTextFontColor": 4278190080,
  "actualTopSize": 120, "actualDownSize": 80, "tableDesignModeHeight": null, "leftRightMargin": 2, "upDownMargin": 3,
  "isLandscape": false, "price1": "atb|1005", "price2": "atb|1002",
  "table": {"positionY": 120, "rowOn": true, "rowFlex": 1, "goodsNameOn": true, "goodsNameFlex": 5,
            "titleFontName": "IRANSans", "titleFontSize": 8, "titleFontColor": 4278190080, "titleBackColor": 4293717228,
            "rowFontName": "IRANSans", "rowFontSize": 8, "rowFontColor": 4278190080, "rowBackColor": 4294967295},
  "imageFields": [{"positionX": 5, "positionY": 6, "width": 40, "height": 30, "isStoreLogo": true,
                   "isStoreBarcodeInfo": false, "image": null}],
  "lineFields": [{"positionX": 0, "positionY": 110, "thickness": 1, "color": 4278190080, "horizontal": true}],
  "rectangleFields": [{"positionX": 10, "positionY": 20, "thickness": 2, "color": 4278190080, "width": 100,
                       "height": 40, "radius": 0}],
  "fieldFields": [{"fieldName": "i|docNumber", "positionX": 10, "positionY": 40, "title": "kept in memory",
                   "isBarcode": true, "barcodeType": "qrCode", "barcodeHeight": 40, "removeTitle": null}],
  "textFields": [{"positionX": 10, "positionY": 90, "text": "با تشکر از خرید شما", "atbId": "dropped", "fontWeight": 7}],
  "atbFields": [{"positionX": 3, "positionY": 4, "atbId": "atb|1002", "text": "filled by the layout"}],
  "differencePricePercentage": {"positionX": 1, "positionY": 2, "text": "20 %"}
})";

// Returns a parsed copy of base with one value replaced, added or erased, found by a dotted path.
// For "textFields.0.positionX" the first pass steps into the key textFields, the second into array
// element 0, and the third finds no further dot and edits positionX there. Array positions are
// written as plain numbers here, whereas the reader's messages write them as [0].
Json withKey(const char *base, const std::string &path, Json value)
{
    Json j = fixtureJson(base);
    Json *at = &j;
    size_t start = 0;
    for (;;) {
        const size_t dot = path.find('.', start);
        const std::string part = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // The last segment names the value to edit. Erasing goes by key, so its parent must be an
        // object; "removed" cannot take out a list item. Assigning by key adds the key if it is
        // absent, which is how the textFontSize row works, since fullDesign has no such key.
        if (dot == std::string::npos) {
            if (value.is_discarded())
                at->erase(part);
            else if (at->is_array())
                (*at)[std::stoul(part)] = value;
            else
                (*at)[part] = value;
            return j;
        }
        // A leading digit means an array index. For other segments operator[] on a mutable object
        // creates a missing key as null, so a misspelt path builds a new branch instead of
        // failing; check paths against fullDesign.
        at = std::isdigit(part[0]) ? &(*at)[std::stoul(part)] : &(*at)[part];
        start = dot + 1;
    }
}

// Marks a key for erasure. A discarded value is used because null is a real input here: the rows
// need to tell a missing printType from one that is present and null.
const Json removed = Json(Json::value_t::discarded);

} // namespace

// Qt Test runs the private slots as tests. Each one parses its own design, so no test depends on
// what another has changed. The QCOMPARE and QVERIFY checks stop the current test at the first
// failure, which lets later lines rely on earlier ones.
class TestPrintDesign : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once, before the first test function.
    void initTestCase() { brelo::test::initProcessAppFolder(); }

    // A design holding nothing but printType must still be read. Most numbers fall back to 0, but
    // printerDPI to 300 and countInRow to 1, so an absent key cannot be treated as zero
    // throughout.
    void minimalDesignTakesEveryDefault()
    {
        const PrintDesign d = printDesignFromJson(fixtureJson(R"({"printType":"goodsLabel"})"));
        QCOMPARE(d.printType, PagePrintType::goodsLabel);
        QVERIFY(!d.id);
        QCOMPARE(d.name, QString());
        QCOMPARE(d.paperW, 0.0);
        QCOMPARE(d.paperH, 0.0);
        QCOMPARE(d.printerDPI, 300.0);
        QCOMPARE(d.countInRow, 1.0);
        QCOMPARE(d.columnSpace, 0.0);
        QCOMPARE(d.rowSpace, 0.0);
        QCOMPARE(d.defaultTitleFontName, QString());
        QCOMPARE(d.defaultTextFontSize, 0.0);
        QCOMPARE(d.defaultTextFontColor, 0);
        // Absent optional values stay empty instead of becoming 0 or an empty list, so callers
        // must test them before dereferencing.
        QVERIFY(!d.actualTopSize && !d.actualDownSize && !d.tableDesignModeHeight && !d.leftRightMargin);
        QVERIFY(!d.table && !d.imageFields && !d.lineFields && !d.rectangleFields && !d.fieldFields && !d.textFields &&
                !d.atbFields && !d.differencePricePercentage);
    }

    // The same check one level down: a field with a name and a position, and a table with its
    // fonts, sizes and colours only. Everything asserted below that the input does not give is
    // filled in by the reader, for example a positionY of 33 and title and row heights of 39.
    void elementDefaults()
    {
        const PrintDesign d = printDesignFromJson(fixtureJson(
            R"({"printType":"a4Sale","fieldFields":[{"fieldName":"i|payable","positionX":1,"positionY":2}],)"
            R"("table":{"titleFontName":"A","titleFontSize":8,"titleFontColor":1,"titleBackColor":2,)"
            R"("rowFontName":"B","rowFontSize":8,"rowFontColor":3,"rowBackColor":4}})"));
        const DesignFieldElement &f = d.fieldFields->front();
        QCOMPARE(f.rotation, 0.0);
        QCOMPARE(f.valueType, QStringLiteral("s"));
        QCOMPARE(f.barcodeTextFontSize, 9.0);
        QCOMPARE(f.removeTitle, false);
        QVERIFY(!f.isBarcode && !f.title && !f.value);
        const GoodsTableDesign &t = *d.table;
        QCOMPARE(t.positionY, 33.0);
        QCOMPARE(t.rowFlex, 3.0);
        QCOMPARE(t.totalPriceFlex, 3.0);
        QVERIFY(!t.rowOn && !t.totalPriceOn && !t.goodNameInRow);
        QCOMPARE(t.goodsNameFontSize, 8.0);
        QCOMPARE(t.titleFontWeight, 1.0);
        QCOMPARE(t.borderThickness, 1.0);
        QCOMPARE(t.titleHeight, 39.0);
        QCOMPARE(t.rowHeight, 39.0);
    }

    // Takes samples from each kind of element rather than every key. The field's title is expected
    // here because reading keeps it; it is the writer that leaves it out.
    void readsTheFullDesign()
    {
        const PrintDesign d = printDesignFromJson(fixtureJson(fullDesign));
        QCOMPARE(d.id->toHex(), QStringLiteral("67a1b2c3d4e5f60600000001"));
        QCOMPARE(d.paperH, 200.5);
        QCOMPARE(d.printType, PagePrintType::receiptWithCustomer);
        QCOMPARE(d.defaultTextFontSize, 9.5);
        QCOMPARE(d.defaultTitleFontColor, qint64(4278190080));
        QCOMPARE(*d.upDownMargin, 3);
        QCOMPARE(d.table->goodsNameFlex, 5.0);
        QCOMPARE(d.imageFields->front().isStoreLogo, true);
        QCOMPARE(d.fieldFields->front().barcodeHeight, 40);
        QCOMPARE(*d.fieldFields->front().title, QStringLiteral("kept in memory"));
        QCOMPARE(*d.textFields->front().fontWeight, 7);
        QCOMPARE(*d.atbFields->front().atbId, QStringLiteral("atb|1002"));
        QCOMPARE(*d.differencePricePercentage->text, QStringLiteral("20 %"));
    }

    // Every fault fails the whole design, and the message says where it sits.
    void refusesFaults_data()
    {
        QTest::addColumn<Json>("design");
        QTest::addColumn<QString>("where");
        QTest::newRow("no printType") << withKey(fullDesign, "printType", removed) << "printType";
        // Null in a required key is refused just as a missing key is; the isStoreLogo row checks
        // the same inside an element.
        QTest::newRow("printType null") << withKey(fullDesign, "printType", nullptr) << "printType";
        QTest::newRow("printType in another case") << withKey(fullDesign, "printType", "ReceiptWithCustomer") << "printType";
        QTest::newRow("text without positionX") << withKey(fullDesign, "textFields.0.positionX", removed)
                                                << "textFields[0].positionX";
        QTest::newRow("field without fieldName") << withKey(fullDesign, "fieldFields.0.fieldName", removed)
                                                 << "fieldFields[0].fieldName";
        QTest::newRow("table without titleFontName") << withKey(fullDesign, "table.titleFontName", removed)
                                                     << "table.titleFontName";
        QTest::newRow("image without isStoreLogo") << withKey(fullDesign, "imageFields.0.isStoreLogo", nullptr)
                                                   << "imageFields[0].isStoreLogo";
        QTest::newRow("line without colour") << withKey(fullDesign, "lineFields.0.color", removed) << "lineFields[0].color";
        QTest::newRow("rectangle without radius") << withKey(fullDesign, "rectangleFields.0.radius", removed)
                                                  << "rectangleFields[0].radius";
        // The literal's decimal point makes the JSON value a real. It is refused although it is
        // whole, so integer keys are judged by how the number is stored, not by its value. The
        // 40.0 barcode height is the same case.
        QTest::newRow("real colour") << withKey(fullDesign, "defaultTextFontColor", 4278190080.0) << "defaultTextFontColor";
        QTest::newRow("real margin") << withKey(fullDesign, "leftRightMargin", 80.5) << "leftRightMargin";
        QTest::newRow("real field text size") << withKey(fullDesign, "fieldFields.0.textFontSize", 9.5)
                                              << "fieldFields[0].textFontSize";
        QTest::newRow("real barcode height") << withKey(fullDesign, "fieldFields.0.barcodeHeight", 40.0)
                                             << "fieldFields[0].barcodeHeight";
        QTest::newRow("paper as text") << withKey(fullDesign, "paperW", "80") << "paperW";
        QTest::newRow("name as number") << withKey(fullDesign, "name", 5) << "name";
        QTest::newRow("isLandscape as text") << withKey(fullDesign, "isLandscape", "no") << "isLandscape";
        // The path ends on an array index, so withKey replaces the whole first element with a
        // string. The message then ends at the element, with no key after it.
        QTest::newRow("list item not a map") << withKey(fullDesign, "textFields.0", "text") << "textFields[0]";
        QTest::newRow("list not a list") << withKey(fullDesign, "lineFields", Json::object()) << "lineFields";
        // A value of the wrong type is an error, unlike a string that is no valid id, which reads
        // as no id.
        QTest::newRow("id as number") << withKey(fullDesign, "_id", 12) << "_id";
        QTest::newRow("difference without positionY") << withKey(fullDesign, "differencePricePercentage.positionY", removed)
                                                      << "differencePricePercentage.positionY";
        // With no enclosing key to name, the message starts with a phrase for the whole design
        // instead of a path.
        QTest::newRow("not a map") << Json::array() << "the design";
    }
    void refusesFaults()
    {
        QFETCH(Json, design);
        QFETCH(QString, where);
        try {
            printDesignFromJson(design);
            // Reached only when the read returned without throwing. An exception of another type
            // is not caught below, so a fault must surface as ModelError.
            QFAIL("read a faulty design");
        } catch (const ModelError &e) {
            // Only the start of the message is fixed, and the wording after it may change. Since
            // the full path must come first, an error that named just "positionX" would fail the
            // row expecting "textFields[0].positionX".
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(where), e.what());
        }
    }

    // The counterpart to the refusals: paperW accepts 80.5 as well as the fixture's integer 80,
    // and a colour stored as an integer passes.
    void acceptsRealsAndIntegersWhereNumbersGo()
    {
        QCOMPARE(printDesignFromJson(withKey(fullDesign, "paperW", 80.5)).paperW, 80.5);
        QCOMPARE(printDesignFromJson(withKey(fullDesign, "defaultTextFontColor", 4278190080)).defaultTextFontColor,
                 qint64(0xff000000));
        // An id that is no id is none, as everywhere else.
        QVERIFY(!printDesignFromJson(withKey(fullDesign, "_id", "x")).id);
    }

    // Writes the minimal design, so most values are empty, and expects every key all the same. The
    // joined string makes both a missing key and a changed order fail.
    void writesEveryKeyInOrder()
    {
        const Json j = printDesignToJson(printDesignFromJson(fixtureJson(R"({"printType":"goodsLabel"})")));
        QStringList keys;
        for (auto it = j.begin(); it != j.end(); ++it)
            keys << QString::fromStdString(it.key());
        QCOMPARE(keys.join(','),
                 QStringLiteral("_id,name,paperW,paperH,printerDPI,countInRow,columnSpace,rowSpace,printType,"
                                "defaultTitleFontName,defaultTitleFontSize,defaultTitleFontColor,defaultTextFontName,"
                                "defaultTextFontSize,defaultTextFontColor,actualTopSize,actualDownSize,"
                                "tableDesignModeHeight,price1,price2,leftRightMargin,upDownMargin,isLandscape,table,"
                                "imageFields,lineFields,rectangleFields,fieldFields,textFields,atbFields,"
                                "differencePricePercentage"));
        // Empty values are written as null, not left out. Since j is const, operator[] needs the
        // key to exist; the comparison above ends the test first if one is missing.
        QVERIFY(j["_id"].is_null() && j["table"].is_null() && j["atbFields"].is_null());
        QVERIFY(j["printType"] == "goodsLabel");
    }

    void elementWritersKeepTheirKeys()
    {
        const PrintDesign d = printDesignFromJson(fixtureJson(fullDesign));
        const auto keysOf = [](const Json &j) {
            QStringList keys;
            for (auto it = j.begin(); it != j.end(); ++it)
                keys << QString::fromStdString(it.key());
            return keys.join(',');
        };
        // %1 stands where the writers differ, and each argument brings its own trailing comma:
        // "atbId,text," gives "backColor,atbId,text,isBarcode". The first flag chooses atbId over
        // text, and the second adds the text beside it.
        const QString textKeys = QStringLiteral("positionX,positionY,rotation,fontName,fontSize,fontWeight,fontColor,backColor,%1"
                                                "isBarcode,barcodeType,barcodeHeight,barcodeWidth,showBarcodeText,"
                                                "barcodeTextFontSize,valueType");
        QCOMPARE(keysOf(designTextElementToJson(d.textFields->front(), false)), textKeys.arg("text,"));
        QCOMPARE(keysOf(designTextElementToJson(d.atbFields->front(), true)), textKeys.arg("atbId,"));
        QCOMPARE(keysOf(designTextElementToJson(d.atbFields->front(), true, true)), textKeys.arg("atbId,text,"));
        // Neither title nor value is among the field's keys, although the fixture gives a title;
        // this is why they do not survive a trip through JSON.
        QCOMPARE(keysOf(designFieldElementToJson(d.fieldFields->front())),
                 QStringLiteral("fieldName,positionX,positionY,rotation,titleFontName,titleFontSize,titleFontColor,"
                                "textFontName,textFontSize,textFontWeight,textFontColor,textBackColor,valueType,isBarcode,"
                                "barcodeType,barcodeHeight,barcodeWidth,showBarcodeText,barcodeTextFontSize,removeTitle"));
        QCOMPARE(keysOf(designImageElementToJson(d.imageFields->front())),
                 QStringLiteral("positionX,positionY,rotation,width,height,isStoreLogo,isStoreBarcodeInfo,image"));
        QCOMPARE(keysOf(designLineElementToJson(d.lineFields->front())),
                 QStringLiteral("positionX,positionY,thickness,color,horizontal"));
        QCOMPARE(keysOf(designRectangleElementToJson(d.rectangleFields->front())),
                 QStringLiteral("positionX,positionY,thickness,color,width,height,radius"));
        const Json table = goodsTableDesignToJson(*d.table);
        // The table is checked by its key count and its first and last three keys. Adding or
        // removing a key changes the 42 here, but a swap in the middle would not show.
        QCOMPARE(int(table.size()), 42);
        QCOMPARE(keysOf(table).section(',', 0, 2), QStringLiteral("positionY,rowOn,rowFlex"));
        QCOMPARE(keysOf(table).section(',', -3), QStringLiteral("goodNameInRow,titleHeight,rowHeight"));
        // Integer keys stay integers on the way out, so the copy reads them back.
        QVERIFY(designLineElementToJson(d.lineFields->front())["color"].is_number_integer());
    }

    // Only field titles, field values, decoded images and attribute texts are left behind; the
    // captions come over by hand.
    void copyKeepsAllButWhatTheLayoutFills()
    {
        // The captions, the field value and the image bytes are set in memory, so the copy has
        // something to keep and something to leave behind.
        PrintDesign d = printDesignFromJson(fixtureJson(fullDesign));
        d.price1Caption = QStringLiteral("Sale");
        d.price2Caption = QStringLiteral("Buy");
        d.fieldFields->front().value = QStringLiteral("42");
        d.imageFields->front().imageSource = QByteArray("png");

        const PrintDesign copy = copyPrintDesign(d);
        QVERIFY(!copy.fieldFields->front().title);
        QVERIFY(!copy.fieldFields->front().value);
        QVERIFY(!copy.imageFields->front().imageSource);
        QVERIFY(!copy.atbFields->front().text);
        QCOMPARE(*copy.atbFields->front().atbId, QStringLiteral("atb|1002"));
        // A plain text element is the reverse of an attribute element: it keeps its text and loses
        // its atbId.
        QVERIFY(!copy.textFields->front().atbId);
        QCOMPARE(*copy.textFields->front().text, QStringLiteral("با تشکر از خرید شما"));
        QCOMPARE(*copy.differencePricePercentage->text, QStringLiteral("20 %"));
        QCOMPARE(*copy.price1Caption, QStringLiteral("Sale"));

        // Apart from those, the copy equals the original.
        PrintDesign expected = d;
        // Clears in the original just what the copy is expected to lose, then compares the whole
        // records. A new member that the copy forgets fails here once a test value is set for it
        // and operator== covers it.
        expected.fieldFields->front().title.reset();
        expected.fieldFields->front().value.reset();
        expected.imageFields->front().imageSource.reset();
        expected.atbFields->front().text.reset();
        expected.textFields->front().atbId.reset();
        QVERIFY(copy == expected);
        // The captions are not part of the JSON, so a plain write and read loses them, whereas
        // copyPrintDesign keeps them.
        QVERIFY(printDesignFromJson(printDesignToJson(d)).price1Caption == std::nullopt);

        // Editing a copy must not reach the original through shared elements: after 500 is set on
        // the copy, the original still has the fixture's 90.
        PrintDesign edited = copyPrintDesign(d);
        edited.textFields->front().positionY = 500;
        QCOMPARE(d.textFields->front().positionY, 90.0);

        // With the flag set, copying a single element keeps the text that copying the whole design
        // drops.
        const DesignTextElement atb = copyDesignTextElement(d.atbFields->front(), true);
        QCOMPARE(*atb.text, QStringLiteral("filled by the layout"));
    }

    // A point is 1/72 inch and an inch is 25.4 mm, so 80 mm gives 80 * 72 / 25.4 = 226.77. The
    // other two are the sides of an A4 sheet. The results stay fractional and are not rounded to
    // whole points.
    void millimetresToPointsNumbers()
    {
        QCOMPARE(millimetresToPoints(80), 226.77165354330708);
        QCOMPARE(millimetresToPoints(210), 595.2755905511812);
        QCOMPARE(millimetresToPoints(297), 841.8897637795276);
    }
};

// Runs the tests with a QCoreApplication, without a GUI application. The moc file is included
// below because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_GUILESS_MAIN(TestPrintDesign)
#include "tst_printdesign.moc"
