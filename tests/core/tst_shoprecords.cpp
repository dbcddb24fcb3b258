// The shop-wide settings and the print-design frame readers: defaults, number texts, and what
// fails the whole record.
#include "core/globalsettings.h"
#include "core/printdesign.h"

#include <QtTest>

using namespace brelo::core;

// QTest keeps column values by their meta type, so Json needs this before addColumn<Json> and
// QFETCH can carry a map. The macro has to stand at global scope, hence the full name.
Q_DECLARE_METATYPE(brelo::core::Json)

class TestShopRecords : public QObject {
    Q_OBJECT

private slots:
    void globalSettings_data()
    {
        QTest::addColumn<Json>("map");
        QTest::addColumn<qint64>("priceType");
        QTest::addColumn<double>("tax");
        QTest::newRow("empty map") << Json::object() << qint64(1) << 0.0;
        // Numbers sent as text are accepted: "2" gives 2 and "9" gives 9.0.
        QTest::newRow("texts") << Json{{"priceType", "2"}, {"tax", "9"}} << qint64(2) << 9.0;
        QTest::newRow("whole real") << Json{{"priceType", 3.0}, {"tax", 9.5}} << qint64(3) << 9.5;
        // A text that is no number falls back to the default, 0.0, instead of failing the record.
        QTest::newRow("tax text no number") << Json{{"tax", "abc"}} << qint64(1) << 0.0;
        QTest::newRow("nulls") << Json{{"_id", nullptr}, {"priceType", nullptr}, {"tax", nullptr}} << qint64(1) << 0.0;
        QTest::newRow("with id") << Json{{"_id", "66c9d8bbdd64788ffa011639"}, {"priceType", 4}} << qint64(4) << 0.0;
    }
    void globalSettings()
    {
        QFETCH(Json, map);
        QFETCH(qint64, priceType);
        QFETCH(double, tax);
        const auto s = globalSettingsFromJson(map);
        QCOMPARE(s.priceType, priceType);
        QCOMPARE(s.tax, tax);
    }
    // Two inputs throw: a list in place of the map, and an _id of 5. A null _id, as in the row
    // "nulls", does not.
    void globalSettingsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(std::exception, globalSettingsFromJson(Json::array()));
        QVERIFY_THROWS_EXCEPTION(std::exception, globalSettingsFromJson(Json{{"_id", 5}}));
        QCOMPARE(emptyGlobalSettings(), (GlobalSettings{0, 1}));
    }

    void printDesign_data()
    {
        QTest::addColumn<Json>("map");
        QTest::addColumn<bool>("reads");
        QTest::newRow("only the kind") << Json{{"printType", "goodsLabel"}} << true;
        QTest::newRow("kind in the wrong case") << Json{{"printType", "ReceiptWithCustomer"}} << false;
        QTest::newRow("no kind") << Json{{"name", "x"}} << false;
        // Stricter than the shop settings: there the text "9" counts as a number, here "80" fails
        // the whole design.
        QTest::newRow("paper as text") << Json{{"printType", "a4Sale"}, {"paperW", "80"}} << false;
        QTest::newRow("not a map") << Json::array() << false;
    }
    void printDesign()
    {
        QFETCH(Json, map);
        QFETCH(bool, reads);
        // Rows that read go on to the fixed values below, so another reading row needs the kind
        // goodsLabel and no field that changes one of these defaults.
        if (!reads) {
            QVERIFY_THROWS_EXCEPTION(std::exception, printDesignFromJson(map));
            return;
        }
        const auto d = printDesignFromJson(map);
        QCOMPARE(d.printType, PagePrintType::goodsLabel);
        QCOMPARE(d.name, QString());
        QCOMPARE(d.paperW, 0.0);
        QCOMPARE(d.printerDPI, 300.0);
        QCOMPARE(d.countInRow, 1.0);
        QVERIFY(!d.id);
        QCOMPARE(pagePrintTypeName(d.printType), QStringLiteral("goodsLabel"));
    }
};

QTEST_GUILESS_MAIN(TestShopRecords)
#include "tst_shoprecords.moc"
