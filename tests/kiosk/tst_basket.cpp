// The basket: readiness, the stock rule and its warnings, adding a good and changing a line's
// count (one tax rule for both), the header totals, and the line's JSON for "Sale/save".
#include "kiosk/basket.h"
#include "kiosk/kiosktesting.h"
#include "kiosk/saleprice.h"
#include "support/testenv.h"

#include <QSignalSpy>
#include <QtTest>

using namespace brelo;
using core::Json;

// Runs kiosk::Basket without a server: BasketFixture supplies the cash desk, the tax settings and
// the name of the price field, and records messages in a HoldingPresenter. The services read the
// fixture's members when called, so a test changes desk or settings to change what the basket is
// told. add and edit wait for the basket's coroutines and return whether the change was accepted;
// the tests then compare lines, header, messages and log. Goods are built from JSON fields, often
// through priced, whose defaults give a taxable piece that needs no stock.
Q_DECLARE_METATYPE(brelo::core::Json)

namespace {

const QString notAvailable = QStringLiteral("The product is not available");

// A basket at the café's cash desk with the given tax, its messages recorded.
struct BasketFixture {
    std::optional<kiosk::BasketCashDesk> desk = test::cafeCashDesk();
    std::optional<core::GlobalSettings> settings = core::GlobalSettings{9, 1};
    int settingsReads = 0;
    test::HoldingPresenter presenter;
    // Declared after the members its services and presenter pointer refer to, so it is built last
    // and destroyed first. The third service names the field that holds the price.
    kiosk::Basket basket{kiosk::BasketServices{
        [this] { return desk; },
        [this]() -> QCoro::Task<std::optional<core::GlobalSettings>> {
            ++settingsReads;
            co_return settings;
        },
        [] { return QStringLiteral("atb|1002"); }}};

    BasketFixture()
    {
        basket.setPresenter(&presenter);
        // The header carries the café's warehouse. The stock tests store their amount under
        // "ware|" plus that same id; stock under another id does not count.
        basket.startSale(core::newSaleHeader(*core::ObjectId::fromHex(test::cafeDesk), core::adminUserId(),
                                             core::ObjectId::fromHex(test::cafeWarehouse)));
    }
    // Adds with the same burst number share one stock warning per good; with nullopt each refusal
    // warns.
    bool add(const core::KioskGood &good, std::optional<qint64> burst = 1)
    {
        return QCoro::waitFor(basket.addSaleDetail(good, std::nullopt, burst));
    }
    bool edit(double count, size_t line = 0, std::optional<QString> warnKey = std::nullopt)
    {
        return QCoro::waitFor(basket.editSaleDetail(count, basket.lines().at(line), warnKey));
    }
    // Refers into the basket's own lines. Copy the line when its old values are needed after a
    // change, as editRefusals does.
    const kiosk::SaleDetail &line(size_t i = 0) const { return basket.lines().at(i); }
};

// Entries in more are written last and replace defaults with the same key. Passing only "atb|1004"
// as false gives a good that needs stock and has none, so the basket refuses it.
core::KioskGood priced(qint64 price, Json more = Json::object())
{
    // "atb|1002" is the price, "atb|1003" the unit, "atb|1007" whether the good is taxed and
    // "atb|1004" whether it is exempt from the stock rule.
    Json fields = {{"atb|1002", price}, {"atb|1003", "Number"}, {"atb|1007", true}, {"atb|1004", true}};
    for (auto it = more.begin(); it != more.end(); ++it)
        fields[it.key()] = it.value();
    return test::makeGood(fields);
}

} // namespace

