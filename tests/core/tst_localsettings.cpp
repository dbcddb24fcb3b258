/*
 * Runs LocalSettingsStore mostly against files in a temporary folder and checks what it leaves in
 * the record, the file, the log and the process-wide globals. A store loads its file on the first
 * settings() call, keeps that record, and writes it on save(), which then refreshes the connection
 * globals. applyServerAddress changes the same record and, when it succeeds, also tells the view
 * and the token loader and marks the server as chosen. The toolbar settings are a JSON text held
 * inside the record. Much of this state belongs to the process, so init() puts it back before each
 * test function and data row.
 */
#include "core/connectionglobals.h"
#include "core/language.h"
#include "core/localsettings.h"
#include "core/theme.h"
#include "support/testenv.h"
#include "localsettings_fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace brelo::core;
using namespace std::chrono_literals;

namespace {

// A data row's name with its line breaks spelled out, so the test log stays one line a row.
QString rowText(const char *text)
{
    return QString::fromUtf8(text).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

// A file that is missing or can't be opened reads as an empty array. QCOMPARE takes empty and null
// arrays as equal, which the "missing file" row of loadTable relies on.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed check returns from this helper only: the test is marked as failed, but the caller runs
// on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The "] " ties the prefix to the start of a log message, so the same words further inside a
// message are not counted.
int logCount(const QString &prefix) { return int(brelo::test::readAppLog().count("] " + prefix)); }

Json savedForm(const LocalSettings &s) { return localSettingsToJson(s); }

// Keeps each address it is shown as "host|port". Comparing the whole list checks the values and
// the number of calls at once.
struct RecordingView : ServerAddressView {
    QStringList shown;
    void showServerAddress(const QString &host, const QString &port) override { shown << host + "|" + port; }
};

} // namespace

class TestLocalSettings : public QObject {
    Q_OBJECT
    QTemporaryDir *dir = nullptr;
    // Filled by the hook that initTestCase installs. Both this list and themeResets must be
    // emptied before each test, as the hooks stay in place for the whole run.
    QStringList loaderCalls;
    int themeResets = 0;

    QString filePath() const { return dir->filePath(localSettingsFileName); }

private slots:
    void initTestCase()
    {
        brelo::test::setUpTestCase();
        // The hooks capture `this` and are installed once; the test object outlives all the tests
        // that can trigger them.
        setApiTokenLoader([this](const QString &host, const QString &port) { loaderCalls << host + "|" + port; });
        setThemeModeResetHook([this] { ++themeResets; });
    }
    // Runs before each data row as well as each plain test, so no row sees the folder, globals or
    // hook counts of the one before.
    void init()
    {
        delete dir;
        dir = new QTemporaryDir;
        brelo::test::setUpTest();
        loaderCalls.clear();
        themeResets = 0;
        connectionGlobals() = ConnectionGlobals{};
        // A marker that no test uses as a server address: finding "start-up" later shows that the
        // globals were not refreshed.
        connectionGlobals().host = "start-up";
        // Standard timeouts are in place from the start, so a test can tell whether an operation
        // cleared them or left them alone.
        connectionGlobals().setStandardTimeouts();
        setMachineIdentifier("machine-7");
        setServerChosen(false);
        setBuiltInKeyboardEnabled(false);
        setAppLocale(AppLocale{});
    }
    void cleanupTestCase() { delete dir; }

    void firstSaveOfDefaults()
    {
        LocalSettingsStore store{AppFolder(dir->path())};
        const LocalSettings &s = store.settings();
        QCOMPARE(s, defaultLocalSettings());
        QCOMPARE(s.serverIp, "127.0.0.1");
        // With no file the port is empty. A file that merely lacks the member gives "36366"
        // instead, as the "empty object" row of loadTable shows.
        QCOMPARE(s.serverPort, "");
        QVERIFY(!s.kioskGroupPrints);
        QVERIFY(!QFile::exists(filePath())); // loading writes nothing
        QCOMPARE(brelo::test::readAppLog(), "");

        QVERIFY(store.save());
        QCOMPARE(readFile(filePath()), goldenDefaults);
        // Group and others must have no access at all to the saved file. The owner's own bits are
        // masked out and not checked.
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                            | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(filePath()) & others, QFileDevice::Permissions());
    }

