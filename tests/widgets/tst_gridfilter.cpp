/*
 * Drives three parts of the widgets code through data tables: the rule that decides whether a cell
 * value passes a column filter, the change of Persian and Arabic-Indic digits to Latin ones, and
 * the text a value is turned into. A slot ending in _data fills the table, and Qt Test then runs
 * the slot of the same name once for each row. Columns are fetched by name, so a column title and
 * its QFETCH variable must stay equal. The rows share no state, and a main without a GUI is enough
 * because no widget is made.
 */
#include "support/testenv.h"
#include "widgets/gridfilter.h"
#include "widgets/inputformat.h"

#include <QTest>

using namespace brelo::widgets;

class TestGridFilter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(); }

    void passes_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("passes");
        const QVariant none;
        // Under the filter "0" a missing value counts as zero and is kept. The other numeric rows
        // match by text: 10 and 205 contain the character 0, while 7 does not.
        QTest::newRow("num 0 keeps none") << "num" << "0" << none << true;
        QTest::newRow("num 0 keeps 10") << "num" << "0" << QVariant(10) << true;
        QTest::newRow("num 0 keeps 205") << "num" << "0" << QVariant(205) << true;
        QTest::newRow("num 0 keeps 0") << "num" << "0" << QVariant(0) << true;
        QTest::newRow("num 0 drops 7") << "num" << "0" << QVariant(7) << false;
        // A whole real is matched as "2", not "2.0", otherwise the filter "0" would keep it. The
        // "whole real" row of valueTexts fixes the same text.
        QTest::newRow("num 0 drops whole real 2") << "num" << "0" << QVariant(2.0) << false;
        QTest::newRow("num 1 keeps 21 by text") << "num" << "1" << QVariant(21) << true;
        // The zero reading of a missing value gives it no match here, since "0" does not contain
        // "1".
        QTest::newRow("num 1 drops none") << "num" << "1" << none << false;
        QTest::newRow("num -1 keeps -15") << "num" << "-1" << QVariant(-15) << true;
        // The text "2.5" contains ".5"; a comparison as numbers, 0.5 against 2.5, would drop this
        // row.
        QTest::newRow("num .5 keeps 2.5") << "num" << ".5" << QVariant(2.5) << true;
        QTest::newRow("bool false keeps false") << "bool" << "false" << QVariant(false) << true;
        // A missing value counts as false, so it passes "false" and fails "true" further down.
        QTest::newRow("bool false keeps none") << "bool" << "false" << none << true;
        QTest::newRow("bool false drops true") << "bool" << "false" << QVariant(true) << false;
        QTest::newRow("bool true keeps true") << "bool" << "true" << QVariant(true) << true;
        // The value may arrive as text instead of a bool, and its case does not matter.
        QTest::newRow("bool true keeps text TRUE") << "bool" << "true" << QVariant("TRUE") << true;
        QTest::newRow("bool true drops none") << "bool" << "true" << none << false;
        QTest::newRow("bool true drops false") << "bool" << "true" << QVariant(false) << false;
        // The filter is a full timestamp but stands for the whole day: 00:01 and 23:59 on 5 May
        // pass, and 00:00 on 6 May is already outside.
        const QString may5 = "2024-05-05 00:00:00.000";
        QTest::newRow("date keeps 00:01") << "date" << may5 << QVariant("2024-05-05 00:01") << true;
        QTest::newRow("date keeps 23:59 date-time")
            << "date" << may5 << QVariant(QDateTime(QDate(2024, 5, 5), QTime(23, 59))) << true;
        QTest::newRow("date drops next day") << "date" << may5 << QVariant("2024-05-06 00:00") << false;
        QTest::newRow("date drops empty") << "date" << may5 << QVariant("") << false;
        QTest::newRow("date drops none") << "date" << may5 << none << false;
        QTest::newRow("date drops unreadable") << "date" << may5 << QVariant("soon") << false;
        // A filter that cannot be read as a date drops even a valid date; it does not switch the
        // filter off.
        QTest::newRow("unreadable date filter keeps nothing") << "date" << "x" << QVariant("2024-05-05") << false;
        QTest::newRow("text ignores case") << "str" << "ab" << QVariant("ABC") << true;
        // An empty kind falls under the text rule, which looks for the filter anywhere in the
        // value.
        QTest::newRow("text contains") << "" << "Pay" << QVariant("Sepay") << true;
        QTest::newRow("text drops other") << "str" << "zz" << QVariant("ABC") << false;
        // A missing value is matched as the word "null", so the filter "nu" finds it.
        QTest::newRow("text of none is null") << "str" << "nu" << none << true;
        QTest::newRow("list filters like text") << "list" << "kish" << QVariant("Iran Kish") << true;
        QTest::newRow("persian text value") << "str" << QStringLiteral("کی") << QVariant(QStringLiteral("ایران کیش")) << true;
    }
    void passes()
    {
        QFETCH(QString, kind);
        QFETCH(QString, filter);
        QFETCH(QVariant, value);
        QFETCH(bool, passes);
        QCOMPARE(GridFilterRule(kind, filter).passes(value), passes);
    }

    void normalizeDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("persian") << QStringLiteral("۱۲۳") << "123";
        QTest::newRow("arabic-indic") << QStringLiteral("١٢٣") << "123";
        QTest::newRow("all ten") << QStringLiteral("۰۱۲۳۴۵۶۷۸۹٠١٢٣٤٥٦٧٨٩") << "01234567890123456789";
        QTest::newRow("mixed with latin and comma") << QStringLiteral("ab۱,٢c3") << "ab1,2c3";
        QTest::newRow("persian letters stay") << QStringLiteral("سلام ۵") << QStringLiteral("سلام 5");
        QTest::newRow("empty") << "" << "";
    }
    void normalizeDigits()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(normalizePersianDigits(text), expected);
    }

    void valueTexts_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole real") << QVariant(2.0) << "2";
        QTest::newRow("real") << QVariant(2.25) << "2.25";
        QTest::newRow("integer") << QVariant(-40) << "-40";
        // This number does not fit in 32 bits; it must come out in full, neither wrapped nor in
        // exponent form.
        QTest::newRow("big integer") << QVariant(qint64(12345678901234)) << "12345678901234";
        QTest::newRow("bool") << QVariant(true) << "true";
        QTest::newRow("text") << QVariant("x") << "x";
    }
    void valueTexts()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, text);
        QCOMPARE(gridValueText(value).value_or("<none>"), text);
    }
};

QTEST_GUILESS_MAIN(TestGridFilter)
#include "tst_gridfilter.moc"