class TestBasket : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::initKioskTests(); }
    void init() { test::clearAppLog(); }

    void readiness()
    {
        {
            BasketFixture f;
            f.basket.setPresenter(nullptr); // the footer is not on screen
            QVERIFY(!f.add(priced(1000)));
            QVERIFY(f.presenter.messages.empty());
        }
        {
            BasketFixture f;
            f.desk.reset();
            QVERIFY(!f.add(priced(1000)));
            QCOMPARE(f.presenter.messages.size(), size_t(1));
            QCOMPARE(f.presenter.messages[0].text, QStringLiteral("The POS is undefined!"));
            QVERIFY(f.presenter.messages[0].errorIcon);
        }
        {
            BasketFixture f;
            f.settings.reset();
            // Persian is set only around the add. The recorded message must keep its Persian text
            // after the switch back, so it is worded when shown.
            core::setCurrentLanguage(core::Language::Persian);
            QVERIFY(!f.add(priced(1000)));
            core::setCurrentLanguage(core::Language::English);
            QCOMPARE(f.presenter.messages.size(), size_t(1));
            QCOMPARE(f.presenter.messages[0].title, QStringLiteral("خطا!"));
            QCOMPARE(f.presenter.messages[0].text, QStringLiteral("تنظیمات کلی بارگذاری نشده است!"));
            QVERIFY(f.basket.lines().empty());
        }
        {
            // The settings are taken once per basket: a later change on the server does not reach it.
            BasketFixture f;
            QVERIFY(f.add(priced(1000)));
            f.settings = core::GlobalSettings{50, 1};
            // At 50 % this line's tax would be 500; it is 90, from the 9 % read for the first
            // line.
            QVERIFY(f.add(priced(1000)));
            QCOMPARE(f.settingsReads, 1);
            QCOMPARE(f.line(1).tax, qint64(90));
        }
    }

    // The stock rule as a new line meets it: exempt, partial, pieces versus weight.
    void stockOnAdd_data()
    {
        QTest::addColumn<Json>("fields");
        QTest::addColumn<bool>("added");
        QTest::addColumn<double>("count");
        QTest::addColumn<bool>("warned");

        const std::string ware = "ware|" + test::cafeWarehouse.toStdString();
        QTest::newRow("no stock value, not exempt") << Json{{"atb|1004", false}} << false << 0.0 << true;
        QTest::newRow("no stock value, exempt absent") << Json{{"atb|1004", nullptr}} << false << 0.0 << true;
        QTest::newRow("no stock value, exempt") << Json{{"atb|1004", true}} << true << 1.0 << false;
        QTest::newRow("stock 0, exempt") << Json{{"atb|1004", true}, {ware, 0}} << true << 1.0 << false;
        QTest::newRow("stock of another warehouse")
            << Json{{"atb|1004", false}, {"ware|66c9d8bbdd64788ffa000000", 9}} << false << 0.0 << true;
        QTest::newRow("stock 1, one asked") << Json{{"atb|1004", false}, {ware, 1}} << true << 1.0 << false;
        QTest::newRow("stock 40") << Json{{"atb|1004", false}, {ware, 40}} << true << 1.0 << false;
        // One is asked. A weighed good is sold by the 0.5 that is left, while the same stock of a
        // piece good is refused because no whole piece remains.
        QTest::newRow("weighed, stock 0.5: partial") << Json{{"atb|1004", false}, {"atb|1003", "Kilogram"}, {ware, 0.5}}
                                                     << true << 0.5 << false;
        QTest::newRow("weighed, stock 2.5: one") << Json{{"atb|1004", false}, {"atb|1003", "Kilogram"}, {ware, 2.5}}
                                                 << true << 1.0 << false;
        QTest::newRow("pieces, stock 0.5: refused") << Json{{"atb|1004", false}, {"atb|1003", "Number"}, {ware, 0.5}}
                                                    << false << 0.0 << true;
        QTest::newRow("pieces, stock 2.5: one") << Json{{"atb|1004", false}, {"atb|1003", "Number"}, {ware, 2.5}}
                                                << true << 1.0 << false;
        QTest::newRow("negative stock") << Json{{"atb|1004", false}, {ware, -3}} << false << 0.0 << true;
    }
    void stockOnAdd()
    {
        QFETCH(Json, fields);
        QFETCH(bool, added);
        QFETCH(double, count);
        QFETCH(bool, warned);
        BasketFixture f;
        // Price and tax flag are the same for every row. With tax off, totalPrice is just the
        // price times the count.
        fields["atb|1002"] = 12345;
        fields["atb|1007"] = false;
        if (!fields.contains("atb|1003"))
            fields["atb|1003"] = "Number";
        const core::KioskGood good = test::makeGood(fields);
        QCOMPARE(f.add(good), added);
        QCOMPARE(f.basket.lines().size(), size_t(added ? 1 : 0));
        if (added) {
            QCOMPARE(f.line().count, count);
            QCOMPARE(f.line().totalPrice, kiosk::wholeUnits(12345 * count));
        }
        QCOMPARE(f.presenter.count(notAvailable), warned ? 1 : 0);
        if (warned) {
            QCOMPARE(f.presenter.messages[0].title, QStringLiteral("Alarm"));
            QVERIFY(f.presenter.messages[0].warningIcon);
            QCOMPARE(f.presenter.messages[0].text, notAvailable + QStringLiteral(" \n\n      Test good"));
        }
    }

    // The rule itself, for counts above one (the partial sale of pieces takes whole pieces).
    void stockRule_data()
    {
        QTest::addColumn<double>("requested");
        QTest::addColumn<double>("stock");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("allowPartial");
        // The result is 0 when the whole request can be sold, -1 when it is refused, and otherwise
        // the smaller amount that can be sold.
        QTest::addColumn<double>("result");
        QTest::newRow("enough") << 3.0 << 3.0 << "Number" << true << 0.0;
        QTest::newRow("weighed, partial") << 3.0 << 2.6 << "Kilogram" << true << 2.6;
        // 2.6 is cut to 2 whole pieces; in the next row 0.6 is cut to 0, which is a refusal.
        QTest::newRow("pieces, whole pieces") << 3.0 << 2.6 << "Number" << true << 2.0;
        QTest::newRow("pieces below one") << 3.0 << 0.6 << "Number" << true << -1.0;
        QTest::newRow("no partial") << 3.0 << 2.6 << "Kilogram" << false << -1.0;
        QTest::newRow("nothing in stock") << 1.0 << 0.0 << "Kilogram" << true << -1.0;
    }
    void stockRule()
    {
        QFETCH(double, requested);
        QFETCH(double, stock);
        QFETCH(QString, unit);
        QFETCH(bool, allowPartial);
        QFETCH(double, result);
        BasketFixture f;
        const core::KioskGood good = test::makeGood({{"atb|1003", unit.toStdString()}});
        QCOMPARE(QCoro::waitFor(f.basket.checkStockForGood(requested, false, good, allowPartial, std::nullopt, stock)), result);
    }

    // One warning per burst and good; again in a later burst; every time without a key.
    void stockWarningsOncePerBurst()
    {
        BasketFixture f;
        const core::KioskGood gone = priced(1000, {{"atb|1004", false}});
        // Built from the same fields as gone but with another id. The warning key contains the id,
        // so this good gets its own warning.
        const core::KioskGood other = priced(1000, {{"atb|1004", false}});
        QVERIFY(!f.add(gone, 7));
        QVERIFY(!f.add(gone, 7));
        QVERIFY(!f.add(other, 7));
        QCOMPARE(f.presenter.count(notAvailable), 2);
        QVERIFY(f.basket.warnedKeys().contains(QStringLiteral("7:") + gone.id->toHex()));
        // Ending the burst forgets its keys, so the same number can warn again: the count goes
        // from 2 to 3.
        f.basket.endSelectionBurst(7);
        QVERIFY(f.basket.warnedKeys().isEmpty());
        QVERIFY(!f.add(gone, 7));
        QCOMPARE(f.presenter.count(notAvailable), 3);
        // Without a burst number both calls warn, and the count goes from 3 to 5.
        QVERIFY(!f.add(gone, std::nullopt));
        QVERIFY(!f.add(gone, std::nullopt));
        QCOMPARE(f.presenter.count(notAvailable), 5);
    }

    // The same rule for a new line and a changed count, so the same basket has the same tax.
    void taxOnAddAndEdit_data()
    {
        QTest::addColumn<double>("taxPercent");
        QTest::addColumn<bool>("taxable");
        QTest::addColumn<qint64>("price");
        QTest::addColumn<double>("newCount");
        QTest::addColumn<qint64>("addTax");
        QTest::addColumn<qint64>("addTotal");
        QTest::addColumn<qint64>("editTax");
        QTest::addColumn<qint64>("editTotal");
        // 12345 x 2 x 9 % is 2222.1: the whole unit 2222, as on adding, not a fraction.
        QTest::newRow("9 %, count 2") << 9.0 << true << qint64(12345) << 2.0 << qint64(1111) << qint64(13456) << qint64(2222)
                                      << qint64(26912);
        QTest::newRow("9 %, count 3") << 9.0 << true << qint64(12345) << 3.0 << qint64(1111) << qint64(13456) << qint64(3333)
                                      << qint64(40368);
        // Tax is taken on the whole line: 950005 x 7 is 6650035, 10 % of it is 665003.5, and
        // 665003 is kept. Seven times the single tax of 95000 would give 665000. The dropped half
        // shows that the fraction is cut, not rounded up.
        QTest::newRow("10 %, count 7") << 10.0 << true << qint64(950005) << 7.0 << qint64(95000) << qint64(1045005)
                                       << qint64(665003) << qint64(7315038);
        QTest::newRow("not taxable") << 9.0 << false << qint64(12345) << 2.0 << qint64(0) << qint64(12345) << qint64(0)
                                     << qint64(24690);
        QTest::newRow("tax 0") << 0.0 << true << qint64(12345) << 2.0 << qint64(0) << qint64(12345) << qint64(0)
                               << qint64(24690);
    }
    void taxOnAddAndEdit()
    {
        QFETCH(double, taxPercent);
        QFETCH(bool, taxable);
        QFETCH(qint64, price);
        QFETCH(double, newCount);
        QFETCH(qint64, addTax);
        QFETCH(qint64, addTotal);
        QFETCH(qint64, editTax);
        QFETCH(qint64, editTotal);
        BasketFixture f;
        // Set before the first add, because the basket keeps the settings it reads then.
        f.settings = core::GlobalSettings{taxPercent, 1};
        QVERIFY(f.add(priced(price, {{"atb|1007", taxable}})));
        QCOMPARE(f.line().tax, addTax);
        QCOMPARE(f.line().totalPrice, addTotal);
        QVERIFY(f.edit(newCount));
        QCOMPARE(f.line().count, newCount);
        QCOMPARE(f.line().tax, editTax);
        QCOMPARE(f.line().totalPrice, editTotal);
        // Back to one: the tax of a fresh line again.
        QVERIFY(f.edit(1));
        QCOMPARE(f.line().tax, addTax);
        QCOMPARE(f.line().totalPrice, addTotal);
        QCOMPARE(f.basket.saleHeader()->payable, addTotal);
    }

    // A changed count keeps the unit price the line was made with: formula tiers do not follow.
    void editKeepsTheUnitPrice()
    {
        BasketFixture f;
        // The first tier gives 100 for one piece, in place of the plain price of 500. At count 8
        // the second tier would give 8 x 80 = 640; the kept unit price gives 800.
        Json formula = Json::array({Json{{"from", 1}, {"to", 5}, {"price", 100}}, Json{{"from", 6}, {"to", 0}, {"price", 80}}});
        QVERIFY(f.add(priced(500, {{"priceFormula", formula}, {"atb|1007", false}})));
        QCOMPARE(f.line().unitPrice, qint64(100));
        QVERIFY(f.edit(8));
        QCOMPARE(f.line().unitPrice, qint64(100));
        QCOMPARE(f.line().totalPrice, qint64(800));
    }

    void editRefusals()
    {
        BasketFixture f;
        const std::string ware = "ware|" + test::cafeWarehouse.toStdString();
        QVERIFY(f.add(priced(1000, {{"atb|1004", false}, {ware, 2}})));
        const kiosk::SaleDetail before = f.line();
        QSignalSpy changes(&f.basket, &kiosk::Basket::linesChanged);

        QVERIFY(!f.edit(3, 0, QStringLiteral("4"))); // beyond the stock: refused, never partial
        QCOMPARE(f.presenter.count(notAvailable), 1);
        QVERIFY(!f.edit(2.5)); // pieces are never sold by a fraction
        QVERIFY(test::readAppLog().contains(QStringLiteral("Kiosk Footer Edit Detail Exception: ")));
        QVERIFY(!f.edit(0));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(f.line().count, before.count);

        // A line that has left the basket.
        kiosk::SaleDetail gone = before;
        // With a new id the basket finds no such line and refuses. The id is still noted as last
        // touched, so lastTouchedLineId can name a line the basket does not hold.
        gone.id = core::ObjectId::generate();
        QVERIFY(!QCoro::waitFor(f.basket.editSaleDetail(2, gone)));
        QCOMPARE(f.basket.lastTouchedLineId(), gone.id);
        kiosk::SaleDetail noGood = before;
        noGood.good.reset();
        QVERIFY(!QCoro::waitFor(f.basket.editSaleDetail(2, noGood)));
        QCOMPARE(f.line().count, 1.0);
        // A count equal to the stock is allowed. This edit sends the only linesChanged signal and
        // shows that the refusals left the line usable.
        QVERIFY(f.edit(2));
        QCOMPARE(changes.count(), 1);
    }

    // A negative price never reaches the basket; an unreadable good is logged, not shown.
    void addFailures_data()
    {
        QTest::addColumn<Json>("fields");
        QTest::addColumn<QString>("logged");
        QTest::newRow("negative price") << Json{{"atb|1002", -1000}} << "is negative";
        // Values are not converted: the text "1000" is no price, the number 1 is no flag and the
        // text "5" is no stock.
        QTest::newRow("price as text") << Json{{"atb|1002", "1000"}} << "is not a number";
        QTest::newRow("taxable flag as number") << Json{{"atb|1002", 1000}, {"atb|1007", 1}} << "is not a boolean";
        QTest::newRow("stock as text") << Json{{"atb|1002", 1000}, {"atb|1004", false},
                                               {"ware|" + test::cafeWarehouse.toStdString(), "5"}}
                                       << "is not a number";
    }
    void addFailures()
    {
        QFETCH(Json, fields);
        QFETCH(QString, logged);
        BasketFixture f;
        // Exempt unless the row says otherwise, so a missing stock cannot refuse the good in place
        // of the row's own reason.
        if (!fields.contains("atb|1004"))
            fields["atb|1004"] = true;
        QVERIFY(!f.add(test::makeGood(fields)));
        QVERIFY(f.basket.lines().empty());
        QVERIFY(f.presenter.messages.empty());
        const QString log = test::readAppLog();
        QVERIFY2(log.contains(QStringLiteral("Sale Add Detail Exception: ")) && log.contains(logged), qPrintable(log));
        QCOMPARE(f.basket.saleHeader()->payable, qint64(0));
    }

    // Three "Number" lines and a weighed one: each weighed line counts once in the quantity; the
    // header's total is before tax and the payable is exactly the sum of the line totals.
    void headerTotals()
    {
        BasketFixture f;
        f.settings = core::GlobalSettings{9, 1};
        const std::string ware = "ware|" + test::cafeWarehouse.toStdString();
        QVERIFY(f.add(priced(12345)));
        QVERIFY(f.edit(3));
        // One is asked and 0.75 is in stock, so the line holds 0.75: 4200000 x 0.75 is 3150000,
        // with a tax of 283500.
        QVERIFY(f.add(test::makeGood({{"atb|1002", 4200000}, {"atb|1003", "Kilogram"}, {"atb|1004", false},
                                       {"atb|1007", true}, {ware, 0.75}})));
        QVERIFY(f.add(priced(333, {{"atb|1007", false}})));
        QVERIFY(f.add(priced(999, {{"atb|1003", "Kilogram"}})));
        QCOMPARE(f.line(1).count, 0.75);

        const core::SaleHeader &h = *f.basket.saleHeader();
        // The weighed line of 0.75 counts as 1, so the sum is 6 and not 5.75.
        QCOMPARE(h.totalQuantity, 3 + 1 + 1 + 1.0);
        qint64 lines = 0, tax = 0;
        for (const auto &l : f.basket.lines()) {
            lines += l.totalPrice;
            tax += l.tax;
        }
        QCOMPARE(h.totalTax, tax);
        // Each line's tax is cut before the sum: 999 x 9 % is 89.91 and adds 89. Taxing the
        // taxable sum of 3188034 at once would give 286923 instead of 286922, and payable would no
        // longer match the line totals.
        QCOMPARE(h.totalTax, qint64(3333 + 283500 + 0 + 89));
        QCOMPARE(h.totalPrice, qint64(37035 + 3150000 + 333 + 999));
        QCOMPARE(h.totalDiscount, qint64(0));
        QCOMPARE(h.payable, lines);
        QCOMPARE(h.payable, h.totalPrice + h.totalTax);

        f.basket.removeLine(f.line(0).id);
        // Six less the three of the removed line; its 37035 and its tax of 3333 leave the payable
        // too.
        QCOMPARE(f.basket.saleHeader()->totalQuantity, 3.0);
        QCOMPARE(f.basket.saleHeader()->payable, lines - (37035 + 3333));
    }

    // The footer's entry: the good's line raised by one, or a new line (wheel item 0 is the newest).
    void addGoodToBasket()
    {
        BasketFixture f;
        const core::KioskGood latte = priced(1500000);
        const core::KioskGood tea = priced(600000);
        for (int i = 0; i < 3; ++i)
            QVERIFY(QCoro::waitFor(f.basket.addGoodToBasket(latte, std::nullopt, 1)).changed);
        QCOMPARE(f.basket.lines().size(), size_t(1));
        QCOMPARE(f.line().count, 3.0);
        const auto added = QCoro::waitFor(f.basket.addGoodToBasket(tea, kiosk::KioskGroup{core::ObjectId::generate(), "Tea"}, 1));
        QVERIFY(added.changed);
        // The wheel counts from the newest line, against the order of lines(): of two lines, index
        // 1 is item 0 and index 0 is item 1.
        QCOMPARE(added.wheelItem, 0);
        QCOMPARE(f.line(1).kioskGroupName, QStringLiteral("Tea"));
        const auto raised = QCoro::waitFor(f.basket.addGoodToBasket(latte, std::nullopt, 1));
        QCOMPARE(raised.wheelItem, 1); // the older line, one item behind the newest
        QCOMPARE(f.line().count, 4.0);
        QCOMPARE(f.basket.lastTouchedLineId(), f.line().id);
    }

    void saleDetailJson()
    {
        BasketFixture f;
        const core::ObjectId group = core::ObjectId::generate();
        QVERIFY(QCoro::waitFor(f.basket.addSaleDetail(priced(12345), kiosk::KioskGroup{group, "Hot Coffee"}, 1)));
        const kiosk::SaleDetail &line = f.line();
        const Json j = kiosk::saleDetailToJson(line);
        QStringList keys;
        for (auto it = j.begin(); it != j.end(); ++it)
            keys << QString::fromStdString(it.key());
        // The lists are compared in order, so the JSON has to keep its fields in the order given
        // here and not sort them by name.
        QCOMPARE(keys, QStringList({"_id", "headerID", "goodGroupID", "goodID", "unitPrice", "count", "discount", "tax",
                                    "totalPrice", "profit", "isFinalProfit", "costPrice", "profitUnitPrice",
                                    "profitSourceDocID", "inventoryEffectDate", "finalizedReturnedCount", "goodName",
                                    "kioskGroupId", "kioskGroupName"}));
        QCOMPARE(j["_id"], Json(line.id.toHex().toStdString()));
        QCOMPARE(j["headerID"], Json(nullptr));
        QCOMPARE(j["goodID"], Json(line.good->id->toHex().toStdString()));
        QCOMPARE(j["goodGroupID"], Json("67a1b2c3d4e5f60100000001"));
        // The written text is searched because it shows whether the count went out as 1 or as 1.0.
        // The comma ends the number, so 10 would not match either.
        QCOMPARE(j.dump().find("\"count\":1,") != std::string::npos, true); // a whole count as an integer
        QCOMPARE(j["unitPrice"], Json(12345));
        QCOMPARE(j["tax"], Json(1111));
        QCOMPARE(j["totalPrice"], Json(13456));
        QCOMPARE(j["goodName"], Json("Test good"));
        QCOMPARE(j["kioskGroupId"], Json(group.toHex().toStdString()));
        QCOMPARE(j["kioskGroupName"], Json("Hot Coffee"));
        QCOMPARE(j["inventoryEffectDate"], Json(nullptr));

        kiosk::SaleDetail weighed = line;
        weighed.count = 0.5;
        // A missing good gives a null name, while a cleared group id is written as an empty
        // string.
        weighed.good.reset();
        weighed.kioskGroupId.clear();
        const Json w = kiosk::saleDetailToJson(weighed);
        QCOMPARE(w["count"], Json(0.5));
        QCOMPARE(w["goodName"], Json(nullptr));
        QCOMPARE(w["kioskGroupId"], Json(""));
    }

    // A basket that goes away while a message is open is not touched when the message closes.
    void basketGoneDuringAMessage()
    {
        auto f = std::make_unique<BasketFixture>();
        f->presenter.hold = true;
        f->desk.reset();
        // Stays empty while the add is waiting, which tells an unfinished call from one that
        // returned false.
        std::optional<bool> result;
        // The good is taken by value, so the coroutine's frame owns it. basket is a reference that
        // dangles after the reset below, and it is not used again once the co_await returns.
        auto run = [](kiosk::Basket &basket, core::KioskGood good, std::optional<bool> &out) -> QCoro::Task<> {
            out = co_await basket.addSaleDetail(std::move(good), std::nullopt, 1);
        };
        // Lives outside the fixture, whose own presenter is destroyed with the basket, so closeAll
        // still has an object to work on.
        test::HoldingPresenter presenter;
        presenter.hold = true;
        f->basket.setPresenter(&presenter);
        core::launch(run(f->basket, priced(1000), result), QStringLiteral("test"));
        // Once the message is open, the add is suspended inside the basket's code, the state in
        // which the basket has to disappear.
        QTRY_COMPARE(presenter.open, 1);
        f.reset();
        presenter.closeAll();
        // The resumed add must notice that its basket is gone and return false without touching
        // it.
        QTRY_VERIFY(result.has_value());
        QVERIFY(!*result);
    }
};

QTEST_GUILESS_MAIN(TestBasket)
#include "tst_basket.moc"
