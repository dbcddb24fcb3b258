/*
 * Drives GridEngine as a grid's owner and user would: options and columns go in, rows are set,
 * then sorts, filters, checks, edits and presses are applied and the shown rows read back. Rows
 * are shared objects, so values the engine writes appear in the owner's rows, while sorting and
 * filtering only change the list of shown rows. Signal spies check which changes are announced.
 * Column merging is also tested directly, without an engine. Tests that need an engine build their
 * own, so no sort, filter or selection passes between them.
 */
#include "core/language.h"
#include "support/testenv.h"
#include "widgets/gridengine.h"
#include "widgets/gridfilter.h"

#include <QSignalSpy>
#include <QTest>

using namespace brelo::widgets;

namespace {
// Reads one key from each row in list order, so a test can compare an order as a list of texts.
// Numbers come out as text too, so row number 1 is compared as "1".
QStringList names(const GridRows &rows, const QString &key = QStringLiteral("name"))
{
    QStringList out;
    for (const GridRow &r : rows)
        out << r->value(key).toString();
    return out;
}

GridColumns nameAndAmount()
{
    return {{QStringLiteral("name"), gridColumn(QStringLiteral("Name"), QStringLiteral("str"))},
            {QStringLiteral("amount"), gridColumn(QStringLiteral("Amount"), QStringLiteral("num"), QStringLiteral("m"))}};
}

// Every call makes new row objects, so a second abc() stands for fresh data from the owner. The
// amounts 30, 10, 20 put the rows in the order B, C, A, so a sort by amount can't be mistaken for
// one by name.
GridRows abc()
{
    return makeGridRows({{{"name", "A"}, {"amount", 30}}, {{"name", "B"}, {"amount", 10}}, {{"name", "C"}, {"amount", 20}}});
}
} // namespace