    // load/save/load/save gives the same bytes twice. A saved "kioskGroupPrints":null reads back as an
    // empty list (null counts as absent), so the defaults settle after one round.
    void roundTripIsByteIdentical_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("saved");
        QByteArray settledDefaults = goldenDefaults;
        settledDefaults.replace(R"("kioskGroupPrints":null)", R"("kioskGroupPrints":[])");
        QTest::newRow("defaults") << goldenDefaults << settledDefaults;
        QTest::newRow("every member set") << fullFile << fullFile;
    }
    void roundTripIsByteIdentical()
    {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, saved);
        writeFile(filePath(), file);
        // A new store in each round has to read the file again. The first round reads the given
        // text, the second reads what the first one saved.
        for (int round = 0; round < 2; ++round) {
            LocalSettingsStore store{AppFolder(dir->path())};
            // This call loads the record; without it save() would have nothing to write and the
            // file would stay as given.
            store.settings();
            QVERIFY(store.save());
            QCOMPARE(readFile(filePath()), saved);
        }
        QCOMPARE(brelo::test::readAppLog(), "");
    }

    // Each file text gives either the defaults with the one log line (and the file kept aside), or a
    // record whose saved form holds the members of `expect`.
    void loadTable_data()
    {
        QTest::addColumn<QByteArray>("file"); // null: no file at all
        // True when the whole file is refused: the defaults are used, one line is logged and the
        // file is copied or moved to the ".bad" name.
        QTest::addColumn<bool>("unreadable");
        QTest::addColumn<QByteArray>("expect");

        auto readable = [](const char *name, const QByteArray &file, const QByteArray &expect) {
            QTest::newRow(name) << file << false << expect;
        };
        auto unreadable = [](const QByteArray &name, const QByteArray &file) {
            // The "{}" only fills the column. An unreadable row is compared with the complete
            // defaults record and never looks at `expect`.
            QTest::newRow(name.constData()) << file << true << QByteArray("{}");
        };

        // The null array makes loadTable write no file, unlike the "empty file" row below, which
        // writes one of zero bytes and counts as unreadable.
        readable("missing file", QByteArray(), R"({"serverPort":"","receiptPrinterName":"","kioskGroupPrints":null})");
        readable("empty object", "{}",
                 R"({"mode":1,"timeOfOut":3,"firstLogin":true,"serverIp":"127.0.0.1","serverPort":"36366",)"
                 R"("receiptPrinterName":null,"languageCode":"fa","defaultSalePrice":"atb|1002",)"
                 R"("selectedGroups":null,"kioskGroupPrints":[]})");
        readable("nulls count as absent", R"({"serverPort":null,"kioskGroupPrints":null,"firstLogin":null})",
                 R"({"serverPort":"36366","kioskGroupPrints":[],"firstLogin":true})");
        readable("mode is reset to 1", R"({"mode":3})", R"({"mode":1})");
        readable("unknown members are ignored", R"({"later":{"a":[1,2]},"timeOfOut":9})", R"({"timeOfOut":9})");
        readable("host entries trimmed and rekeyed",
                 R"({"successfulServers":{"old name":{"ip":" 127.0.0.3 ","port":" 36366","name":" Hall "},)"
                 R"("no ip":{"ip":"","port":"1"},"no port":{"ip":"127.0.0.4"},"not a map":"127.0.0.5:1",)"
                 R"("numbers":{"ip":"127.0.0.6","port":36368}}})",
                 R"({"successfulServers":{"127.0.0.3:36366":{"ip":"127.0.0.3","port":"36366","name":"Hall"},)"
                 R"("127.0.0.6:36368":{"ip":"127.0.0.6","port":"36368","name":""}}})");
        readable("a later duplicate host replaces the earlier in place",
                 R"({"successfulServers":{"a":{"ip":"127.0.0.3","port":"1","name":"first"},)"
                 R"("b":{"ip":"127.0.0.4","port":"1"},"c":{"ip":"127.0.0.3 ","port":"1","name":"second"}}})",
                 R"({"successfulServers":{"127.0.0.3:1":{"ip":"127.0.0.3","port":"1","name":"second"},)"
                 R"("127.0.0.4:1":{"ip":"127.0.0.4","port":"1","name":""}}})");
        readable("servers not a map", R"({"successfulServers":["x"]})", R"({"successfulServers":{}})");
        readable("token map drops empty names and values",
                 R"({"encryptedApiTokens":{"":"AQ==","127.0.0.3:1":"","127.0.0.4:1":null,"127.0.0.5:1":"AQ=="}})",
                 R"({"encryptedApiTokens":{"127.0.0.5:1":"AQ=="}})");
        readable("tokens not a map", R"({"encryptedApiTokens":"AQ=="})", R"({"encryptedApiTokens":{}})");
        readable("group lists that are not lists", R"({"selectedGroups":"x","excludedGroups":{}})",
                 R"({"selectedGroups":null,"excludedGroups":null})");
        readable("wrapped and upper-case ids",
                 wrappedIdsFile,
                 R"({"selectedGroups":["66c9d8bbdd64788ffa000456"],"receiptPrintDesignID":null})");
        readable("group prints not a list", R"({"kioskGroupPrints":"Kitchen"})", R"({"kioskGroupPrints":[]})");
        readable("group ids not a list",
                 R"({"kioskGroupPrints":[{"id":"66c9d8bbdd64788ffa011639","groupIDs":"x","printerName":"P"}]})",
                 R"({"kioskGroupPrints":[{"id":"66c9d8bbdd64788ffa011639","groupIDs":[],"printerName":"P"}]})");

        unreadable("not JSON", "localDB");
        unreadable("empty file", "");
        unreadable("truncated", fullFile.left(fullFile.size() / 2));
        // Only the last character is missing, so almost the whole record could be recovered; it is
        // refused all the same, and no member is taken from it.
        unreadable("cut before the last brace", fullFile.chopped(1));
        unreadable("not UTF-8", "{\"serverIp\":\"127.0.0.9\",\"selectedDbName\":\"\xff\xfe\"}");
        unreadable("a JSON array", R"([{"mode":1}])");
        unreadable("a JSON text", R"("mode")");
        unreadable("JSON null", "null");
        unreadable("selectedGroups element not an id", R"({"selectedGroups":["abc"]})");
        unreadable("excludedGroups element a number", R"({"excludedGroups":[5]})");
        unreadable("group print without printerName", R"({"kioskGroupPrints":[{"id":"66c9d8bbdd64788ffa011639"}]})");
        unreadable("group print printerName a number", R"({"kioskGroupPrints":[{"printerName":5}]})");
        unreadable("group print entry not a map", R"({"kioskGroupPrints":["Kitchen"]})");
        unreadable("huge text that is not JSON", QByteArray(16 << 20, 'x'));
        // 200,000 open lists would take a parser that recurses for each level very deep. The row
        // must end like the other bad files, with the defaults and one log line.
        unreadable("deeply nested", QByteArray(200000, '['));

        // One wrong type in each typed member spoils the whole file.
        const std::pair<const char *, const char *> wrongTypes[] = {
            {"mode", "\"1\""},           {"mode", "3.0"},          {"timeOfOut", "true"},
            {"numberOfColumns", "\"3\""}, {"firstLogin", "1"},      {"toolBarSettings", "{}"},
            {"serverIp", "127"},         {"serverPort", "36366"},  {"selectedDbName", "[]"},
            {"receiptPrinterName", "false"}, {"languageCode", "1"}, {"useLocalKeyboard", "\"false\""},
            {"defaultSalePrice", "1002"}, {"goodCodeForTestPrint", "5"}, {"receiptPrintDesignID", "12"},
            {"externalPrintDesignID", "{}"},
        };
        for (const auto &[key, value] : wrongTypes)
            unreadable(QByteArray("wrong type: ") + key + " " + value,
                       QByteArray("{\"serverIp\":\"127.0.0.9\",\"") + key + "\":" + value + "}");

        // The counterpart of the huge row that is not JSON: at over 16 MB this file still loads,
        // so size alone is no ground for refusal.
        QByteArray huge = QByteArray("{\"serverIp\":\"127.0.0.9\",\"padding\":\"") + QByteArray(16 << 20, 'a') + "\"}";
        readable("huge but valid", huge, R"({"serverIp":"127.0.0.9"})");
    }
    void loadTable()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, unreadable);
        QFETCH(QByteArray, expect);
        const QString bad = filePath() + ".bad";
        // An older bad file is planted for both outcomes: an unreadable file must replace it, and
        // a readable one must leave it as it is.
        writeFile(bad, "an older bad file");
        if (!file.isNull())
            writeFile(filePath(), file);

        LocalSettingsStore store{AppFolder(dir->path())};
        const LocalSettings &s = store.settings();

        QCOMPARE(logCount("Load Local Settings Exception: "), unreadable ? 1 : 0);
        if (unreadable) {
            QCOMPARE(s, defaultLocalSettings());
            QCOMPARE(readFile(bad), file); // the newest bad file is kept aside
        } else {
            QCOMPARE(readFile(bad), QByteArray("an older bad file"));
            const Json saved = savedForm(s);
            const Json expected = *parseJson(expect);
            // Only the members named in `expect` are compared, so a row lists just what it is
            // about. A name that the saved form lacks makes at() throw, which fails the row as
            // well.
            for (const auto &[key, value] : expected.items())
                QVERIFY2(saved.at(key) == value, (key + ": " + saved.at(key).dump()).c_str());
        }
        QCOMPARE(readFile(filePath()), file); // loading never touches the file
        QCOMPARE(store.settings().mode, 1);
    }

    void groupPrintWithoutIdGetsAFreshOne()
    {
        writeFile(filePath(), R"({"kioskGroupPrints":[{"printerName":"A"},{"id":null,"printerName":"B"}]})");
        LocalSettingsStore store{AppFolder(dir->path())};
        // Read before settings(), because that call does the load and makes the ids. An object id
        // begins with its creation time in seconds, so a fresh one lies close to this value; two
        // seconds of slack cover a slow load.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const auto &prints = *store.settings().kioskGroupPrints;
        QCOMPARE(prints.size(), 2);
        QVERIFY(prints[0].id != prints[1].id);
        for (const auto &p : prints)
            QVERIFY(qAbs(qint64(p.id.seconds()) - before) <= 2);
    }

    void loadSetsLocaleKeyboardAndThemeMode_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("keyboard");
        // The language code picks the region: the default "fa" gives fa_IR and "en" gives en_US,
        // while "de" stays without one.
        QTest::newRow("defaults") << QByteArray() << "fa_IR" << false;
        QTest::newRow("English") << QByteArray(R"({"languageCode":"en","useLocalKeyboard":true})") << "en_US" << true;
        QTest::newRow("other code has no region") << QByteArray(R"({"languageCode":"de"})") << "de" << false;
    }
    void loadSetsLocaleKeyboardAndThemeMode()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, locale);
        QFETCH(bool, keyboard);
        if (!file.isNull())
            writeFile(filePath(), file);
        writeFile(dir->filePath("localThemeDb.dll"), R"({"baseMode":3})");
        // No row expects xx_YY, so a load that left the locale alone would fail the comparison
        // below.
        setAppLocale({"xx", "YY"});
        LocalSettingsStore store{AppFolder(dir->path())};
        store.settings();
        store.settings();
        QCOMPARE(appLocale().name(), locale);
        QCOMPARE(builtInKeyboardEnabled(), keyboard);
        QCOMPARE(activeBaseMode(), 1);
        QCOMPARE(themeResets, 1); // once: the record is loaded once
    }

    // settings() was not called, so there is no record yet. save() then reports success, but
    // creates no file and leaves the globals alone; a caller who wants the file written has to
    // load first.
    void saveBeforeLoadWritesNothing()
    {
        LocalSettingsStore store{AppFolder(dir->path())};
        QVERIFY(store.save());
        QVERIFY(!QFile::exists(filePath()));
        QCOMPARE(connectionGlobals().host, "start-up");
    }

    void saveRefreshesGlobals()
    {
        writeFile(filePath(), fullFile);
        LocalSettingsStore store{AppFolder(dir->path())};
        // The first settings() call loads fullFile and returns a reference, so this edit goes
        // straight into the record that save() writes.
        store.settings().useLocalKeyboard = false;
        // Without this the timeouts set by init() would still be there, and the checks for 8, 15
        // and 20 seconds would pass even if save() set none.
        connectionGlobals().clearTimeouts();
        QVERIFY(store.save());
        const ConnectionGlobals &g = connectionGlobals();
        QCOMPARE(g.host, "127.0.0.2");
        QCOMPARE(g.port, "36367");
        QCOMPARE(g.databaseName, "brelo1405");
        QCOMPARE(g.machineId, "machine-7");
        QCOMPARE(g.connectTimeout, std::optional(8000ms));
        QCOMPARE(g.sendTimeout, std::optional(15000ms));
        QCOMPARE(g.receiveTimeout, std::optional(20000ms));
        QCOMPARE(builtInKeyboardEnabled(), false);
    }

    void failedSaveIsLoggedAndKeepsGlobals()
    {
        LocalSettingsStore store{AppFolder(dir->path())};
        // This loads the record, so that the save below has something to write and can fail.
        store.settings().serverIp = "127.0.0.8";
        QVERIFY(QDir(dir->path()).mkdir(localSettingsFileName)); // a folder where the file should go
        QVERIFY(!store.save());
        QCOMPARE(logCount("Save Local Settings Exception: "), 1);
        QCOMPARE(connectionGlobals().host, "start-up");

        // The address itself is valid, so the refusal comes from the save. It must come before the
        // loader call and the chosen flag, or the program would go on with a server that was not
        // stored.
        QVERIFY(!store.applyServerAddress(nullptr, "127.0.0.3", "36366"));
        QVERIFY(!serverChosen());
        QVERIFY(loaderCalls.isEmpty());
    }

    void applyServerAddressTakesTheServer_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::newRow("IPv4") << "127.0.0.3" << "36366";
        QTest::newRow("host name") << "kiosk-server.local" << "1";
        QTest::newRow("single label") << "localhost" << "65535";
        QTest::newRow("IPv6") << "::1" << "36368";
        // Leading zeros don't count against the range: 0036366 is 36366, below the limit of 65535.
        // The port is kept as typed, zeros included, in the file and in the globals.
        QTest::newRow("IPv4 edges") << "127.0.0.255" << "0036366";
        QTest::newRow("digits inside a host name") << "127-0-0-1.nip" << "80";
    }
    void applyServerAddressTakesTheServer()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        LocalSettingsStore store{AppFolder(dir->path())};
        // Set in memory only. Finding it in the globals afterwards shows that the database name
        // comes from the current record along with the new address.
        store.settings().selectedDbName = "brelo1405";
        RecordingView view;
        QVERIFY(store.applyServerAddress(&view, host, port));

        QCOMPARE(view.shown, QStringList{host + "|" + port});
        // A second store reads from the disk, so this proves that the address was saved and not
        // just kept in the first store's record.
        LocalSettingsStore reread{AppFolder(dir->path())};
        QCOMPARE(reread.settings().serverIp, host);
        QCOMPARE(reread.settings().serverPort, port);
        const ConnectionGlobals &g = connectionGlobals();
        QCOMPARE(g.host, host);
        QCOMPARE(g.port, port);
        QCOMPARE(g.databaseName, "brelo1405");
        QCOMPARE(g.machineId, "machine-7");
        // Applying an address leaves all three timeouts unset, although init() had set them. The
        // plain save at the end of the test puts the standard ones back, and `g`, being a
        // reference, shows that.
        QVERIFY(!g.connectTimeout && !g.sendTimeout && !g.receiveTimeout);
        QCOMPARE(loaderCalls, QStringList{host + "|" + port});
        QVERIFY(serverChosen());

        QVERIFY(store.save());
        QCOMPARE(g.connectTimeout, std::optional(8000ms));
        QCOMPARE(g.receiveTimeout, std::optional(20000ms));
    }

    void applyServerAddressRefusesOthers_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        // Dotted digits are taken only as a full IPv4 address: 127.0.0 has too few parts,
        // 127.0.0.1.1 too many, 256 is above 255, and 000 or 001 has leading zeros. IPv6 is
        // refused with brackets or a zone, though plain ::1 is accepted. The hosts that end in a
        // line break catch a pattern whose end anchor also matches before a final newline.
        const char *hosts[] = {"", "http://127.0.0.1", "127.0.0.1/admin", "user@127.0.0.1", "127.0.0.1:80",
                               " 127.0.0.1", "127.0.0.1 ", "-bad.example", "bad-.example", "a..b", ".local",
                               "fe80::1%eth0", "::g", "[::1]", "host_name", "سرور", "127.0.0.256",
                               "127.0.0", "127.0.0.1.1", "127.000.000.001", "2130706433", "kiosk.123",
                               "127.0.0.1\n", "127\n.0.0.1", "kiosk.local\n"};
        for (const char *h : hosts)
            QTest::newRow(qPrintable(QString("host \"%1\"").arg(rowText(h)))) << QString::fromUtf8(h) << "36366";
        // A DNS label holds at most 63 characters, so 64 is the first length to be refused.
        QTest::newRow("host label of 64") << QString(64, 'a') << "36366";
        // 0 and 65536 lie just outside the valid range. "+80" and " 80" are texts that
        // QString::toInt would read as 80, so converting the port is not enough to check it.
        const char *ports[] = {"", "0", "65536", "99999", "123456", "80a", "+80", "-1", " 80", "80/x", "80\n"};
        for (const char *p : ports)
            QTest::newRow(qPrintable(QString("port \"%1\"").arg(rowText(p)))) << "127.0.0.1" << p;
    }
    void applyServerAddressRefusesOthers()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        writeFile(filePath(), fullFile);
        LocalSettingsStore store{AppFolder(dir->path())};
        // This has to be a copy: settings() returns a reference, and a reference here would
        // compare the record with itself.
        const LocalSettings before = store.settings();
        RecordingView view;
        QVERIFY(!store.applyServerAddress(&view, host, port));

        QCOMPARE(logCount("Apply Server Address Exception: "), 1);
        QCOMPARE(store.settings(), before);
        QCOMPARE(readFile(filePath()), fullFile);
        QVERIFY(view.shown.isEmpty());
        QCOMPARE(connectionGlobals().host, "start-up");
        // The timeouts from init() must still be there, as a refused address may not change any
        // part of the connection globals.
        QVERIFY(connectionGlobals().connectTimeout);
        QVERIFY(loaderCalls.isEmpty());
        QVERIFY(!serverChosen());
    }

    void apiTokenKeys()
    {
        LocalSettingsStore store{AppFolder(dir->path())};
        LocalSettings &s = store.settings();
        s.setStoredApiToken(" 127.0.0.3 ", "36366 ", "AQID");
        QCOMPARE(s.storedApiToken("127.0.0.3", "36366"), "AQID");
        QCOMPARE(s.storedApiToken("127.0.0.3", "36367"), "");
        s.setStoredApiToken("127.0.0.3", "36366", "BAUG"); // one token per server
        QCOMPARE(s.encryptedApiTokens.size(), 1);
        QVERIFY(store.save());
        QVERIFY(readFile(filePath()).contains(R"("encryptedApiTokens":{"127.0.0.3:36366":"BAUG"})"));
        s.removeStoredApiToken("127.0.0.3", "36366");
        QVERIFY(s.encryptedApiTokens.isEmpty());
    }

    void toolbarReader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("throws");
        // The sizes have to be written as reals: 19 is refused, whereas 19.0 would be of the right
        // type. Files saved by the store meet this, since it writes a size of 20 as 20.0.
        QTest::newRow("whole-number size") << QByteArray(R"({"size":19})") << true;
        QTest::newRow("whole-number label size") << QByteArray(R"({"lableSize":11})") << true;
        QTest::newRow("isCompact a number") << QByteArray(R"({"isCompact":0})") << true;
        QTest::newRow("shortcut a number") << QByteArray(R"({"shSave":5})") << true;
        QTest::newRow("not a map") << QByteArray("[]") << true;
        QTest::newRow("not JSON") << QByteArray("{") << true;
        QTest::newRow("empty object") << QByteArray("{}") << false;
    }
    void toolbarReader()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, throws);
        if (throws) {
            QVERIFY_THROWS_EXCEPTION(std::exception, toolbarSettingsFromText(QString::fromUtf8(text)));
            return;
        }
        const ToolbarSettings t = toolbarSettingsFromText(QString::fromUtf8(text));
        QCOMPARE(t.size, 19.0);
        QCOMPARE(t.lableSize, 11.0);
        // A text without the member and a missing toolbar text differ here, so the empty object
        // can't be compared with defaultToolbarSettings() as a whole.
        QVERIFY(t.isCompact); // absent means compact; the defaults record is not
        QCOMPARE(t.shortcut(ToolbarSettingsModelFields::shToolbarSettings), "");
        QCOMPARE(t.shortcuts, defaultToolbarSettings().shortcuts);
        QVERIFY(!defaultToolbarSettings().isCompact);
    }

    void toolbarRecordIsKeptUntilChanged()
    {
        LocalSettingsStore store{AppFolder(dir->path())};
        auto first = store.toolbarSettings();
        // The same pointer comes back while nothing has changed, so repeated calls don't parse the
        // text again.
        QCOMPARE(store.toolbarSettings().get(), first.get());
        // The edit is made on a copy; holders of `first` keep the record they already have.
        ToolbarSettings changed = *first;
        changed.shortcut(ToolbarSettingsModelFields::shSave) = "Ctrl+S";
        changed.size = 20.0;
        QVERIFY(store.storeToolbarSettings(changed));
        auto second = store.toolbarSettings();
        // `first` is still held, so its address can't have been reused, and a different pointer
        // really means a new record.
        QVERIFY(second.get() != first.get());
        QCOMPARE(*second, changed);
        // The quotes are escaped because the toolbar record is stored as a text member of the
        // settings file, not as a nested map.
        QVERIFY(readFile(filePath()).contains(R"(\"size\":20.0,)"));
        QVERIFY(readFile(filePath()).contains(R"(\"shSave\":\"Ctrl+S\")"));
    }

    void unreadableToolbarTextGivesDefaults()
    {
        writeFile(filePath(), wholeNumberToolbarFile);
        LocalSettingsStore store{AppFolder(dir->path())};
        // A bad toolbar text costs only the toolbar settings, unlike a wrongly typed member of the
        // settings file, which spoils the whole record.
        QCOMPARE(*store.toolbarSettings(), defaultToolbarSettings());
        QCOMPARE(logCount("Load Toolbar Settings Exception: "), 1);
    }

    void processWideStoreLivesInTheAppFolder()
    {
        // Goes through the process-wide functions instead of a store on `dir`, so the file is
        // looked for under appDataFilePath() below.
        LocalSettings &first = localSettings();
        QCOMPARE(&localSettings(), &first); // loaded once, never reloaded
        first.timeOfOut = 8;
        QVERIFY(saveLocalSettings());
        QVERIFY(readFile(appDataFilePath(localSettingsFileName)).contains(R"("timeOfOut":8,)"));
        QCOMPARE(toolbarSettingsOfLocalSettings().get(), toolbarSettingsOfLocalSettings().get());
    }

    void groupCheckEdits()
    {
        PrinterGroupAssignment a;
        a.setGroupChecked("66c9d8bbdd64788ffa000456", true);
        a.setGroupChecked("6a2717cdaf4e1d089b65b99b", true);
        // Checking a group that is already checked adds no second entry and keeps the order in
        // which the groups were first checked.
        a.setGroupChecked("66c9d8bbdd64788ffa000456", true);
        QCOMPARE(a.groupIDs, QStringList({"66c9d8bbdd64788ffa000456", "6a2717cdaf4e1d089b65b99b"}));
        a.setGroupChecked("66c9d8bbdd64788ffa000456", false);
        QCOMPARE(a.groupIDs, QStringList{"6a2717cdaf4e1d089b65b99b"});
    }
};

QTEST_GUILESS_MAIN(TestLocalSettings)
#include "tst_localsettings.moc"
