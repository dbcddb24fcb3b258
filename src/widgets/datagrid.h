#pragma once
// The data grid on screen: a header row (names and sort arrows, or the filter inputs), an optional
// totals row and the body of shown rows, all in one horizontally scrolling area. Owners hold a
// QPointer<DataGrid> and give it rows with setGridRows.
#include "core/theme.h"
#include "widgets/columnconfigstore.h"
#include "widgets/gridcell.h"
#include "widgets/gridengine.h"

#include <QPointer>
#include <QWidget>

class QScrollArea;
class QTableView;
class QLineEdit;
class QToolButton;

namespace brelo::widgets {

class GridModel;
class GridDelegate;
class GridHeaderStrip;

// Totals values and other grid texts: "hintText", the theme font, 19, weight 400.
core::TextStyle gridTextStyle();

// The same solid line on the outer sides and between the cells, square corners.
struct TableBorder {
    QColor colour;
    qreal width = 1;
};
TableBorder tableBorderAll(const QColor &colour, qreal width);

class DataGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int headerHeight = 43;
    static constexpr int sortArrowWidth = 23;
    static constexpr int totalsButtonWidth = 36;

    // Reads the table's saved column layout from `store` (the app folder's when null) before it shows.
    explicit DataGrid(GridOptions options, QWidget *parent = nullptr, const DataGridColumnConfigStore *store = nullptr);
    ~DataGrid() override;

    void setGridRows(const GridRows &rows, bool renumber = false);
    // Neither row is on by default.
    void setHeaderOptions(bool showFilterRow, bool showTotalsRow);
    bool showFilterRow() const { return showFilterRow_; }
    bool showTotalsRow() const { return showTotalsRow_; }

    GridEngine &engine() { return *engine_; }
    GridModel &model() { return *model_; }
    QTableView *body() const { return table_; }
    GridHeaderStrip *header() const { return header_; }
    double columnWidth(const QString &key) const { return widths_.width(key); }
    // The filter input of a column (null when the filter row is off or the column has none).
    QWidget *filterInput(const QString &key) const;
    QToolButton *totalsButton(const QString &key) const;
    QLineEdit *totalsField(const QString &key) const;

    // Measures the rows on screen now (it also runs after each change and scroll).
    void measureNow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class GridHeaderStrip;
    void scheduleMeasure();
    void applyWidths();
    void onBodyClicked(const QModelIndex &index);
    void openEditors();

    GridEngine *engine_ = nullptr;
    GridModel *model_ = nullptr;
    GridDelegate *delegate_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QWidget *content_ = nullptr;
    GridHeaderStrip *header_ = nullptr;
    QTableView *table_ = nullptr;
    GridWidthBook widths_;
    bool showFilterRow_ = false;
    bool showTotalsRow_ = false;
    bool measureScheduled_ = false;
};

// Replaces the rows of a grid that may already be gone.
void setGridRows(const QPointer<DataGrid> &grid, const GridRows &rows, bool renumber = false);

} // namespace brelo::widgets
