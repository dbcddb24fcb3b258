// The protector that stands in for the platform's data protection: round trips, and every way an
// entry can fail to unprotect (other entropy, other key, altered bytes, missing or unsafe key file).
#include "core/filekeyprotector.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace brelo::core;

// The expected messages carry errno numbers with the system's text, as Linux has them: 1 is EPERM,
// 2 ENOENT, 22 EINVAL and 74 EBADMSG.
class TestFileKeyProtector : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void keyFileIsPrivate();
    void unprotectFailures_data();
    void unprotectFailures();
    void unsafeKeyFileRefused_data();
    void unsafeKeyFileRefused();
    void systemErrorTexts_data();
    void systemErrorTexts();

private:
    // Shared by all tests of the run and removed with the keys in it when the test object goes.
    // Tests that damage or prepare a key file therefore use names of their own.
    QTemporaryDir dir_;
    // The default name lies in a subdirectory that is not there at first; protect() makes it
    // together with the key, and later rows of roundTrip reuse that key.
    QString keyFile(const QString &name = QStringLiteral("k/protector.key")) const { return dir_.filePath(name); }
};

// Blanks around the token have to survive, and both empty entropy and empty data count as valid
// input.
void TestFileKeyProtector::roundTrip_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("entropy");
    QTest::newRow("token") << QByteArray("  abc.def-123  ") << QByteArray("VesperDawnLedgerQ4k8");
    QTest::newRow("no entropy") << QByteArray("x") << QByteArray();
    QTest::newRow("empty data") << QByteArray() << QByteArray("e");
    QTest::newRow("persian utf-8") << QStringLiteral("توکن").toUtf8() << QByteArray("e");
}

void TestFileKeyProtector::roundTrip()
{
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, entropy);
    FileKeyProtector protector(keyFile());
    const QByteArray blob = protector.protect(data, entropy);
    // The blob must not show the plain data. An empty array is contained in any other, and a
    // single byte can turn up by chance, so the check holds from two bytes on.
    QVERIFY(!blob.contains(data) || data.size() < 2);
    QCOMPARE(protector.unprotect(blob, entropy), data);
    // A second protector on the same key file reads it too (a restart).
    QCOMPARE(FileKeyProtector(keyFile()).unprotect(blob, entropy), data);
    // Two protections of one value differ (a fresh nonce each time).
    QVERIFY(protector.protect(data, entropy) != blob);
}

// Neither directory exists beforehand: the first protect() has to make them and the 32-byte key,
// open to the owner alone.
void TestFileKeyProtector::keyFileIsPrivate()
{
    const QString path = keyFile(QStringLiteral("private/sub/protector.key"));
    FileKeyProtector(path).protect("x", "e");
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // st_mode also holds the file type; the mask leaves the permission bits, and 0600 is read and
    // write for the owner.
    QCOMPARE(int(info.st_mode & 0777), 0600);
    QCOMPARE(info.st_size, off_t(32));
    QCOMPARE(::stat(QFile::encodeName(dir_.filePath(QStringLiteral("private/sub"))).constData(), &info), 0);
    QCOMPARE(int(info.st_mode & 0777), 0700);
}

// An entry of the right shape that does not match its key and entropy gives 74, whichever of the
// two is wrong or which byte was altered. One that is too short or has an unknown version gives
// 22.
void TestFileKeyProtector::unprotectFailures_data()
{
    QTest::addColumn<int>("damage"); // 0 entropy, 1 other key, 2 flipped byte, 3 truncated, 4 key file gone, 5 version
    QTest::addColumn<QString>("error");
    QTest::newRow("other entropy") << 0 << QStringLiteral("CryptUnprotectData failed. GetLastError=74 -> Bad message");
    QTest::newRow("other key") << 1 << QStringLiteral("CryptUnprotectData failed. GetLastError=74 -> Bad message");
    QTest::newRow("altered byte") << 2 << QStringLiteral("CryptUnprotectData failed. GetLastError=74 -> Bad message");
    QTest::newRow("truncated") << 3 << QStringLiteral("CryptUnprotectData failed. GetLastError=22 -> Invalid argument");
    QTest::newRow("key file missing") << 4
                                      << QStringLiteral("CryptUnprotectData failed. GetLastError=2 -> No such file or directory");
    QTest::newRow("unknown version") << 5 << QStringLiteral("CryptUnprotectData failed. GetLastError=22 -> Invalid argument");
}

