#pragma once
// The data grid without its view: the effective columns, all rows and the shown ones (filtered and
// sorted), the row numbers, the counts, the selection, the checks and the row actions. The model and
// the view follow its signals; tests drive it directly.
#include "widgets/gridcolumn.h"

#include <QMap>
#include <QObject>

namespace brelo::widgets {

struct GridRowSelection {
    int index = -1;
    GridRow row;
};

class GridEngine : public QObject {
    Q_OBJECT
public:
    explicit GridEngine(GridOptions options, QObject *parent = nullptr);

    // The configured columns in their saved order have been loaded: the grid numbers its rows 1..n,
    // sorts by "row" ascending from now on and is ready (the rows keep their given order).
    void start(const GridColumns &orderedColumns);

    // Replaces all rows; the owner's list keeps its order, only the grid's own view is sorted.
    void setGridRows(const GridRows &rows, bool renumber = false);
    void renumberGridRows();

    void onFilterChanged(const QString &columnKey, const QString &text);
    void toggleSort(const QString &columnKey);
    void setCheckAll(bool value);

    // Row gestures and cells; each selects the row before it acts.
    void select(int shownIndex);
    void tap(int shownIndex) { select(shownIndex); }
    void doubleTap(int shownIndex);
    void pressEdit(int shownIndex);
    void pressDelete(int shownIndex);
    void pressLink(int shownIndex, const QString &columnKey);
    void setRowCheck(int shownIndex, bool value);
    void editCell(int shownIndex, const QString &columnKey, const QVariant &value);

    const GridOptions &options() const { return options_; }
    const GridColumns &effectiveColumns() const { return effectiveColumns_; }
    const GridRows &allRows() const { return allRows_; }
    const GridRows &shownRows() const { return shownRows_; }
    GridRow shownRow(int index) const;
    int rowCount() const { return rowCount_; }
    int visibleCount() const { return visibleCount_; }
    const std::optional<QString> &sortColumn() const { return sortColumn_; }
    bool sortAscending() const { return sortAscending_; }
    bool sortDirection(const QString &columnKey) const { return sortDirections_.value(columnKey, false); }
    const QMap<QString, QString> &filters() const { return filters_; }
    bool checkAll() const { return checkAll_; }
    const GridRowSelection &selection() const { return selection_; }
    bool ready() const { return ready_; }

signals:
    // Around every change of the shown rows or the columns (the model resets on them).
    void aboutToReset();
    void reset();
    void rowChanged(int shownIndex);
    void rowCountChanged(int count);
    void visibleCountChanged(int count);
    void readyChanged();
    // Filtering changed which rows are shown: the view re-measures its widths.
    void filtered();

private:
    class ResetScope;
    void applyFilters();
    void sortRows();
    void setCounts();
    void mergeColumns();
    bool validIndex(int i) const { return i >= 0 && i < shownRows_.size(); }

    GridOptions options_;
    GridColumns effectiveColumns_;
    GridRows allRows_;
    GridRows shownRows_;
    int rowCount_ = 0;
    int visibleCount_ = 0;
    bool countsSet_ = false;
    std::optional<QString> sortColumn_;
    bool sortAscending_ = true;
    QHash<QString, bool> sortDirections_;
    QMap<QString, QString> filters_;
    bool checkAll_ = false;
    GridRowSelection selection_;
    bool ready_ = false;
    int resetDepth_ = 0;
};

} // namespace brelo::widgets
