/*
 * Draws the grid's header and hosts its live controls: the filter inputs or the check-all box, and
 * a second row of totals. refresh() compares what was last built with the grid's present columns
 * and switches, then either rebuilds the controls or only moves them. Painting, placing and hit
 * testing share columnRect(), so names, inputs and clicks agree on where a column lies in both
 * reading directions. Filter texts, sort clicks and check-all go to the engine, whose state seeds
 * the controls again after a rebuild. The totals are worked out here and kept by column key, apart
 * from the cells that show them.
 */
#include "widgets/gridheaderstrip.h"

#include "core/helpers.h"
#include "core/language.h"
#include "widgets/choicefields.h"
#include "widgets/datefield.h"
#include "widgets/gridfilter.h"
#include "widgets/griddelegate.h"
#include "widgets/inputformat.h"
#include "widgets/kiticons.h"
#include "widgets/textbox.h"
#include "core/theme.h"
#include "widgets/datagrid.h"
#include "widgets/gridmodel.h"

#include <QCheckBox>
#include <algorithm>
#include <utility>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScroller>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace brelo::widgets {

namespace {
QString keyAt(const DataGrid &grid, int column)
{
    return const_cast<DataGrid &>(grid).engine().effectiveColumns().keyAt(column);
}

// The name's style, padding and gap before the sort arrow: measured and painted alike, so a name
// measured to fit is never elided.
constexpr int namePadding = 9;

core::TextStyle nameStyle(const QString &key)
{
    return key == rowNumberKey ? core::appTextStyle() : core::primaryTextStyle();
}

// The gap is 0 for the row number and check columns. naturalWidth() adds it and paintEvent() takes
// it off again, so both must get it from here.
int nameGap(const QString &key)
{
    return key == rowNumberKey || key == checkKey ? 0 : 9;
}

// A text filter's caret goes to the end when it gains the focus.
class CaretToEnd : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // This filter runs before the field handles the focus event itself, so moving the caret at
        // once could be undone by that handling. The zero timer waits until it is over, and naming
        // the field as context drops the call if the field is deleted first.
        if (event->type() == QEvent::FocusIn)
            if (auto *edit = qobject_cast<QLineEdit *>(watched))
                QTimer::singleShot(0, edit, [edit] { edit->end(false); });
        return false;
    }
};
} // namespace

GridHeaderStrip::GridHeaderStrip(DataGrid &grid) : QWidget(&grid), grid_(grid)
{
    setAutoFillBackground(false);
    // Dragging the header to scroll can also end in a mouse release. The flag set here lets
    // mouseReleaseEvent tell that from a click, so scrolling does not sort a column.
    connect(QScroller::scroller(this), &QScroller::stateChanged, this, [this](QScroller::State state) {
        if (state == QScroller::Dragging)
            dragged_ = true;
    });
}

// Gives a column's cell in the header row (0) or the totals row (1), from the summed widths of the
// columns before it. In a strip 500 wide with columns of 100 and 80, column 1 starts at 100, or at
// 500 - 100 - 80 = 320 under right to left. Each width is cut to an integer the same way in the
// sum and in the cell, so neighbours meet without a gap.
QRect GridHeaderStrip::columnRect(int column, int row) const
{
    const auto &cols = grid_.engine_->effectiveColumns();
    int x = 0;
    for (int i = 0; i < column; ++i)
        x += int(grid_.widths_.width(cols.keyAt(i)));
    const int w = int(grid_.widths_.width(cols.keyAt(column)));
    const int total = width();
    const int left = isRightToLeft() ? total - x - w : x;
    return QRect(left, row * DataGrid::headerHeight, w, DataGrid::headerHeight);
}

int GridHeaderStrip::columnAt(int x) const
{
    const int n = grid_.engine_->effectiveColumns().size();
    // The y tested is the cell's own centre, so only x decides. A point beyond the last column
    // gives -1, which callers must check.
    for (int i = 0; i < n; ++i)
        if (columnRect(i).contains(x, columnRect(i).center().y()))
            return i;
    return -1;
}

QRect GridHeaderStrip::arrowRect(int column) const
{
    // The 9 pixels at the sides match the name's padding. QRect::right() is the last pixel inside,
    // hence the + 1 below: with a right edge at 90, an arrow 20 wide covers 71 to 90. The same
    // rectangle serves as the click target while the filter row is on.
    const QRect cell = columnRect(column).adjusted(9, 0, -9, 0);
    // The arrow closes the cell: at its right end, or its left end under right to left.
    return isRightToLeft() ? QRect(cell.left(), cell.top(), DataGrid::sortArrowWidth, cell.height())
                           : QRect(cell.right() - DataGrid::sortArrowWidth + 1, cell.top(),
                                   DataGrid::sortArrowWidth, cell.height());
}

