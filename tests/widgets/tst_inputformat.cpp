/*
 * Checks number formatting and the rules applied while a user types, on plain values and without
 * an application object. A formatter takes the old edit and the proposed one, each a text with a
 * selection, and returns the edit to show. The price and plain text formatters rewrite the
 * proposal, while the integer and decimal ones accept it or refuse it by returning the old edit.
 * applyFormatters sends an edit through a list of them, and the last test shows what is lost when
 * the digit normaliser is left out of that list.
 */
#include "widgets/inputformat.h"
#include <QtTest>

using namespace brelo::widgets;

class TestInputFormat : public QObject {
    Q_OBJECT
private slots:
    void normalizesDigits_data();
    void normalizesDigits();
    void formatsDecimals_data();
    void formatsDecimals();
    void priceFormatter_data();
    void priceFormatter();
    void integerAndDecimalFormatters_data();
    void integerAndDecimalFormatters();
    void plainFormatterKeepsCaretInPlace();
    void persianDigitsReachNumericRules();
};

void TestInputFormat::normalizesDigits_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("persian") << QString::fromUtf8("۱۲۳") << "123";
    QTest::newRow("arabic-indic") << QString::fromUtf8("١٢٣") << "123";
    QTest::newRow("all ten persian") << QString::fromUtf8("۰۱۲۳۴۵۶۷۸۹") << "0123456789";
    QTest::newRow("letters and comma stay") << QString::fromUtf8("a,۵b") << "a,5b";
    QTest::newRow("persian letters stay") << QString::fromUtf8("سلام") << QString::fromUtf8("سلام");
}

void TestInputFormat::normalizesDigits()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(normalizePersianDigits(input), expected);
}

void TestInputFormat::formatsDecimals_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("fixed");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fixed fraction") << 2.5 << true << 2 << "2.50";
    // Fixed form pads 2.5 to "2.50", yet a whole number loses its fraction entirely: 2.0 gives
    // "2", not "2.00".
    QTest::newRow("fixed whole") << 2.0 << true << 2 << "2";
    QTest::newRow("fixed count 0") << 2.6 << true << 0 << "3";
    QTest::newRow("free default count") << 2.5 << false << 3 << "2.5";
    QTest::newRow("free count 0") << 2.0 << false << 0 << "2";
    QTest::newRow("free trims zeros") << 1.2300 << false << 3 << "1.23";
    // In free form the count is an upper limit. 1.23456 is rounded to three places, "1.235", while
    // 1.23 is not padded.
    QTest::newRow("free rounds") << 1.23456 << false << 3 << "1.235";
    QTest::newRow("no grouping") << 1234567.5 << false << 3 << "1234567.5";
    // -3.25 is exact in binary, so this is a true tie. It goes away from zero to -3.3, where
    // rounding half to even would give -3.2.
    QTest::newRow("negative fixed") << -3.25 << true << 1 << "-3.3";
    QTest::newRow("negative free") << -3.5 << false << 3 << "-3.5";
    // The sign must go once the value has rounded to zero, otherwise the text would be "-0".
    QTest::newRow("tiny rounds to zero") << -0.0001 << false << 3 << "0";
}

void TestInputFormat::formatsDecimals()
{
    QFETCH(double, value);
    QFETCH(bool, fixed);
    QFETCH(int, count);
    QFETCH(QString, expected);
    QCOMPARE(formatDecimal(value, fixed, count), expected);
}

void TestInputFormat::priceFormatter_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // Extra decimals are cut, not rounded: .567 becomes .56, whereas formatDecimal would round it.
    QTest::newRow("grouped, 2 decimals") << "1234.567" << "1,234.56";
    QTest::newRow("letters stripped") << "12a3" << "123";
    QTest::newRow("leading point") << ".5" << "0.5";
    // The point has to survive, or the user could not go on to type the decimals after it.
    QTest::newRow("trailing point stays") << "5." << "5.";
    QTest::newRow("second point dropped") << "1.2.3" << "1.2";
    QTest::newRow("lone point") << "." << "0.";
    QTest::newRow("nothing left") << "abc" << "";
    // Old commas are dropped before grouping again: "1,2345" is read as 12345 and becomes
    // "12,345".
    QTest::newRow("regrouped after edit") << "1,2345" << "12,345";
    QTest::newRow("leading zeros") << "007" << "7";
    // 25 digits exceed a 64-bit integer and the exact range of a double, so a detour through
    // either number type would fail this row.
    QTest::newRow("25 digits do not overflow") << "1234567890123456789012345"
                                                << "1,234,567,890,123,456,789,012,345";
}

