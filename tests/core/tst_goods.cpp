/*
 * Checks how attribute definitions and goods are read from JSON, and how one attribute of a good
 * becomes a line of text for display. A definition describes a field by id, data type and flags; a
 * good read with a list of definitions gets a copy of each, with value taken from the good's key
 * of the same id. attributeValueLine looks up such a copy by its id and formats the value by type,
 * price flag and language. The tests follow that path, from definitions to goods to lines. Where a
 * failed read must be logged, the log is cleared before the row and counted after it.
 */
#include "core/goods.h"
#include "core/modelread.h"
#include "support/jsonfixture.h"
#include "support/testenv.h"

#include <QTest>

using namespace brelo::core;
using brelo::test::fixtureJson;

// Makes Language known to Qt's meta-type system, through which the language column of
// valueLines_data is stored and fetched.
Q_DECLARE_METATYPE(brelo::core::Language)

namespace {
// Written in lower case, as toHex() gives it, so it can be compared with an id that was read. Its
// last four digits are the 00aa in the expected texts of readsGoods_data.
const QString groupHex = QStringLiteral("66c9d8bbdd64788ffa0000aa");

// A good's reader result in one line, so a table row can say what it expects.
QString describe(const KioskGood &g)
{
    QStringList parts;
    // Absent members print as "none" here and below, so that an absent list can be told from an
    // empty one, which prints as "[]".
    parts << QStringLiteral("id=") + (g.id ? g.id->toHex() : QStringLiteral("none"));
    parts << QStringLiteral("group=") + g.groupID.toHex().right(4);
    parts << QStringLiteral("name=") + g.goodName;
    // JSON shows what matters for stock: the order of the keys, null values, and texts among the
    // numbers.
    parts << QStringLiteral("stock=") + (g.stock ? safeJsonEncode(*g.stock) : QStringLiteral("none"));
    QString prices = QStringLiteral("none");
    // An entry is shown by its state only. Members such as price1 and inventoryAtAdding take part
    // in the read and can make it fail, but their values are not compared.
    if (g.priceList) {
        QStringList states;
        for (const auto &e : *g.priceList)
            states << QString::number(e.state);
        prices = QLatin1Char('[') + states.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    parts << QStringLiteral("prices=") + prices;
    QString formula = QStringLiteral("none");
    // A step prints as from-to:price. Members it lacks are zero, so {"from":5.5} becomes 5.5-0:0.
    if (g.priceFormula) {
        QStringList rows;
        for (const auto &r : *g.priceFormula)
            rows << QStringLiteral("%1-%2:%3").arg(r.from).arg(r.to).arg(r.price);
        formula = QLatin1Char('[') + rows.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    parts << QStringLiteral("formula=") + formula;
    return parts.join(QLatin1Char('|'));
}

// groupId is written for the list reader, which takes the group from the map;
// attributeDefinitionFromJson gets it as an argument. isPrice is written only when set, so the
// usual call also covers a map without the flag.
Json definitionJson(const char *id, const char *name, const char *type, bool isPrice = false)
{
    Json d = {{"groupId", groupHex.toStdString()}, {"id", id}, {"name", name}, {"dataType", type}};
    if (isPrice)
        d["isPrice"] = true;
    return d;
}

// Goes through the real reader instead of filling the struct. The map has neither value nor
// defaultValue, so the definition starts with a null value, which copiesValuesIntoDefinitions
// relies on.
AttributeDefinition definition(const char *id, const char *name, const char *type, bool isPrice = false)
{
    return attributeDefinitionFromJson(definitionJson(id, name, type, isPrice), *ObjectId::fromHex(groupHex));
}
} // namespace

class TestGoods : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }

