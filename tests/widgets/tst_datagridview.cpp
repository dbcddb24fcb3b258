/*
 * Drives a DataGrid from outside with mouse, key and touch events, and checks what comes out in
 * its model, engine, header strip and row data. Most tests fill a GridOptions, build the grid
 * through makeGrid(), find a cell with centreOf() and act on its viewport. Rows are shared
 * handles, so a test that keeps its own GridRows sees what the grid writes into them. Positions
 * and cell widgets exist only after layout, which is why short waits stand between a change and
 * the next look at the grid.
 */
#include "core/language.h"
#include "core/theme.h"
#include "support/testenv.h"
#include "widgets/choicefields.h"
#include "widgets/datagrid.h"
#include "widgets/griddelegate.h"
#include "widgets/gridheaderstrip.h"
#include "widgets/gridmodel.h"
#include "widgets/textbox.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QKeyEvent>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace brelo::widgets;

namespace {
// The tests below lean on these formats: "n" shows 2.5 as 2.500, "m" groups thousands and leaves a
// zero blank, and "tbp" puts an editable text box in the cell. The last argument "l" aligns to the
// physical left.
GridColumns basketColumns()
{
    return {{"name", gridColumn("Good", "str")},
            {"count", gridColumn("Quantity", "num", "n", "l")},
            {"unitPrice", gridColumn("Unit price", "num", "tbp", "l")},
            {"totalPrice", gridColumn("Total", "num", "m", "l")}};
}

// The numbers are relied on further down: the totals add up to 35,000, Milk has the smallest
// total, Bread the smallest quantity, and "ea" occurs in Tea and Bread but not in Milk.
GridRows basket()
{
    return makeGridRows({{{"name", "Tea"}, {"count", 2.5}, {"unitPrice", 12000}, {"totalPrice", 30000}},
                         {{"name", "Bread"}, {"count", 1}, {"unitPrice", 5000}, {"totalPrice", 5000}},
                         {{"name", "Milk"}, {"count", 3}, {"unitPrice", 0}, {"totalPrice", 0}}});
}

// The point is in viewport coordinates, so events must be sent to t->viewport() and not to the
// table itself.
QPoint centreOf(QTableView *t, int row, int column)
{
    return t->visualRect(t->model()->index(row, column)).center();
}

// A grid far wider and taller than its window: eight wide columns, a check column and forty rows.
GridOptions wideGrid()
{
    GridOptions o;
    o.rowHeight = 30;
    GridRows rows;
    for (int r = 0; r < 40; ++r) {
        GridRow row = makeGridRow({});
        for (int c = 0; c < 8; ++c)
            row->insert(QString("c%1").arg(c), QString("cell %1 of row %2 with some width").arg(c).arg(r));
        rows.append(row);
    }
    for (int c = 0; c < 8; ++c)
        o.columns.insert(QString("c%1").arg(c), gridColumn(QString("Column %1").arg(c), "str"));
    // Inserted last, so the check column stands at index 8, after c0 to c7; tests find it as
    // columnCount() - 1.
    o.columns.insert("check", gridColumn("", "", "c", "c"));
    o.rows = rows;
    return o;
}

// A finger put down, moved in small steps as a hand does, then held still and lifted (no flick).
void fingerDrag(QWidget *w, QPoint from, QPoint travel, const std::function<void()> &beforeLift = {})
{
    // Static, so one touch device serves all drags instead of a new one being registered for each.
    static QPointingDevice *finger = QTest::createTouchDevice();
    QTest::touchEvent(w, finger).press(0, from, w);
    QTest::qWait(20);
    constexpr int steps = 12;
    for (int i = 1; i <= steps; ++i) {
        // Each position is worked out from the start point, so rounding does not add up: a travel
        // of -120 goes by -10 a step and ends exactly at -120.
        QTest::touchEvent(w, finger).move(0, from + travel * i / steps, w);
        QTest::qWait(15);
    }
    // The pause and the repeated last position bring the finger's speed down to nothing before the
    // lift; otherwise the scroller could carry on and the distance moved would no longer match the
    // travel.
    QTest::qWait(200);
    QTest::touchEvent(w, finger).move(0, from + travel, w);
    if (beforeLift)
        beforeLift();
    QTest::touchEvent(w, finger).release(0, from + travel, w);
    // Waits until scrolling has ended, so the caller measures a position at rest.
    if (QScroller::hasScroller(w))
        QTRY_COMPARE(QScroller::scroller(w)->state(), QScroller::Inactive);
    QTest::qWait(20);
}

// Press and release at the same point with no wait between them, so there is no movement that
// could count as a drag.
void fingerTap(QWidget *w, QPoint at)
{
    static QPointingDevice *finger = QTest::createTouchDevice();
    QTest::touchEvent(w, finger).press(0, at, w);
    QTest::touchEvent(w, finger).release(0, at, w);
    QTest::qWait(20);
}
} // namespace