void TestInputFormat::priceFormatter()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    const EditValue out = priceInputFormatter()(EditValue{}, EditValue::caretAtEnd(typed));
    QCOMPARE(out.text, expected);
    // The caret must follow the new length, not the typed one: "1234.567" has 8 characters and
    // "1,234.56" has 8 too, but "12a3" shrinks from 4 to 3.
    QCOMPARE(out.selStart, int(expected.size()));
    QCOMPARE(out.selEnd, int(expected.size()));
}

void TestInputFormat::integerAndDecimalFormatters_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("int digits") << "int" << "123" << true;
    QTest::newRow("int minus refused") << "int" << "-" << false;
    // A lone minus is not yet a number but must be accepted when negatives are allowed, since
    // every negative number starts as one.
    QTest::newRow("int+neg minus") << "int-neg" << "-" << true;
    QTest::newRow("int+neg negative") << "int-neg" << "-12" << true;
    QTest::newRow("int 1-2 refused") << "int-neg" << "1-2" << false;
    // Empty text is accepted, so a field can be cleared.
    QTest::newRow("int empty") << "int" << "" << true;
    QTest::newRow("dec 3 decimals") << "dec" << "1.234" << true;
    // The fourth decimal makes the formatter refuse the whole edit; it does not cut the text as
    // the price formatter does.
    QTest::newRow("dec 4 decimals") << "dec" << "1.2345" << false;
    QTest::newRow("dec lone point") << "dec" << "." << true;
    QTest::newRow("dec negative") << "dec" << "-1" << false;
    QTest::newRow("dec two points") << "dec" << "1.2.3" << false;
}

void TestInputFormat::integerAndDecimalFormatters()
{
    QFETCH(QString, kind);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    const InputFormatter f = kind == "dec" ? decimalInputFormatter(3) : integerInputFormatter(kind == "int-neg");
    // The old selection covers the "9", from 0 to 1, so a refusal that brings back the text but
    // loses the selection fails the full comparison below.
    const EditValue old{QStringLiteral("9"), 0, 1};
    // The caret is put at 0, away from the end, so that keeping the selection and moving it to the
    // end give different results for non-empty text.
    const EditValue proposed{typed, 0, 0};
    const EditValue out = f(old, proposed);
    QCOMPARE(out.text, accepted ? typed : old.text);
    if (!accepted)
        QCOMPARE(out, old);
    else if (kind == "dec")
        QCOMPARE(out, proposed); // the decimal formatter keeps the selection as it came
    else
        QCOMPARE(out.selStart, int(typed.size())); // the integer formatter puts the caret at the end
}

void TestInputFormat::plainFormatterKeepsCaretInPlace()
{
    // Five characters are stripped in all, but just the one in front of the caret may move it;
    // counting all five would put it in the wrong place.
    const EditValue out = plainTextFormatter()(EditValue{}, EditValue{QStringLiteral("a/b|c\"d'e\\f"), 3, 3});
    QCOMPARE(out.text, QStringLiteral("abcdef"));
    QCOMPARE(out.selStart, 2); // "a/b" before the caret lost one character
}

void TestInputFormat::persianDigitsReachNumericRules()
{
    // Typed on a Persian hardware keyboard: the normaliser must run before the numeric rules,
    // otherwise the price rule strips them and the integer rule refuses them.
    const InputFormatters price{digitNormalizingFormatter(), priceInputFormatter()};
    QCOMPARE(applyFormatters(price, {}, EditValue::caretAtEnd(QString::fromUtf8("۱۲۵۰"))).text, "1,250");
    const InputFormatters integer{digitNormalizingFormatter(), integerInputFormatter(false)};
    QCOMPARE(applyFormatters(integer, {}, EditValue::caretAtEnd(QString::fromUtf8("٤٢"))).text, "42");
    QCOMPARE(applyFormatters({priceInputFormatter()}, {}, EditValue::caretAtEnd(QString::fromUtf8("۱۲۵۰"))).text,
             QString());
}

QTEST_APPLESS_MAIN(TestInputFormat)
#include "tst_inputformat.moc"