int GridHeaderStrip::naturalWidth(int column) const
{
    const auto &cols = grid_.engine_->effectiveColumns();
    const GridColumn &c = cols.at(column);
    const QString key = cols.keyAt(column);
    // The 6 pixels are the 3 that paintEvent() leaves free on each side of an action column's
    // name.
    if (c.isActionColumn())
        return QFontMetrics(core::appTextStyle().font()).horizontalAdvance(c.name) + 6;
    // A name 60 wide in an ordinary column needs 60 + 9 + 18 + 4 = 91 plus the arrow. paintEvent()
    // takes off the arrow, the gap and the padding again, which leaves 64 for the 60. The check
    // column shows no name and uses a fixed 38 in its place.
    const int name = key == checkKey ? 20 + 18 : QFontMetrics(nameStyle(key).font()).horizontalAdvance(c.name);
    // A few pixels spare so rounding never elides a name that fits.
    return name + nameGap(key) + DataGrid::sortArrowWidth + 2 * namePadding + 4;
}

// Builds the control that suits the column's filter type and fills it with the filter now in
// force, so a rebuild does not lose what the user entered. Each control reports plain text to the
// engine, where an empty text removes the filter. The key must belong to an effective column,
// because the result of find() is used unchecked.
QWidget *GridHeaderStrip::makeFilterInput(const QString &key)
{
    GridEngine &engine = *grid_.engine_;
    GridColumn &column = *const_cast<GridColumn *>(engine.effectiveColumns().find(key));
    const QString current = engine.filters().value(key);
    const QString &kind = column.filterType;
    // The key is copied into the callback, since the control goes on calling it long after this
    // method has returned.
    auto report = [this, key](const QString &text) { grid_.engine_->onFilterChanged(key, text); };
    if (kind == QLatin1String("list")) {
        QStringList items = column.filterItems.value_or(QStringList());
        // The column's name heads the list as the choice for no filter. For a column "State", Open
        // and Closed become State, Open, Closed; on the next rebuild the first item already
        // matches and nothing is added.
        if (items.isEmpty() || items.first() != column.name) {
            items.prepend(column.name);
            column.filterItems = items; // once, in the column's own list
        }
        std::vector<ComboItem> choices;
        // Item 0 is the column's name, so it is shown as it stands and not passed to the
        // translation.
        for (int i = 0; i < items.size(); ++i)
            choices.push_back({items[i], i > 0 && column.translateMethod ? column.translateMethod(items[i]) : items[i]});
        const QString chosen = current.isEmpty() ? items.first() : current;
        return new ComboBoxField(
            std::move(choices), QVariant(chosen),
            [report, name = column.name](const QVariant &v) {
                // Choosing the heading entry reports an empty text, which removes the filter
                // instead of searching for the column's name.
                const QString text = v.toString();
                report(text == name ? QString() : text);
            },
            QString(), false, false, this);
    }
    if (kind == QLatin1String("bool")) {
        // No filter is a third state besides true and false, so an absent or different text starts
        // the box with no value.
        const std::optional<bool> start = current == QLatin1String("true")    ? std::optional<bool>(true)
                                          : current == QLatin1String("false") ? std::optional<bool>(false)
                                                                              : std::nullopt;
        auto *box = new CheckBoxField(
            start, true, column.name,
            [report](std::optional<bool> v) {
                report(!v ? QString() : *v ? QStringLiteral("true") : QStringLiteral("false"));
            },
            core::appTextStyle(), this);
        box->setContentsMargins(9, 0, 9, 0);
        return box;
    }
    if (kind == QLatin1String("date")) {
        auto *holder = new QWidget(this);
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        auto *date = new DateField(column.name, core::appTextStyle(), gridDateTime(current),
                                   [report](const QDateTime &d) { report(core::dateTimeForJson(d).value_or(QString())); },
                                   holder);
        auto *clear = new QToolButton(holder);
        clear->setFixedSize(30, 30);
        clear->setIconSize(QSize(13, 13));
        clear->setIcon(kitIcon(KitIcon::Clear, core::primaryColor(), 13));
        clear->setAutoRaise(true);
        row->addWidget(date, 1);
        row->addWidget(clear);
        // The empty text is reported here as well, so the filter goes away whatever date->clear()
        // itself reports. The field and the button share one holder and are deleted together, so
        // the captured pointer stays good while the button can be clicked.
        connect(clear, &QToolButton::clicked, this, [date, report] {
            date->clear();
            report(QString());
        });
        return holder;
    }
    TextBoxOptions options;
    options.placeholder = column.name;
    options.initialText = current;
    options.maxLength = 33;
    options.onValueChanged = [report](const QVariant &v) { report(v.toString()); };
    if (kind == QLatin1String("num")) {
        options.inputFormatters = InputFormatters{digitNormalizingFormatter(), integerInputFormatter(true)};
        options.textDirection = Qt::LeftToRight;
        options.keyboardType = Qt::ImhFormattedNumbersOnly;
    }
    auto *box = new TextBox(std::move(options), this);
    const bool plainStyle = key == rowNumberKey || (kind == QLatin1String("num") && key == checkKey);
    // The event filter is a child of the editor and goes away with it.
    if (QWidget *editor = box->editor()) {
        editor->setFont(plainStyle ? core::appTextStyle().font() : core::boldPrimaryTextStyle().font());
        editor->installEventFilter(new CaretToEnd(editor));
    }
    return box;
}