    // name and dataType are required, while the id may be null and flags and ref may be missing or
    // null. What is there must have the right type: a flag given as 1 or "true" fails and is not
    // converted, and the name of a data type has to match in case.
    void readsDefinitions_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected"); // "id|name|type|flags|ref|value", "" when it fails
        // The three members most rows share, without braces, so that a row can append what it is
        // about.
        const QString base = QStringLiteral(R"("id":"atb|1002","name":"Sale Price","dataType":"int")");
        QTest::newRow("minimal") << "{" + base + "}" << "atb|1002|Sale Price|int|----------||null";
        QTest::newRow("all flags") << "{" + base
                + R"(,"allowShowToUser":true,"allowEditValue":true,"allowDeleteAtb":true,"sysAtb":true,"force":true,)"
                  R"("uniqueInGroup":true,"uniqueInDB":true,"isCode":true,"isPrice":true,"multiValue":true})"
                                   << "atb|1002|Sale Price|int|TTTTTTTTTT||null";
        QTest::newRow("null flag is false") << "{" + base + R"(,"isPrice":null,"force":false})"
                                            << "atb|1002|Sale Price|int|----------||null";
        // The type is int, yet 19.0 stays 19.0: value is taken as sent. Only defaultValue is
        // converted to the data type, as typesDefaultValues shows.
        QTest::newRow("value kept as sent") << "{" + base + R"(,"value":19.0})" << "atb|1002|Sale Price|int|----------||19.0";
        QTest::newRow("refs") << "{" + base + R"(,"ref":["a","b"]})" << "atb|1002|Sale Price|int|----------|a,b|null";
        QTest::newRow("null ref") << "{" + base + R"(,"ref":null})" << "atb|1002|Sale Price|int|----------||null";
        // A definition without an id is still read. It has no key, so a good cannot give it a
        // value and the lookup by key leaves it out.
        QTest::newRow("null id") << R"({"id":null,"name":"Colour","dataType":"string"})" << "none|Colour|string|----------||null";
        QTest::newRow("every type") << R"({"id":"atb|9","name":"x","dataType":"objectId"})" << "atb|9|x|objectId|----------||null";
        // 100,000 letters come back in full, so the reader neither cuts nor refuses a long name.
        QTest::newRow("huge name") << QStringLiteral(R"({"id":"atb|9","name":"%1","dataType":"list"})").arg(QString(100000, 'n'))
                                   << QStringLiteral("atb|9|%1|list|----------||null").arg(QString(100000, 'n'));
        QTest::newRow("no name") << R"({"id":"atb|1","dataType":"int"})" << "";
        QTest::newRow("null name") << R"({"id":"atb|1","name":null,"dataType":"int"})" << "";
        QTest::newRow("name as number") << R"({"id":"atb|1","name":5,"dataType":"int"})" << "";
        QTest::newRow("no data type") << R"({"id":"atb|1","name":"x"})" << "";
        QTest::newRow("data type in other case") << R"({"id":"atb|1","name":"x","dataType":"Int"})" << "";
        QTest::newRow("data type as index") << R"({"id":"atb|1","name":"x","dataType":1})" << "";
        QTest::newRow("unknown data type") << R"({"id":"atb|1","name":"x","dataType":"money"})" << "";
        QTest::newRow("id as number") << R"({"id":1002,"name":"x","dataType":"int"})" << "";
        QTest::newRow("flag as text") << "{" + base + R"(,"isPrice":"true"})" << "";
        QTest::newRow("flag as number") << "{" + base + R"(,"force":1})" << "";
        QTest::newRow("ref as text") << "{" + base + R"(,"ref":"a"})" << "";
        QTest::newRow("ref with a number") << "{" + base + R"(,"ref":["a",1]})" << "";
        QTest::newRow("not a map") << R"(["atb|1"])" << "";
    }
    // The maps of this table hold no group. It is handed over as an argument, and the last line
    // checks that it arrives in the definition.
    void readsDefinitions()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        brelo::test::clearAppLog();
        const auto d = readOr<std::optional<AttributeDefinition>>(
            QStringLiteral("Get All Price Atbs Exception: "), std::nullopt,
            [&] { return attributeDefinitionFromJson(fixtureJson(json), *ObjectId::fromHex(groupHex)); });
        if (expected.isEmpty()) {
            QVERIFY(!d);
            QCOMPARE(brelo::test::readAppLog().count(QStringLiteral("] Get All Price Atbs Exception: ")), 1);
            return;
        }
        QVERIFY(d);
        QString flags;
        // The order of this list gives the ten places of the flags text their meaning; a new flag
        // needs a place here and a further character in the expected texts.
        for (bool f : {d->allowShowToUser, d->allowEditValue, d->allowDeleteAtb, d->sysAtb, d->force,
                       d->uniqueInGroup, d->uniqueInDB, d->isCode, d->isPrice, d->multiValue})
            flags += f ? QLatin1Char('T') : QLatin1Char('-');
        const QString got = QStringList{d->id.value_or(QStringLiteral("none")), d->name, attributeDataTypeName(d->dataType),
                                        flags, d->ref.join(QLatin1Char(',')), safeJsonEncode(d->value)}
                                .join(QLatin1Char('|'));
        QCOMPARE(got, expected);
        QCOMPARE(d->groupId.toHex(), groupHex);
    }

    // A defaultValue is converted to the data type of its definition. What cannot be converted
    // mostly does not fail the read but falls back: to false, 0 or 0.0, and to null for a date or
    // an object id.
    void typesDefaultValues_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("defaultValue"); // JSON
        QTest::addColumn<QString>("value");        // the definition's value as JSON, "" when it fails
        QTest::newRow("bool 1") << "boolean" << R"("1")" << "true";
        QTest::newRow("bool 0") << "boolean" << R"("0")" << "false";
        QTest::newRow("bool number 1") << "boolean" << "1" << "true";
        QTest::newRow("bool TRUE") << "boolean" << R"("TRUE")" << "true";
        QTest::newRow("bool FaLsE") << "boolean" << R"("FaLsE")" << "false";
        QTest::newRow("bool true") << "boolean" << "true" << "true";
        // A text other than "1" and "true", the latter in any case, ends as false. Blanks are not
        // trimmed, so "true " in the next row is false too.
        QTest::newRow("bool yes") << "boolean" << R"("yes")" << "false";
        QTest::newRow("bool with blank") << "boolean" << R"("true ")" << "false";
        QTest::newRow("bool 2") << "boolean" << "2" << "false";
        QTest::newRow("int text") << "int" << R"("12")" << "12";
        QTest::newRow("int 12a") << "int" << R"("12a")" << "0";
        QTest::newRow("int number") << "int" << "12" << "12";
        QTest::newRow("int negative") << "int" << R"("-7")" << "-7";
        // A real is not cut down to an integer, even a whole one: 12.0 gives 0, while the number
        // 12 and the text "12" give 12.
        QTest::newRow("int from whole real") << "int" << "12.0" << "0";
        // Far beyond the largest 64-bit integer, about 9.2e18. The result is 0 and not a clamped
        // or wrapped number.
        QTest::newRow("int too big") << "int" << R"("99999999999999999999")" << "0";
        QTest::newRow("int list") << "int" << "[1]" << "0";
        QTest::newRow("decimal text") << "decimal" << R"("2.5")" << "2.5";
        QTest::newRow("decimal integer") << "decimal" << "3" << "3.0";
        QTest::newRow("decimal garbage") << "decimal" << R"("x")" << "0.0";
        // JSON has no number for nan, nor for the infinity that 1e999 overflows to in the next
        // row; both fall back to 0.0, which can be written.
        QTest::newRow("decimal nan") << "decimal" << R"("nan")" << "0.0";
        QTest::newRow("decimal infinity") << "decimal" << R"("1e999")" << "0.0";
        QTest::newRow("string of a number") << "string" << "12" << R"("12")";
        QTest::newRow("string of a whole real") << "string" << "19.0" << R"("19.0")";
        QTest::newRow("string of a bool") << "string" << "false" << R"("false")";
        // The list becomes one text that holds its compact JSON, so its quotes are escaped when
        // that text is encoded in turn.
        QTest::newRow("string of a list") << "string" << R"(["a",1])" << "\"[\\\"a\\\",1]\"";
        // The form with T and Z is rewritten with a blank, and the fraction of the second is
        // dropped: .250 becomes .000.
        QTest::newRow("date text") << "date" << R"("2024-03-20T10:05:07.250Z")" << R"("2024-03-20 10:05:07.000")";
        QTest::newRow("date only") << "date" << R"("2024-03-20")" << R"("2024-03-20 00:00:00.000")";
        QTest::newRow("date garbage") << "date" << R"("soon")" << "null";
        // A plain number is accepted too, its digits read as year, month and day: 20240320 is
        // 2024-03-20.
        QTest::newRow("date number") << "date" << "20240320" << R"("2024-03-20 00:00:00.000")";
        QTest::newRow("list unchanged") << "list" << R"([1,"b",2.0])" << R"([1,"b",2.0])";
        // The ObjectId("...") wrapping is taken off and the digits come out in lower case.
        QTest::newRow("object id") << "objectId" << "\"ObjectId(\\\"66C9D8BBDD64788FFA000456\\\")\""
                                   << R"("66c9d8bbdd64788ffa000456")";
        QTest::newRow("object id not hex") << "objectId" << R"("nope")" << "null";
        QTest::newRow("object id 23 digits") << "objectId" << R"("66c9d8bbdd64788ffa00045")" << "null";
        // The one row that fails altogether. A text that is no id gives null, but an id of another
        // JSON type makes the whole definition unreadable.
        QTest::newRow("object id as number") << "objectId" << "12" << "";
    }
    // The map also carries the value "raw". The converted default has to replace it, even where
    // the conversion falls back to null.
    void typesDefaultValues()
    {
        QFETCH(QString, type);
        QFETCH(QString, defaultValue);
        QFETCH(QString, value);
        Json map = fixtureJson(QStringLiteral(R"({"id":"atb|5","name":"x","dataType":"%1","value":"raw","defaultValue":%2})")
                              .arg(type, defaultValue));
        const auto d = readOr<std::optional<AttributeDefinition>>(
            QStringLiteral("t: "), std::nullopt, [&] { return attributeDefinitionFromJson(map, ObjectId()); });
        if (value.isEmpty()) {
            QVERIFY(!d);
            return;
        }
        QVERIFY(d);
        QCOMPARE(safeJsonEncode(d->value), value);
    }
    // A null defaultValue counts as not given, so the 7 is kept and not overwritten.
    void nullDefaultKeepsValue()
    {
        const auto d = attributeDefinitionFromJson(
            fixtureJson(R"({"id":"atb|5","name":"x","dataType":"int","value":7,"defaultValue":null})"), ObjectId());
        QCOMPARE(safeJsonEncode(d.value), QStringLiteral("7"));
    }

    // In a list the group comes from each map, so the list reader needs a groupId that is a valid
    // id. One bad entry fails the whole list and is not skipped.
    void readsDefinitionLists()
    {
        const Json list = fixtureJson(QStringLiteral(R"([{"groupId":"66c9d8bbdd64788ffa0000aa","id":"atb|1","name":"a","dataType":"int"},
                                                   {"groupId":"66c9d8bbdd64788ffa0000bb","id":"atb|2","name":"b","dataType":"string"}])"));
        const auto defs = attributeDefinitionsFromJson(list);
        QCOMPARE(defs.size(), size_t(2));
        QCOMPARE(defs[0].groupId.toHex(), groupHex);
        QCOMPARE(defs[1].groupId.toHex(), QStringLiteral("66c9d8bbdd64788ffa0000bb"));

        // In turn: no group, a group that is no id, a group as a number, an entry that is not a
        // map, and a single map in place of the list.
        for (const char *bad : {R"([{"id":"atb|1","name":"a","dataType":"int"}])",
                                R"([{"groupId":"xyz","id":"atb|1","name":"a","dataType":"int"}])",
                                R"([{"groupId":5,"id":"atb|1","name":"a","dataType":"int"}])", R"([1])",
                                R"({"groupId":"66c9d8bbdd64788ffa0000aa"})"}) {
            QVERIFY_THROWS_EXCEPTION(std::exception, attributeDefinitionsFromJson(fixtureJson(QString::fromLatin1(bad))));
        }
        QVERIFY(attributeDefinitionsFromJson(Json::array()).empty());
    }

    // groupID is the one member a good must have. Around it the reader is lenient: an _id that is
    // no id, a null name or a price list that is not a list count as absent. Inside the lists it
    // is strict, and one member of a wrong type fails the whole good, as does a name given as a
    // number.
    void readsGoods_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected"); // describe(), "" when it fails
        const QString g = QStringLiteral(R"("groupID":"66c9d8bbdd64788ffa0000aa")");
        QTest::newRow("group only") << "{" + g + "}" << "id=none|group=00aa|name=|stock=none|prices=none|formula=none";
        // Keys that begin with "ware|" are gathered into stock from wherever they stand in the
        // map. The null price2 and the userId "nope" in the first price entry do not stop the
        // read.
        QTest::newRow("full")
            << R"({"_id":"66c9d8bbdd64788ffa000111",)" + g
                + R"(,"goodName":"Cola","regDate":"2024-03-20 10:00:00","ware|66c9d8bbdd64788ffa011639":12,"atb|1002":150000,)"
                  R"("ware|66c9d8bbdd64788ffa011640":2.5,"priceList":[{"_id":"66c9d8bbdd64788ffa000222","price1":10,"price2":null,)"
                  R"("inventoryAtAdding":3.5,"state":1,"regDate":"2024-01-01","userId":"nope"},{"state":0}],)"
                  R"("priceFormula":[{"from":1,"to":5,"price":100},{"from":5.5}]})"
            << "id=66c9d8bbdd64788ffa000111|group=00aa|name=Cola|stock={\"ware|66c9d8bbdd64788ffa011639\":12,"
               "\"ware|66c9d8bbdd64788ffa011640\":2.5}|prices=[1,0]|formula=[1-5:100,5.5-0:0]";
        // Stock takes values over unconverted, so null and the text "7" stay, and "b" stays ahead
        // of "a".
        QTest::newRow("stock keeps null and order") << R"({"ware|b":null,)" + g + R"(,"ware|a":"7"})"
                                                    << R"(id=none|group=00aa|name=|stock={"ware|b":null,"ware|a":"7"}|prices=none|formula=none)";
        // The prefix is "ware|", with the bar and in lower case. A good without such a key has no
        // stock at all, not an empty map.
        QTest::newRow("ware without bar is no stock") << "{" + g + R"(,"ware":1,"Ware|x":2})"
                                                      << "id=none|group=00aa|name=|stock=none|prices=none|formula=none";
        QTest::newRow("upper-case group id") << R"({"groupID":"66C9D8BBDD64788FFA0000AA"})"
                                             << "id=none|group=00aa|name=|stock=none|prices=none|formula=none";
        QTest::newRow("id that is no id") << R"({"_id":"x",)" + g + "}" << "id=none|group=00aa|name=|stock=none|prices=none|formula=none";
        QTest::newRow("id as number") << R"({"_id":5,)" + g + "}" << "id=none|group=00aa|name=|stock=none|prices=none|formula=none";
        QTest::newRow("null name") << R"({"goodName":null,)" + g + "}" << "id=none|group=00aa|name=|stock=none|prices=none|formula=none";
        QTest::newRow("price list not a list") << "{" + g + R"(,"priceList":{"state":1},"priceFormula":"x"})"
                                               << "id=none|group=00aa|name=|stock=none|prices=none|formula=none";
        // Empty lists are kept as empty lists, unlike the members of a wrong type in the row
        // before, which count as absent.
        QTest::newRow("empty price list") << "{" + g + R"(,"priceList":[],"priceFormula":[]})"
                                          << "id=none|group=00aa|name=|stock=none|prices=[]|formula=[]";
        QTest::newRow("no group") << R"({"goodName":"Cola"})" << "";
        QTest::newRow("null group") << R"({"groupID":null})" << "";
        QTest::newRow("group as number") << R"({"groupID":12})" << "";
        // One digit too few here and one too many in the next row: an id has exactly 24, and
        // nothing is padded or cut off.
        QTest::newRow("group of 23 digits") << R"({"groupID":"66c9d8bbdd64788ffa0000a"})" << "";
        QTest::newRow("group of 25 digits") << R"({"groupID":"66c9d8bbdd64788ffa0000aaa"})" << "";
        QTest::newRow("group not hex") << R"({"groupID":"66c9d8bbdd64788ffa0000ag"})" << "";
        QTest::newRow("name as number") << "{" + g + R"(,"goodName":7})" << "";
        QTest::newRow("state as text") << "{" + g + R"(,"priceList":[{"state":"1"}]})" << "";
        // state takes integers only, so 1.0 fails, while inventoryAtAdding in the "full" row
        // accepts 3.5.
        QTest::newRow("state as whole real") << "{" + g + R"(,"priceList":[{"state":1.0}]})" << "";
        QTest::newRow("price as text") << "{" + g + R"(,"priceList":[{"price1":"10"}]})" << "";
        QTest::newRow("entry id as number") << "{" + g + R"(,"priceList":[{"_id":3}]})" << "";
        QTest::newRow("entry not a map") << "{" + g + R"(,"priceList":[1]})" << "";
        QTest::newRow("formula bound as text") << "{" + g + R"(,"priceFormula":[{"from":"1"}]})" << "";
        QTest::newRow("formula as bool") << "{" + g + R"(,"priceFormula":[{"price":true}]})" << "";
        QTest::newRow("good is a list") << "[{" + g + "}]" << "";
    }
    void readsGoods()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        brelo::test::clearAppLog();
        const auto good = readOr<std::optional<KioskGood>>(QStringLiteral("Get Good By Id Exception: "), std::nullopt,
                                                           [&] { return kioskGoodFromJson(fixtureJson(json)); });
        if (expected.isEmpty()) {
            QVERIFY(!good);
            QCOMPARE(brelo::test::readAppLog().count(QStringLiteral("] Get Good By Id Exception: ")), 1);
            return;
        }
        QVERIFY(good);
        QCOMPARE(describe(*good), expected);
        // This read was given no definitions, so the good has no attribute list, not even an empty
        // one.
        QVERIFY(!good->attributes);
    }

    // A good gets its own copy of all definitions, in their order. Each copy takes its value from
    // the good's key of the same id, and a key the good lacks gives null, even if the definition
    // had got a value from its default.
    void copiesValuesIntoDefinitions()
    {
        const std::vector<AttributeDefinition> defs = {definition("atb|1002", "Sale Price", "int", true),
                                                       definition("atb|7", "Colour", "string"),
                                                       definition("atb|8", "Note", "string")};
        // This definition comes with "kilo" already in value. It shows below that a default
        // belongs to the definition and does not fill gaps in a good.
        Json withDefault = definitionJson("atb|9", "Unit", "string");
        withDefault["defaultValue"] = "kilo";
        std::vector<AttributeDefinition> all = defs;
        all.push_back(attributeDefinitionFromJson(withDefault, ObjectId()));
        QCOMPARE(safeJsonEncode(all.back().value), QStringLiteral(R"("kilo")"));

        // The four definitions meet three cases: "atb|1002" has a value, "atb|7" is null, and
        // "atb|8" and "atb|9" are missing. "atb|1002" is an int, but its 19.0 is copied without
        // conversion.
        const Json map = fixtureJson(R"({"groupID":"66c9d8bbdd64788ffa0000aa","atb|1002":19.0,"atb|7":null})");
        const KioskGood good = kioskGoodFromJson(map, all);
        QVERIFY(good.attributes);
        QCOMPARE(good.attributes->size(), size_t(4));
        QCOMPARE(safeJsonEncode((*good.attributes)[0].value), QStringLiteral("19.0")); // 19.0 stays 19.0
        QVERIFY((*good.attributes)[1].value.is_null());
        QVERIFY((*good.attributes)[2].value.is_null());  // the good lacks the key
        QVERIFY((*good.attributes)[3].value.is_null());  // the default is not used for goods
        QCOMPARE((*good.attributes)[0].name, QStringLiteral("Sale Price"));
        QVERIFY((*good.attributes)[0].isPrice);
        // The definitions handed over are not changed.
        QVERIFY(all[0].value.is_null());

        // An empty list of definitions is not the same as none: attributes is then set, but holds
        // nothing.
        const KioskGood none = kioskGoodFromJson(map, std::span<const AttributeDefinition>());
        QVERIFY(none.attributes && none.attributes->empty());
    }

    // The second good names its keys in the reverse order. Its attributes still follow the
    // definitions, so index 0 is "atb|1" in both goods.
    void readsGoodLists()
    {
        const std::vector<AttributeDefinition> defs = {definition("atb|1", "a", "int"), definition("atb|2", "b", "string")};
        const Json list = fixtureJson(R"([{"groupID":"66c9d8bbdd64788ffa0000aa","atb|1":5},
                                     {"groupID":"66c9d8bbdd64788ffa0000bb","atb|2":"x","atb|1":6.0}])");
        const auto goods = kioskGoodsFromJson(list, defs);
        QCOMPARE(goods.size(), size_t(2));
        QCOMPARE(safeJsonEncode((*goods[0].attributes)[0].value), QStringLiteral("5"));
        QVERIFY((*goods[0].attributes)[1].value.is_null());
        QCOMPARE(safeJsonEncode((*goods[1].attributes)[0].value), QStringLiteral("6.0"));
        QCOMPARE(safeJsonEncode((*goods[1].attributes)[1].value), QStringLiteral(R"("x")"));
        QVERIFY(!kioskGoodsFromJson(list).front().attributes);

        // A single good without a group fails the whole list, and so does a lone map where a list
        // is expected.
        Json withBad = list;
        withBad.push_back(fixtureJson(R"({"goodName":"no group"})"));
        QVERIFY_THROWS_EXCEPTION(std::exception, kioskGoodsFromJson(withBad, defs));
        QVERIFY_THROWS_EXCEPTION(std::exception, kioskGoodsFromJson(list.front(), defs));
    }

    // Handing the list over with std::move lets the reader take values out of it instead of
    // copying them. A value with two takers must then not be gone after the first. Both reads are
    // compared good by good, and the fixed values at the end rule out that they agree on a wrong
    // result.
    void listReadOnceTakesWhatACopyingReadCopies()
    {
        // Keys shared by two definitions, keys the reader itself reads, a stock key, a keyless
        // definition and goods listing keys in another order than the definitions.
        AttributeDefinition keyless = attributeDefinitionFromJson(
            fixtureJson(R"({"id":null,"name":"keyless","dataType":"string"})"), ObjectId());
        const std::vector<AttributeDefinition> defs = {
            definition("atb|1", "a", "int"),         definition("goodName", "name too", "string"),
            definition("atb|1", "a again", "int"),   keyless,
            definition("ware|w1", "stock", "decimal"), definition("atb|2", "b", "string")};
        const Json list = fixtureJson(R"([
            {"groupID":"66c9d8bbdd64788ffa0000aa","goodName":"Tea","atb|1":5,"ware|w1":2.5,"atb|2":"x"},
            {"atb|2":"y","groupID":"66c9d8bbdd64788ffa0000bb","atb|1":[1,2],"goodName":"Cake"},
            {"groupID":"66c9d8bbdd64788ffa0000cc","atb|3":"unknown"}])");
        const auto copied = kioskGoodsFromJson(list, defs);
        // list is const, so std::move on it could not bind to an rvalue parameter and the copying
        // read would run twice. The separate copy is what can be moved from.
        Json once = list;
        const auto taken = kioskGoodsFromJson(std::move(once), defs);
        QCOMPARE(taken.size(), copied.size());
        for (size_t g = 0; g < copied.size(); ++g) {
            QCOMPARE(taken[g].goodName, copied[g].goodName);
            QCOMPARE(taken[g].groupID, copied[g].groupID);
            QCOMPARE(bool(taken[g].stock), bool(copied[g].stock));
            if (copied[g].stock)
                QCOMPARE(safeJsonEncode(*taken[g].stock), safeJsonEncode(*copied[g].stock));
            for (size_t i = 0; i < defs.size(); ++i)
                QCOMPARE(safeJsonEncode((*taken[g].attributes)[i].value), safeJsonEncode((*copied[g].attributes)[i].value));
        }
        // The indices follow defs: 0 and 2 are "atb|1", 1 is goodName, 3 has no id, 4 is "ware|w1"
        // and 5 is "atb|2". "Tea" and 2.5 must each arrive twice, as an attribute and in the
        // good's own goodName or stock.
        const auto &tea = *copied[0].attributes;
        QCOMPARE(safeJsonEncode(tea[0].value), QStringLiteral("5"));
        QCOMPARE(safeJsonEncode(tea[2].value), QStringLiteral("5")); // both definitions of "atb|1"
        QCOMPARE(safeJsonEncode(tea[1].value), QStringLiteral(R"("Tea")"));
        QCOMPARE(copied[0].goodName, QStringLiteral("Tea"));
        QVERIFY(tea[3].value.is_null());
        QCOMPARE(safeJsonEncode(tea[4].value), QStringLiteral("2.5"));
        QCOMPARE(safeJsonEncode(*copied[0].stock), QStringLiteral(R"({"ware|w1":2.5})"));
        // Index 2 is the second definition of "atb|1", so the list [1,2] has to be there after the
        // first has had it.
        QCOMPARE(safeJsonEncode((*copied[1].attributes)[2].value), QStringLiteral("[1,2]"));
        QCOMPARE(copied[1].goodName, QStringLiteral("Cake"));
        QVERIFY(!copied[1].stock);
        // "atb|3" has no definition and is not taken over. None of the ids in defs occurs in this
        // good, so all six values are null.
        for (const auto &d : *copied[2].attributes)
            QVERIFY(d.value.is_null());
    }

    // Of two definitions with the same id the later one wins, and findAttribute has to agree with
    // the map on that. The four definitions give two keys, since "second" replaces "first" and the
    // one without an id is left out.
    void looksUpByKey()
    {
        AttributeDefinition first = definition("atb|1", "first", "int");
        AttributeDefinition second = definition("atb|1", "second", "int");
        AttributeDefinition keyless = attributeDefinitionFromJson(
            fixtureJson(R"({"id":null,"name":"keyless","dataType":"string"})"), ObjectId());
        AttributeDefinition other = definition("atb|2", "other", "string");
        KioskGood good;
        // A good without attributes and one with an empty list both give an empty map, so the two
        // need no telling apart before the call.
        QVERIFY(attributeDefinitionsByKey(good).isEmpty());
        good.attributes = std::vector<AttributeDefinition>{};
        QVERIFY(attributeDefinitionsByKey(good).isEmpty());
        good.attributes = std::vector<AttributeDefinition>{first, keyless, second, other};
        const auto byKey = attributeDefinitionsByKey(good);
        QCOMPARE(byKey.size(), 2);
        QCOMPARE(byKey.value(QStringLiteral("atb|1")).name, QStringLiteral("second"));
        QCOMPARE(findAttribute(good, QStringLiteral("atb|1"))->name, QStringLiteral("second"));
        QCOMPARE(findAttribute(good, QStringLiteral("atb|2"))->name, QStringLiteral("other"));
        QVERIFY(!findAttribute(good, QStringLiteral("atb|3")));
    }

    // By default the letters must match in case; with false as second argument case is ignored.
    // Neither way accepts "1", "yes" or blanks, so this is stricter than the conversion of a
    // boolean default, which takes "1" as true.
    void parsesBoolTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("exact");   // -1 none, 0 false, 1 true
        QTest::addColumn<int>("lenient");
        QTest::newRow("true") << "true" << 1 << 1;
        QTest::newRow("false") << "false" << 0 << 0;
        QTest::newRow("TRUE") << "TRUE" << -1 << 1;
        QTest::newRow("False") << "False" << -1 << 0;
        QTest::newRow("yes") << "yes" << -1 << -1;
        QTest::newRow("1") << "1" << -1 << -1;
        QTest::newRow("blank before") << " true" << -1 << -1;
        QTest::newRow("empty") << "" << -1 << -1;
        QTest::newRow("dotless i is not ascii") << "tru\u0130" << -1 << -1;
    }
    void parsesBoolTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, exact);
        QFETCH(int, lenient);
        // Folds the optional into one number for the table, with -1 for a text that is no bool.
        auto code = [](std::optional<bool> b) { return b ? int(*b) : -1; };
        QCOMPARE(code(parseBoolText(text)), exact);
        QCOMPARE(code(parseBoolText(text, false)), lenient);
    }

    // 2, 3 and 4 have words of their own. 1 is Rial, and so is what lies outside the range: no
    // type at all, 0, -1 and 5.
    void currencyWords_data()
    {
        QTest::addColumn<int>("priceType"); // -100: none
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("persian");
        QTest::newRow("none") << -100 << "Rial" << "ریال";
        QTest::newRow("0") << 0 << "Rial" << "ریال";
        QTest::newRow("-1") << -1 << "Rial" << "ریال";
        QTest::newRow("1") << 1 << "Rial" << "ریال";
        QTest::newRow("2") << 2 << "Toman" << "تومان";
        QTest::newRow("3") << 3 << "Dollar" << "دلار";
        QTest::newRow("4") << 4 << "Euro" << "یورو";
        QTest::newRow("5") << 5 << "Rial" << "ریال";
    }
    void currencyWords()
    {
        QFETCH(int, priceType);
        QFETCH(QString, english);
        QFETCH(QString, persian);
        // -100 is only the table's mark for an absent type and is not passed on. -1 could not
        // serve as the mark, because a row tests it as a real value.
        const auto type = priceType == -100 ? std::nullopt : std::optional<qint64>(priceType);
        QCOMPARE(currencyWord(type, Language::English), english);
        QCOMPARE(currencyWord(type, Language::Persian), persian);
    }

    // A value that is absent falls back by type: empty text, 0, "No" or no date. A price gets
    // thousands separators, loses a zero fraction and is followed by the currency word, while a
    // plain number keeps the form it was sent in.
    void valueLines_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("isPrice");
        QTest::addColumn<QString>("value"); // JSON; "absent" for a good without the key
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("text");     // value text
        QTest::addColumn<QString>("currency"); // "" for none
        const auto fa = Language::Persian;
        const auto en = Language::English;
        QTest::newRow("text") << "string" << false << R"("Red")" << en << "Red" << "";
        QTest::newRow("text absent") << "string" << false << "absent" << en << "" << "";
        QTest::newRow("text null") << "string" << false << "null" << fa << "" << "";
        QTest::newRow("list as text") << "list" << false << R"("S, M")" << en << "S, M" << "";
        QTest::newRow("list") << "list" << false << R"(["S","M",3])" << en << "S, M, 3" << "";
        // In Persian the entries are joined with the Arabic comma, in English with the Latin one.
        QTest::newRow("list fa") << "list" << false << R"(["S","M"])" << fa << "S، M" << "";
        QTest::newRow("empty list") << "list" << false << "[]" << en << "" << "";
        QTest::newRow("int") << "int" << false << "12" << en << "12" << "";
        QTest::newRow("int absent") << "int" << false << "absent" << en << "0" << "";
        QTest::newRow("decimal keeps its form") << "decimal" << false << "2.0" << en << "2.0" << "";
        // A plain number may come as a text. For a price the same thing throws, see
        // valueLineRejectsValuesOfAnotherType.
        QTest::newRow("number as text") << "decimal" << false << R"("2.5")" << en << "2.5" << "";
        QTest::newRow("price") << "int" << true << "1500000" << en << "1,500,000" << "Toman";
        QTest::newRow("price fa") << "int" << true << "1500000" << fa << "1,500,000" << "تومان";
        QTest::newRow("decimal price") << "decimal" << true << "1500000.0" << en << "1,500,000" << "Toman";
        // A missing price still gives a full line, 0 with its currency, and not an empty one.
        QTest::newRow("price absent") << "decimal" << true << "absent" << en << "0" << "Toman";
        QTest::newRow("negative price") << "int" << true << "-2500" << en << "-2,500" << "Toman";
        QTest::newRow("yes") << "boolean" << false << "true" << en << "Yes" << "";
        QTest::newRow("no fa") << "boolean" << false << "false" << fa << "خیر" << "";
        QTest::newRow("yes fa") << "boolean" << false << "true" << fa << "بله" << "";
        QTest::newRow("bool absent") << "boolean" << false << "absent" << en << "No" << "";
        // Dates are shown in the Persian calendar, in English too: 20 March 2024 is the first day
        // of 1403. The time of day is dropped.
        QTest::newRow("date") << "date" << false << R"("2024-03-20 10:05:00")" << en << "1403/01/01" << "";
        QTest::newRow("date garbage") << "date" << false << R"("soon")" << en << "" << "";
        QTest::newRow("date absent") << "date" << false << "absent" << fa << "" << "";
    }
    void valueLines()
    {
        QFETCH(QString, type);
        QFETCH(bool, isPrice);
        QFETCH(QString, value);
        QFETCH(Language, language);
        QFETCH(QString, text);
        QFETCH(QString, currency);
        Json map = {{"groupID", groupHex.toStdString()}};
        // "absent" is not JSON and stands for leaving the key out, which a null value would not
        // test.
        if (value != QLatin1String("absent"))
            map["atb|5"] = fixtureJson(value);
        const std::vector<AttributeDefinition> defs = {definition("atb|5", "Sale Price", type.toLatin1().constData(), isPrice)};
        const KioskGood good = kioskGoodFromJson(map, defs);
        // The leading 2 is the price type, hence Toman in the price rows. The false asks for a
        // line without a title, and 18.0 comes back as the size of the value's text.
        const AttributeValueLine line = attributeValueLine(2, good, {QStringLiteral("atb|5"), false, 18.0}, language);
        QVERIFY(!line.empty);
        QCOMPARE(line.value, text);
        QCOMPARE(line.currency.value_or(QString()), currency);
        QVERIFY(!line.title);
        QCOMPARE(line.valueStyle.size, 18.0);
        // The weight is not among the arguments; attributeValueLine sets it itself.
        QCOMPARE(line.valueStyle.weight, 700);
        QCOMPARE(line.rightToLeft, language == Language::Persian);
    }

    // The title is the attribute's name with a colon. In Persian the name "SALE PRICE" is replaced
    // by a translation, although other tests write it "Sale Price"; in English it stays as it was
    // sent.
    void valueLineTitleAndEmptyCases()
    {
        const std::vector<AttributeDefinition> defs = {definition("atb|1002", "SALE PRICE", "int", true),
                                                       definition("atb|3", "Supplier", "objectId")};
        const KioskGood good = kioskGoodFromJson(
            fixtureJson(R"({"groupID":"66c9d8bbdd64788ffa0000aa","atb|1002":5000,"atb|3":"66c9d8bbdd64788ffa000456"})"), defs);
        // With no price type given the currency falls back to Rial, as in currencyWords.
        const auto fa = attributeValueLine(std::nullopt, good, {QStringLiteral("atb|1002"), true, 14.0}, Language::Persian);
        QCOMPARE(fa.title.value_or(QString()), QStringLiteral("قیمت فروشگاه:"));
        QCOMPARE(fa.currency.value_or(QString()), QStringLiteral("ریال"));
        QVERIFY(fa.rightToLeft);
        const auto en = attributeValueLine(std::nullopt, good, {QStringLiteral("atb|1002"), true, 14.0}, Language::English);
        QCOMPARE(en.title.value_or(QString()), QStringLiteral("SALE PRICE:"));
        QVERIFY(!en.rightToLeft);

        // Three ways to an empty line: an objectId attribute, which is not shown though the good
        // has a value for it; a key without a definition; and a good read without definitions.
        QVERIFY(attributeValueLine(1, good, {QStringLiteral("atb|3"), true, 14.0}, Language::English).empty);
        QVERIFY(attributeValueLine(1, good, {QStringLiteral("atb|4"), true, 14.0}, Language::English).empty);
        QVERIFY(attributeValueLine(1, kioskGoodFromJson(fixtureJson(R"({"groupID":"66c9d8bbdd64788ffa0000aa"})")),
                                   {QStringLiteral("atb|1002"), true, 14.0}, Language::English).empty);
    }

    // A value whose JSON type does not fit the data type is not converted for display. This
    // differs from a missing value, which falls back.
    void valueLineRejectsValuesOfAnotherType_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("isPrice");
        QTest::addColumn<QString>("value");
        QTest::newRow("number for a text") << "string" << false << "12";
        QTest::newRow("map for a list") << "list" << false << R"({"a":1})";
        QTest::newRow("text for a price") << "int" << true << R"("150000")";
        QTest::newRow("text for a bool") << "boolean" << false << R"("true")";
    }
    void valueLineRejectsValuesOfAnotherType()
    {
        QFETCH(QString, type);
        QFETCH(bool, isPrice);
        QFETCH(QString, value);
        Json map = {{"groupID", groupHex.toStdString()}, {"atb|5", fixtureJson(value)}};
        const std::vector<AttributeDefinition> defs = {definition("atb|5", "x", type.toLatin1().constData(), isPrice)};
        // Reading stays outside the check for the exception: the good takes the unfitting value
        // without complaint, and the mismatch comes to light when the line is built.
        const KioskGood good = kioskGoodFromJson(map, defs);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 attributeValueLine(1, good, {QStringLiteral("atb|5"), false, 14.0}, Language::English));
    }
};

// Gives the test a main function with a QCoreApplication, so it runs without a display.
QTEST_GUILESS_MAIN(TestGoods)
#include "tst_goods.moc"
