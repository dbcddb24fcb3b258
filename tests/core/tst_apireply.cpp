/*
 * Checks how a server reply in JSON becomes a status with data, and how that pair becomes a
 * message in Persian or English. Table rows hold JSON as text and the tests parse it with
 * fixtureJson, so a row can tell 19 from 19.0. Conversions that may fail run through readOr, which
 * gives back a fallback and leaves a log entry; the log is therefore cleared before a row and
 * counted after it. The later tests walk the whole list of codes and give the reader and the
 * message builder input that is huge or not UTF-8.
 */
#include "core/apireply.h"
#include "core/modelread.h"
#include "support/jsonfixture.h"
#include "support/testenv.h"

#include <QSet>
#include <QTest>

using namespace brelo::core;
using brelo::test::fixtureJson;

// Table columns are typed through Qt's meta-type system. Declaring Language there lets
// addColumn<Language> and QFETCH(Language, ...) agree on the type.
Q_DECLARE_METATYPE(brelo::core::Language)

class TestApiReply : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }

    // A message that is missing or null means "none", and data that is missing or null becomes the
    // empty text, not null. Otherwise the message has to be the exact text of a code: other case,
    // a trailing blank or an empty text fails just as a number, a bool or a list does.
    void readsReplies_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("status"); // "" when the conversion fails
        QTest::addColumn<QString>("data");   // the data as compact JSON
        QTest::newRow("no message, no data") << R"({})" << "none" << R"("")";
        QTest::newRow("null message, null data") << R"({"message":null,"data":null})" << "none" << R"("")";
        // "b" stands before "a" in the expected text as well: data keeps the key order of the
        // reply and is not sorted.
        QTest::newRow("known code with a map") << R"({"message":"notFound","data":{"b":1,"a":2}})" << "notFound"
                                               << R"({"b":1,"a":2})";
        QTest::newRow("last code") << R"({"message":"thisSaleDocumentHasReturnSaleAndCannotBeVoided"})"
                                   << "thisSaleDocumentHasReturnSaleAndCannotBeVoided" << R"("")";
        // This row and the next belong together: 19.0 and 19 must come out as they were sent, so
        // data may not pass through one common number type.
        QTest::newRow("whole real stays real") << R"({"message":null,"data":19.0})" << "none" << "19.0";
        QTest::newRow("integer stays integer") << R"({"data":19})" << "none" << "19";
        QTest::newRow("list data") << R"({"message":"saveError","data":[1,"x"]})" << "saveError" << R"([1,"x"])";
        QTest::newRow("unknown code") << R"({"message":"noSuchCode"})" << "" << "";
        QTest::newRow("code in other case") << R"({"message":"NotFound"})" << "" << "";
        QTest::newRow("empty code") << R"({"message":""})" << "" << "";
        QTest::newRow("code with a blank") << R"({"message":"notFound "})" << "" << "";
        QTest::newRow("code as number") << R"({"message":3})" << "" << "";
        QTest::newRow("code as bool") << R"({"message":true})" << "" << "";
        QTest::newRow("code as list") << R"({"message":["notFound"]})" << "" << "";
        QTest::newRow("reply is a list") << R"([{"message":"notFound"}])" << "" << "";
        QTest::newRow("reply is a text") << R"("notFound")" << "" << "";
        QTest::newRow("reply is null") << "null" << "" << "";
    }
    // An exception from apiReplyFromJson ends in readOr, so a refused reply is seen here as an
    // empty optional plus one log entry with the given prefix.
    void readsReplies()
    {
        QFETCH(QString, json);
        QFETCH(QString, status);
        QFETCH(QString, data);
        // Entries left by the previous row would be counted below, where exactly one is expected.
        brelo::test::clearAppLog();
        const auto reply = readOr<std::optional<ApiReply>>(QStringLiteral("Reply Exception: "), std::nullopt,
                                                           [&] { return apiReplyFromJson(fixtureJson(json)); });
        // An empty status marks a row that must fail. The return at the end of this block keeps
        // such a row away from the dereferences further down.
        if (status.isEmpty()) {
            QVERIFY(!reply);
            const QString log = brelo::test::readAppLog();
            QCOMPARE(log.count(QStringLiteral("] Reply Exception: ")), 1);
            return;
        }
        QVERIFY(reply);
        QCOMPARE(apiStatusName(reply->status), status);
        QCOMPARE(safeJsonEncode(reply->data), data);
    }

    // Only some codes use the data. serverException cuts out the marker "Error Code:" and puts the
    // rest behind its fixed part, so "Error Code: 1234 " gives "Server error: 1234"; without the
    // marker the fixed part stands alone. customMessage is the data itself, goodIsInStockTaking
    // adds the data after its text, and a plain code such as permissionDenied ignores it.
    void builtMessages_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("data");
        QTest::addColumn<Language>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("server error code") << "serverException" << R"("Error Code: 1234 ")" << Language::English
                                           << "Server error: 1234";
        QTest::newRow("server error code fa") << "serverException" << R"("Error Code: 1234 ")" << Language::Persian
                                              << "خطای سرور 1234";
        // Both markers are cut out, which leaves " 7  8"; hence the two blanks between the
        // numbers.
        QTest::newRow("server error, marker twice") << "serverException" << R"("Error Code: 7 Error Code: 8")"
                                                    << Language::English << "Server error: 7  8";
        QTest::newRow("server error without code") << "serverException" << R"("boom")" << Language::English
                                                   << "Server error";
        QTest::newRow("server error without code fa") << "serverException" << R"("boom")" << Language::Persian
                                                      << "خطای سرور";
        QTest::newRow("server error, empty data") << "serverException" << R"("")" << Language::English
                                                  << "Server error";
        // Data that is not a text is searched in its JSON form, so the marker is found inside the
        // map while braces and quotes stay in the message.
        QTest::newRow("server error, code in a map") << "serverException" << R"({"e":"Error Code: 5"})"
                                                     << Language::English << R"(Server error: {"e":" 5"})";
        QTest::newRow("custom text") << "customMessage" << R"("Shop closes at 22:00")" << Language::Persian
                                     << "Shop closes at 22:00";
        QTest::newRow("stocktaking") << "goodIsInStockTaking" << R"("Cola 330")" << Language::English
                                     << "This item is under stocktaking \n\n Cola 330";
        QTest::newRow("stocktaking fa") << "goodIsInStockTaking" << R"("Cola 330")" << Language::Persian
                                        << "این کالا در حال انبارگردانی میباشد \n\n Cola 330";
        QTest::newRow("stocktaking, null data") << "goodIsInStockTaking" << "null" << Language::English
                                                << "This item is under stocktaking \n\n ";
        QTest::newRow("stocktaking, number data") << "goodIsInStockTaking" << "12" << Language::English
                                                  << "This item is under stocktaking \n\n 12";
        QTest::newRow("plain code keeps its text") << "permissionDenied" << R"("ignored")" << Language::English
                                                   << "You do not have permission to perform this action!";
        QTest::newRow("plain code fa") << "documentNotFound" << R"("")" << Language::Persian << "سند پیدا نشد!";
        QTest::newRow("none") << "none" << R"("")" << Language::Persian << "---";
    }
    // The reply is put together by hand and not read by apiReplyFromJson, because that would turn
    // null data into the empty text and the null row would not test null.
    void builtMessages()
    {
        QFETCH(QString, status);
        QFETCH(QString, data);
        QFETCH(Language, language);
        QFETCH(QString, message);
        // Rows must use names that apiStatusFromName knows, as its optional is dereferenced here.
        const ApiReply reply{*apiStatusFromName(status), fixtureJson(data)};
        QCOMPARE(replyStatusMessage(reply, language), message);
    }

    // For this code the data is the whole message. Where stocktaking writes out a 12,
    // customMessage has nothing to fall back on and throws.
    void customMessageNeedsText()
    {
        for (const char *data : {"12", "null", R"({"a":1})", "[\"x\"]"})
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                     replyStatusMessage({ApiStatus::customMessage, fixtureJson(QString::fromLatin1(data))},
                                                        Language::English));
    }

    // Ties names, codes and texts together: a name is unique, leads back to its own code and has a
    // text in both languages.
    void everyCodeHasBothTexts()
    {
        QSet<QString> names;
        QSet<QString> english;
        // One sample serves all codes: customMessage throws without a text, and the marker makes
        // serverException build its longer form.
        const ApiReply sample{ApiStatus::none, Json("Error Code: 42")};
        for (const ApiStatus status : allApiStatuses()) {
            const QString name = apiStatusName(status);
            QVERIFY2(!name.isEmpty(), "a code without a name");
            QVERIFY2(!names.contains(name), qPrintable(name));
            names.insert(name);
            QCOMPARE(apiStatusFromName(name), std::optional<ApiStatus>(status));
            ApiReply reply = sample;
            reply.status = status;
            for (const Language language : {Language::Persian, Language::English}) {
                const QString text = replyStatusMessage(reply, language);
                QVERIFY2(!text.trimmed().isEmpty(), qPrintable(name));
                // The text of customMessage is the sample's data and not its own, so it is left
                // out; that is why 51 names stand against 50 English texts.
                if (language == Language::English && status != ApiStatus::customMessage)
                    english.insert(text);
            }
            // Without data that completes them, built texts still have their fixed part.
            reply.data = "";
            if (status != ApiStatus::customMessage) {
                QVERIFY2(!replyStatusMessage(reply, Language::Persian).trimmed().isEmpty(), qPrintable(name));
                QVERIFY2(!replyStatusMessage(reply, Language::English).trimmed().isEmpty(), qPrintable(name));
            }
        }
        // A new code raises this count and the next by one, provided its English text differs from
        // the others.
        QCOMPARE(names.size(), 51);
        // One English text per code (a copied row would show up here); "none" is "---".
        QCOMPARE(english.size(), 50);
        QCOMPARE(apiStatusName(allApiStatuses().front()), QStringLiteral("none"));
        QCOMPARE(apiStatusName(allApiStatuses().back()),
                 QStringLiteral("thisSaleDocumentHasReturnSaleAndCannotBeVoided"));
    }

    // Bad bytes are stopped by the parser, before apiReplyFromJson sees them. 0xff and 0xfe do not
    // occur in UTF-8 at all, and 0xc3 opens a two-byte sequence that the closing quote cuts short.
    void textThatIsNotUtf8NeverReachesTheReader()
    {
        QString error;
        QVERIFY(!parseJson(QByteArray("{\"message\":\"notFound\",\"data\":\"ab\xff\xfe\"}"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!parseJson(QByteArray("{\"message\":\"not\xc3\"}")));
    }

    void hugeAndOddData()
    {
        const std::string big(2'000'000, 'x');
        Json map = {{"message", "serverException"}, {"data", "Error Code: " + big}};
        const ApiReply reply = apiReplyFromJson(map);
        // "Server error: " has 14 characters and the 2,000,000 letters follow it uncut.
        QCOMPARE(replyStatusMessage(reply, Language::English).size(), qsizetype(14 + big.size()));
        // A text that is not UTF-8 (built in memory, not parsed) still gives a message.
        map["data"] = std::string("Error Code: \xff\xfe 9");
        // Just the beginning is compared, which leaves open what the two bad bytes turn into.
        QVERIFY(replyStatusMessage(apiReplyFromJson(map), Language::English).startsWith(QStringLiteral("Server error: ")));
    }
};

QTEST_GUILESS_MAIN(TestApiReply)
#include "tst_apireply.moc"
