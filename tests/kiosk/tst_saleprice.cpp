// The arithmetic of one line: which price a good sells at (price list, formula tiers, the price
// attribute and the local default), the money rule, and a line's tax and total.
#include "kiosk/saleprice.h"
#include "kiosk/kiosktesting.h"
#include "support/testenv.h"

#include <QtTest>

using namespace brelo;
using core::Json;

// Needed so that QTest can carry these types as columns and QFETCH can read them back.
Q_DECLARE_METATYPE(brelo::core::Json)
Q_DECLARE_METATYPE(brelo::kiosk::LineAmounts)

namespace {

// Builds a price formula from {from, to, price} triples, keeping their order, which matters
// because the last tier is treated differently.
Json tiers(std::initializer_list<std::array<double, 3>> rows)
{
    Json list = Json::array();
    for (const auto &r : rows)
        list.push_back(Json{{"from", r[0]}, {"to", r[1]}, {"price", r[2]}});
    return list;
}

// Builds price list entries that differ only in state. Their price1 is 1 so that it could not be
// mistaken for the attribute's 500 or a tier's 100.
Json priceList(std::initializer_list<int> states)
{
    Json list = Json::array();
    for (int s : states)
        list.push_back(Json{{"price1", 1}, {"state", s}});
    return list;
}

// A "to" of 0 leaves the last tier open upwards. The gaps between 5 and 6 and between 10 and 11
// matter only for fractional counts.
const Json threeTiers = tiers({{1, 5, 100}, {6, 10, 90}, {11, 0, 80}});

} // namespace