// Makes a sound entry first and then spoils one thing, so the error can be put down to it. The
// number in the directory name gives each row its own key, and removing the key in case 4 does not
// disturb the others.
void TestFileKeyProtector::unprotectFailures()
{
    QFETCH(int, damage);
    QFETCH(QString, error);
    const QString path = keyFile(QStringLiteral("fail%1/protector.key").arg(damage));
    QByteArray blob = FileKeyProtector(path).protect("secret token", "entropy");
    QByteArray entropy = "entropy";
    QString usedKey = path;
    switch (damage) {
    case 0: entropy = "other"; break;
    case 1:
        usedKey = keyFile(QStringLiteral("other%1/protector.key").arg(damage));
        // Protecting something is what creates the second key. Without it, unprotect would report
        // a missing file (2) and not a bad message (74).
        FileKeyProtector(usedKey).protect("make the key", "e");
        break;
    // XOR with 1 flips the lowest bit, so the byte is sure to change; a fixed value might happen
    // to equal the old one.
    case 2: blob[blob.size() / 2] = char(blob[blob.size() / 2] ^ 1); break;
    case 3: blob.truncate(10); break;
    case 4: QFile::remove(path); break;
    case 5: blob[0] = 9; break;
    }
    try {
        FileKeyProtector(usedKey).unprotect(blob, entropy);
        QFAIL("unprotected a damaged entry");
    } catch (const DataProtectorError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), error);
    }
    if (damage == 4)
        QVERIFY(!QFile::exists(path)); // unprotecting never makes a new key
}

// The first row has the right length and fails on its mode alone; the other two have the right
// mode and fail on their length, as a key is exactly 32 bytes.
void TestFileKeyProtector::unsafeKeyFileRefused_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("error");
    QTest::newRow("readable by the group") << QByteArray(32, 'k') << 0640
                                           << QStringLiteral("CryptProtectData failed. GetLastError=1 -> Operation not permitted");
    QTest::newRow("too short") << QByteArray(16, 'k') << 0600
                               << QStringLiteral("CryptProtectData failed. GetLastError=22 -> Invalid argument");
    QTest::newRow("too long") << QByteArray(64, 'k') << 0600
                              << QStringLiteral("CryptProtectData failed. GetLastError=22 -> Invalid argument");
}

// Writes the key file itself and then calls protect(), which would create a key if there were
// none. The mode is set with chmod because that of a newly made file depends on the umask.
void TestFileKeyProtector::unsafeKeyFileRefused()
{
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(QString, error);
    // The row's tag becomes the name, "too short" giving "unsafe-too-short". The file lies
    // directly in dir_, as QFile::open makes no directories.
    const QString path = keyFile(QStringLiteral("unsafe-%1").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
    try {
        FileKeyProtector(path).protect("x", "e");
        QFAIL("used an unsafe key file");
    } catch (const DataProtectorError &e) {
        QCOMPARE(QString::fromUtf8(e.what()), error);
    }
    // The file is left as it was: a damaged key is never replaced behind the user's back.
    QFile again(path);
    QVERIFY(again.open(QIODevice::ReadOnly));
    QCOMPARE(again.readAll(), content);
}

// Zero and numbers unknown to the system have wordings of their own; the unknown one repeats its
// number, so the message still tells which code came in.
void TestFileKeyProtector::systemErrorTexts_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << QStringLiteral("No error (0).");
    QTest::newRow("known") << 2 << QStringLiteral("No such file or directory");
    QTest::newRow("unknown") << 987654 << QStringLiteral("Unknown error code 987654");
}

void TestFileKeyProtector::systemErrorTexts()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(systemErrorText(code), text);
}

QTEST_GUILESS_MAIN(TestFileKeyProtector)
#include "tst_filekeyprotector.moc"