class TestGridEngine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { brelo::test::setUpTestCase(brelo::test::english); }

    void columnMerge_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<bool>("del");
        QTest::addColumn<int>("links");
        QTest::addColumn<bool>("rowNumber");
        QTest::addColumn<QStringList>("configured");
        QTest::addColumn<QStringList>("expected");
        const QStringList nameAmount{"name", "amount"};
        QTest::newRow("none") << false << false << 0 << false << nameAmount << nameAmount;
        // Built-in columns go in front of the configured ones in one fixed order: edit, delete,
        // the links by index, then the row number.
        QTest::newRow("all in front, fixed order")
            << true << true << 2 << true << nameAmount
            << QStringList{"edit", "delete", "link0", "link1", "row", "name", "amount"};
        // A configured column whose key is "edit" takes the place of the built-in one and isn't
        // moved to the front. Only "delete" is missing, so only that is added.
        QTest::newRow("own edit column keeps its place")
            << true << true << 0 << false << QStringList{"name", "edit"} << QStringList{"delete", "name", "edit"};
        QTest::newRow("row number only") << false << false << 0 << true << nameAmount
                                         << QStringList{"row", "name", "amount"};
    }
    void columnMerge()
    {
        QFETCH(bool, edit);
        QFETCH(bool, del);
        QFETCH(int, links);
        QFETCH(bool, rowNumber);
        QFETCH(QStringList, configured);
        QFETCH(QStringList, expected);
        GridOptions o;
        o.showEdit = edit;
        o.showDelete = del;
        o.showRowNumber = rowNumber;
        for (int i = 0; i < links; ++i)
            o.links.append(GridLinkAction{});
        GridColumns cols;
        // GridColumns keeps the order of insertion: "name" must stay ahead of "amount", which a
        // map sorted by key would swap.
        for (const QString &k : configured)
            cols.insert(k, gridColumn(k, QString()));
        const GridColumns once = mergeEffectiveColumns(cols, o);
        QCOMPARE(once.keys(), expected);
        // A second build finds them there and adds nothing.
        QCOMPARE(mergeEffectiveColumns(once, o).keys(), expected);
    }

    void actionColumnDefinitions()
    {
        GridOptions o;
        o.showEdit = o.showDelete = o.showRowNumber = true;
        o.links.append(GridLinkAction{});
        const GridColumns c = mergeEffectiveColumns({}, o);
        // The types le, ld and l are the ones that gridCellContent turns into edit, delete and
        // link cells, so the two sides must agree on them.
        QCOMPARE(c.find("edit")->type, QStringLiteral("le"));
        QCOMPARE(c.find("edit")->name, QStringLiteral("Edit"));
        QCOMPARE(c.find("delete")->type, QStringLiteral("ld"));
        QCOMPARE(c.find("link0")->type, QStringLiteral("l"));
        QCOMPARE(c.find("link0")->name, QString());
        // As a num column, row numbers are sorted by value and not as text.
        QCOMPARE(c.find("row")->filterType, QStringLiteral("num"));
        QCOMPARE(c.find("row")->align, QStringLiteral("c"));
        brelo::core::setCurrentLanguage(brelo::core::Language::Persian);
        // The header is chosen when the columns are merged, so a language change shows only after
        // a new merge.
        QCOMPARE(mergeEffectiveColumns({}, o).find("row")->name, QStringLiteral("ردیف"));
        brelo::core::setCurrentLanguage(brelo::core::Language::English);
    }

    // The owner gives A, B, C again after the user sorted "row" descending: they are numbered 3, 2, 1
    // and still shown A, B, C; checks are cleared; the owner's list keeps its order throughout.
    void renumberAfterDescendingSort()
    {
        GridOptions o;
        o.rows = abc();
        o.showRowNumber = true;
        GridEngine e(o);
        e.start(nameAndAmount());
        QCOMPARE(names(e.shownRows(), "row"), (QStringList{"1", "2", "3"}));
        e.toggleSort("row"); // the grid starts sorted by "row" ascending, so one tap sorts descending
        QVERIFY(!e.sortAscending());
        QCOMPARE(names(e.shownRows()), (QStringList{"C", "B", "A"}));
        // The check is set on the owner's own row object, to show below that the engine clears it
        // there and not on a copy.
        GridRows again = abc();
        (*again[1])["check"] = true;
        // Passing true asks for new row numbers. As the sort by "row" is descending, they are
        // dealt out from 3 down to 1, so the sorted view still matches the order in which the
        // owner gave the rows.
        e.setGridRows(again, true);
        QCOMPARE(names(e.shownRows()), (QStringList{"A", "B", "C"}));
        QCOMPARE(names(e.shownRows(), "row"), (QStringList{"3", "2", "1"}));
        QCOMPARE(again[1]->value("check").toBool(), false);
        QCOMPARE(names(again), (QStringList{"A", "B", "C"}));
    }

    void sortNeverReordersOwnersList()
    {
        GridOptions o;
        GridEngine e(o);
        e.start(nameAndAmount());
        const GridRows mine = abc();
        e.setGridRows(mine);
        // Amounts 10, 20, 30 give B, C, A in the shown rows only; allRows and the owner's list
        // stay as given.
        e.toggleSort("amount");
        QCOMPARE(names(e.shownRows()), (QStringList{"B", "C", "A"}));
        QCOMPARE(names(e.allRows()), (QStringList{"A", "B", "C"}));
        QCOMPARE(names(mine), (QStringList{"A", "B", "C"}));
        QVERIFY(e.shownRows()[0] == mine[1]); // the same row objects, not copies
    }

    void countsNotifyOnlyOnChange()
    {
        GridOptions o;
        o.rows = abc();
        GridEngine e(o);
        // Rows in the options count from construction on, before start. That is why neither start
        // nor three new rows change the count or send a signal.
        QCOMPARE(e.rowCount(), 3);
        QSignalSpy rows(&e, &GridEngine::rowCountChanged);
        QSignalSpy visible(&e, &GridEngine::visibleCountChanged);
        e.start(nameAndAmount());
        e.setGridRows(abc());
        QCOMPARE(rows.count(), 0);
        QCOMPARE(visible.count(), 0);
        e.setGridRows(abc().mid(0, 2));
        QCOMPARE(rows.count(), 1);
        // takeFirst also empties the spy, so the check after the filter starts again from 0.
        QCOMPARE(rows.takeFirst().at(0).toInt(), 2);
        // The filter ignores case, so "a" finds A. It changes the visible count alone; rowCount
        // counts the rows before filtering.
        e.onFilterChanged("name", "a");
        QCOMPARE(rows.count(), 0);
        QCOMPARE(visible.count(), 2); // 2 for the new rows, then 1 for the filter
        QCOMPARE(visible.last().at(0).toInt(), 1);
    }

    void toggleSortDirections()
    {
        GridEngine e(GridOptions{});
        e.start(nameAndAmount());
        e.setGridRows(abc());
        e.toggleSort("name");
        QVERIFY(e.sortAscending());
        e.toggleSort("name");
        QVERIFY(!e.sortAscending());
        QCOMPARE(names(e.shownRows()), (QStringList{"C", "B", "A"}));
        e.toggleSort("amount"); // another column starts ascending and resets the first
        QVERIFY(e.sortAscending());
        // Only one column is sorted at a time, and the others have no direction at all. Coming
        // back to "name" therefore starts at ascending and doesn't go on from its earlier
        // descending state.
        QVERIFY(!e.sortDirection("name"));
        e.toggleSort("name");
        QVERIFY(e.sortAscending());
    }

    void clearingLastFilterRestoresWithoutRenumbering()
    {
        GridOptions o;
        o.showRowNumber = true;
        GridEngine e(o);
        e.start(nameAndAmount());
        e.setGridRows(abc(), true);
        // Of 30, 10 and 20 only 20 has a 2 in it, so C is left, and allRows still holds all three.
        e.onFilterChanged("amount", "2");
        QCOMPARE(names(e.shownRows()), (QStringList{"C"}));
        QCOMPARE(e.allRows().size(), 3);
        // An empty text removes the filter entry instead of storing an empty one, so filters()
        // ends up empty. The row numbers must still be 1, 2, 3 afterwards.
        e.onFilterChanged("amount", "");
        QCOMPARE(names(e.shownRows()), (QStringList{"A", "B", "C"}));
        QCOMPARE(names(e.shownRows(), "row"), (QStringList{"1", "2", "3"}));
        QVERIFY(e.filters().isEmpty());
    }

    void filterWithPersianDigits()
    {
        GridEngine e(GridOptions{});
        e.start(nameAndAmount());
        e.setGridRows(abc());
        // Persian digits are turned into Latin ones before the filter is stored and matched, so
        // this one finds 30 and reads back as "3".
        e.onFilterChanged("amount", QStringLiteral("۳"));
        QCOMPARE(names(e.shownRows()), (QStringList{"A"}));
        QCOMPARE(e.filters().value("amount"), QStringLiteral("3"));
        // New rows are filtered again.
        e.setGridRows(makeGridRows({{{"name", "D"}, {"amount", 3}}, {{"name", "E"}, {"amount", 4}}}));
        // The filter on "3" is still active and applies to the new rows at once: D with 3 stays
        // and E with 4 is hidden, though rowCount counts both.
        QCOMPARE(names(e.shownRows()), (QStringList{"D"}));
        QCOMPARE(e.rowCount(), 2);
        QCOMPARE(e.visibleCount(), 1);
    }

    void rowsBeforeOrAfterConfigLoad()
    {
        GridOptions o;
        o.showEdit = true;
        GridEngine before(o);
        QVERIFY(!before.ready());
        // Rows alone make the engine ready, even before start has brought the columns. Either
        // order of the two calls must end with the same merged columns.
        before.setGridRows(abc());
        QVERIFY(before.ready());
        before.start(nameAndAmount());
        QCOMPARE(before.effectiveColumns().keys(), (QStringList{"edit", "name", "amount"}));

        GridEngine after(o);
        after.start(nameAndAmount());
        after.setGridRows(abc());
        QVERIFY(after.ready());
        QCOMPARE(after.effectiveColumns().keys(), (QStringList{"edit", "name", "amount"}));
    }

    void rowActionsSelectFirst()
    {
        QStringList calls;
        GridOptions o;
        // The callbacks write to calls by reference, so the list shows both which ones ran and in
        // what order.
        o.onEdit = [&](const GridRow &r) { calls << "edit " + r->value("name").toString(); };
        o.onDelete = [&](const GridRow &r) { calls << "delete " + r->value("name").toString(); };
        GridLinkAction l0, l1;
        l0.onPressed = [&](const GridRow &r) { calls << "link0 " + r->value("name").toString(); };
        l1.onPressed = [&](const GridRow &r) { calls << "link1 " + r->value("name").toString(); };
        o.links = {l0, l1};
        o.rows = abc();
        GridEngine e(o);
        e.start(nameAndAmount());
        QSignalSpy changed(&e, &GridEngine::rowChanged);

        // A double tap edits only when showEdit is on, unlike pressEdit further down, which runs
        // onEdit even with showEdit off.
        e.doubleTap(1); // showEdit is off: selects only
        QCOMPARE(e.selection().index, 1);
        QVERIFY(calls.isEmpty());
        e.pressLink(2, "link1");
        QCOMPARE(e.selection().index, 2);
        QCOMPARE(changed.count(), 3); // row 1 selected, then rows 1 and 2 redrawn
        // A key without an index, or with one past the two links, must call nothing, not even the
        // first link; neither press leaves an entry in calls.
        e.pressLink(0, "linkX");
        e.pressLink(0, "link7");
        e.pressEdit(0);
        e.pressDelete(2);
        QCOMPARE(calls, (QStringList{"link1 C", "edit A", "delete C"}));

        GridOptions withEdit = o;
        withEdit.showEdit = true;
        GridEngine e2(withEdit);
        e2.start(nameAndAmount());
        calls.clear();
        e2.doubleTap(2);
        QCOMPARE(calls, QStringList{"edit C"});
    }

    void checksAndEdits()
    {
        GridOptions o;
        o.rows = abc();
        GridEngine e(o);
        e.start(nameAndAmount());
        // With this filter B is the only shown row, so setCheckAll has to reach the owner's row 1
        // and leave the other two alone.
        e.onFilterChanged("name", "b");
        e.setCheckAll(true);
        QVERIFY(e.checkAll());
        // The engine was given a copy of the options, but the rows in it are the same objects, so
        // its changes can be read through o.rows.
        QCOMPARE(o.rows[1]->value("check").toBool(), true);
        QCOMPARE(o.rows[0]->value("check").toBool(), false); // only the shown rows
        e.onFilterChanged("name", "");
        // The index counts shown rows. With the filter cleared, 2 is C again in both the shown and
        // the owner's list.
        e.setRowCheck(2, true);
        QCOMPARE(o.rows[2]->value("check").toBool(), true);
        // Editing a cell also selects its row, which moves the selection to 0.
        e.editCell(0, "amount", 55.0);
        QCOMPARE(o.rows[0]->value("amount").toDouble(), 55.0);
        QCOMPARE(e.selection().index, 0);
    }

    void sortOrder_data()
    {
        QTest::addColumn<QString>("filterType");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QList<int>>("ascending");  // the original positions, in sorted order
        QTest::addColumn<QList<int>>("descending");
        QTest::addColumn<bool>("logs");
        const QVariant none;
        // Descending is not ascending reversed: the missing value and the empty text, at 1 and 3,
        // stay at the end both times and keep their own order.
        QTest::newRow("empties last both ways")
            << "str" << QVariantList{"b", none, "A", "", "c"} << QList<int>{2, 0, 4, 1, 3}
            << QList<int>{4, 0, 2, 1, 3} << false;
        // Numbers held as text compare by value, so "12" comes after 3. The unreadable "x" sorts
        // below 2.5 and is not treated as empty; only the missing value goes last both ways.
        QTest::newRow("num text and numbers")
            << "num" << QVariantList{"12", 3, 2.5, "x", none} << QList<int>{3, 2, 1, 0, 4}
            << QList<int>{0, 1, 2, 3, 4} << false;
        // Texts and QDateTime values are compared as dates. The unreadable one goes last in both
        // directions, and this is the one case expected to write to the log.
        QTest::newRow("dates, an unreadable one sorted as empty")
            << "date" << QVariantList{"2024-05-05 10:00", QDateTime(QDate(2023, 1, 1), QTime(0, 0)), "not a date", "2024-05-04"}
            << QList<int>{1, 3, 0, 2} << QList<int>{0, 3, 1, 2} << true;
        // The sort is stable in both directions: descending gives 1, 3, 0, 2, where reversing the
        // ascending order would give 3, 1, 2, 0.
        QTest::newRow("equal values keep their order")
            << "num" << QVariantList{1, 2, 1, 2} << QList<int>{0, 2, 1, 3} << QList<int>{1, 3, 0, 2} << false;
        // Ignoring case puts "b" before "B2", and the Arabic letter follows the Latin ones because
        // its code unit is higher.
        QTest::newRow("texts by code units, case ignored")
            << "str" << QVariantList{"b", "B2", "a", "ب"} << QList<int>{2, 0, 1, 3} << QList<int>{3, 1, 0, 2} << false;
    }
    void sortOrder()
    {
        QFETCH(QString, filterType);
        QFETCH(QVariantList, values);
        QFETCH(QList<int>, ascending);
        QFETCH(QList<int>, descending);
        QFETCH(bool, logs);
        GridRows rows;
        // Each row carries its starting position in "i", so the order can be read back even where
        // values are equal or missing.
        for (int i = 0; i < values.size(); ++i)
            rows.append(makeGridRow({{"v", values[i]}, {"i", i}}));
        GridEngine e(GridOptions{});
        e.start({{"v", gridColumn("V", filterType)}});
        e.setGridRows(rows);
        // The log is cleared just before the first sort, so the check at the end sees only what
        // the two sorts wrote.
        brelo::test::clearAppLog();
        e.toggleSort("v");
        auto order = [&] {
            QList<int> out;
            for (const GridRow &r : e.shownRows())
                out << r->value("i").toInt();
            return out;
        };
        QCOMPARE(order(), ascending);
        e.toggleSort("v");
        QCOMPARE(order(), descending);
        QCOMPARE(brelo::test::readAppLog().contains("Sort Table: "), logs);
    }

    void rowColumnComparesIntegers()
    {
        GridRows rows = makeGridRows({{{"row", 10}}, {{"row", 9}}, {{"row", 100}}});
        GridOptions o;
        o.showRowNumber = true;
        GridEngine e(o);
        e.start({});
        // Without the renumber argument the given numbers 10, 9 and 100 are kept. Compared as text
        // they would sort as 10, 100, 9, so the expected order proves a comparison by number.
        e.setGridRows(rows);
        e.toggleSort("name"); // not a column: nothing happens
        e.toggleSort("row");
        QCOMPARE(names(e.shownRows(), "row"), (QStringList{"9", "10", "100"}));
    }
};

// The engine is tested without a GUI application, so it must not come to depend on one.
QTEST_GUILESS_MAIN(TestGridEngine)
#include "tst_gridengine.moc"
