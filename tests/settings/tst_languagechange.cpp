// The language change of the settings: asked first, then stored and applied at once in both
// directions; the language in use, a No and a legacy code change nothing.
#include "settings/languagechange.h"
#include "settings/settingstesting.h"

#include <QtTest>

using namespace brelo;
using namespace brelo::settings;

class TestLanguageChange : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SettingsFixture> fx;

private slots:
    void initTestCase() { test::setUpTestCase(); }
    void init()
    {
        test::setUpTest();
        fx = std::make_unique<test::SettingsFixture>();
    }
    void cleanup()
    {
        // The current language and locale belong to the whole process and outlive the fixture.
        // They are put back to Persian so that a row doesn't start with what the one before it
        // left.
        fx.reset();
        core::setCurrentLanguage(core::Language::Persian);
        core::setAppLocale(core::appLocaleForLanguageCode(QStringLiteral("fa")));
    }

    void yesSwitchesAtOnce_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("question");
        QTest::newRow("Persian to English")
            << "fa" << "en"
            << QString::fromUtf8("تغییر زبان: با تغییر زبان، همه فرم\u200cهای باز بسته می\u200cشوند، آیا مایل به تغییر زبان هستید؟");
        QTest::newRow("English to Persian")
            << "en" << "fa" << "Change Language: Changing the language will close all open forms. Do you want to change the language?";
    }
    void yesSwitchesAtOnce()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, question);
        fx->shell.code = from;
        // Brings the process into the starting language before the change. The counter is then set
        // back to 0, so the 1 expected below counts the change alone.
        fx->shell.notify();
        fx->shell.notified = 0;
        fx->store.settings().languageCode = from;
        fx->store.settings().timeOfOut = 7; // an edit of the page held in memory goes in with it
        fx->dialogs.answers = {true};
        LanguageChange change(fx->shell, fx->dialogs, fx->store);
        QVERIFY(QCoro::waitFor(change.changeLanguage(to)));
        QCOMPARE(fx->dialogs.questions, std::vector<QString>{question});
        QCOMPARE(fx->shell.code, to);
        QCOMPARE(fx->shell.notified, 1);
        QCOMPARE(core::currentLanguage(), to == "fa" ? core::Language::Persian : core::Language::English);
        // The locale gets the new code as its first part, and its second part stays empty.
        QCOMPARE(core::appLocale(), (core::AppLocale{to, QString()}));
        const core::Json file = fx->readSettingsFile();
        QCOMPARE(file["languageCode"], core::Json(to.toStdString()));
        // The whole record in memory is written, not the language by itself, so the 7 set above
        // reaches the file.
        QCOMPARE(file["timeOfOut"], core::Json(7));
        QCOMPARE(change.currentCode(), to);
    }

    void nothingChanges_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<std::optional<QString>>("chosen");
        // An unset answer stands for a dialog closed without a choice, which must count as No.
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::addColumn<bool>("asked");
        // The rows that expect no question still have a Yes ready. If the question were asked
        // after all, the change would go through and the checks would fail.
        QTest::newRow("the language in use") << "en" << std::optional<QString>("en") << std::optional<bool>(true) << false;
        QTest::newRow("no choice") << "en" << std::optional<QString>() << std::optional<bool>(true) << false;
        QTest::newRow("No") << "en" << std::optional<QString>("fa") << std::optional<bool>(false) << true;
        QTest::newRow("closed without an answer") << "fa" << std::optional<QString>("en") << std::optional<bool>() << true;
        // The codes are compared in their canonical form, where "iw" is "he". The shell keeps the
        // "iw" it had; it isn't rewritten to the newer form.
        QTest::newRow("a legacy code in its current form") << "iw" << std::optional<QString>("he") << std::optional<bool>(true) << false;
    }
    void nothingChanges()
    {
        QFETCH(QString, current);
        QFETCH(std::optional<QString>, chosen);
        QFETCH(std::optional<bool>, answer);
        QFETCH(bool, asked);
        fx->shell.code = current;
        fx->dialogs.answers = {answer};
        LanguageChange change(fx->shell, fx->dialogs, fx->store);
        QVERIFY(!QCoro::waitFor(change.changeLanguage(chosen)));
        QCOMPARE(fx->dialogs.questions.size(), asked ? 1 : 0);
        QCOMPARE(fx->shell.code, current);
        QCOMPARE(fx->shell.notified, 0);
        // The fixture writes no file by itself, so its absence shows that the store wasn't saved.
        QVERIFY(!QFile::exists(fx->store.path())); // "localDB.dll" untouched
    }

    void canonicalCodes()
    {
        QCOMPARE(canonicalLanguageCode("fa"), QStringLiteral("fa"));
        QCOMPARE(canonicalLanguageCode("en"), QStringLiteral("en"));
        QCOMPARE(canonicalLanguageCode("iw"), QStringLiteral("he"));
        // The region is dropped: "fa_IR" counts as "fa".
        QCOMPARE(canonicalLanguageCode("fa_IR"), QStringLiteral("fa"));
    }
};

QTEST_MAIN(TestLanguageChange)
#include "tst_languagechange.moc"