class TestSalePrice : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::initProcessAppFolder(); }

    void unitPrice_data()
    {
        QTest::addColumn<Json>("fields");
        QTest::addColumn<QString>("defaultSalePrice");
        QTest::addColumn<double>("count");
        QTest::addColumn<qint64>("price");

        QTest::newRow("the sale price attribute") << Json{{"atb|1002", 12345}} << "atb|1002" << 1.0 << qint64(12345);
        // 1 is the lowest price a good sells at: a missing, null or zero price all end there.
        QTest::newRow("no price attribute: 1") << Json::object() << "atb|1002" << 1.0 << qint64(1);
        QTest::newRow("price null: 1") << Json{{"atb|1002", nullptr}} << "atb|1002" << 1.0 << qint64(1);
        QTest::newRow("price 0: 1") << Json{{"atb|1002", 0}} << "atb|1002" << 1.0 << qint64(1);
        QTest::newRow("a fraction of a unit is cut") << Json{{"atb|1002", 2500.75}} << "atb|1002" << 1.0 << qint64(2500);
        QTest::newRow("the default attribute wins") << Json{{"atb|1002", 9000}, {"atb|1005", 2500}} << "atb|1005" << 1.0
                                                    << qint64(2500);
        // A default key that the good does not have falls back to atb|1002.
        QTest::newRow("default the good lacks: atb|1002") << Json{{"atb|1002", 9000}} << "atb|1099" << 1.0 << qint64(9000);
        QTest::newRow("empty default: atb|1002") << Json{{"atb|1002", 9000}, {"atb|1005", 2500}} << "" << 1.0 << qint64(9000);
        // A default key that is present but null does not fall back: the result is 1, not the 9000
        // of atb|1002.
        QTest::newRow("default attribute without a value: 1")
            << Json{{"atb|1002", 9000}, {"atb|1005", nullptr}} << "atb|1005" << 1.0 << qint64(1);

        // The attribute's 500 differs from each tier price, so the result shows which source was
        // used.
        const Json priced = {{"atb|1002", 500}, {"priceFormula", threeTiers}};
        // Takes the map by value, so each case changes its own copy and priced stays as it is for
        // the next one.
        auto with = [](Json map, const char *key, Json value) {
            map[key] = std::move(value);
            return map;
        };
        QTest::newRow("formula, first tier") << priced << "atb|1002" << 1.0 << qint64(100);
        QTest::newRow("formula, second tier at 7") << priced << "atb|1002" << 7.0 << qint64(90);
        QTest::newRow("formula, tier edge 10") << priced << "atb|1002" << 10.0 << qint64(90);
        QTest::newRow("formula, open last tier at 50") << priced << "atb|1002" << 50.0 << qint64(80);
        // 10.5 is above the second tier's 10 and below the third tier's 11, so no tier matches and
        // the attribute price applies.
        QTest::newRow("formula, between tiers: attribute") << priced << "atb|1002" << 10.5 << qint64(500);
        QTest::newRow("formula, below the first tier: attribute")
            << with(priced, "priceFormula", tiers({{2, 5, 100}, {6, 0, 90}})) << "atb|1002" << 1.0 << qint64(500);
        QTest::newRow("formula, closed last tier: attribute")
            << with(priced, "priceFormula", tiers({{1, 5, 100}, {6, 10, 90}})) << "atb|1002" << 50.0 << qint64(500);
        // Count 1 reaches the first tier's start, but its "to" of 0 is open only in last place,
        // and the second tier starts at 2. Neither matches, which leaves 500.
        QTest::newRow("formula, open to 0 only when last")
            << with(priced, "priceFormula", tiers({{1, 0, 70}, {2, 9, 60}})) << "atb|1002" << 1.0 << qint64(500);
        // The tier does match, so its 0 is raised to 1 and the attribute's 500 is not used
        // instead.
        QTest::newRow("formula tier price 0: 1")
            << with(priced, "priceFormula", tiers({{1, 0, 0}})) << "atb|1002" << 1.0 << qint64(1);
        QTest::newRow("formula without a price attribute")
            << Json{{"priceFormula", threeTiers}} << "atb|1002" << 20.0 << qint64(80);
        QTest::newRow("empty formula: attribute") << with(priced, "priceFormula", Json::array()) << "atb|1002" << 1.0
                                                  << qint64(500);
        // One entry in state 0 is enough to switch the formula off, even beside an entry in
        // another state. The price then comes from the attribute, not from the list.
        QTest::newRow("price list entry in state 0: formula ignored")
            << with(priced, "priceList", priceList({1, 0})) << "atb|1002" << 1.0 << qint64(500);
        QTest::newRow("price list without state 0: formula")
            << with(priced, "priceList", priceList({1, 2})) << "atb|1002" << 1.0 << qint64(100);
        QTest::newRow("empty price list: formula") << with(priced, "priceList", Json::array()) << "atb|1002" << 1.0
                                                   << qint64(100);
    }
    void unitPrice()
    {
        QFETCH(Json, fields);
        QFETCH(QString, defaultSalePrice);
        QFETCH(double, count);
        QFETCH(qint64, price);
        QCOMPARE(kiosk::unitPriceOfGood(test::makeGood(fields), count, defaultSalePrice), price);
    }

    // Values that must throw rather than be turned into some price; unlike a null or a 0, they do
    // not become 1.
    void refusedPrices_data()
    {
        QTest::addColumn<Json>("fields");
        QTest::newRow("negative price") << Json{{"atb|1002", -5000}};
        QTest::newRow("negative tier") << Json{{"atb|1002", 500}, {"priceFormula", tiers({{1, 0, -80}})}};
        // Numeric text is refused here, although the receipt rows accept text for the list price.
        QTest::newRow("price as text") << Json{{"atb|1002", "5000"}};
        QTest::newRow("price as boolean") << Json{{"atb|1002", true}};
        // A finite double, but far beyond what qint64 can hold.
        QTest::newRow("price beyond any amount") << Json{{"atb|1002", 1e300}};
    }
    void refusedPrices()
    {
        QFETCH(Json, fields);
        // Accepts any standard exception, so callers cannot learn from this test which type each
        // case throws.
        QVERIFY_THROWS_EXCEPTION(std::exception, kiosk::unitPriceOfGood(test::makeGood(fields), 1, QStringLiteral("atb|1002")));
    }

    // The one money rule: a fraction of a unit is cut, and floating-point error never costs one.
    void wholeUnits_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<qint64>("whole");
        QTest::newRow("half a unit") << 6172.5 << qint64(6172);
        // 1111.05 is cut to 1111.
        QTest::newRow("tax 9 % of 12345") << 12345 * 9 / 100.0 << qint64(1111);
        QTest::newRow("tax 9 % of 24690") << 24690 * 9 / 100.0 << qint64(2222);
        // 0.1 and 0.7 have no exact binary form, so such a product may land just under the whole
        // number, where a plain cut would lose a unit.
        QTest::newRow("0.1 x 30 is 3") << 0.1 * 30 << qint64(3);
        QTest::newRow("0.7 x 10000 is 7000") << 0.7 * 10000 << qint64(7000);
        QTest::newRow("whole") << 950000.0 << qint64(950000);
        // A double still holds the half exactly at this size, so the allowance for floating-point
        // error must not grow enough to lift it to the next unit.
        QTest::newRow("large") << 9e14 + 0.5 << qint64(900000000000000);
    }
    void wholeUnits()
    {
        QFETCH(double, amount);
        QFETCH(qint64, whole);
        QCOMPARE(kiosk::wholeUnits(amount), whole);
    }
    void wholeUnitsOutOfRange()
    {
        // Above the qint64 maximum of about 9.22e18, where a plain conversion would be undefined.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, kiosk::wholeUnits(1e19));
        // NaN compares false with every bound, so a range check has to be written to catch it.
        QVERIFY_THROWS_EXCEPTION(std::overflow_error, kiosk::wholeUnits(std::numeric_limits<double>::quiet_NaN()));
    }

    void lineAmounts_data()
    {
        QTest::addColumn<qint64>("unitPrice");
        QTest::addColumn<double>("count");
        QTest::addColumn<bool>("taxable");
        QTest::addColumn<double>("taxPercent");
        QTest::addColumn<kiosk::LineAmounts>("amounts");
        QTest::newRow("taxable 9 %") << qint64(12345) << 1.0 << true << 9.0 << kiosk::LineAmounts{12345, 1111, 13456};
        // Tax is taken on the line's sum, not per piece: 9 percent of 24690 is 2222.1, cut to
        // 2222, and the total is the sum of the two whole amounts.
        QTest::newRow("taxable 9 %, two") << qint64(12345) << 2.0 << true << 9.0 << kiosk::LineAmounts{24690, 2222, 26912};
        QTest::newRow("not taxable") << qint64(12345) << 2.0 << false << 9.0 << kiosk::LineAmounts{24690, 0, 24690};
        QTest::newRow("tax 0") << qint64(12345) << 2.0 << true << 0.0 << kiosk::LineAmounts{24690, 0, 24690};
        // A negative percentage counts as no tax and never lowers the total.
        QTest::newRow("negative tax percentage") << qint64(12345) << 1.0 << true << -9.0 << kiosk::LineAmounts{12345, 0, 12345};
        // Each step is cut: 6172.5 becomes 6172, the 10 percent tax becomes 617, and the total is
        // 6789.
        QTest::newRow("weighed half") << qint64(12345) << 0.5 << true << 10.0 << kiosk::LineAmounts{6172, 617, 6789};
        QTest::newRow("fractional percentage") << qint64(1000) << 3.0 << true << 9.5 << kiosk::LineAmounts{3000, 285, 3285};
    }
    void lineAmounts()
    {
        QFETCH(qint64, unitPrice);
        QFETCH(double, count);
        QFETCH(bool, taxable);
        QFETCH(double, taxPercent);
        QFETCH(kiosk::LineAmounts, amounts);
        // The third argument is 0 in each case, so the table says nothing about other values of
        // it.
        QCOMPARE(kiosk::lineAmounts(unitPrice, count, 0, taxable, taxPercent), amounts);
    }

    void stockAndFlags()
    {
        QCOMPARE(kiosk::stockOfGood(test::makeGood(test::stockAt(2.5)), test::cafeWarehouse), 2.5);
        QCOMPARE(kiosk::stockOfGood(test::makeGood(Json::object()), test::cafeWarehouse), 0.0);
        // Stock is kept per warehouse key, so 7 pieces in the cafe's warehouse count as 0 for
        // another one.
        QCOMPARE(kiosk::stockOfGood(test::makeGood(test::stockAt(7)), QStringLiteral("66c9d8bbdd64788ffa000000")), 0.0);
        QCOMPARE(kiosk::stockOfGood(test::makeGood({{"ware|" + test::cafeWarehouse.toStdString(), nullptr}}),
                                    test::cafeWarehouse),
                 0.0);
        // A missing or null stock reads as 0, but stock stored as text is an error and must not
        // pass for an empty shelf.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 kiosk::stockOfGood(test::makeGood({{"ware|" + test::cafeWarehouse.toStdString(), "3"}}),
                                                    test::cafeWarehouse));
        QVERIFY(kiosk::goodFlag(test::makeGood({{"atb|1004", true}}), kiosk::stockExemptKey));
        QVERIFY(!kiosk::goodFlag(test::makeGood(Json::object()), kiosk::stockExemptKey));
        // An absent flag is false, while a number in its place throws: 1 is not taken for true.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, kiosk::goodFlag(test::makeGood({{"atb|1007", 1}}), kiosk::taxableKey));
        QVERIFY(kiosk::isPieceGood(test::makeGood({{"atb|1003", "Number"}})));
        QVERIFY(!kiosk::isPieceGood(test::makeGood({{"atb|1003", "Kilogram"}})));
        // A good without a unit is not a piece good, the same answer as for one sold by the
        // kilogram.
        QVERIFY(!kiosk::isPieceGood(test::makeGood(Json::object())));
    }
};

QTEST_GUILESS_MAIN(TestSalePrice)
#include "tst_saleprice.moc"
