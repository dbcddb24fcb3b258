#include "core/localfile.h"
#include "payment/samankishkey.h"
#include "paymenttesting.h"
#include "support/testenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace brelo::payment;
using brelo::test::FakeProtector;

namespace {

const QByteArray key = QByteArray::fromHex("0123456789abcdef");

} // namespace

class TestSamanKishKey : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }

    void storedProtectedAndReadBack()
    {
        QTemporaryDir dir;
        FakeProtector protector;
        SamanKishKeyStore store(brelo::core::AppFolder(dir.path()), protector);
        QCOMPARE(store.samanKishKeyHalf(), std::optional<QByteArray>());
        QVERIFY(store.setKeyHalf(key));
        QCOMPARE(store.samanKishKeyHalf(), std::optional<QByteArray>(key));
        const QString path = dir.filePath(SamanKishKeyStore::fileName);
        const QByteArray file = brelo::core::readWholeFile(path).value_or(QByteArray());
        QVERIFY(!file.contains(key));
        QVERIFY(!file.contains(key.toHex()));
        QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFileDevice::Permissions());
        store.clear();
        QCOMPARE(store.samanKishKeyHalf(), std::optional<QByteArray>());
    }

    // The app makes its store before start-up sets the app folder: a store without a folder uses
    // the folder the process has when the key is read or written.
    void unsetFolderFollowsTheProcessFolder()
    {
        FakeProtector protector;
        SamanKishKeyStore store(brelo::core::AppFolder(), protector);
        QVERIFY(store.setKeyHalf(key));
        const QString path = brelo::core::appFolder().filePath(SamanKishKeyStore::fileName);
        QVERIFY(QFile::exists(path));
        QCOMPARE(store.samanKishKeyHalf(), std::optional<QByteArray>(key));
        store.clear();
        QVERIFY(!QFile::exists(path));
    }

    void refusals()
    {
        QTemporaryDir dir;
        FakeProtector protector;
        SamanKishKeyStore store(brelo::core::AppFolder(dir.path()), protector);
        QString error;
        QVERIFY(!store.setKeyHalf(QByteArray::fromHex("0123"), &error));
        QVERIFY(!error.isEmpty());
        protector.fail = true;
        QVERIFY(!store.setKeyHalf(key, &error));
        QCOMPARE(error, QStringLiteral("protector unavailable"));
        QVERIFY(!QFile::exists(dir.filePath(SamanKishKeyStore::fileName)));
    }

    void unreadableFileGivesNoKey_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("not JSON") << QByteArray("{");
        QTest::newRow("no key") << QByteArray("{}");
        QTest::newRow("not Base64") << QByteArray(R"({"samanKishMacKey":"**"})");
        QTest::newRow("protected for someone else") << QByteArray(R"({"samanKishMacKey":"UDI6AAAA"})");
    }
    void unreadableFileGivesNoKey()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        FakeProtector protector;
        SamanKishKeyStore store(brelo::core::AppFolder(dir.path()), protector);
        QVERIFY(brelo::core::writeFileAtomically(dir.filePath(SamanKishKeyStore::fileName), file));
        brelo::test::clearAppLog();
        QCOMPARE(store.samanKishKeyHalf(), std::optional<QByteArray>());
        QVERIFY(brelo::test::readAppLog().contains(QStringLiteral("Saman Kish Key Read Exception: ")));
    }

    void fromHex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("16 digits") << "0123456789ABCDEF" << true;
        QTest::newRow("lower case with blanks") << " 0123456789abcdef " << true;
        QTest::newRow("15 digits") << "0123456789ABCDE" << false;
        QTest::newRow("not hex") << "0123456789ABCDEG" << false;
    }
    void fromHex()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        const auto got = SamanKishKeyStore::keyHalfFromHex(text);
        QCOMPARE(got.has_value(), valid);
        if (valid)
            QCOMPARE(*got, key);
    }
};

QTEST_GUILESS_MAIN(TestSamanKishKey)
#include "tst_samankishkey.moc"
