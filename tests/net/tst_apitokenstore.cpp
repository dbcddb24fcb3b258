// The API token store over a settings store in a temporary folder: per-server round trips, the
// trimming rule, unreadable entries, forgetting, protection failures, and the token being in place
// as soon as a server is chosen.
#include "core/applog.h"
#include "core/connectionglobals.h"
#include "core/filekeyprotector.h"
#include "net/apitokenstore.h"
#include "support/testenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace brelo;

namespace {

// Reversible and visible: "P(" entropy ":" data ")"; fails on demand.
class FakeProtector : public core::DataProtector {
public:
    // While true, protect() throws before it builds a result; unprotect() ignores it, so entries
    // written earlier still load.
    bool failProtect = false;
    QByteArray protect(const QByteArray &data, const QByteArray &entropy) override
    {
        if (failProtect)
            throw core::DataProtectorError("CryptProtectData failed. GetLastError=5 -> Access denied");
        return "P(" + entropy + ":" + data + ")";
    }
    QByteArray unprotect(const QByteArray &data, const QByteArray &entropy) override
    {
        // The prefix is rebuilt from the caller's entropy, so data protected under another
        // entropy, or never protected at all, fails the check below.
        const QByteArray head = "P(" + entropy + ":";
        if (!data.startsWith(head) || !data.endsWith(')'))
            throw core::DataProtectorError("CryptUnprotectData failed. GetLastError=13 -> The data is invalid.");
        // Cuts off the prefix and the closing bracket: for P(e:tok), 8 bytes with a 4-byte prefix,
        // mid(4, 8 - 4 - 1) leaves the 3 bytes of tok.
        return data.mid(head.size(), data.size() - head.size() - 1);
    }
};

// Counts over the whole log text, so the exact numbers the tests expect hold only while no entry
// of an earlier test or data row is left in it.
int tokenLogLines() { return test::readAppLog().count(QStringLiteral("Load Kiosk API Token Exception: ")); }

} // namespace

class TestApiTokenStore : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { test::setUpTestCase(); }
    // Qt Test calls this before each test function and also before each data row. The token lives
    // in process-wide globals, so one left by the previous row could make a hasApiToken() check
    // pass or fail for the wrong reason.
    void init()
    {
        test::setUpTest();
        core::connectionGlobals().apiToken.clear();
    }

    void twoServersRoundTrip();
    void blanksKeptProtectedTrimmedInMemory();
    void setApiTokenTrims_data();
    void setApiTokenTrims();
    void unreadableEntries_data();
    void unreadableEntries();
    void forgetRemovesOnlyThatServer();
    void protectFailureChangesNothing();
    void realProtectorWithAnotherKey();
    void tokenLoadedWhenServerChosen();

private:
    QTemporaryDir dir_;
    // Raised before use, so the folders are named 1, 2, 3 and so on under dir_. One test object
    // serves the whole run, so no two calls share a settings file.
    int folders_ = 0;
    core::LocalSettingsStore freshSettings()
    {
        const QString path = dir_.filePath(QString::number(++folders_));
        QDir().mkpath(path);
        return core::LocalSettingsStore(core::AppFolder(path));
    }
};

void TestApiTokenStore::twoServersRoundTrip()
{
    auto settings = freshSettings();
    FakeProtector protector;
    net::ApiTokenStore store(settings, protector);
    QVERIFY(store.storeApiToken(QStringLiteral("10.0.0.5"), QStringLiteral("36366"), QStringLiteral("tokA")));
    QVERIFY(store.storeApiToken(QStringLiteral("10.0.0.6"), QStringLiteral("36367"), QStringLiteral("tokB")));
    QCOMPARE(settings.settings().encryptedApiTokens.size(), 2);
    QCOMPARE(settings.settings().storedApiToken(QStringLiteral("10.0.0.5"), QStringLiteral("36366")),
             QString::fromLatin1(QByteArray("P(VesperDawnLedgerQ4k8:tokA)").toBase64()));

    // From the file, as after a restart.
    core::LocalSettingsStore reread(core::AppFolder(QFileInfo(settings.path()).absolutePath()));
    // A second store over settings read back from the file: its entries can come only from what
    // storeApiToken() saved.
    net::ApiTokenStore again(reread, protector);
    again.loadApiToken(QStringLiteral("10.0.0.5"), QStringLiteral("36366"));
    QCOMPARE(core::connectionGlobals().apiToken, QStringLiteral("tokA"));
    again.loadApiToken(QStringLiteral("10.0.0.6"), QStringLiteral("36367"));
    QCOMPARE(core::connectionGlobals().apiToken, QStringLiteral("tokB"));
    // No entry for this host, though the port is the first server's. The load must drop tokB, held
    // from the load before, and must not log this as a failure.
    again.loadApiToken(QStringLiteral("10.0.0.7"), QStringLiteral("36366"));
    QVERIFY(!net::hasApiToken());
    QCOMPARE(tokenLogLines(), 0);
}