// Builds a read-only value beside a button whose menu picks the kind of total. totalsField() and
// totalsButton() find the two by their object names, so a name changed here must change there too.
QWidget *GridHeaderStrip::makeTotalCell(const QString &key)
{
    auto *cell = new QWidget(this);
    auto *row = new QHBoxLayout(cell);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(2);
    auto *field = new QLineEdit(cell);
    field->setObjectName(QStringLiteral("totalValue"));
    field->setReadOnly(true);
    field->setLayoutDirection(Qt::LeftToRight);
    core::TextStyle style = gridTextStyle();
    style.size = 17;
    field->setFont(style.font());
    field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: transparent; border: none; }")
                             .arg(style.colour.name(QColor::HexArgb)));
    auto *button = new QToolButton(cell);
    button->setObjectName(QStringLiteral("totalMode"));
    button->setFixedWidth(DataGrid::totalsButtonWidth);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setFont(core::primaryTextStyle().font());
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; } QToolButton::menu-indicator { image: none; width: 0; }")
                              .arg(core::primaryColor().name(QColor::HexArgb)));
    auto *menu = new QMenu(button);
    for (GridTotalMode mode : {GridTotalMode::Sum, GridTotalMode::Average, GridTotalMode::Lowest, GridTotalMode::Highest}) {
        QAction *a = menu->addAction(gridTotalMenuText(mode));
        a->setData(int(mode));
        connect(a, &QAction::triggered, this, [this, key, mode] { chooseTotal(key, mode); });
    }
    button->setMenu(menu);
    row->addWidget(field, 1);
    row->addWidget(button);
    // The first use of a key creates its entry; later builds find the mode and value chosen
    // before. The stored value is shown as it is and not worked out again.
    const Total &t = totals_[key];
    button->setText(gridTotalModeSign(t.mode));
    const GridColumn *column = grid_.engine_->effectiveColumns().find(key);
    field->setText(gridTotalText(*column, t.value));
    return cell;
}

// Stores the choice first and then updates the cell, if there is one. The lookups below insert
// nothing into totals_, so the reference t stays valid across them.
void GridHeaderStrip::chooseTotal(const QString &key, GridTotalMode mode)
{
    Total &t = totals_[key];
    t.mode = mode;
    // Over every row of the grid, not only the filtered ones; a value that is no number keeps the old one.
    if (auto value = gridTotalValue(mode, grid_.engine_->allRows(), key))
        t.value = *value;
    if (t.cell) {
        if (auto *b = totalsButton(key))
            b->setText(gridTotalModeSign(mode));
        if (auto *f = totalsField(key))
            f->setText(gridTotalText(*grid_.engine_->effectiveColumns().find(key), t.value));
    }
}

QToolButton *GridHeaderStrip::totalsButton(const QString &key) const
{
    const auto it = totals_.find(key);
    // Null means there is no entry, or its cell has been deleted.
    return it != totals_.end() && it->cell ? it->cell->findChild<QToolButton *>(QStringLiteral("totalMode")) : nullptr;
}

QLineEdit *GridHeaderStrip::totalsField(const QString &key) const
{
    const auto it = totals_.find(key);
    return it != totals_.end() && it->cell ? it->cell->findChild<QLineEdit *>(QStringLiteral("totalValue")) : nullptr;
}

