/*
 * Joins a grid engine, model and delegate to a header strip and a table view inside one scroll
 * area. The area moves header and body sideways together, while the table scrolls its rows itself.
 * Clicks go to the engine by cell kind, and a model reset refreshes the header, opens the editors
 * again and schedules a measurement. Measuring feeds the width book from the header and the rows
 * on screen, and applyWidths() then gives header, table and content matching widths.
 */
#include "widgets/datagrid.h"

#include "core/applog.h"
#include "widgets/griddelegate.h"
#include "widgets/gridheaderstrip.h"
#include "widgets/gridmodel.h"

#include <QCoreApplication>
#include <QScrollEvent>
#include <QScrollPrepareEvent>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QScrollerProperties>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace brelo::widgets {

using Kind = GridCellContent::Kind;

core::TextStyle gridTextStyle()
{
    return {core::hintText(), 19, 400};
}

TableBorder tableBorderAll(const QColor &colour, qreal width)
{
    return {colour, width};
}

namespace {
// A finger's sideways travel over the grid moves the area holding header and body. Positions count from the
// content's physical left, so the content follows the finger under right to left as well.
qreal sidewaysRange(const QScrollArea &area)
{
    const QScrollBar *bar = area.horizontalScrollBar();
    return bar->maximum() - bar->minimum();
}

// With a bar from 0 to 300 standing at 100, this gives 100 left to right and 200 right to left,
// where the bar counts from the right edge.
qreal sidewaysPos(const QScrollArea &area)
{
    const QScrollBar *bar = area.horizontalScrollBar();
    return area.isRightToLeft() ? bar->maximum() - bar->value() : bar->value() - bar->minimum();
}

// The inverse of sidewaysPos(): right to left, x = 200 on a bar up to 300 sets 100. The bar itself
// limits values outside its range.
void setSidewaysPos(QScrollArea &area, qreal x)
{
    QScrollBar *bar = area.horizontalScrollBar();
    const int v = qRound(x);
    bar->setValue(area.isRightToLeft() ? bar->maximum() - v : bar->minimum() + v);
}

// The rows scroll up and down themselves; the sideways part of the same drag goes to the grid's area.
class GridBodyView : public QTableView {
public:
    GridBodyView(QScrollArea &sideways, QWidget *parent) : QTableView(parent), sideways_(sideways) {}

protected:
    bool viewportEvent(QEvent *event) override
    {
        if (event->type() == QEvent::ScrollPrepare) {
            auto *prepare = static_cast<QScrollPrepareEvent *>(event);
            // The base class goes first because it fills in the vertical range and position, and
            // would overwrite sideways values set earlier. When it declines the drag, so does the
            // grid.
            if (!QTableView::viewportEvent(event) || !prepare->isAccepted())
                return false;
            const QRectF range = prepare->contentPosRange();
            prepare->setViewportSize(QSizeF(sideways_.viewport()->width(), prepare->viewportSize().height()));
            // Only the horizontal part is replaced. The table is as wide as all its columns, so
            // the distance to travel sideways is the outer area's, not its own.
            prepare->setContentPosRange(QRectF(0, range.top(), sidewaysRange(sideways_), range.height()));
            prepare->setContentPos(QPointF(sidewaysPos(sideways_), prepare->contentPos().y()));
            return true;
        }
        if (event->type() == QEvent::Scroll) {
            const auto *scroll = static_cast<QScrollEvent *>(event);
            setSidewaysPos(sideways_, scroll->contentPos().x());
            // The table gets a copy with x at zero, so it handles the vertical part and its
            // overshoot but never the sideways movement already applied to the area.
            QScrollEvent vertical(QPointF(0, scroll->contentPos().y()), QPointF(0, scroll->overshootDistance().y()),
                                  scroll->scrollState());
            return QTableView::viewportEvent(&vertical);
        }
        return QTableView::viewportEvent(event);
    }

private:
    // Not owned: this is the grid's scroll area, which holds the view through the content widget.
    QScrollArea &sideways_;
};

// Header and body move as one, so the header never overshoots sideways on its own (neither does the body).
void grabSidewaysDrag(QObject *target)
{
    // Only touch starts a drag; a mouse press on the cells remains a click.
    QScroller::grabGesture(target, QScroller::TouchGesture);
    QScroller *scroller = QScroller::scroller(target);
    QScrollerProperties props = scroller->scrollerProperties();
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    scroller->setScrollerProperties(props);
}
} // namespace

