/*
 * Feeds the partner and bank account JSON readers small records in which one member at a time is
 * replaced or removed, and checks what comes out or that the read fails. A data row goes through
 * withMember, which builds the input, and then through guardedRead, which runs the reader under
 * readOr and gives an empty optional on failure. Successful reads are compared as one joined text
 * of a few fields, and an empty expected text stands for failure. The tests share the application
 * log, which guardedRead clears first, so the lines counted afterwards belong to that one read.
 */
#include "core/bankaccount.h"
#include "core/modelread.h"
#include "core/partner.h"
#include "support/jsonfixture.h"
#include "support/testenv.h"

#include <QTest>

using namespace brelo::core;
using brelo::test::fixtureJson;

namespace {
// A fixture record with one member replaced, or removed when `json` is "-".
Json withMember(const QString &base, const QString &key, const QString &json)
{
    // Both arguments are parsed as JSON, so quotes inside a raw string matter: 1200 becomes a
    // number, while "1200" with its own quotes becomes a string.
    Json map = fixtureJson(base);
    // The first row of each table passes an empty key, which proves that the untouched fixture
    // reads well. Without that, a failing row could fail for a reason other than its changed
    // member.
    if (key.isEmpty())
        return map;
    if (json == QLatin1String("-"))
        map.erase(key.toStdString());
    else
        map[key.toStdString()] = fixtureJson(json);
    return map;
}

// naturalOrLegal is text here while type, gender and state are numbers. Phone and accountBalance
// are left out, so even the unchanged record shows what absent members turn into.
const QString partnerFixture = QStringLiteral(
    R"({"_id":"66c9d8bbdd64788ffa000701","fullName":"Sara","type":1,"naturalOrLegal":"0",)"
    R"("gender":2,"state":0,"regDate":"2024-03-20 10:00:00","groupIDs":["66c9d8bbdd64788ffa000702"]})");
const QString bankFixture = QStringLiteral(
    R"({"_id":"66c9d8bbdd64788ffa0000b1","bankName":"Melli","accountNumber":"0101","connectToPos":true,"state":0})");

// Reads with the REST operations' guard, on a fresh log.
template <typename T, typename Reader>
std::optional<T> guardedRead(const QString &context, Reader read)
{
    brelo::test::clearAppLog();
    // Wrapping the value in an optional keeps the fallback apart from a record that was read but
    // holds only defaults.
    return readOr<std::optional<T>>(context, std::nullopt, [&] { return std::optional<T>(read()); });
}
} // namespace