void GridHeaderStrip::refresh()
{
    // Only the column keys and the two row switches call for new controls. A change of widths just
    // moves the present ones, so an input being typed in keeps its text and focus.
    if (builtKeys_ != grid_.engine_->effectiveColumns().keys() || builtFilterRow_ != grid_.showFilterRow_
        || builtTotalsRow_ != grid_.showTotalsRow_)
        rebuild();
    else
        relayout();
}

void GridHeaderStrip::rebuild()
{
    auto drop = [](QWidget *w) {
        if (w) {
            // deleteLater() leaves the deletion to the event loop, so a control whose own callback
            // led here is not destroyed while that callback runs. It lives on until then, so it is
            // hidden at once.
            w->hide();
            w->deleteLater();
        }
    };
    for (auto &f : filters_)
        drop(f.data());
    filters_.clear();
    // Only the cells are dropped. The entries stay, because they hold each column's chosen mode
    // and value.
    for (auto &t : totals_)
        drop(t.cell.data());
    drop(checkAll_.data());
    GridEngine &engine = *grid_.engine_;
    const auto &cols = engine.effectiveColumns();
    builtKeys_ = cols.keys();
    builtFilterRow_ = grid_.showFilterRow_;
    builtTotalsRow_ = grid_.showTotalsRow_;
    for (int i = 0; i < cols.size(); ++i) {
        const QString key = cols.keyAt(i);
        const GridColumn &c = cols.at(i);
        // With the filter row on, the check column gets a filter input like the others; with it
        // off, it gets the check-all box instead.
        if (grid_.showFilterRow_ && !c.isActionColumn()) {
            QWidget *input = makeFilterInput(key);
            filters_.insert(key, input);
            // A child added to a parent that is already visible stays hidden until it is shown.
            input->show();
        } else if (!grid_.showFilterRow_ && key == checkKey) {
            auto *box = new CheckBoxField(engine.checkAll(), false, QString(),
                                          [&engine](std::optional<bool> on) { engine.setCheckAll(on.value_or(false)); },
                                          std::nullopt, this);
            checkAll_ = box;
            static_cast<QWidget *>(box)->show();
        }
        if (grid_.showTotalsRow_ && c.filterType == QLatin1String("num")) {
            totals_[key].cell = makeTotalCell(key);
            totals_[key].cell->show();
        }
    }
    setFixedHeight(DataGrid::headerHeight * (grid_.showTotalsRow_ ? 2 : 1));
    relayout();
}

void GridHeaderStrip::relayout()
{
    const auto &cols = grid_.engine_->effectiveColumns();
    for (int i = 0; i < cols.size(); ++i) {
        const QString key = cols.keyAt(i);
        const QRect cell = columnRect(i);
        if (QWidget *f = filters_.value(key)) {
            // Room is left on the side where arrowRect() puts the arrow. An input over the arrow
            // would hide it and take the clicks meant for sorting.
            QRect r = cell.adjusted(6, 2, -6, -2);
            // The filter input takes the free width, then the arrow.
            if (isRightToLeft())
                r.setLeft(r.left() + DataGrid::sortArrowWidth);
            else
                r.setRight(r.right() - DataGrid::sortArrowWidth);
            // Vertically centred in its cell, at the height the input keeps (text boxes fix theirs).
            const int h = f->maximumHeight() < r.height()
                ? std::max(f->minimumHeight(), f->maximumHeight())
                : std::clamp(f->sizeHint().height(), std::min(f->minimumHeight(), r.height()), r.height());
            // In a cell 48 high an input of 30 starts (48 - 30) / 2 = 9 below the top.
            r = QRect(r.left(), cell.top() + (cell.height() - h) / 2, r.width(), h);
            f->setGeometry(r);
        }
        if (key == checkKey && checkAll_) {

            QRect r(0, 0, checkAll_->sizeHint().width(), checkAll_->sizeHint().height());
            r.moveCenter(cell.center());
            checkAll_->setGeometry(r);
        }
        const auto t = totals_.find(key);
        if (t != totals_.end() && t->cell)
            t->cell->setGeometry(columnRect(i, 1));
    }
    // The names, arrows and lines are painted by the strip itself, so moving the child widgets is
    // not enough when widths change.
    update();
}