DataGrid::DataGrid(GridOptions options, QWidget *parent, const DataGridColumnConfigStore *store) : QWidget(parent)
{
    // Both are copied first because options is moved into the engine on the next step, and the
    // saved layout is merged into these columns later.
    const GridColumns configured = options.columns;
    const MyDataTableViewConfigName table = options.tableName;
    engine_ = new GridEngine(std::move(options), this);
    model_ = new GridModel(*engine_, this);
    delegate_ = new GridDelegate(*model_, this);
    // Set before the first measurement, since natural widths come from the delegate.
    if (engine_->options().fontSize) {
        QFont f = delegate_->font();
        f.setPixelSize(qRound(*engine_->options().fontSize));
        delegate_->setFont(f);
    }

    // The file is tiny: reading it before the first show means the grid never shows without columns and
    // never renumbers rows the owner has given meanwhile.
    const DataGridColumnConfigStore &columnStore = store ? *store : DataGridColumnConfigStore::shared();
    engine_->start(columnStore.loadTableColumnConfig(table, configured));

    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The table has its own vertical bar, so the area around it offers none.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The content fills the viewport when there is room. The minimum width set in applyWidths()
    // stops it from shrinking below the columns, and that is what gives the horizontal bar its
    // range.
    scroll_->setWidgetResizable(true);
    scroll_->viewport()->setAutoFillBackground(false);
    content_ = new QWidget;
    content_->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 16);
    column->setSpacing(0);
    header_ = new GridHeaderStrip(*this);
    header_->setParent(content_);
    table_ = new GridBodyView(*scroll_, content_);
    table_->setModel(model_);
    table_->setItemDelegate(delegate_);
    table_->horizontalHeader()->hide();
    // Sections take their size from applyWidths() alone; the minimum of 1 keeps the style from
    // widening narrow columns.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setMinimumSectionSize(1);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->verticalHeader()->setMinimumSectionSize(1);
    // A fractional row height is cut to whole pixels, as in measureNow(), so 28.7 becomes 28.
    table_->verticalHeader()->setDefaultSectionSize(int(engine_->options().rowHeight));
    table_->setShowGrid(false);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->setFrameShape(QFrame::NoFrame);
    table_->setFocusPolicy(Qt::NoFocus);
    // The drag is grabbed on two targets: events for the table arrive in viewportEvent() of the
    // body view, those for the header in eventFilter().
    grabSidewaysDrag(table_->viewport());
    grabSidewaysDrag(header_);
    header_->installEventFilter(this);
    column->addWidget(header_, 0, Qt::AlignLeading | Qt::AlignTop);
    column->addWidget(table_, 1, Qt::AlignLeading);
    scroll_->setWidget(content_);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll_);

    connect(table_, &QTableView::clicked, this, &DataGrid::onBodyClicked);
    // Cells that act on a single click are left out, so a quick double press on them does not also
    // open the row's double-tap action. In other cells the first click has already gone to
    // onBodyClicked().
    connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        const auto kind = Kind(index.data(GridModel::CellKindRole).toInt());
        if (kind != Kind::Edit && kind != Kind::Delete && kind != Kind::Link && kind != Kind::Check)
            engine_->doubleTap(index.row());
    });
    // A reset closes the view's persistent editors, so they are opened again; the new rows may
    // also need other widths.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        header_->refresh();
        openEditors();
        scheduleMeasure();
    });
    // Rows scrolled into view have not been measured yet and may be wider than those before them.
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, &DataGrid::scheduleMeasure);
    // The engine started before the reset signal was connected, so the first round is done by
    // hand.
    header_->rebuild();
    openEditors();
    scheduleMeasure();
}

DataGrid::~DataGrid() = default;

