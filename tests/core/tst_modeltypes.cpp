// Every member of every server-model reader, given each JSON type: the reader takes what its
// record allows and refuses the rest with one log line, never crashing.
#include "core/apireply.h"
#include "core/bankaccount.h"
#include "core/goods.h"
#include "core/modelread.h"
#include "core/partner.h"
#include "core/storeinfo.h"
#include "support/jsonfixture.h"
#include "support/testenv.h"

#include <QTest>
#include <functional>

using namespace brelo::core;
using brelo::test::fixtureJson;

namespace {
// What a member may hold, as the records describe it.
enum class Kind {
    Text,               // text or null
    RequiredText,       // text
    Bool,               // bool or null
    RequiredBool,       // bool
    Integer,            // integer or null (5.0 is not one)
    RequiredInteger,    // integer
    IntegerOrText,      // required: an integer or a text holding one
    Number,             // integer, real or null
    NumberText,         // a number, a number text or null
    IdText,             // an object id text; another text gives none; null too; other types fail
    RequiredId,         // a valid object id text
    TextList,           // a list of texts, or null
    RequiredDateText,   // a text
    AnyValue,           // not checked, or any value is used as it is
    ListOrIgnored,      // a list whose elements are read; any other value is ignored
    NothingGiven,       // only absent or null are accepted (a reply code or store name made up here)
    NothingAccepted,    // no value made up here is accepted (a data type name)
};

// Each of these is put in place of each listed member in turn. They cover the JSON types plus the
// texts and lists that are hard on a reader: almost an id, very long, badly encoded and deeply
// nested.
enum class Variant { Missing, Null, Text, NumberText, Integer, Real, Bool, EmptyList, EmptyMap, IdText, ShortIdText, HugeText,
                     BrokenUtf8, DeepList };

struct VariantInfo {
    Variant variant;
    const char *tag;
};
// memberTypes_data walks this table, not the enum, so a new Variant is tried only once it has a
// row here. The tag becomes the end of the data row's name.
constexpr VariantInfo variants[] = {
    {Variant::Missing, "missing"}, {Variant::Null, "null"}, {Variant::Text, "text"}, {Variant::NumberText, "number text"},
    {Variant::Integer, "3"}, {Variant::Real, "3.0"}, {Variant::Bool, "bool"}, {Variant::EmptyList, "list"},
    {Variant::EmptyMap, "map"}, {Variant::IdText, "id"}, {Variant::ShortIdText, "23-digit id"}, {Variant::HugeText, "huge text"},
    {Variant::BrokenUtf8, "text not UTF-8"}, {Variant::DeepList, "deep list"},
};

// Builds the value that replaces a member. Missing gives null only to complete the switch:
// memberTypes removes the member in that case and doesn't call this.
Json valueOf(Variant v)
{
    // There is no default label, so a compiler can warn when a new Variant has no case here.
    switch (v) {
    case Variant::Missing:
    case Variant::Null: return nullptr;
    case Variant::Text: return "abc";
    case Variant::NumberText: return "3";
    case Variant::Integer: return 3;
    case Variant::Real: return 3.0;
    case Variant::Bool: return true;
    case Variant::EmptyList: return Json::array();
    case Variant::EmptyMap: return Json::object();
    case Variant::IdText: return "66c9d8bbdd64788ffa000456";
    case Variant::ShortIdText: return "66c9d8bbdd64788ffa00045";
    case Variant::HugeText: return QString(200000, QChar(0x0628)).toStdString(); // 400 kB of Persian letters
    case Variant::BrokenUtf8: return std::string("ab\xff\xfe\xc3"); // made in memory; the parser refuses such text
    case Variant::DeepList: {
        Json deep = Json::array();
        // The list starts one level deep and is wrapped maxJsonDepth - 10 times, which makes
        // maxJsonDepth - 9 levels. With a limit of 100 that would be 91. The deepest members sit
        // inside three levels of their record, so the whole stays below the limit and the list is
        // refused for its type, not its depth.
        for (int i = 0; i < maxJsonDepth - 10; ++i)
            deep = Json::array({std::move(deep)});
        return deep;
    }
    }
    return nullptr;
}

// Text of any content counts, even huge or badly encoded: for a plain text member only the JSON
// type decides.
bool isText(Variant v)
{
    return v == Variant::Text || v == Variant::NumberText || v == Variant::IdText || v == Variant::ShortIdText
        || v == Variant::HugeText || v == Variant::BrokenUtf8;
}

// The expected result for each pair of kind and variant, written down apart from the readers so
// that it can disagree with them. When a reader's rule changes, either the kind in its member list
// or the matching case here has to follow.
bool accepts(Kind kind, Variant v)
{
    const bool absent = v == Variant::Missing || v == Variant::Null;
    switch (kind) {
    case Kind::Text: return absent || isText(v);
    case Kind::RequiredText: return isText(v);
    case Kind::Bool: return absent || v == Variant::Bool;
    case Kind::RequiredBool: return v == Variant::Bool;
    case Kind::Integer: return absent || v == Variant::Integer;
    case Kind::RequiredInteger: return v == Variant::Integer;
    // Of the texts only "3" passes, since "abc" and the ids hold no integer. Null and a missing
    // member fail, because the kind is required.
    case Kind::IntegerOrText: return v == Variant::Integer || v == Variant::NumberText;
    case Kind::Number: return absent || v == Variant::Integer || v == Variant::Real;
    case Kind::NumberText: return absent || v == Variant::Integer || v == Variant::Real || v == Variant::NumberText;
    // The result equals that of Text, but for another reason: a text that is no id is read as "no
    // id" instead of being refused.
    case Kind::IdText: return absent || isText(v);
    // An object id has 24 hex digits, so the text of 23 is refused along with the other texts.
    case Kind::RequiredId: return v == Variant::IdText;
    // The deep list fails although it is a list, because its element is a list and not a text.
    case Kind::TextList: return absent || v == Variant::EmptyList;
    case Kind::RequiredDateText: return isText(v);
    case Kind::AnyValue: return true;
    case Kind::ListOrIgnored: return v != Variant::DeepList; // its one element is a list, not a record
    case Kind::NothingGiven: return absent;
    case Kind::NothingAccepted: return false;
    }
    return false;
}

// One member of a fixture and the rule it follows. For a fixture that is a list, the pointer
// starts with the index of the record, as in "/0/name".
struct Member {
    const char *pointer; // JSON pointer into the fixture
    Kind kind;
};

// Ties a reader to a fixture it accepts and to the members that are changed in it, one at a time.
// Adding a reader means adding one entry; the data rows follow from it.
struct ReaderCase {
    const char *name;
    const char *context; // the log line's opening, as the REST operation writes it
    const char *fixture; // a record the reader accepts
    // Refuses a record by throwing. The value read is discarded, as only acceptance is tested
    // here.
    std::function<void(const Json &)> read;
    std::vector<Member> members;
};

// The table is built on the first call and then kept, so the index that memberTypes_data stores in
// a row still names the same case when memberTypes looks it up.
const std::vector<ReaderCase> &readerCases()
{
    static const std::vector<ReaderCase> cases = {
        {"reply", "Reply Exception: ", R"({"message":null,"data":{"a":1}})",
         [](const Json &j) { apiReplyFromJson(j); },
         {{"/message", Kind::NothingGiven}, {"/data", Kind::AnyValue}}},
        {"definition", "Get All Price Atbs Exception: ",
         R"([{"groupId":"66c9d8bbdd64788ffa0000aa","id":"atb|1002","name":"Sale Price","dataType":"int","allowShowToUser":true,)"
         R"("allowEditValue":false,"allowDeleteAtb":false,"sysAtb":true,"force":false,"uniqueInGroup":false,"uniqueInDB":false,)"
         R"("isCode":false,"isPrice":true,"multiValue":false,"ref":["a"],"value":1,"defaultValue":"0"}])",
         [](const Json &j) { attributeDefinitionsFromJson(j); },
         {{"/0/groupId", Kind::RequiredId}, {"/0/id", Kind::Text}, {"/0/name", Kind::RequiredText},
          {"/0/dataType", Kind::NothingAccepted}, {"/0/allowShowToUser", Kind::Bool}, {"/0/allowEditValue", Kind::Bool},
          {"/0/allowDeleteAtb", Kind::Bool}, {"/0/sysAtb", Kind::Bool}, {"/0/force", Kind::Bool},
          {"/0/uniqueInGroup", Kind::Bool}, {"/0/uniqueInDB", Kind::Bool}, {"/0/isCode", Kind::Bool},
          {"/0/isPrice", Kind::Bool}, {"/0/multiValue", Kind::Bool}, {"/0/ref", Kind::TextList},
          {"/0/value", Kind::AnyValue}, {"/0/defaultValue", Kind::AnyValue}}},
        {"good", "Get Good By Id Exception: ",
         R"({"_id":"66c9d8bbdd64788ffa000111","groupID":"66c9d8bbdd64788ffa0000aa","goodName":"Cola","regDate":"2024-03-20",)"
         R"("atb|1002":150000,"ware|66c9d8bbdd64788ffa011639":3,)"
         R"("priceList":[{"_id":"66c9d8bbdd64788ffa000222","price1":10,"price2":2.5,"inventoryAtAdding":null,"state":0,)"
         R"("regDate":"2024-01-01","userId":"66c9d8bbdd64788ffa000456"}],)"
         R"("priceFormula":[{"_id":"66c9d8bbdd64788ffa000333","from":1,"to":5,"price":100,"regDate":"2024-01-01","userId":null}]})",
         [](const Json &j) {
             // A good is read with the help of attribute definitions, so one is made here for the
             // fixture's "atb|1002" member. attributeDefinitionsByKey runs on the result too, so
             // an exception there also counts as a refusal.
             const std::vector<AttributeDefinition> defs = {attributeDefinitionFromJson(
                 Json{{"id", "atb|1002"}, {"name", "Sale Price"}, {"dataType", "int"}, {"isPrice", true}}, ObjectId())};
             const KioskGood good = kioskGoodFromJson(j, defs);
             attributeDefinitionsByKey(good);
         },
         {{"/_id", Kind::AnyValue}, {"/groupID", Kind::RequiredId}, {"/goodName", Kind::Text}, {"/regDate", Kind::AnyValue},
          {"/atb|1002", Kind::AnyValue}, {"/ware|66c9d8bbdd64788ffa011639", Kind::AnyValue},
          {"/priceList", Kind::ListOrIgnored}, {"/priceFormula", Kind::ListOrIgnored},
          {"/priceList/0/_id", Kind::IdText}, {"/priceList/0/price1", Kind::Number}, {"/priceList/0/price2", Kind::Number},
          {"/priceList/0/inventoryAtAdding", Kind::Number}, {"/priceList/0/state", Kind::Integer},
          {"/priceList/0/regDate", Kind::AnyValue}, {"/priceList/0/userId", Kind::AnyValue},
          {"/priceFormula/0/_id", Kind::IdText}, {"/priceFormula/0/from", Kind::Number}, {"/priceFormula/0/to", Kind::Number},
          {"/priceFormula/0/price", Kind::Number}, {"/priceFormula/0/regDate", Kind::AnyValue},
          {"/priceFormula/0/userId", Kind::AnyValue}}},
        {"store", "Get Salesroom Info Exception: ",
         R"({"_id":"66c9d8bbdd64788ffa000abc","name":"","phone":"021","cellPhone":"0912","site":"s","email":"e",)"
         R"("identityCode":"i","instagram":"g","whatsApp":"w","address":"a","logo":"iVBORw0KGgo=","infoBarCode":null})",
         [](const Json &j) { storeInfoFromJson(j); },
         {{"/_id", Kind::IdText}, {"/name", Kind::NothingGiven}, {"/phone", Kind::Text}, {"/cellPhone", Kind::Text},
          {"/site", Kind::Text}, {"/email", Kind::Text}, {"/identityCode", Kind::Text}, {"/instagram", Kind::Text},
          {"/whatsApp", Kind::Text}, {"/address", Kind::Text}, {"/logo", Kind::Text}, {"/infoBarCode", Kind::Text}}},
        {"partner", "Get Partner Exception: ",
         R"({"_id":"66c9d8bbdd64788ffa000701","fullName":"Sara","idCode":"1","phone":"021","cellPhone1":"0912",)"
         R"("cellPhone2":null,"cardNumber":"6037","accountNumber":"0101","shebaNumber":"IR01","address":"Tehran",)"
         R"("accountBalance":"12.5","type":1,"naturalOrLegal":"0","gender":2,"state":0,"dateOfBirth":null,)"
         R"("regDate":"2024-03-20 10:00:00","creditLimit":0,"salesInvoiceCommission":null,"availableCredit":1.5,)"
         R"("commissionBalance":"0","groupNames":"VIP","personnelPhoto":null,"isPersonnelPresent":false,"row":1,)"
         R"("groupIDs":["66c9d8bbdd64788ffa000702"]})",
         [](const Json &j) { partnerFromJson(j); },
         {{"/fullName", Kind::Text}, {"/idCode", Kind::Text}, {"/phone", Kind::Text}, {"/cellPhone1", Kind::Text},
          {"/cellPhone2", Kind::Text}, {"/cardNumber", Kind::Text}, {"/accountNumber", Kind::Text},
          {"/shebaNumber", Kind::Text}, {"/address", Kind::Text}, {"/accountBalance", Kind::NumberText},
          {"/groupIDs", Kind::ListOrIgnored}, {"/groupIDs/0", Kind::IdText}, {"/_id", Kind::IdText},
          {"/type", Kind::IntegerOrText}, {"/naturalOrLegal", Kind::IntegerOrText}, {"/gender", Kind::IntegerOrText},
          {"/state", Kind::IntegerOrText}, {"/dateOfBirth", Kind::Text}, {"/regDate", Kind::RequiredDateText},
          {"/creditLimit", Kind::Number}, {"/salesInvoiceCommission", Kind::Number}, {"/availableCredit", Kind::Number},
          {"/commissionBalance", Kind::NumberText}, {"/groupNames", Kind::Text}, {"/personnelPhoto", Kind::Text},
          {"/isPersonnelPresent", Kind::AnyValue}, {"/row", Kind::Integer}}},
        {"bank", "Get Banks Exception: ",
         R"([{"_id":"66c9d8bbdd64788ffa0000b1","bankName":"Melli","accountNumber":"0101","connectToPos":true,"state":0,)"
         R"("branchName":"","accountHolder":"","branchCode":null,"cardNumber":null,"shebaNumber":null,"address":null,)"
         R"("accountBalance":"100","regDate":"2024-01-01","row":1,"beginningAccount":2.5}])",
         [](const Json &j) { bankAccountsFromJson(j); },
         {{"/0/_id", Kind::RequiredId}, {"/0/bankName", Kind::Text}, {"/0/accountNumber", Kind::Text},
          {"/0/connectToPos", Kind::RequiredBool}, {"/0/state", Kind::RequiredInteger}, {"/0/branchName", Kind::Text},
          {"/0/accountHolder", Kind::Text}, {"/0/branchCode", Kind::Text}, {"/0/cardNumber", Kind::Text},
          {"/0/shebaNumber", Kind::Text}, {"/0/address", Kind::Text}, {"/0/accountBalance", Kind::NumberText},
          {"/0/regDate", Kind::Text}, {"/0/row", Kind::Integer}, {"/0/beginningAccount", Kind::Number}}},
    };
    return cases;
}
} // namespace

