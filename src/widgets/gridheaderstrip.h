#pragma once
// The grid's header table: one row of column names with sort arrows (or the filter inputs), the
// check-all box, and below it, when on, the totals row.
#include "widgets/gridcell.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class QToolButton;

namespace brelo::widgets {

class DataGrid;

class GridHeaderStrip : public QWidget {
    Q_OBJECT
public:
    explicit GridHeaderStrip(DataGrid &grid);

    // New inputs for the present columns and switches.
    void rebuild();
    // Rebuilds only when the columns or the switches changed: an input keeps living while it is typed in.
    void refresh();
    // Places the inputs over the present column widths.
    void relayout();
    // The cell rectangle of a column, in this widget (mirrored under right to left).
    QRect columnRect(int column, int row = 0) const;
    int columnAt(int x) const;

    QWidget *filterInput(const QString &key) const { return filters_.value(key); }
    QToolButton *totalsButton(const QString &key) const;
    QLineEdit *totalsField(const QString &key) const;
    QWidget *checkAllBox() const { return checkAll_; }
    // The sort arrow's rectangle inside a column cell.
    QRect arrowRect(int column) const;
    // The width a column's header cell needs for its name (or box), gap and sort arrow.
    int naturalWidth(int column) const;

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    struct Total {
        GridTotalMode mode = GridTotalMode::None;
        double value = 0;
        QPointer<QWidget> cell;
    };
    QWidget *makeFilterInput(const QString &key);
    QWidget *makeTotalCell(const QString &key);
    void chooseTotal(const QString &key, GridTotalMode mode);

    DataGrid &grid_;
    QHash<QString, QPointer<QWidget>> filters_;
    QHash<QString, Total> totals_;
    QPointer<QWidget> checkAll_;
    QStringList builtKeys_;
    bool builtFilterRow_ = false;
    bool builtTotalsRow_ = false;
    bool dragged_ = false; // the finger moved the grid since it came down: its lift sorts nothing
};

} // namespace brelo::widgets