class TestPartner : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so the shared setup is in place before any
    // read or log access.
    void initTestCase() { brelo::test::setUpTestCase(); }

    // Qt Test pairs this table with readsPartners by the _data suffix and runs that test once per
    // row. Column names and types must match its QFETCH lines.
    void readsPartners_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("json");       // "-" removes the key
        QTest::addColumn<QString>("expected");   // fullName|phone|accountBalance, "" when it fails
        // The tilde marks an absent phone, which keeps it apart from an empty one. An absent
        // balance reads as 0.
        QTest::newRow("as it comes") << "" << "" << "Sara|~|0";
        QTest::newRow("integer balance") << "accountBalance" << "1200" << "Sara|~|1200";
        // Balances may come as numbers or as numeric text, and both must give the same value, sign
        // and decimals included.
        QTest::newRow("integer text balance") << "accountBalance" << R"("-1200")" << "Sara|~|-1200";
        QTest::newRow("decimal text balance") << "accountBalance" << R"("12.5")" << "Sara|~|12.5";
        QTest::newRow("real balance") << "accountBalance" << "12.5" << "Sara|~|12.5";
        // The number is 2^64 - 1, too big for a signed 64-bit integer. It must become a real
        // instead of wrapping to -1, and QString::number prints it with six significant digits.
        QTest::newRow("balance beyond 64 bits signed") << "accountBalance" << "18446744073709551615" << "Sara|~|1.84467e+19";
        QTest::newRow("null balance") << "accountBalance" << "null" << "Sara|~|0";
        // A missing or null name gives an empty name, not a failure. The expected text still holds
        // its separators, so the row counts as a success.
        QTest::newRow("no name") << "fullName" << "-" << "|~|0";
        QTest::newRow("null name") << "fullName" << "null" << "|~|0";
        QTest::newRow("phone") << "phone" << R"("021")" << "Sara|021|0";
        // Numeric text is accepted for the partner's state, whereas the bank table below expects
        // the same input to fail.
        QTest::newRow("state as text") << "state" << R"("1")" << "Sara|~|0";
        // A groupIDs value that is not a list, or a text in it that is no valid id, does not fail
        // the partner. A number inside the list does, as a later row shows.
        QTest::newRow("group ids not a list") << "groupIDs" << R"("x")" << "Sara|~|0";
        QTest::newRow("invalid group id text") << "groupIDs" << R"(["nope"])" << "Sara|~|0";
        QTest::newRow("credit limit null") << "creditLimit" << "null" << "Sara|~|0";
        QTest::newRow("row") << "row" << "3" << "Sara|~|0";
        // From here on the rows must fail. Text is accepted as a balance only if it is a number,
        // so a word or an empty text is an error and not 0.
        QTest::newRow("balance word") << "accountBalance" << R"("abc")" << "";
        QTest::newRow("balance empty text") << "accountBalance" << R"("")" << "";
        QTest::newRow("balance bool") << "accountBalance" << "true" << "";
        QTest::newRow("balance list") << "accountBalance" << "[1]" << "";
        QTest::newRow("commission balance word") << "commissionBalance" << R"("x")" << "";
        QTest::newRow("name as number") << "fullName" << "5" << "";
        QTest::newRow("phone as number") << "phone" << "21" << "";
        QTest::newRow("no type") << "type" << "-" << "";
        QTest::newRow("null gender") << "gender" << "null" << "";
        // Whole numbers must be written as integers: 1.0 is refused although its value is whole.
        // The row for 3.0 checks the same rule on another member.
        QTest::newRow("state as whole real") << "state" << "1.0" << "";
        QTest::newRow("state as word") << "naturalOrLegal" << R"("legal")" << "";
        QTest::newRow("no reg date") << "regDate" << "-" << "";
        QTest::newRow("reg date as number") << "regDate" << "20240320" << "";
        QTest::newRow("birth date as number") << "dateOfBirth" << "1990" << "";
        // Unlike accountBalance, creditLimit takes no numeric text, though null is fine.
        QTest::newRow("credit limit as text") << "creditLimit" << R"("5")" << "";
        QTest::newRow("group id as number") << "groupIDs" << "[5]" << "";
        QTest::newRow("id as number") << "_id" << "5" << "";
        QTest::newRow("photo as map") << "personnelPhoto" << "{}" << "";
        QTest::newRow("row as real") << "row" << "3.0" << "";
    }
    void readsPartners()
    {
        QFETCH(QString, key);
        QFETCH(QString, json);
        QFETCH(QString, expected);
        const Json map = withMember(partnerFixture, key, json);
        const QString context = QStringLiteral("Get Partner Exception: ");
        const auto p = guardedRead<Partner>(context, [&] { return partnerFromJson(map); });
        // Exactly one log line must carry the context when the read fails, and none when it
        // succeeds. The bracket in front ties the match to the start of the message, after the log
        // line's prefix.
        QCOMPARE(brelo::test::readAppLog().count(QStringLiteral("] ") + context), expected.isEmpty() ? 1 : 0);
        if (expected.isEmpty()) {
            QVERIFY(!p);
            return;
        }
        QVERIFY(p);
        QCOMPARE(p->fullName + QLatin1Char('|') + p->phone.value_or(QStringLiteral("~")) + QLatin1Char('|')
                     + QString::number(p->accountBalance),
                 expected);
        // No row supplies this member, so it must stay unset and not default to 0.
        QVERIFY(!p->accountBalanceWithThisInvoice);
    }

    // Compared with partners, the bank reader is stricter: connectToPos must be a real boolean,
    // state must be an integer, and the id must be present and valid.
    void readsBanks_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected"); // id|bankName|accountNumber|connectToPos|state, "" when it fails
        const QString id = QStringLiteral("66c9d8bbdd64788ffa0000b1");
        QTest::newRow("as it comes") << "" << "" << id + "|Melli|0101|1|0";
        QTest::newRow("no bank name") << "bankName" << "-" << id + "||0101|1|0";
        QTest::newRow("null account") << "accountNumber" << "null" << id + "|Melli|~|1|0";
        QTest::newRow("inactive") << "state" << "1" << id + "|Melli|0101|1|1";
        // The balance is not part of the joined text, so this row and the next only prove that the
        // value is accepted.
        QTest::newRow("balance text") << "accountBalance" << R"("100")" << id + "|Melli|0101|1|0";
        QTest::newRow("beginning real") << "beginningAccount" << "2.5" << id + "|Melli|0101|1|0";
        QTest::newRow("no connectToPos") << "connectToPos" << "-" << "";
        QTest::newRow("null connectToPos") << "connectToPos" << "null" << "";
        QTest::newRow("connectToPos as text") << "connectToPos" << R"("true")" << "";
        QTest::newRow("connectToPos as 1") << "connectToPos" << "1" << "";
        QTest::newRow("no state") << "state" << "-" << "";
        QTest::newRow("state as text") << "state" << R"("1")" << "";
        QTest::newRow("state as whole real") << "state" << "1.0" << "";
        QTest::newRow("no id") << "_id" << "-" << "";
        // This text has the full 24 characters of an id and only its last one is not a hex digit,
        // so a length check alone would let it through.
        QTest::newRow("id not hex") << "_id" << R"("66c9d8bbdd64788ffa0000bz")" << "";
        QTest::newRow("id as number") << "_id" << "12" << "";
        QTest::newRow("bank name as number") << "bankName" << "7" << "";
        QTest::newRow("branch as number") << "branchName" << "7" << "";
        QTest::newRow("reg date as number") << "regDate" << "7" << "";
        QTest::newRow("balance word") << "accountBalance" << R"("lots")" << "";
        QTest::newRow("row as text") << "row" << R"("1")" << "";
        QTest::newRow("beginning as text") << "beginningAccount" << R"("1")" << "";
    }
    void readsBanks()
    {
        QFETCH(QString, key);
        QFETCH(QString, json);
        QFETCH(QString, expected);
        const Json map = withMember(bankFixture, key, json);
        const QString context = QStringLiteral("Get Banks Exception: ");
        const auto b = guardedRead<BankAccount>(context, [&] { return bankAccountFromJson(map); });
        QCOMPARE(brelo::test::readAppLog().count(QStringLiteral("] ") + context), expected.isEmpty() ? 1 : 0);
        if (expected.isEmpty()) {
            QVERIFY(!b);
            // One bad element fails the whole list.
            const Json list = Json::array({fixtureJson(bankFixture), map});
            // The good record comes first, so the list reader must not return the part it had
            // already read when it meets the bad one.
            QVERIFY_THROWS_EXCEPTION(std::exception, bankAccountsFromJson(list));
            return;
        }
        QVERIFY(b);
        // QString::number turns the boolean into 1 or 0, hence the fourth field of the expected
        // text.
        QCOMPARE(QStringList({b->id.toHex(), b->bankName, b->accountNumber.value_or(QStringLiteral("~")),
                              QString::number(b->connectToPos), QString::number(b->state)})
                     .join(QLatin1Char('|')),
                 expected);
        // The same record twice gives two entries: the list reader does not merge equal ids.
        QCOMPARE(bankAccountsFromJson(Json::array({map, map})).size(), size_t(2));
    }
    void bankListMustBeAList()
    {
        // A single account object is not taken as a list of one; it throws. An empty array is
        // valid and gives an empty list.
        QVERIFY_THROWS_EXCEPTION(std::exception, bankAccountsFromJson(fixtureJson(bankFixture)));
        QVERIFY(bankAccountsFromJson(Json::array()).empty());
    }
};

// The guiless main creates a QCoreApplication, so no display is needed. The class is declared in a
// .cpp file, so its moc file has to be included below.
QTEST_GUILESS_MAIN(TestPartner)
#include "tst_partner.moc"
