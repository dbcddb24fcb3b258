/*
 * Checks the core helpers: object ids, JSON reading and writing, dates, number grouping, text
 * encodings, the log file and the removal of leftover saves. Table-driven tests take their rows
 * from the slot of the same name ending in _data, and the others hold their cases inline. Expected
 * values are mostly literals, but the JSON reader is also held against a second parser, and the
 * number and Jalali formatters against Qt's own output. Tests that touch the disk work in a
 * temporary directory of their own.
 */
#include "core/applog.h"
#include "core/helpers.h"
#include "core/json.h"
#include "core/localfile.h"
#include "core/objectid.h"
#include "support/jsonfixture.h"
#include "support/testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

using namespace brelo::core;

// Qt Test calls the private slots by itself, so a new test needs only a slot here. A test with a
// _data partner runs once per row, and QFETCH must use the column name and type given there.
class TestHelpers : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }

    void objectIdFromJson_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected"); // "" for none
        const QString id = QStringLiteral("66c9d8bbdd64788ffa000456");
        QTest::newRow("lower case") << id << id;
        // Upper-case digits are accepted, but the id is given back in lower case, which is why the
        // expected text is id and not its upper-case form.
        QTest::newRow("upper case") << id.toUpper() << id;
        QTest::newRow("constructor text") << QStringLiteral("ObjectId(\"%1\")").arg(id) << id;
        QTest::newRow("quoted") << QStringLiteral("\"%1\"").arg(id) << id;
        // The length must be exactly 24 digits: 23 and 25 both give no id, so nothing is padded or
        // cut.
        QTest::newRow("23 digits") << id.left(23) << QString();
        QTest::newRow("25 digits") << id + QLatin1Char('0') << QString();
        QTest::newRow("not hex") << QStringLiteral("zzc9d8bbdd64788ffa000456") << QString();
    }
    void objectIdFromJson()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The full qualification is needed: inside this class the plain name finds the test slot,
        // which hides the function under test.
        const auto got = brelo::core::objectIdFromJson(Json(text.toStdString()));
        QCOMPARE(got ? got->toHex() : QString(), expected);
    }
    void objectIdOfOtherTypes()
    {
        // Three outcomes are kept apart: null means no id, a number is a type error, and the
        // required form throws for a string that holds no id where the plain form would return
        // none.
        QVERIFY(!brelo::core::objectIdFromJson(Json(nullptr)));
        QVERIFY_THROWS_EXCEPTION(Json::type_error, brelo::core::objectIdFromJson(Json(12)));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, requiredObjectIdFromJson(Json("abc")));
    }
    void generatedIds()
    {
        // Both calls get the same seconds value, so the ids can differ only in the digits after
        // the first eight. Those eight are the value itself in hex, highest byte first: 0x5f000001
        // gives "5f000001".
        const ObjectId a = ObjectId::generate(0x5f000001);
        const ObjectId b = ObjectId::generate(0x5f000001);
        QVERIFY(a != b);
        QCOMPARE(a.toHex().left(8), QStringLiteral("5f000001"));
        QCOMPARE(a.toHex().size(), 24);
        QCOMPARE(a.toHex(), a.toHex().toLower());
        QCOMPARE(ObjectId::fromHex(a.toHex()), std::optional<ObjectId>(a));
    }

    // Keys come out in the order they were inserted, z before a, and 19.0 keeps its ".0" so that
    // it stays a real. The id goes in as upper case and comes out lower, and the 250 ms of the
    // time are written as ".000".
    void encodeKeepsOrderIdsAndReals()
    {
        Json j;
        j["z"] = 1;
        j["a"] = 19.0;
        j["id"] = *ObjectId::fromHex(QStringLiteral("66C9D8BBDD64788FFA000456"));
        j["when"] = *dateTimeForJson(QDateTime(QDate(2024, 3, 20), QTime(10, 5, 7, 250)));
        QCOMPARE(safeJsonEncode(j),
                 QStringLiteral(R"({"z":1,"a":19.0,"id":"66c9d8bbdd64788ffa000456","when":"2024-03-20 10:05:07.000"})"));
        // The bytes ff fe are not valid UTF-8. Encoding them yields an empty text instead of
        // letting an exception out.
        QCOMPARE(safeJsonEncode(Json(std::string("\xff\xfe"))), QString());
    }
    void textForms_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        // Only a string changes its look, losing its quotes. Other values keep their JSON
        // spelling, and a list is written compactly, so the blank after the comma goes.
        QTest::newRow("text") << R"("abc")" << "abc";
        QTest::newRow("integer") << "19" << "19";
        QTest::newRow("whole real") << "19.0" << "19.0";
        QTest::newRow("real") << "0.25" << "0.25";
        QTest::newRow("bool") << "true" << "true";
        QTest::newRow("null") << "null" << "null";
        QTest::newRow("list") << R"([1, "a"])" << R"([1,"a"])";
    }
    void textForms()
    {
        QFETCH(QString, json);
        QFETCH(QString, text);
        QCOMPARE(textForm(*parseJson(json.toUtf8())), text);
    }

    void refusesDeepNesting_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        // Builds openers followed by as many closers, so nested(2, '[', ']') is "[[]]".
        const auto nested = [](int depth, char open, char close) {
            return QByteArray(depth, open) + QByteArray(depth, close);
        };
        // The limit is inclusive: exactly maxJsonDepth levels are read, one more is refused. The
        // million-level row shows that the refusal itself must not need stack in proportion to the
        // depth.
        QTest::newRow("lists at the limit") << nested(maxJsonDepth, '[', ']') << true;
        QTest::newRow("lists one deeper") << nested(maxJsonDepth + 1, '[', ']') << false;
        QTest::newRow("a million lists") << nested(1000000, '[', ']') << false;
        // Each round opens one map under key "a", so the innermost value 1 sits inside
        // maxJsonDepth + 1 maps. This shows that maps count towards the limit as lists do.
        QByteArray maps;
        for (int i = 0; i < maxJsonDepth + 1; ++i)
            maps += "{\"a\":";
        maps += "1" + QByteArray(maxJsonDepth + 1, '}');
        QTest::newRow("maps one deeper") << maps << false;
        // Brackets within a string are text and add no depth. The string ends in an escaped quote
        // before its real closing quote, so a depth count that took the escaped one for the end
        // would go astray.
        QTest::newRow("brackets inside a text") << "[\"" + QByteArray(5000, '[') + "\\\"\"]" << true;
    }
    void refusesDeepNesting()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        QString error;
        const auto parsed = parseJson(json, &error);
        QCOMPARE(bool(parsed), accepted);
        if (parsed) {
            // The value copies and writes without running out of stack.
            const Json copy = *parsed;
            // The output is compared with the input byte for byte, so an accepted row must already
            // be in compact form, without blanks between tokens.
            QCOMPARE(safeJsonEncodeBytes(copy), json);
        } else {
            // The message must speak of depth, so a row refused for some other reason, such as a
            // syntax slip in the row, fails here.
            QVERIFY(error.contains(QStringLiteral("deeper")));
        }
    }

    void readsAsTheReferenceParser_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        // The last number is 2^63, one more than a signed 64-bit integer holds but still within an
        // unsigned one.
        QTest::newRow("number kinds") << QByteArray(R"([0, 19, -19, 19.0, -0, -0.0, 1e2, 9223372036854775808])") << true;
        // These are 2^64 and one below the lowest signed 64-bit value, so neither fits an integer
        // type of 64 bits. They are still accepted, unlike 1e400 below, which exceeds the range of
        // a double.
        QTest::newRow("integer beyond 64 bits") << QByteArray("[18446744073709551616, -9223372036854775809]") << true;
        QTest::newRow("real beyond range") << QByteArray("1e400") << false;
        QTest::newRow("key order") << QByteArray(R"({"z":1,"a":{"y":[],"b":{}},"m":null})") << true;
        QTest::newRow("repeated key keeps first place, last value") << QByteArray(R"({"a":1,"b":2,"a":3})") << true;
        // Forty keys, k0 to k39, each followed by a comma, so the row can append a second "k7" and
        // the closing brace. It repeats the duplicate-key case in a map with many entries.
        QByteArray wide = "{";
        for (int i = 0; i < 40; ++i)
            wide += "\"k" + QByteArray::number(i) + "\":" + QByteArray::number(i) + ",";
        QTest::newRow("repeated key in a wide map") << wide + R"("k7":"again"})" << true;
        QTest::newRow("escapes and a surrogate pair")
            << QByteArray("[\"\\u0000\\n\\\"\\\\\\/\", \"\\ud83d\\ude00\", \"\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85\"]") << true;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF{\"a\":1}") << true;
        QTest::newRow("lone surrogate") << QByteArray(R"("\ud800")") << false;
        QTest::newRow("bad UTF-8") << QByteArray("[\"\xff\"]") << false;
        QTest::newRow("control character in a text") << QByteArray("[\"a\x01b\"]") << false;
        QTest::newRow("trailing comma") << QByteArray("[1,]") << false;
        QTest::newRow("trailing value") << QByteArray("[1] [2]") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("leading zero") << QByteArray("01") << false;
        // nlohmann's parser ends its input at a NUL byte: what follows, however deep, is not read.
        QTest::newRow("NUL after the value") << QByteArray("9.5\0", 4) + QByteArray(300, '[') << true;
    }
    void readsAsTheReferenceParser()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        QString error;
        const auto parsed = parseJson(json, &error);
        const auto reference = brelo::test::referenceReading(json);
        // The second parser is checked against the column first. A failure here means the row's
        // expectation is wrong, a failure on the next line that parseJson differs.
        QCOMPARE(bool(reference), accepted);
        QCOMPARE(bool(parsed), accepted);
        if (parsed)
            QVERIFY2(brelo::test::sameReading(*parsed, *reference), parsed->dump().c_str());
        else
            QVERIFY(!error.isEmpty());
        // A text with room to spare after it is read in place and reads the same.
        QByteArray roomy = json;
        // reserve raises the capacity and leaves the size alone, so the parser is given the same
        // bytes. It also parts roomy from json, whose buffer it shared until now.
        roomy.reserve(json.size() + 4096);
        const auto inPlace = parseJson(roomy);
        QCOMPARE(bool(inPlace), accepted);
        if (inPlace)
            QVERIFY(brelo::test::sameReading(*inPlace, *reference));
    }

    void dates()
    {
        const QDateTime dt(QDate(2024, 3, 20), QTime(10, 5, 30, 250));
        // With true the seconds are dropped: 10:05:30.250 becomes "10:05", cut and not rounded.
        QCOMPARE(*dateTimeForJson(dt, true), QStringLiteral("2024-03-20 10:05"));
        QVERIFY(!dateTimeForJson(std::nullopt));
        // 20 March 2024 is the first day of 1403. The next check uses the last day of that same
        // year, a leap year, whose twelfth month therefore has a day 30.
        QCOMPARE(toJalaliText(dt, true), QStringLiteral("1403/01/01 - 10:05"));
        QCOMPARE(toJalaliText(QDateTime(QDate(2025, 3, 20), QTime())), QStringLiteral("1403/12/30"));
        QCOMPARE(toJalaliText(std::nullopt), QString());
    }
    void toDateTime_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected"); // "" none, "now" the current second
        QTest::newRow("space and fraction") << R"("2024-03-20 10:05:00.123")" << "2024-03-20T10:05:00";
        QTest::newRow("T, minutes") << R"("2024-03-20T10:05")" << "2024-03-20T10:05:00";
        QTest::newRow("lower-case t") << R"("2024-03-20t10:05:09")" << "2024-03-20T10:05:09";
        QTest::newRow("date only") << R"("2024-03-20")" << "2024-03-20T00:00:00";
        // The zone mark is read over and no conversion takes place: 10:05Z stays 10:05.
        QTest::newRow("zone kept as wall clock") << R"("2024-03-20T10:05:00Z")" << "2024-03-20T10:05:00";
        QTest::newRow("garbage") << R"("soon")" << "";
        QTest::newRow("bad month") << R"("2024-13-01")" << "";
        QTest::newRow("null") << "null" << "";
    }
    void toDateTime()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        const Json value = *parseJson(json.toUtf8());
        // The second argument chooses what an unreadable value gives: true yields none, false the
        // current time.
        const auto none = brelo::core::toDateTime(value, true);
        QCOMPARE(none ? none->toString(Qt::ISODate) : QString(), expected);
        if (expected.isEmpty()) {
            const auto now = brelo::core::toDateTime(value, false);
            // Two seconds of slack cover the fraction cut from the result and the time that passes
            // between the two clock readings.
            QVERIFY(now && qAbs(now->secsTo(QDateTime::currentDateTime())) <= 2);
            QCOMPARE(now->time().msec(), 0);
        }
    }
    void thousands_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("groups") << 1234567.0 << "1,234,567";
        QTest::newRow("negative") << -1234.0 << "-1,234";
        // -0.4 rounds to zero and must then lose its sign: "0", not "-0".
        QTest::newRow("small negative fraction") << -0.4 << "0";
        // A half goes away from zero, so 2.5 gives 3, where rounding to even would give 2.
        QTest::newRow("half rounds away") << 2.5 << "3";
        QTest::newRow("zero") << 0.0 << "0";
        // A signed 64-bit integer ends near 9.22e18, so 1e20 and -1e19 cannot pass through one,
        // while 9.0e18 still can.
        QTest::newRow("beyond 64 bits") << 1e20 << "100,000,000,000,000,000,000";
        QTest::newRow("beyond 64 bits, negative") << -1e19 << "-10,000,000,000,000,000,000";
        QTest::newRow("just inside 64 bits") << 9.0e18 << "9,000,000,000,000,000,000";
    }
    void thousands()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(formatThousands(std::optional<double>(value)), text);
    }
    // The fast formatters against Qt's own formatting, over the edges and a long run of values.
    void fastFormattersAgreeWithQt()
    {
        const QLocale enUs(QLocale::English, QLocale::UnitedStates);
        // The edges lie where a digit group or the sign appears. The lowest qint64 matters most,
        // as its positive counterpart does not fit the type.
        const qint64 edges[] = {0, 1, -1, 999, -999, 1000, -1000, 999999, 1000000, -1000000,
                                std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min()};
        for (qint64 v : edges)
            QCOMPARE(formatThousands(v), enUs.toString(v));
        // The step shares no factor with 10, so the last digits keep changing over the roughly
        // thousand values tried.
        for (qint64 v = -5000000; v <= 5000000; v += 9973)
            QCOMPARE(formatThousands(v), enUs.toString(v));

        const QCalendar jalali(QCalendar::System::Jalali);
        const QDate first(2000, 1, 1);
        // Weekly steps over almost 55 years. As 7 shares no factor with 24 or 60, the hours and
        // minutes run through their whole ranges: day 70 is 2000-03-11 at 22:10.
        for (int day = 0; day < 20000; day += 7) {
            const QDateTime dt(first.addDays(day), QTime(day % 24, day % 60));
            // Both sides start from dt and not from the parts it was built of, so a local time
            // that a clock change skips is adjusted alike for both.
            QCOMPARE(toJalaliText(dt, false), dt.date().toString(u"yyyy/MM/dd", jalali));
            QCOMPARE(toJalaliText(dt, true), dt.toString(u"yyyy/MM/dd - HH:mm", jalali));
        }
    }
    void thousandsOfNone() { QCOMPARE(formatThousands(std::optional<double>()), QStringLiteral("0")); }
    void utf8AndBase64()
    {
        // Half of a surrogate pair has no UTF-8 form, and the encoder throws rather than putting a
        // replacement character in its place.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, encodeUtf8(QString(QChar(0xD800))));
        QCOMPARE(encodeUtf8(QStringLiteral("سلام")), QStringLiteral("سلام").toUtf8());
        QCOMPARE(*decodeBase64(QStringLiteral("YWJj")), QByteArray("abc"));
        // One character outside the Base64 alphabet refuses the whole text; the part before it is
        // not returned.
        QVERIFY(!decodeBase64(QStringLiteral("abc$")));
    }

    void logStamps_data()
    {
        QTest::addColumn<int>("micros");
        QTest::addColumn<QString>("fraction");
        // Whole milliseconds take three digits and anything finer six: 4000 us is ".004", 4250 us
        // is ".004250". A whole second still gets ".000".
        QTest::newRow("4 ms") << 4000 << ".004";
        QTest::newRow("4 ms 250 us") << 4250 << ".004250";
        QTest::newRow("whole second") << 0 << ".000";
    }
    void logStamps()
    {
        QFETCH(int, micros);
        QFETCH(QString, fraction);
        using namespace std::chrono;
        const system_clock::time_point when{seconds(1711015200) + microseconds(micros)}; // 2024-03-21 10:00 UTC
        QCOMPARE(formatLogStamp(when), QStringLiteral("2024-03-21 10:00:00") + fraction);
    }
    void logWritesFiltersAndRotates()
    {
        QTemporaryDir dir;
        AppLog log(AppFolder(dir.path()), 200);
        log.write(QStringLiteral("first\nwith stack"));
        // An entry holding the words "Failed to write log" is dropped, as the check for "Failed"
        // below confirms.
        log.write(QStringLiteral("x Failed to write log y"));
        QFile f(log.path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        f.close();
        QVERIFY(text.startsWith(QLatin1Char('[')));
        QVERIFY(text.endsWith(QStringLiteral("] first\nwith stack\n")));
        QVERIFY(!text.contains(QStringLiteral("Failed")));
        // Each entry is 34 characters and a line end before its stamp is counted, so ten come to
        // at least 350 bytes. That passes the limit of 200 and forces the older text into the ".1"
        // file.
        for (int i = 0; i < 10; ++i)
            log.write(QStringLiteral("entry %1 padded to fill the file up").arg(i));
        QVERIFY(QFile::exists(log.path() + QStringLiteral(".1")));
        QVERIFY(QFileInfo(log.path()).size() <= 200);
        // The file vanishes between two writes of the same AppLog, and the next write must create
        // it again.
        QFile::remove(log.path());
        log.write(QStringLiteral("again"));
        QVERIFY(QFile::exists(log.path()));
    }
    // A save cut short leaves "<name>.XXXXXX" beside the file; only such leftovers of the named
    // files go, nothing that merely looks like one.
    void unfinishedSavesAreRemoved()
    {
        QTemporaryDir dir;
        auto make = [&](const QString &name) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        };
        // A leftover is a listed name, a dot and exactly six ASCII letters or digits.
        const QStringList leftovers{"localDB.dll.aB3xY9", "localDB.dll.000000", "PaymentTerminalDb.dll.Qz09kk"};
        // Each name misses the pattern in one way: no suffix, three or seven characters, a hyphen,
        // an X where the name has its dot, a name not asked for, or extra text in front.
        const QStringList kept{"localDB.dll", "localDB.dll.bad", "app.log.1", "localDB.dll.abc", "localDB.dll.abcdefg",
                               "localDB.dll.ab-dEf", "localDBXdll.aB3xY9", "other.dll.aB3xY9", "xlocalDB.dll.aB3xY9"};
        for (const QString &name : leftovers + kept)
            make(name);
        // The directory and the link below both end in six fitting characters, so only their kind
        // saves them: plain files alone are removed.
        QVERIFY(QDir(dir.path()).mkdir("localDB.dll.dir123"));
        QVERIFY(QFile::link(dir.filePath("localDB.dll"), dir.filePath("localDB.dll.link12")));
        const QStringList removed = removeUnfinishedSaves(dir.path(), {"localDB.dll", "PaymentTerminalDb.dll"});
        // Compared as sets, since the order in which the names are reported is not part of the
        // promise.
        QCOMPARE(QSet<QString>(removed.begin(), removed.end()), QSet<QString>(leftovers.begin(), leftovers.end()));
        // QDir::System also lists links whose target is gone, so the link would show up even if
        // localDB.dll had been removed.
        QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
        QStringList expected = kept + QStringList{"localDB.dll.dir123", "localDB.dll.link12"};
        left.sort();
        expected.sort();
        QCOMPARE(left, expected);
    }

    // A log that cannot be written throws nothing at its callers, and says so once on stderr
    // rather than at every entry; once it worked again, a new failure is told again.
    void unwritableLogIsToldOnceOnStderr()
    {
        QTemporaryDir dir;
        QFile blocker(dir.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const AppLog blocked(AppFolder(blocker.fileName())); // its folder is a file (root ignores modes)
        const AppLog working(AppFolder(dir.path()));
        // The order of these writes is the test. "lost" is told, while "lost too" and the log
        // without a folder stay silent. "kept" succeeds and clears the state, so "lost again" is
        // told, which makes two lines. The success comes from another AppLog object, so that state
        // is shared between them.
        const QString told = brelo::test::capturedStderr([&] {
            blocked.write(QStringLiteral("lost"));
            blocked.write(QStringLiteral("lost too"));
            AppLog(AppFolder()).write(QStringLiteral("lost, no folder"));
            working.write(QStringLiteral("kept"));
            blocked.write(QStringLiteral("lost again"));
        });
        const QStringList lines = told.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 2);
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(QStringLiteral("The log ") + blocker.fileName() + QStringLiteral("/app.log cannot be written (")),
                     qPrintable(line));
        // The failed writes must leave the blocking file as it was, not replace it with a folder.
        QVERIFY(!QFileInfo(blocker.fileName()).isDir());
        QVERIFY(QFile::exists(working.path()));
    }
};

// Runs the tests with a core application only, so no display is needed. The moc include after it
// is required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestHelpers)
#include "tst_helpers.moc"
