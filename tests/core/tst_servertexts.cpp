/*
 * Checks the English and Persian texts for login lockout, field names and bank payments. Each test
 * is driven by a table whose rows hold one input and the expected text in both languages, and
 * calls the same function once per language.
 */
#include "core/servertexts.h"

#include <QTest>
#include <limits>

using namespace brelo::core;

Q_DECLARE_METATYPE(brelo::core::Language)

class TestServerTexts : public QObject {
    Q_OBJECT
private slots:
    void lockout_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("persian");
        const QString en = QStringLiteral("Too many unsuccessful login attempts. Please try again in ");
        // The zero-width non-joiner is written as an escape because it can't be seen in the
        // source.
        const QString fa = QStringLiteral("تعداد تلاش\u200cهای ناموفق بیش از حد مجاز است. لطفاً ");
        // Below 60 the text counts seconds, and from 60 on minutes. English uses the singular only
        // for exactly 1, while the Persian wording stays the same.
        QTest::newRow("1 s") << qint64(1) << en + "1 second." << fa + "1 ثانیه دیگر دوباره تلاش کنید.";
        QTest::newRow("2 s") << qint64(2) << en + "2 seconds." << fa + "2 ثانیه دیگر دوباره تلاش کنید.";
        QTest::newRow("59 s") << qint64(59) << en + "59 seconds." << fa + "59 ثانیه دیگر دوباره تلاش کنید.";
        QTest::newRow("60 s") << qint64(60) << en + "1 minute." << fa + "1 دقیقه دیگر دوباره تلاش کنید.";
        // Minutes are rounded up, so the wait is never understated: 61 seconds give 2 minutes, 120
        // still give 2, and 121 give 3.
        QTest::newRow("61 s") << qint64(61) << en + "2 minutes." << fa + "2 دقیقه دیگر دوباره تلاش کنید.";
        QTest::newRow("120 s") << qint64(120) << en + "2 minutes." << fa + "2 دقیقه دیگر دوباره تلاش کنید.";
        QTest::newRow("121 s") << qint64(121) << en + "3 minutes." << fa + "3 دقیقه دیگر دوباره تلاش کنید.";
        QTest::newRow("0 s") << qint64(0) << en + "0 seconds." << fa + "0 ثانیه دیگر دوباره تلاش کنید.";
        // 9223372036854775807 / 60 is 153722867280912930 with 7 left over, so it rounds up to
        // ...931. Adding 59 before dividing would overflow a qint64 here.
        QTest::newRow("largest count") << std::numeric_limits<qint64>::max() << en + "153722867280912931 minutes."
                                       << fa + "153722867280912931 دقیقه دیگر دوباره تلاش کنید.";
    }
    void lockout()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, english);
        QFETCH(QString, persian);
        QCOMPARE(loginLockoutMessage(seconds, Language::English), english);
        QCOMPARE(loginLockoutMessage(seconds, Language::Persian), persian);
        // Repeats the check for the non-joiner on its own, so its loss is reported apart from
        // other differences in the text.
        QVERIFY(loginLockoutMessage(seconds, Language::Persian).contains(QChar(0x200C)));
    }

    void displayNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("persian");
        QTest::newRow("goodName") << "goodName" << "Product Name" << "نام کالا";
        // The name is known with and without the leading bar, and both give the same text.
        QTest::newRow("|goodName") << "|goodName" << "Product Name" << "نام کالا";
        QTest::newRow("|allItems") << "|allItems" << "All Items" << "همه کالاها";
        QTest::newRow("|inventory") << "|inventory" << "Inventory" << "موجودی";
        // Field names match by exact case, so this one is returned unchanged in both languages.
        // Attribute and unit names below ignore case.
        QTest::newRow("field names are exact") << "GoodName" << "GoodName" << "GoodName";
        // For attributes only Persian has a translation; English returns the name with the case it
        // came in.
        QTest::newRow("upper case attribute") << "SALE PRICE" << "SALE PRICE" << "قیمت فروشگاه";
        QTest::newRow("capitalised unit") << "Kilo" << "Kilo" << "کیلو";
        QTest::newRow("longest name") << "latest purchase price with discount" << "latest purchase price with discount"
                                      << "آخرین قیمت خرید با تخفیف";
        // This name is also the start of "Last Purchase Price Avg", so a lookup has to match the
        // whole name to tell them apart.
        QTest::newRow("prefix of a longer name") << "Last Purchase Price" << "Last Purchase Price"
                                                 << "آخرین قیمت خرید";
        QTest::newRow("avg") << "Last Purchase Price Avg" << "Last Purchase Price Avg" << "میانگین قیمت خرید";
        QTest::newRow("tax") << "tax" << "tax" << "مالیات بر ارزش افزوده";
        QTest::newRow("number") << "NUMBER" << "NUMBER" << "عدد";
        QTest::newRow("unknown") << "Colour" << "Colour" << "Colour";
        // Names are not trimmed: the leading blank makes this one unknown, although "tax" is
        // translated above.
        QTest::newRow("blank around a name") << " Tax" << " Tax" << " Tax";
        QTest::newRow("empty") << "" << "" << "";
    }
    void displayNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, english);
        QFETCH(QString, persian);
        QCOMPARE(fieldDisplayName(name, Language::English), english);
        QCOMPARE(fieldDisplayName(name, Language::Persian), persian);
    }

    void bankText_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("persian");
        // The amount is grouped by thousands and has no decimals. The Persian text puts amount and
        // unit first, while the bank name and unit stay as passed in.
        QTest::newRow("amount") << 1500000.0 << "Bank Melli: 1,500,000 Rial" << "1,500,000 Rial بانک Melli";
        QTest::newRow("small") << 5.0 << "Bank Melli: 5 Rial" << "5 Rial بانک Melli";
        // Only an amount above zero gives a text. For zero or less the result is empty in both
        // languages, without even the bank name.
        QTest::newRow("zero") << 0.0 << "" << "";
        QTest::newRow("negative") << -2500.0 << "" << "";
    }
    void bankText()
    {
        QFETCH(double, amount);
        QFETCH(QString, english);
        QFETCH(QString, persian);
        QCOMPARE(bankPaymentText(amount, QStringLiteral("Melli"), QStringLiteral("Rial"), Language::English), english);
        QCOMPARE(bankPaymentText(amount, QStringLiteral("Melli"), QStringLiteral("Rial"), Language::Persian), persian);
    }
};

QTEST_GUILESS_MAIN(TestServerTexts)
#include "tst_servertexts.moc"