void TestApiTokenStore::blanksKeptProtectedTrimmedInMemory()
{
    auto settings = freshSettings();
    FakeProtector protector;
    net::ApiTokenStore store(settings, protector);
    store.storeApiToken(QStringLiteral("h"), QStringLiteral("1"), QStringLiteral("  tok  "));
    QCOMPARE(core::connectionGlobals().apiToken, QStringLiteral("tok"));
    // Undoes the Base64 to see what the protector was given: the blanks are still there, so
    // trimming touches just the copy in memory.
    const auto blob = QByteArray::fromBase64(settings.settings().storedApiToken(QStringLiteral("h"), QStringLiteral("1")).toLatin1());
    QCOMPARE(blob, QByteArray("P(VesperDawnLedgerQ4k8:  tok  )"));
}

void TestApiTokenStore::setApiTokenTrims_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("held");
    QTest::newRow("blank") << QStringLiteral("   ") << false;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("text") << QStringLiteral(" t ") << true;
}

void TestApiTokenStore::setApiTokenTrims()
{
    QFETCH(QString, given);
    QFETCH(bool, held);
    net::setApiToken(given);
    QCOMPARE(net::hasApiToken(), held);
    QCOMPARE(core::connectionGlobals().apiToken, given.trimmed());
}

void TestApiTokenStore::unreadableEntries_data()
{
    QTest::addColumn<QString>("entry");
    // Percent signs and blanks lie outside the Base64 alphabet. A lenient decoder that skips them
    // would still pass on bytes without the protector's prefix, so the load fails either way.
    QTest::newRow("not Base64") << QStringLiteral("%%%not base64%%%");
    QTest::newRow("protected with other entropy") << QString::fromLatin1(QByteArray("P(other:tok)").toBase64());
    QTest::newRow("garbage bytes") << QString::fromLatin1(QByteArray("\x01\x02\x03").toBase64());
    // This one unprotects without error; 0xFF and 0xFE never occur in UTF-8, so it must be caught
    // when the bytes are turned into text.
    QTest::newRow("not UTF-8") << QString::fromLatin1(QByteArray("P(VesperDawnLedgerQ4k8:\xff\xfe)").toBase64());
}

void TestApiTokenStore::unreadableEntries()
{
    QFETCH(QString, entry);
    auto settings = freshSettings();
    FakeProtector protector;
    settings.settings().setStoredApiToken(QStringLiteral("h"), QStringLiteral("1"), entry);
    // A token from before, to show that a failed load clears it instead of leaving one server's
    // token in use for another.
    core::connectionGlobals().apiToken = QStringLiteral("previous");
    net::ApiTokenStore(settings, protector).loadApiToken(QStringLiteral("h"), QStringLiteral("1"));
    QVERIFY(!net::hasApiToken());
    QCOMPARE(tokenLogLines(), 1);
}