// Takes each reader's fixture, changes one member and compares the outcome with accepts().
// memberTypes_data makes a row for each combination of reader, member and variant; memberTypes
// then builds the changed record and reads it inside readOr, which turns an exception into a log
// line and a fallback value. Since the rest of the record stays valid, a refusal can be put down
// to the one member that was changed.
class TestModelTypes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }

    // The ground for memberTypes: if a fixture were refused as it stands, the rows that expect a
    // refusal would pass whatever the changed member did.
    void fixturesAreAccepted()
    {
        for (const ReaderCase &c : readerCases()) {
            try {
                c.read(fixtureJson(c.fixture));
            } catch (const std::exception &e) {
                // Names the reader and its error, then leaves the test, so readers after the first
                // failing one are not tried.
                QFAIL(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(c.name), QString::fromUtf8(e.what()))));
            }
        }
    }

    void memberTypes_data()
    {
        QTest::addColumn<int>("reader");
        QTest::addColumn<QString>("pointer");
        QTest::addColumn<int>("variant");
        QTest::addColumn<bool>("accepted");
        for (int r = 0; r < int(readerCases().size()); ++r) {
            const ReaderCase &c = readerCases()[size_t(r)];
            for (const Member &m : c.members) {
                for (const VariantInfo &v : variants) {
                    // Each member gives 14 rows, one per variant. The name, such as "bank /0/state
                    // 3.0", is enough to find the failing case again.
                    QTest::addRow("%s %s %s", c.name, m.pointer, v.tag)
                        << r << QString::fromLatin1(m.pointer) << int(v.variant) << accepts(m.kind, v.variant);
                }
            }
        }
    }
    void memberTypes()
    {
        QFETCH(int, reader);
        QFETCH(QString, pointer);
        QFETCH(int, variant);
        QFETCH(bool, accepted);
        const ReaderCase &c = readerCases()[size_t(reader)];
        // Parsed anew for each row, because the record is changed below and the shared table must
        // keep its fixture as it is.
        Json record = fixtureJson(c.fixture);
        const Json::json_pointer at(pointer.toStdString());
        if (Variant(variant) == Variant::Missing) {
            // The member is removed through its parent. For "/groupIDs/0" the parent is a list, so
            // the last part is converted to the index 0 and an empty list remains; for "/fullName"
            // the parent is the record itself and the last part is the key.
            Json &parent = record[at.parent_pointer()];
            if (parent.is_array())
                parent.erase(std::stoul(at.back()));
            else
                parent.erase(at.back());
        } else {
            record[at] = valueOf(Variant(variant));
        }
        // Cleared just before the read, so the count at the end covers this row alone.
        brelo::test::clearAppLog();
        const QString context = QString::fromLatin1(c.context);
        // The lambda reaches `return true` only if the reader didn't throw. Otherwise readOr gives
        // the fallback, false, and logs a line that opens with the context.
        const bool read = readOr(context, false, [&] {
            c.read(record);
            return true;
        });
        QCOMPARE(read, accepted);
        // A refusal must be logged exactly once, under the context of its own reader, and an
        // accepted record must leave no such line.
        QCOMPARE(brelo::test::readAppLog().count(QStringLiteral("] ") + context), accepted ? 0 : 1);
    }
};

QTEST_GUILESS_MAIN(TestModelTypes)
#include "tst_modeltypes.moc"