// The header strip is not a scroll area, so nothing in Qt answers the scroller's questions for it.
// This filter does, with the outer area's range and position, and consumes both events.
bool DataGrid::eventFilter(QObject *watched, QEvent *event)
{
    // The header strip drags only sideways; the rows below it keep their vertical place.
    if (watched == header_ && event->type() == QEvent::ScrollPrepare) {
        auto *prepare = static_cast<QScrollPrepareEvent *>(event);
        prepare->setViewportSize(QSizeF(scroll_->viewport()->size()));
        prepare->setContentPosRange(QRectF(0, 0, sidewaysRange(*scroll_), 0));
        prepare->setContentPos(QPointF(sidewaysPos(*scroll_), 0));
        // The scroller gives up the drag when the prepare event is not accepted.
        prepare->accept();
        return true;
    }
    if (watched == header_ && event->type() == QEvent::Scroll) {
        setSidewaysPos(*scroll_, static_cast<QScrollEvent *>(event)->contentPos().x());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void DataGrid::setGridRows(const GridRows &rows, bool renumber)
{
    engine_->setGridRows(rows, renumber);
}

void setGridRows(const QPointer<DataGrid> &grid, const GridRows &rows, bool renumber)
{
    if (grid)
        grid->setGridRows(rows, renumber);
}

void DataGrid::setHeaderOptions(bool showFilterRow, bool showTotalsRow)
{
    // Unchanged switches return at once, which spares a header refresh and a measurement.
    if (showFilterRow == showFilterRow_ && showTotalsRow == showTotalsRow_)
        return;
    showFilterRow_ = showFilterRow;
    showTotalsRow_ = showTotalsRow;
    header_->refresh();
    // Measured directly rather than scheduled, so the new widths are in place when the call
    // returns.
    measureNow();
}

QWidget *DataGrid::filterInput(const QString &key) const
{
    return header_->filterInput(key);
}

QToolButton *DataGrid::totalsButton(const QString &key) const
{
    return header_->totalsButton(key);
}

QLineEdit *DataGrid::totalsField(const QString &key) const
{
    return header_->totalsField(key);
}

void DataGrid::onBodyClicked(const QModelIndex &index)
{
    const int row = index.row();
    switch (Kind(index.data(GridModel::CellKindRole).toInt())) {
    case Kind::Edit:
        engine_->pressEdit(row);
        break;
    case Kind::Delete:
        engine_->pressDelete(row);
        break;
    case Kind::Link:
        engine_->pressLink(row, model_->columnKey(index.column()));
        break;
    case Kind::Check:
        // Passes the opposite of the shown state: a checked cell asks for false, any other state
        // for true.
        engine_->setRowCheck(row, index.data(Qt::CheckStateRole).toInt() != Qt::Checked);
        break;
    default:
        engine_->tap(row);
    }
}

// Edit triggers are off, so these columns are editable only through editors that stay open. One is
// opened for every row of the model, not just those on screen, so the cost grows with the row
// count.
void DataGrid::openEditors()
{
    const auto &cols = engine_->effectiveColumns();
    for (int c = 0; c < cols.size(); ++c) {
        if (cols.at(c).type != QLatin1String("tbp") && cols.at(c).type != QLatin1String("tbd"))
            continue;
        for (int r = 0; r < model_->rowCount(); ++r)
            table_->openPersistentEditor(model_->index(r, c));
    }
}

// Many requests in one turn of the event loop, such as a run of scroll steps, end in a single
// measurement. The timer is tied to the grid and does not fire once the grid is destroyed.
void DataGrid::scheduleMeasure()
{
    if (measureScheduled_)
        return;
    measureScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before measuring, so that a request raised by the new widths schedules another
        // pass instead of being lost.
        measureScheduled_ = false;
        measureNow();
    });
}

// Looks only at the rows on screen, so the cost does not depend on the size of the model. It runs
// from timers and signals, and an exception must not pass through Qt's event loop, hence the log
// line.
void DataGrid::measureNow()
{
    try {
        const auto &cols = engine_->effectiveColumns();
        const int rows = model_->rowCount();
        int first = 0;
        // With no rows, last stays below first and the loop below uses the header's widths alone.
        int last = -1;
        if (rows > 0) {
            first = std::max(0, table_->rowAt(0));
            // A viewport of 400 pixels with rows of 30 gives 13 + 1 = 14, the extra one for a row
            // cut at the edge. The inner max prevents a division by zero.
            const int viewportRows = table_->viewport()->height() / std::max(1, int(engine_->options().rowHeight)) + 1;
            const int atBottom = table_->rowAt(table_->viewport()->height() - 1);
            // rowAt() gives -1 when the rows end above the bottom edge. With 5 rows and first at
            // 0, the last is then min(4, 14) = 4.
            last = atBottom >= 0 ? atBottom : std::min(rows - 1, first + viewportRows);
        }
        for (int c = 0; c < cols.size(); ++c) {
            int widest = header_->naturalWidth(c);
            for (int r = first; r <= last; ++r)
                widest = std::max(widest, delegate_->naturalWidth(model_->index(r, c)));
            // Widths are kept by column key, not position, so they stay with a column when the
            // order changes.
            widths_.measure(cols.keyAt(c), widest);
        }
        widths_.applySwitches(cols, showFilterRow_, showTotalsRow_);
        applyWidths();
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Set Column Widths Exception: ") + QString::fromUtf8(e.what()));
    }
}

void DataGrid::applyWidths()
{
    const auto &cols = engine_->effectiveColumns();
    int total = 0;
    for (int c = 0; c < cols.size(); ++c) {
        const int w = int(widths_.width(cols.keyAt(c)));
        // Unchanged sections are skipped to avoid needless layout work in the table.
        if (table_->horizontalHeader()->sectionSize(c) != w)
            table_->horizontalHeader()->resizeSection(c, w);
        total += w;
    }
    // Room for the vertical bar is added to the table so that it does not cover the last column.
    // Columns of 100, 80 and 120 with a bar of 16 give a header of 300 and a table of 316.
    const int scrollBar = table_->verticalScrollBar()->isVisible() ? table_->verticalScrollBar()->width() : 0;
    header_->setFixedWidth(total);
    table_->setFixedWidth(total + scrollBar);
    content_->setMinimumWidth(total + scrollBar);
    // The scroll area sizes its content on a layout request; narrower columns must shrink it too.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(scroll_, &request);
    header_->relayout();
}

} // namespace brelo::widgets
