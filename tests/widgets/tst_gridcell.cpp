/*
 * Checks how a row value and its column become a cell's kind and text, how a column is totalled
 * and how column widths change. The table-driven tests work in pairs: content_data and totals_data
 * fill the rows, and content and totals run once for each of them. Rows are plain maps handed
 * straight to free functions, with no engine in between; GridWidthBook is the one tested object
 * that keeps state from call to call. The current language is shared by all tests, so a test that
 * switches to Persian goes back to English.
 */
#include "core/language.h"
#include "support/testenv.h"
#include "widgets/gridcell.h"

#include <QTest>

using namespace brelo::widgets;
using Kind = GridCellContent::Kind;

Q_DECLARE_METATYPE(GridCellContent::Kind)
Q_DECLARE_METATYPE(GridTotalMode)

class TestGridCell : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this slot once, before the tests. Expected texts such as "1,500 Debtor" count
    // on English being set by then.
    void initTestCase() { brelo::test::setUpTestCase(brelo::test::english); }

    void content_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        const QVariant none;
        // The sign turns into a word: -1500 loses its minus and reads Debtor, while 2500.4 drops
        // its fraction and reads Creditor. Zero is neither, so the cell stays empty.
        QTest::newRow("acc debtor") << "v" << "acc" << QVariant(-1500) << int(Kind::Text) << "1,500 Debtor";
        QTest::newRow("acc creditor") << "v" << "acc" << QVariant(2500.4) << int(Kind::Text) << "2,500 Creditor";
        QTest::newRow("acc zero") << "v" << "acc" << QVariant(0) << int(Kind::Text) << "";
        QTest::newRow("m zero") << "v" << "m" << QVariant(0) << int(Kind::Text) << "";
        QTest::newRow("m grouped") << "v" << "m" << QVariant(1234567) << int(Kind::Text) << "1,234,567";
        // A number held as text is still read and grouped. Text that is no number gives an empty
        // cell, not 0 and not the raw text.
        QTest::newRow("m from text") << "v" << "m" << QVariant("2500") << int(Kind::Text) << "2,500";
        QTest::newRow("m unreadable text") << "v" << "m" << QVariant("abc") << int(Kind::Text) << "";
        // Decimals appear only when there is a fraction: 2.5 gets three of them, 2 gets none.
        QTest::newRow("n fraction at 3") << "v" << "n" << QVariant(2.5) << int(Kind::Text) << "2.500";
        QTest::newRow("n whole") << "v" << "n" << QVariant(2) << int(Kind::Text) << "2";
        QTest::newRow("n none") << "v" << "n" << none << int(Kind::Text) << "";
        QTest::newRow("d not a date") << "v" << "d" << QVariant("tomorrow") << int(Kind::Text) << "";
        // 2024-03-20 is the first day of 1403 in the Jalali calendar. U+202A and U+202C wrap the
        // result as one left-to-right run, so that surrounding right-to-left text can't reorder
        // the date and the time.
        QTest::newRow("d jalali with marks") << "v" << "d" << QVariant("2024-03-20 10:05")
                                             << int(Kind::Text) << QStringLiteral("\u202A1403/01/01 - 10:05\u202C");
        // With an empty type the value itself picks the kind: a bool becomes a mark or a blank,
        // never the words true or false.
        QTest::newRow("bool true") << "v" << "" << QVariant(true) << int(Kind::CheckMark) << "";
        QTest::newRow("bool false") << "v" << "" << QVariant(false) << int(Kind::Blank) << "";
        QTest::newRow("plain integer") << "v" << "" << QVariant(42) << int(Kind::Text) << "42";
        QTest::newRow("plain real") << "v" << "" << QVariant(1.5) << int(Kind::Text) << "1.5";
        QTest::newRow("plain none") << "v" << "" << none << int(Kind::Text) << "";
        QTest::newRow("tbp") << "v" << "tbp" << QVariant(12000) << int(Kind::Editor) << "12,000";
        QTest::newRow("tbd") << "v" << "tbd" << QVariant(1.25) << int(Kind::Editor) << "1.250";
        QTest::newRow("edit") << "edit" << "le" << none << int(Kind::Edit) << "";
        QTest::newRow("delete") << "delete" << "ld" << none << int(Kind::Delete) << "";
        QTest::newRow("link1") << "link1" << "l" << none << int(Kind::Link) << "";
        // The digits after "link" are an index, and content passes 2 links, so only 0 and 1 are
        // valid. "linkX" has no index and "link5" is past the end; both give a blank cell.
        QTest::newRow("linkX") << "linkX" << "l" << none << int(Kind::Blank) << "";
        QTest::newRow("link beyond the links") << "link5" << "l" << none << int(Kind::Blank) << "";
        QTest::newRow("check") << "check" << "c" << none << int(Kind::Check) << "";
    }
    void content()
    {
        QFETCH(QString, key);
        QFETCH(QString, type);
        QFETCH(QVariant, value);
        QFETCH(int, kind);
        QFETCH(QString, text);
        // For the action columns the map holds the key with an invalid value, so their kind has to
        // come from the key, the type and the link count.
        const GridCellContent cell = gridCellContent(key, gridColumn("V", "", type), {{key, value}}, 2);
        QCOMPARE(int(cell.kind), kind);
        QCOMPARE(cell.text, text);
    }

    void persianAndColumnFunctions()
    {
        brelo::core::setCurrentLanguage(brelo::core::Language::Persian);
        QCOMPARE(gridCellText("v", gridColumn("V", "", "acc"), {{"v", -3}}), QStringLiteral("3 بدهکار"));
        // The language outlives this test, so it has to be set back before later tests compare
        // English texts.
        brelo::core::setCurrentLanguage(brelo::core::Language::English);
        GridColumn state = gridColumn("State", "");
        state.stateMeaning = [](int s) { return s == 2 ? QStringLiteral("Open") : QStringLiteral("?"); };
        QCOMPARE(gridCellText("v", state, {{"v", "2"}}), QStringLiteral("Open"));
        // stateMeaning takes an int, so the text "2" and the real 2.0 must both arrive as 2; with
        // anything else the lambda answers "?".
        QCOMPARE(gridCellText("v", state, {{"v", 2.0}}), QStringLiteral("Open"));
        GridColumn translated = gridColumn("T", "");
        translated.translateMethod = [](const QString &t) { return t.toUpper(); };
        QCOMPARE(gridCellText("v", translated, {{"v", "kish"}}), QStringLiteral("KISH"));
        GridColumn decimals = gridColumn("N", "num", "n");
        // decimalCount replaces the default of three decimals, and the value is rounded rather
        // than cut: 2.26 gives 2.3.
        decimals.decimalCount = 1;
        QCOMPARE(gridCellText("v", decimals, {{"v", 2.26}}), QStringLiteral("2.3"));
    }

    void totals_data()
    {
        QTest::addColumn<GridTotalMode>("mode");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<double>("expected"); // NaN: fails, the shown value stays
        const QVariant none;
        // Zeros are passed over while a nonzero value exists, so {0, 5, 3} gives 3. With nothing
        // but zeros the result is 0 and not a failure.
        QTest::newRow("lowest skips zeros") << GridTotalMode::Lowest << QVariantList{0, 5, 3} << 3.0;
        QTest::newRow("lowest all zero") << GridTotalMode::Lowest << QVariantList{0, 0} << 0.0;
        QTest::newRow("lowest negative") << GridTotalMode::Lowest << QVariantList{4, -2} << -2.0;
        // The search starts at 0, so a column of negative values has 0 as its highest, not -2.
        QTest::newRow("highest from zero") << GridTotalMode::Highest << QVariantList{-2, -5} << 0.0;
        QTest::newRow("highest") << GridTotalMode::Highest << QVariantList{-2, 7.5, 3} << 7.5;
        QTest::newRow("sum, none counts 0") << GridTotalMode::Sum << QVariantList{1, none, 2.5} << 3.5;
        // A missing value adds 0 but its row still counts: (1 + 0 + 5) / 3 = 2. With no rows the
        // answer is 0, so there is no division by zero.
        QTest::newRow("average over all rows") << GridTotalMode::Average << QVariantList{1, none, 5} << 2.0;
        QTest::newRow("average of no rows") << GridTotalMode::Average << QVariantList{} << 0.0;
        QTest::newRow("a text fails") << GridTotalMode::Sum << QVariantList{1, "x"} << qQNaN();
    }
    void totals()
    {
        QFETCH(GridTotalMode, mode);
        QFETCH(QVariantList, values);
        QFETCH(double, expected);
        GridRows rows;
        // An invalid value becomes a row without the key "v", so these cases test a missing entry,
        // not an empty one.
        for (const QVariant &v : values)
            rows.append(makeGridRow(v.isValid() ? QVariantMap{{"v", v}} : QVariantMap{}));
        const auto got = gridTotalValue(mode, rows, "v");
        // NaN equals nothing, itself included, so it needs its own check. In the other branch an
        // empty result turns into -999, which no case expects, and so shows up as a mismatch.
        if (qIsNaN(expected))
            QVERIFY(!got);
        else
            QCOMPARE(got.value_or(-999), expected);
    }

    void totalTexts()
    {
        QCOMPARE(gridTotalMenuText(GridTotalMode::Sum), QStringLiteral("+   Sum"));
        QCOMPARE(gridTotalMenuText(GridTotalMode::Lowest), QStringLiteral(">   Lowest"));
        QCOMPARE(gridTotalMenuText(GridTotalMode::Highest), QStringLiteral("<   Highest"));
        QCOMPARE(gridTotalModeSign(GridTotalMode::None), QStringLiteral("..."));
        brelo::core::setCurrentLanguage(brelo::core::Language::Persian);
        QCOMPARE(gridTotalMenuText(GridTotalMode::Average), QStringLiteral("~   میانگین"));
        brelo::core::setCurrentLanguage(brelo::core::Language::English);
        // A total is formatted by its column's type, just as a cell is: three decimals for n,
        // grouping for m.
        QCOMPARE(gridTotalText(gridColumn("N", "num", "n"), 2.5), QStringLiteral("2.500"));
        QCOMPARE(gridTotalText(gridColumn("M", "num", "m"), 12345), QStringLiteral("12,345"));
    }

    void widthsOnlyGrow()
    {
        GridWidthBook book;
        // measure returns true only when the stored width changes, so 50 after 80 is refused and
        // 120 is taken.
        QVERIFY(book.measure("a", 80));
        QVERIFY(!book.measure("a", 50));
        QCOMPARE(book.width("a"), 80.0);
        QVERIFY(book.measure("a", 120));
        QCOMPARE(book.width("a"), 120.0);
        QVERIFY(book.measure("b", std::nullopt)); // not on screen: 160 while unmeasured
        QCOMPARE(book.width("b"), 160.0);
        QVERIFY(!book.measure("b", std::nullopt));
        // The 160 given to an unmeasured column acts as a real width afterwards: a later measure
        // of 100 is narrower and can't shrink it.
        QVERIFY(!book.measure("b", 100));
        QCOMPARE(book.width("b"), 160.0);
    }

    void switchesWidenAndNarrow()
    {
        const GridColumns cols{{"n", gridColumn("N", "num")},
                               {"d", gridColumn("D", "date")},
                               {"l", gridColumn("L", "list")},
                               {"s", gridColumn("S", "str")}};
        GridWidthBook book;
        for (const QString &k : cols.keys())
            book.measure(k, 50);
        // The second switch alone widens the num column by 99, from 50 to 149, and leaves the date
        // column as it was. Repeating the same switches returns false and must not add the 99
        // again.
        QVERIFY(book.applySwitches(cols, false, true));
        QCOMPARE(book.width("n"), 149.0);
        QCOMPARE(book.width("d"), 50.0);
        QVERIFY(!book.applySwitches(cols, false, true));
        // The first switch adds 159 to the date column and 39 to the list column; the str column
        // gets nothing.
        QVERIFY(book.applySwitches(cols, true, true));
        QCOMPARE(book.width("d"), 209.0);
        QCOMPARE(book.width("l"), 89.0);
        QCOMPARE(book.width("s"), 50.0);
        QVERIFY(book.applySwitches(cols, false, false));
        QCOMPARE(book.width("n"), 50.0);
        QCOMPARE(book.width("d"), 50.0);
        QCOMPARE(book.width("l"), 50.0);
        // A column re-measured wider while the row was on never narrows below its cells.
        book.applySwitches(cols, true, false);
        book.measure("l", 300);
        // The first switch had added 39 to "l". Taking that off the new 300 would leave 261, less
        // than the cells need, so 300 has to stay.
        book.applySwitches(cols, false, false);
        QCOMPARE(book.width("l"), 300.0);
    }
};

// The guiless main creates no GUI application, so the code tested here has to work without one.
// The class is defined in this source file, which is why its moc output is included after it.
QTEST_GUILESS_MAIN(TestGridCell)
#include "tst_gridcell.moc"
