/*
 * Checks how a sale header is created, copied and written as JSON, and how header and lines are
 * joined into a sale document. Most tests start from filledHeader, which takes a new header and
 * replaces its id, time and amounts with fixed values, so that the encoded text can be compared
 * byte for byte. Member order, explicit nulls and number formatting are therefore part of what is
 * tested. A header has a short form of 32 members and a long form of 40.
 */
#include "core/goods.h"
#include "core/saledocument.h"
#include "support/testenv.h"

#include <QTest>

using namespace brelo::core;

namespace {
// The result of fromHex is dereferenced unchecked, so pass only valid 24-digit hex literals.
ObjectId id(const char *hex)
{
    return *ObjectId::fromHex(QString::fromLatin1(hex));
}

SaleHeader filledHeader()
{
    SaleHeader h = newSaleHeader(id("66c9d8bbdd64788ffa0000d1"), adminUserId(), id("66c9d8bbdd64788ffa011639"));
    h.id = id("66c9d8bbdd64788ffa0000f1");
    // newSaleHeader makes a fresh checkID and date on each call. Both are overwritten here, or the
    // byte-exact comparison would change from run to run.
    h.checkID = id("65fab0000102030405060708");
    h.docNumber = 17;
    h.invoiceNumber = 1017;
    h.totalPrice = 1500000;
    h.totalDiscount = 50000;
    h.totalTax = 130500;
    // The amounts agree with each other: 1500000 - 50000 + 130500 = 1580500, and the whole sum is
    // paid through the first bank.
    h.payable = 1580500;
    h.getByBank1 = 1580500;
    h.getByBankId1 = id("66c9d8bbdd64788ffa0000b1");
    h.regDate = QDateTime(QDate(2024, 3, 20), QTime(10, 5, 7));
    h.kioskHallId = id("6a2717cdaf4e1d089b65b99b");
    h.totalQuantity = 3.5;
    return h;
}

// Lists keys in iteration order. The callers rely on Json keeping insertion order; a sorted map
// would not put kioskHallId last.
QStringList keysOf(const Json &map)
{
    QStringList keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys << fromStd(it.key());
    return keys;
}
} // namespace