// Paints the backgrounds first, then names and arrows, and the lines last so that no fill covers
// them. The child controls draw themselves on top afterwards.
void GridHeaderStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    GridEngine &engine = *grid_.engine_;
    const auto &cols = engine.effectiveColumns();
    const int rows = grid_.showTotalsRow_ ? 2 : 1;
    p.fillRect(QRect(0, 0, width(), DataGrid::headerHeight), core::fluentBack4());
    if (rows == 2)
        p.fillRect(QRect(0, DataGrid::headerHeight, width(), DataGrid::headerHeight), core::toolbarBack());
    for (int i = 0; i < cols.size(); ++i) {
        const QString key = cols.keyAt(i);
        const GridColumn &c = cols.at(i);
        const QRect cell = columnRect(i);
        if (c.isActionColumn()) {
            p.setFont(core::appTextStyle().font());
            p.setPen(core::appTextStyle().colour);
            p.drawText(cell.adjusted(3, 3, -3, -3), Qt::AlignCenter, c.name);
            continue;
        }
        // With the filter row on, the input shows the column's name as its hint or first choice,
        // so none is painted under it. The arrow is drawn in either case.
        if (!grid_.showFilterRow_ && key != checkKey) {
            const core::TextStyle style = nameStyle(key);
            p.setFont(style.font());
            p.setPen(style.colour);
            QRect text = cell.adjusted(namePadding, namePadding, -namePadding, -namePadding);
            if (isRightToLeft())
                text.setLeft(text.left() + DataGrid::sortArrowWidth + nameGap(key));
            else
                text.setRight(text.right() - DataGrid::sortArrowWidth - nameGap(key));
            p.drawText(text, Qt::AlignCenter, QFontMetrics(p.font()).elidedText(c.name, Qt::ElideRight, text.width()));
        }
        // The sort arrow: up for an ascending sort column, down otherwise; other columns are dimmed.
        const bool sorted = engine.sortColumn() && *engine.sortColumn() == key;
        const bool up = sorted && engine.sortAscending();
        const QRect a = arrowRect(i);
        const QPointF m = a.center();
        // The triangle is 10 wide and 7 high, set around the centre of the arrow's rectangle.
        QPolygonF tri;
        if (up)
            tri << QPointF(m.x() - 5, m.y() + 3) << QPointF(m.x() + 5, m.y() + 3) << QPointF(m.x(), m.y() - 4);
        else
            tri << QPointF(m.x() - 5, m.y() - 3) << QPointF(m.x() + 5, m.y() - 3) << QPointF(m.x(), m.y() + 4);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(sorted ? core::primaryColor() : core::fluentBack2());
        p.drawPolygon(tri);
        // Smoothing serves the slanted sides of the arrow only; it is off again for the straight
        // lines that follow.
        p.setRenderHint(QPainter::Antialiasing, false);
    }
    // tableBorderAll: the outer sides and every inner line.
    const TableBorder border = tableBorderAll(GridModel::lineColour(), 1);
    p.setPen(QPen(border.colour, border.width));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
    for (int r = 1; r < rows; ++r)
        p.drawLine(0, r * DataGrid::headerHeight, width(), r * DataGrid::headerHeight);
    for (int i = 0; i < cols.size(); ++i) {
        const QRect cell = columnRect(i);
        // The line stands on the side facing the next column: the first pixel after the cell, or
        // the cell's own left edge under right to left. After a first column 100 wide it is at x =
        // 100. Positions on the outer edge are skipped, as the frame covers them.
        const int x = isRightToLeft() ? cell.left() : cell.right() + 1;
        if (x > 0 && x < width())
            p.drawLine(x, 0, x, height());
    }
}

void GridHeaderStrip::mousePressEvent(QMouseEvent *event)
{
    // Each press starts afresh, so a flag left by an earlier drag cannot swallow this click.
    dragged_ = false;
    QWidget::mousePressEvent(event);
}

void GridHeaderStrip::mouseReleaseEvent(QMouseEvent *event)
{
    // Reads and clears the flag in one step, so a drag suppresses just the one release that ends
    // it.
    if (std::exchange(dragged_, false))
        return;
    const QPoint pos = event->position().toPoint();
    // The totals row lies below the header row and does not sort.
    if (pos.y() >= DataGrid::headerHeight)
        return;
    const int i = columnAt(pos.x());
    if (i < 0)
        return;
    GridEngine &engine = *grid_.engine_;
    const GridColumn &c = engine.effectiveColumns().at(i);
    if (c.isActionColumn())
        return;
    // With the filter row on, only the arrow sorts (the rest of the cell is its input).
    if (grid_.showFilterRow_ && !arrowRect(i).contains(pos))
        return;
    engine.toggleSort(keyAt(grid_, i));
}

} // namespace brelo::widgets