class TestDataGridView : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Handed to the grids as a plain pointer, so it must outlive them; the grids are locals of the
    // test functions and are gone before this object is.
    std::unique_ptr<DataGridColumnConfigStore> store_;

    // Shows the grid and lets events run, since visualRect() and the header rectangles are of use
    // only once the layout is done. The 900 pixels of width leave room for the basket columns
    // together with a few action columns.
    std::unique_ptr<DataGrid> makeGrid(GridOptions o)
    {
        auto grid = std::make_unique<DataGrid>(std::move(o), nullptr, store_.get());
        grid->resize(900, 400);
        grid->show();
        QTest::qWait(20);
        return grid;
    }

private slots:
    void initTestCase()
    {
        brelo::test::setUpTestCase(brelo::test::english);
        store_ = std::make_unique<DataGridColumnConfigStore>(brelo::core::AppFolder(dir_.path()));
    }

    void cellTextsAndColumns()
    {
        GridOptions o;
        o.columns = basketColumns();
        o.rows = basket();
        o.showDelete = true;
        o.showRowNumber = true;
        auto grid = makeGrid(o);
        const GridModel &m = grid->model();
        // Delete and the row number come before the four data columns, so name is at 2, count at
        // 3, unitPrice at 4 and totalPrice at 5.
        QCOMPARE(m.columnCount(), 6);
        QCOMPARE(m.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Delete"));
        QCOMPARE(m.data(m.index(0, 1), Qt::DisplayRole).toString(), QStringLiteral("1"));
        QCOMPARE(m.data(m.index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("2.500"));
        QCOMPARE(m.data(m.index(0, 5), Qt::DisplayRole).toString(), QStringLiteral("30,000"));
        // Milk has a total of 0, which this format shows as an empty text and not as "0".
        QCOMPARE(m.data(m.index(2, 5), Qt::DisplayRole).toString(), QString());
        QCOMPARE(Qt::Alignment(m.data(m.index(0, 3), Qt::TextAlignmentRole).toInt()),
                 Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        // Rows alternate between two background colours, and selecting row 1 must replace its
        // stripe with the half-transparent selection colour.
        QCOMPARE(m.data(m.index(1, 2), Qt::BackgroundRole).value<QColor>(), brelo::core::fluentBack2());
        QCOMPARE(m.data(m.index(0, 2), Qt::BackgroundRole).value<QColor>(), brelo::core::fluentBack3());
        grid->engine().select(1);
        QCOMPARE(m.data(m.index(1, 2), Qt::BackgroundRole).value<QColor>().rgba(), 0xA158B0F6u);
        // Every column is at least as wide as its widest cell.
        QVERIFY(grid->columnWidth("name") >= QFontMetrics(brelo::core::primaryTextStyle().font()).horizontalAdvance("Bread"));
    }

    // With all three kinds of action on, edit is column 0, delete 1, the link 2 and name 3. The
    // callbacks note their calls in order, so one list shows both which row each received and that
    // none ran twice.
    void tapsAndActions()
    {
        QStringList calls;
        GridOptions o;
        o.columns = basketColumns();
        o.rows = basket();
        o.showEdit = true;
        o.showDelete = true;
        o.onEdit = [&](const GridRow &r) { calls << "edit " + r->value("name").toString(); };
        o.onDelete = [&](const GridRow &r) { calls << "delete " + r->value("name").toString(); };
        GridLinkAction link;
        link.onPressed = [&](const GridRow &r) { calls << "link " + r->value("name").toString(); };
        o.links = {link};
        auto grid = makeGrid(o);
        QTableView *t = grid->body();
        // A single tap on a data cell selects the row and must run no action.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, centreOf(t, 1, 3));
        QCOMPARE(grid->engine().selection().index, 1);
        QVERIFY(calls.isEmpty());
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, centreOf(t, 2, 1)); // delete
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, centreOf(t, 0, 2)); // link0
        // A double tap: the first click, then the double-click event and its release.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, centreOf(t, 1, 3));
        QTest::mouseDClick(t->viewport(), Qt::LeftButton, {}, centreOf(t, 1, 3));
        QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, centreOf(t, 1, 3));
        // The double tap fell on the name column, not on the edit cell, so "edit Bread" shows that
        // a double tap anywhere in the data edits. Its first click adds nothing to the list.
        QCOMPARE(calls, (QStringList{"delete Milk", "link Tea", "edit Bread"}));
        QCOMPARE(grid->engine().selection().index, 1);
    }

    void checkCellsAndCheckAll()
    {
        GridOptions o;
        o.columns = basketColumns();
        o.columns.insert("check", gridColumn("", "", "c", "c"));
        // Kept beside the options: both lists point to the same rows, so a check made in the grid
        // can be read here.
        const GridRows rows = basket();
        o.rows = rows;
        auto grid = makeGrid(o);
        const int c = grid->model().columnCount() - 1;
        QTableView *t = grid->body();
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, centreOf(t, 1, c));
        QCOMPARE(rows[1]->value("check").toBool(), true);
        QCOMPARE(grid->model().data(grid->model().index(1, c), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(grid->engine().selection().index, 1);
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, centreOf(t, 1, c));
        QCOMPARE(rows[1]->value("check").toBool(), false);
        // A tap anywhere in the cell turns the check over exactly once, also at its edges.
        const QRect cell = t->visualRect(grid->model().index(1, c));
        // Taps every 4 pixels across the cell, box and empty space alike. A tap handled by both
        // the box and the cell would turn the check over twice and leave it as it was, which the
        // comparison with `before` catches.
        for (int x = cell.left() + 2; x < cell.right() - 1; x += 4) {
            const bool before = rows[1]->value("check").toBool();
            QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(x, cell.center().y()));
            QVERIFY2(rows[1]->value("check").toBool() != before, qPrintable(QString("tap at x %1").arg(x - cell.left())));
        }
        // The number of taps above depends on the cell's width, so the row is put back to a known
        // state before check-all.
        rows[1]->insert("check", false);
        auto *all = qobject_cast<CheckBoxField *>(grid->header()->checkAllBox());
        QVERIFY(all);
        all->toggle();
        for (const GridRow &r : rows)
            QCOMPARE(r->value("check").toBool(), true);
        QVERIFY(grid->engine().checkAll());
    }

    // Here the rows arrive through setGridRows() after the grid is shown, so the cell editors have
    // to be made for them then; the short wait gives them time. No action columns are on, so
    // unitPrice is column 2.
    void editWritesIntoTheRow()
    {
        GridOptions o;
        o.columns = basketColumns();
        const GridRows rows = basket();
        auto grid = makeGrid(o);
        grid->setGridRows(rows);
        QTest::qWait(10);
        QTableView *t = grid->body();
        auto *box = qobject_cast<TextBox *>(t->indexWidget(grid->model().index(1, 2)));
        QVERIFY(box);
        QCOMPARE(box->text(), QStringLiteral("5,000"));
        auto *line = qobject_cast<QLineEdit *>(box->editor());
        QVERIFY(line);
        line->setFocus();
        // With the old text selected, the first digit typed replaces "5,000"; without this the new
        // digits would be added to it.
        line->selectAll();
        for (QChar ch : QStringLiteral("۷۵۰۰")) { // typed on a Persian keyboard
            // The digit travels as the event's text, with no key code of its own, so the editor
            // has to take it from there. The four events must end up in the row as the number
            // 7500.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(line, &press);
        }
        QCOMPARE(rows[1]->value("unitPrice").toDouble(), 7500.0);
        // Working in the cell's editor selects its row as well, though no cell was clicked.
        QCOMPARE(grid->engine().selection().index, 1);
        QCOMPARE(rows[0]->value("unitPrice").toInt(), 12000);
    }

    void headerSortsAndFilters()
    {
        GridOptions o;
        o.columns = basketColumns();
        o.rows = basket();
        auto grid = makeGrid(o);
        GridHeaderStrip *h = grid->header();
        const int total = grid->model().columnCount() - 1;
        // The first click sorts ascending, so Milk with 0 leads; the second turns the order round
        // and Tea with 30,000 leads.
        QTest::mouseClick(h, Qt::LeftButton, {}, h->columnRect(total).center());
        QCOMPARE(grid->engine().shownRows().first()->value("name").toString(), QStringLiteral("Milk"));
        QTest::mouseClick(h, Qt::LeftButton, {}, h->columnRect(total).center());
        QCOMPARE(grid->engine().shownRows().first()->value("name").toString(), QStringLiteral("Tea"));

        // The first switch turns on the filter row, the second the totals. The inputs and buttons
        // asked for below depend on them.
        grid->setHeaderOptions(true, true);
        auto *nameBox = qobject_cast<TextBox *>(grid->filterInput("name"));
        QVERIFY(nameBox);
        auto *nameFilter = qobject_cast<QLineEdit *>(nameBox->editor());
        QVERIFY(nameFilter);
        // The filter looks for the text anywhere in the name, so Tea and Bread remain and Milk
        // goes.
        QTest::keyClicks(nameFilter, "ea");
        QCOMPARE(grid->engine().visibleCount(), 2);
        // With the filter row on, a tap beside the arrow types into the input instead of sorting.
        QTest::mouseClick(h, Qt::LeftButton, {}, h->columnRect(total).center());
        // Still descending from the second click above, which shows that this tap did not sort;
        // the tap on the arrow then turns it to ascending.
        QVERIFY(grid->engine().sortAscending() == false);
        QTest::mouseClick(h, Qt::LeftButton, {}, h->arrowRect(total).center());
        QVERIFY(grid->engine().sortAscending());

        // Totals over all rows, not the filtered ones.
        QToolButton *mode = grid->totalsButton("totalPrice");
        QVERIFY(mode && mode->menu());
        // The action at 0 sums: 30,000 + 5,000 + 0 = 35,000. The one at 2, used on count below,
        // gives the least of 2.5, 1 and 3.
        mode->menu()->actions().at(0)->trigger();
        QCOMPARE(grid->totalsField("totalPrice")->text(), QStringLiteral("35,000"));
        QCOMPARE(mode->text(), QStringLiteral("+"));
        grid->totalsButton("count")->menu()->actions().at(2)->trigger();
        QCOMPARE(grid->totalsField("count")->text(), QStringLiteral("1"));
        // A text column gets no totals button, so callers must expect null here.
        QVERIFY(!grid->totalsButton("name"));
    }

    void filterInputsStandCentredInTheirCells()
    {
        // One column of each filter type, so each kind of input goes through the same placement
        // checks.
        GridOptions o;
        o.columns = {{"name", gridColumn("Good", "str")},       {"count", gridColumn("Quantity", "num")},
                     {"date", gridColumn("Date", "date", "d")},  {"kind", gridColumn("Kind", "list")},
                     {"active", gridColumn("Active", "bool")}};
        o.rows = makeGridRows({{{"name", "Tea"}, {"count", 1}, {"date", "2024-05-05"}, {"kind", "A"}, {"active", true}}});
        auto grid = makeGrid(o);
        grid->setHeaderOptions(true, false);
        QTest::qWait(10);
        GridHeaderStrip *h = grid->header();
        const auto &cols = grid->engine().effectiveColumns();
        for (int i = 0; i < cols.size(); ++i) {
            QWidget *input = grid->filterInput(cols.keyAt(i));
            QVERIFY2(input, qPrintable(cols.keyAt(i)));
            const QRect cell = h->columnRect(i);
            // geometry() is relative to the input's parent, so it can be compared with
            // columnRect() only while the inputs are laid out in the strip's own coordinates.
            QVERIFY2(cell.contains(input->geometry()), qPrintable(cols.keyAt(i)));
            // One pixel of slack, since a centre is rounded when the input and its cell differ by
            // an odd number of pixels in height.
            QVERIFY2(std::abs(input->geometry().center().y() - cell.center().y()) <= 1, qPrintable(cols.keyAt(i)));
            // Text filters name their column in the theme's hint colour, readable on the dark header.
            if (auto *box = qobject_cast<TextBox *>(input)) {
                auto *edit = qobject_cast<QLineEdit *>(box->editor());
                QVERIFY(edit);
                QCOMPARE(edit->placeholderText(), cols.at(i).name);
                QCOMPARE(edit->palette().color(QPalette::PlaceholderText), brelo::core::hintText());
            }
        }
    }

    void linkIconsTakeTheirColour()
    {
        // An owner's glyph in one colour is drawn in the link's colour, as icon fonts are.
        QPixmap glyph(32, 32);
        // Filled from edge to edge, so the pixel at the middle of the cell is sure to belong to
        // the glyph and not to the background.
        glyph.fill(Qt::black);
        GridLinkAction tinted;
        tinted.icon = QIcon(glyph);
        tinted.colour = QColor(0xE8, 0x11, 0x23);
        tinted.size = 30;
        GridLinkAction plain = tinted;
        plain.colour = QColor(); // no colour: the icon as it is
        GridOptions o;
        o.columns = basketColumns();
        o.rows = basket();
        o.links = {tinted, plain};
        auto grid = makeGrid(o);
        QTableView *t = grid->body();
        const QImage shot = t->viewport()->grab().toImage();
        const qreal dpr = shot.devicePixelRatio();
        // The picture is in device pixels and the cell centre in logical ones, hence the factor.
        // The two links are columns 0 and 1, as no other action is on.
        QCOMPARE(shot.pixelColor(centreOf(t, 0, 0) * dpr).rgb(), tinted.colour.rgb());
        QCOMPARE(shot.pixelColor(centreOf(t, 0, 1) * dpr).rgb(), QColor(Qt::black).rgb());
    }

    // Widths keep the largest need seen so far, so shorter rows do not make the columns jump. The
    // room for the totals controls is different: it comes and goes with the switch, 99 pixels on a
    // number column and none on a text column.
    void widthsGrowOnlyAndFollowSwitches()
    {
        GridOptions o;
        o.columns = basketColumns();
        o.rows = makeGridRows({{{"name", "A very long name of a good that needs room"}}});
        auto grid = makeGrid(o);
        const double wide = grid->columnWidth("name");
        grid->setGridRows(makeGridRows({{{"name", "Tea"}}}));
        QTest::qWait(10);
        QCOMPARE(grid->columnWidth("name"), wide);
        const double count = grid->columnWidth("count");
        grid->setHeaderOptions(false, true);
        QCOMPARE(grid->columnWidth("count"), count + 99);
        QCOMPARE(grid->columnWidth("name"), wide);
        grid->setHeaderOptions(false, false);
        QCOMPARE(grid->columnWidth("count"), count);
    }

    // A column measured for its widest text shows that text whole: the measure and the eliding
    // agree to the fraction of a pixel (Persian amounts were cut to "۲,۵۳۰,۰...").
    void aMeasuredTextIsNeverElided()
    {
        const QString persianDigits = QStringLiteral("۰۱۲۳۴۵۶۷۸۹");
        QStringList texts;
        // Each amount gives two texts, one in Latin and one in Persian digits, so 48 texts are 24
        // amounts from 1,530,000 up to 34,420,000.
        for (qint64 amount = 1530000; texts.size() < 48; amount += 1430000) {
            QString grouped = QLocale(QLocale::English).toString(amount);
            texts << grouped;
            // The Latin text is already in the list; this turns the copy's digits one by one,
            // using the digit's value as index, and leaves the grouping commas alone.
            for (QChar &ch : grouped)
                if (ch.isDigit())
                    ch = persianDigits.at(ch.digitValue());
            texts << grouped;
        }
        const QFontMetrics metrics(brelo::core::primaryTextStyle().font());
        QStringList cut;
        // A new grid for each text is needed because widths only grow: in a shared grid a long
        // text would leave room for all later ones and hide a bad measure.
        for (const QString &text : texts) {
            GridOptions o;
            o.columns = {{"name", gridColumn("N", "str")}, {"other", gridColumn("O", "str")}};
            o.rows = makeGridRows({{{"name", text}, {"other", "x"}}});
            auto grid = makeGrid(o);
            // Cut down to whole pixels and less the padding on both sides. A column even a
            // fraction too narrow therefore loses a pixel here and the text is elided.
            const int room = int(grid->columnWidth("name")) - 2 * GridDelegate::cellPadding;
            if (metrics.elidedText(text, Qt::ElideRight, room) != text)
                cut << text;
        }
        // The texts that were cut are collected first, so one failure names them all.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(" | "))));
    }

    // Uses a folder and store of its own, so the broken file does not reach the grids that share
    // store_. The layout is read while the grid is being built: the log entry and the columns are
    // checked without showing it.
    void unreadableColumnFileKeepsColumns()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("data_table_configs.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{ not json");
        // Closed so that the text is on disk before the grid reads it; `f` itself lives on to the
        // end of the test.
        f.close();
        const DataGridColumnConfigStore store{brelo::core::AppFolder(dir.path())};
        brelo::test::clearAppLog();
        GridOptions o;
        o.columns = basketColumns();
        o.showEdit = true;
        DataGrid grid(o, nullptr, &store);
        // The action column survives as well and stays in front of the configured ones.
        QCOMPARE(grid.engine().effectiveColumns().keys(), (QStringList{"edit", "name", "count", "unitPrice", "totalPrice"}));
        QVERIFY(grid.engine().ready());
        QCOMPARE(brelo::test::readAppLog().count("Load Table Column Config Exception: "), 1);
    }

    // Each drag starts at the end that leaves it room: a finger moving left pulls the content
    // left, which works only while the left end is in view. The same six drags run in both layout
    // directions, since the scroll bar's values may run the other way there.
    void fingerDragMovesHeaderAndBodyTogether_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::addColumn<bool>("onHeader");
        QTest::addColumn<bool>("fromLeftEnd"); // else the physical right end is shown at the start
        QTest::addColumn<QPoint>("travel");
        for (bool rtl : {false, true}) {
            const char *dir = rtl ? "right to left, " : "left to right, ";
            QTest::addRow("%sbody, finger leftwards", dir) << rtl << false << true << QPoint(-150, 0);
            QTest::addRow("%sbody, finger rightwards", dir) << rtl << false << false << QPoint(150, 0);
            QTest::addRow("%sbody, finger up and left", dir) << rtl << false << true << QPoint(-120, -90);
            QTest::addRow("%sbody, finger down and right", dir) << rtl << false << false << QPoint(120, 60);
            QTest::addRow("%sheader, finger leftwards", dir) << rtl << true << true << QPoint(-150, 0);
            QTest::addRow("%sheader, finger rightwards and down", dir) << rtl << true << false << QPoint(150, 30);
        }
    }

    void fingerDragMovesHeaderAndBodyTogether()
    {
        QFETCH(bool, rightToLeft);
        QFETCH(bool, onHeader);
        QFETCH(bool, fromLeftEnd);
        QFETCH(QPoint, travel);
        auto grid = std::make_unique<DataGrid>(wideGrid(), nullptr, store_.get());
        grid->setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        grid->resize(500, 400);
        grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        QTableView *t = grid->body();
        GridHeaderStrip *h = grid->header();
        auto *area = grid->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(area);
        // Waits for a layout that gives enough range on both axes; with less, a drag could stop at
        // the end of the range and look like a fault in following the finger.
        QTRY_VERIFY(area->horizontalScrollBar()->maximum() > 400);
        QTRY_VERIFY(t->verticalScrollBar()->maximum() > 200);
        QScrollBar *sideways = area->horizontalScrollBar();
        QWidget *content = area->widget();
        // Start at one physical end, a little down the rows, so the drag has room on both axes.
        sideways->setValue(sideways->minimum());
        // Which end the minimum shows depends on the layout direction, so the content's position
        // decides: x is 0 when its left edge is in view. If that is not the end wanted, the other
        // one is taken.
        if ((content->x() == 0) != fromLeftEnd)
            sideways->setValue(sideways->maximum());
        QCOMPARE(content->x() == 0, fromLeftEnd);
        // The value 100 leaves room both ways: a finger going down 60 lowers it and one going up
        // 90 raises it, with neither reaching an end.
        t->verticalScrollBar()->setValue(100);
        QTest::qWait(20);

        // Both positions of column 3 are mapped to the grid's coordinates, as the header and the
        // body viewport are different widgets and their own coordinates cannot be compared.
        const auto headerX = [&] { return h->mapTo(grid.get(), h->columnRect(3).topLeft()).x(); };
        const auto bodyX = [&] { return t->viewport()->mapTo(grid.get(), t->visualRect(grid->model().index(0, 3)).topLeft()).x(); };
        const int headerBefore = headerX();
        const int bodyBefore = bodyX();
        const int rowsBefore = t->verticalScrollBar()->value();
        QWidget *target = onHeader ? static_cast<QWidget *>(h) : t->viewport();
        // Starts halfway across the 500 pixel window, so 150 pixels of travel either way ends at
        // 100 or 400, still inside it. On the header the finger goes down 20 pixels below the
        // strip's top.
        const QPoint from = target->mapFrom(grid.get(), QPoint(250, onHeader ? h->mapTo(grid.get(), QPoint(0, 20)).y() : 200));
        fingerDrag(target, from, travel);

        // The content follows the finger (less the few pixels before a drag counts as one).
        const int moved = bodyX() - bodyBefore;
        // The move must be over half the travel and not beyond it: for a travel of -150, from -150
        // up to but not including -75.
        QVERIFY2(travel.x() < 0 ? moved < travel.x() / 2 && moved >= travel.x() : moved > travel.x() / 2 && moved <= travel.x(),
                 qPrintable(QString("moved %1 for a finger travel of %2").arg(moved).arg(travel.x())));
        // The same distance shows that they moved together; the equal positions after it show that
        // they were also in line.
        QCOMPARE(headerX() - headerBefore, moved);
        QCOMPARE(headerX(), bodyX());
        const int rowsMoved = t->verticalScrollBar()->value() - rowsBefore;
        // A drag on the header must leave the rows alone even when it slants, as the one by (150,
        // 30) does.
        if (onHeader || travel.y() == 0)
            QCOMPARE(rowsMoved, 0);
        else
            QVERIFY2(rowsMoved * travel.y() < 0 && std::abs(rowsMoved) > std::abs(travel.y()) / 2,
                     qPrintable(QString("rows moved %1 for a finger travel of %2").arg(rowsMoved).arg(travel.y())));
    }

    void fingerTapsStillActAndDragsDoNot()
    {
        auto grid = makeGrid(wideGrid());
        grid->resize(600, 400); // inside the test screen, which finds a finger's window
        QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
        QTableView *t = grid->body();
        GridHeaderStrip *h = grid->header();
        const GridRows rows = grid->engine().shownRows();
        const int check = grid->model().columnCount() - 1;
        auto *area = grid->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(area);
        area->ensureWidgetVisible(t, 0, 0);
        // The check column is the last one, so in this left-to-right grid it is in view at the far
        // end of the range.
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        QTest::qWait(20);
        // Touches go to what is on screen, so a cell scrolled out of view would make the taps
        // below fail for the wrong reason.
        QVERIFY(t->viewport()->visibleRegion().contains(centreOf(t, 1, check)));

        // A tap turns a check over exactly once.
        fingerTap(t->viewport(), centreOf(t, 1, check));
        QCOMPARE(rows[1]->value("check").toBool(), true);
        fingerTap(t->viewport(), centreOf(t, 1, check));
        QCOMPARE(rows[1]->value("check").toBool(), false);
        // Taps a plain cell of row 2, so the drag that starts on row 1 below would show up as a
        // changed selection if it counted as a tap.
        fingerTap(t->viewport(), centreOf(t, 2, check - 1));
        QCOMPARE(grid->engine().selection().index, 2);

        // A drag that starts on a check cell or a row scrolls and touches neither.
        const int before = area->horizontalScrollBar()->value();
        // The view is at its far end, so a finger going right is the direction that can still
        // scroll.
        fingerDrag(t->viewport(), centreOf(t, 1, check), QPoint(120, 0));
        QVERIFY(area->horizontalScrollBar()->value() != before);
        QCOMPARE(rows[1]->value("check").toBool(), false);
        QCOMPARE(grid->engine().selection().index, 2);

        // A drag over a column name scrolls without sorting it; a tap still sorts.
        const QPoint name = h->columnRect(6).center();
        QVERIFY(h->visibleRegion().contains(name));
        const std::optional<QString> sortedBy = grid->engine().sortColumn();
        // Goes left, back towards the end, using the room the drag before it made. With the two
        // drags in the other order the first would have nowhere to go.
        fingerDrag(h, name, QPoint(-120, 0));
        QCOMPARE(grid->engine().sortColumn(), sortedBy);
        // The rectangle is asked for again and its visibility checked once more, because the drag
        // has changed which part of the header is in view.
        const QPoint shownName = h->columnRect(6).center();
        QVERIFY(h->visibleRegion().contains(shownName));
        fingerTap(h, shownName);
        QCOMPARE(grid->engine().sortColumn(), std::optional<QString>("c6"));

        // A drag from the check-all box scrolls and checks nothing; a tap checks every row.
        auto *all = qobject_cast<CheckBoxField *>(h->checkAllBox());
        QVERIFY(all);
        // Back to the far end, where the check-all box is in view and a drag to the right has
        // room.
        area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
        QTest::qWait(20);
        QCheckBox *box = all->checkBox();
        QVERIFY(box->visibleRegion().contains(box->rect().center()));
        const int far = area->horizontalScrollBar()->value();
        fingerDrag(box, box->rect().center(), QPoint(120, 0));
        QVERIFY(area->horizontalScrollBar()->value() != far);
        QVERIFY(!grid->engine().checkAll());
        // `rows` was taken before the tap that sorted by c6, so index 3 still means the same row
        // here, one that no tap above has touched.
        QCOMPARE(rows[3]->value("check").toBool(), false);
        // The drag moved the box along with the header, so the old position is restored before the
        // tap.
        area->horizontalScrollBar()->setValue(far);
        QTest::qWait(20);
        fingerTap(box, box->rect().center());
        QVERIFY(grid->engine().checkAll());
        QCOMPARE(rows[3]->value("check").toBool(), true);
    }

    void rightToLeftPutsActionsRight()
    {
        GridOptions o;
        o.columns = basketColumns();
        o.rows = basket();
        o.showEdit = true;
        auto grid = std::make_unique<DataGrid>(o, nullptr, store_.get());
        // Set before the first show, so the grid is laid out from right to left from the start.
        grid->setLayoutDirection(Qt::RightToLeft);
        grid->resize(900, 400);
        grid->show();
        QTest::qWait(20);
        QTableView *t = grid->body();
        // Column 0 is the edit action, and it must stand to the right of the first data column, in
        // the body and in the header alike.
        QVERIFY(t->visualRect(grid->model().index(0, 0)).x() > t->visualRect(grid->model().index(0, 1)).x());
        GridHeaderStrip *h = grid->header();
        QVERIFY(h->columnRect(0).x() > h->columnRect(1).x());
        // The header cells stand over their body columns.
        // Widths settle after the first layout passes; a loaded machine may need more than one.
        const auto bodyEditX = [&] {
            return t->viewport()->mapTo(grid.get(), t->visualRect(grid->model().index(0, 0)).topLeft()).x();
        };
        // QTRY_COMPARE works out both sides again on each try, so the lambda reads a fresh
        // position each time; a value stored beforehand would stay at the first layout.
        QTRY_COMPARE(h->mapTo(grid.get(), h->columnRect(0).topLeft()).x(), bodyEditX());
    }
};

// The grids are widgets and need a QApplication, which the guiless main of the non-widget tests
// does not provide.
QTEST_MAIN(TestDataGridView)
#include "tst_datagridview.moc"