class TestSaleDocument : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }

    void newHeader()
    {
        // The clock is read before and after the call, so the id's time can be checked as a range
        // even if a second passes in between.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const SaleHeader h = newSaleHeader(id("66c9d8bbdd64788ffa0000d1"), adminUserId(), id("66c9d8bbdd64788ffa011639"));
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        QVERIFY(h.checkID.seconds() >= before && h.checkID.seconds() <= after);
        QCOMPARE(h.regDate.time().msec(), 0);
        // The registration date and the id's embedded time must be the same second, with the
        // milliseconds cut off.
        QCOMPARE(h.regDate.toSecsSinceEpoch(), qint64(h.checkID.seconds()));
        // Two headers made within the same second must still get different ids, so the time part
        // alone is not enough.
        QVERIFY(newSaleHeader(h.posId, h.userID, h.warehouseID).checkID != h.checkID);

        const Json j = saleHeaderToJson(h);
        // Unset members are written as null, not left out, so even a new header has all 32.
        QCOMPARE(j.size(), size_t(32));
        QCOMPARE(keysOf(j).first(), QStringLiteral("_id"));
        QCOMPARE(keysOf(j).last(), QStringLiteral("kioskHallId"));
        QVERIFY(j["_id"].is_null());
        QVERIFY(j["kioskHallId"].is_null());
        // No customer is passed in, so newSaleHeader itself has to supply this one.
        QCOMPARE(fromStd(j["customerID"].get<std::string>()), QStringLiteral("67e4f9f8debd87f09c001619"));
        QCOMPARE(fromStd(j["userID"].get<std::string>()), QStringLiteral("66c9d8bbdd64788ffa000456"));
        QCOMPARE(fromStd(j["posId"].get<std::string>()), QStringLiteral("66c9d8bbdd64788ffa0000d1"));
        QCOMPARE(fromStd(j["warehouseID"].get<std::string>()), QStringLiteral("66c9d8bbdd64788ffa011639"));
        // The written date has a millisecond part, which is .000 because the header holds whole
        // seconds.
        QCOMPARE(fromStd(j["regDate"].get<std::string>()),
                 h.regDate.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(".000"));
        for (const char *zero : {"docNumber", "invoiceNumber", "totalPrice", "totalDiscount", "totalTax", "payable", "getByBank1"})
            QCOMPARE(safeJsonEncode(j[zero]), QStringLiteral("0"));
    }

    void filledHeaderIsByteExact()
    {
        // The closing brace is left off so that the same text can serve both forms: the short one
        // adds only the brace, the long one adds eight more members first.
        const QString expected = QStringLiteral(
            R"({"_id":"66c9d8bbdd64788ffa0000f1","checkID":"65fab0000102030405060708","docNumber":17,"invoiceNumber":1017,)"
            R"("customerID":"67e4f9f8debd87f09c001619","personnelID":null,"commissionPercent":null,"commissionCalculationBasis":null,)"
            R"("totalPrice":1500000,"totalDiscount":50000,"discountOnInvoice":0,"totalTax":130500,"payable":1580500,"totalProfit":0,)"
            R"("getByCash":0,"getByBank1":1580500,"getByBankId1":"66c9d8bbdd64788ffa0000b1","getByBank2":0,"getByBankId2":null,)"
            R"("getByCredit":0,"taraReferenceNumber":"","warehouseID":"66c9d8bbdd64788ffa011639","description":null,)"
            R"("userID":"66c9d8bbdd64788ffa000456","finalizedUserID":null,"voidedUserID":null,"posId":"66c9d8bbdd64788ffa0000d1",)"
            R"("finalized":false,"regDate":"2024-03-20 10:05:07.000","finalizedDate":null,"voidedDate":null,)"
            R"("kioskHallId":"6a2717cdaf4e1d089b65b99b")");
        QCOMPARE(safeJsonEncode(saleHeaderToJson(filledHeader())), expected + QLatin1Char('}'));
        // totalQuantity appears only in the long form. The user name is Admin although
        // filledHeader never sets it, while the other names stay null.
        QCOMPARE(safeJsonEncode(saleHeaderToJson(filledHeader(), true)),
                 expected
                     + QStringLiteral(R"(,"totalQuantity":3.5,"customerName":null,"username":"Admin","finalizedUserName":null,)"
                                      R"("voidedUserName":null,"posName":null,"warehouseName":null,"personnelName":null})"));
        QCOMPARE(saleHeaderToJson(filledHeader(), true).size(), size_t(40));
        // With a flag in place of lines, the result is the long header itself, without the header
        // and detail members around it.
        QVERIFY(saleDocumentToJson(filledHeader(), true) == saleHeaderToJson(filledHeader(), true));
    }

    void headerWithoutWarehouseOrDate()
    {
        SaleHeader h = filledHeader();
        // An empty warehouse and an invalid date must both come out as null, not as an empty text.
        h.warehouseID.reset();
        h.regDate = QDateTime();
        const Json j = saleHeaderToJson(h);
        QVERIFY(j["warehouseID"].is_null());
        QVERIFY(j["regDate"].is_null());
    }

    void copies()
    {
        const SaleHeader h = filledHeader();
        const SaleHeader same = copySaleHeader(h);
        // The long form is compared because it also covers members that the short form leaves out,
        // such as totalQuantity.
        QCOMPARE(safeJsonEncode(saleHeaderToJson(same, true)), safeJsonEncode(saleHeaderToJson(h, true)));
        // An explicit 0 must replace payable. It must not be mistaken for a missing argument,
        // which keeps the old value of 1580500.
        QCOMPARE(copySaleHeader(h, 0).payable, qint64(0));
        QCOMPARE(copySaleHeader(h, 99).payable, qint64(99));
        QCOMPARE(copySaleHeader(h, 0).totalPrice, h.totalPrice);
    }

    void document()
    {
        const SaleHeader h = filledHeader();
        // The empty span has its type spelled out, which selects the overload that takes lines. No
        // lines must give an empty list, not null.
        const Json empty = saleDocumentToJson(h, std::span<const Json>());
        QCOMPARE(keysOf(empty), (QStringList{"header", "detail", "stockTakingDocOpenHeaderId", "updatePersonnelCommissionsOnEdit"}));
        QCOMPARE(safeJsonEncode(empty["detail"]), QStringLiteral("[]"));
        // Inside a document the header is in its short form, so the eight extra members must not
        // show up here.
        QCOMPARE(empty["header"].size(), size_t(32));
        QVERIFY(empty["stockTakingDocOpenHeaderId"].is_null());
        QVERIFY(empty["updatePersonnelCommissionsOnEdit"] == Json(true));

        // One count is a real and the other an integer. Lines must pass through unchanged, so 2.0
        // may not become 2, and their order is kept.
        const std::vector<Json> lines = {Json{{"_id", "a"}, {"count", 2.0}}, Json{{"_id", "b"}, {"count", 1}}};
        const Json doc = saleDocumentToJson(h, lines);
        QCOMPARE(safeJsonEncode(doc["detail"]), QStringLiteral(R"([{"_id":"a","count":2.0},{"_id":"b","count":1}])"));
        // The start and end of the text are checked separately, which fixes the order of the outer
        // members around the lines tested above.
        QVERIFY(safeJsonEncode(doc).startsWith(QStringLiteral(R"({"header":{"_id":"66c9d8bbdd64788ffa0000f1",)")));
        QVERIFY(safeJsonEncode(doc).endsWith(QStringLiteral(R"(],"stockTakingDocOpenHeaderId":null,"updatePersonnelCommissionsOnEdit":true})")));
    }
};

QTEST_GUILESS_MAIN(TestSaleDocument)
#include "tst_saledocument.moc"