void TestApiTokenStore::forgetRemovesOnlyThatServer()
{
    auto settings = freshSettings();
    FakeProtector protector;
    net::ApiTokenStore store(settings, protector);
    store.storeApiToken(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("tA"));
    store.storeApiToken(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("tB"));
    QVERIFY(store.forgetApiToken(QStringLiteral("b"), QStringLiteral("2")));
    QVERIFY(!net::hasApiToken());
    QVERIFY(store.forgetApiToken(QStringLiteral("never"), QStringLiteral("9"))); // absent: no error
    // Reads the file again: the removal must have been saved, not just made in memory, and server
    // a's entry must have survived it.
    core::LocalSettingsStore reread(core::AppFolder(QFileInfo(settings.path()).absolutePath()));
    QCOMPARE(reread.settings().encryptedApiTokens.size(), 1);
    QVERIFY(!reread.settings().storedApiToken(QStringLiteral("a"), QStringLiteral("1")).isEmpty());
}

void TestApiTokenStore::protectFailureChangesNothing()
{
    auto settings = freshSettings();
    FakeProtector protector;
    net::ApiTokenStore store(settings, protector);
    store.storeApiToken(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("old"));
    protector.failProtect = true;
    // The exception reaches the caller. Both the token in memory and the stored entry must still
    // be the old ones, so protecting has to come before either is changed.
    QVERIFY_THROWS_EXCEPTION(core::DataProtectorError,
                             store.storeApiToken(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("new")));
    QCOMPARE(core::connectionGlobals().apiToken, QStringLiteral("old"));
    QCOMPARE(settings.settings().storedApiToken(QStringLiteral("a"), QStringLiteral("1")),
             QString::fromLatin1(QByteArray("P(VesperDawnLedgerQ4k8:old)").toBase64()));
}

void TestApiTokenStore::realProtectorWithAnotherKey()
{
    // A settings file copied to another machine (another key) must not yield the token.
    auto settings = freshSettings();
    core::FileKeyProtector mine(dir_.filePath(QStringLiteral("keys/mine.key")));
    core::FileKeyProtector theirs(dir_.filePath(QStringLiteral("keys/theirs.key")));
    net::ApiTokenStore(settings, mine).storeApiToken(QStringLiteral("h"), QStringLiteral("1"), QStringLiteral("tok"));
    // Storing has already put the token in memory, but a failed load would clear it, so the
    // comparison still shows that this load worked.
    net::ApiTokenStore(settings, mine).loadApiToken(QStringLiteral("h"), QStringLiteral("1"));
    QCOMPARE(core::connectionGlobals().apiToken, QStringLiteral("tok"));
    // Gives the second protector a key file of its own. Without it the next load would fail for a
    // missing key, the case tested last, and not for a wrong one.
    theirs.protect("make the other key", "e");
    net::ApiTokenStore(settings, theirs).loadApiToken(QStringLiteral("h"), QStringLiteral("1"));
    QVERIFY(!net::hasApiToken());
    QCOMPARE(tokenLogLines(), 1);
    QVERIFY(test::readAppLog().contains(QStringLiteral("Load Kiosk API Token Exception: CryptUnprotectData failed. GetLastError=74")));
    // A missing key file is a clear error too.
    QFile::remove(mine.keyFile());
    net::ApiTokenStore(settings, mine).loadApiToken(QStringLiteral("h"), QStringLiteral("1"));
    QVERIFY(!net::hasApiToken());
    QCOMPARE(tokenLogLines(), 2);
}

void TestApiTokenStore::tokenLoadedWhenServerChosen()
{
    core::setDataProtector(std::make_unique<FakeProtector>());
    net::installApiTokenLoader();
    net::storeApiToken(QStringLiteral("127.0.0.1"), QStringLiteral("36366"), QStringLiteral("stored"));
    // Emptied, so that the value found below can only have come from choosing the server.
    net::setApiToken(QString());
    QVERIFY(core::applyServerAddress(nullptr, QStringLiteral("127.0.0.1"), QStringLiteral("36366")));
    // Loaded before the call returned: the very next request carries it.
    QCOMPARE(core::connectionGlobals().apiToken, QStringLiteral("stored"));
    // Another host on the same port has no entry, so choosing it must drop the first server's
    // token.
    QVERIFY(core::applyServerAddress(nullptr, QStringLiteral("127.0.0.2"), QStringLiteral("36366")));
    QVERIFY(!net::hasApiToken());
    core::setDataProtector(nullptr);
}

QTEST_GUILESS_MAIN(TestApiTokenStore)
#include "tst_apitokenstore.moc"
