/*
 * Keeps two lists of the same rows, one in the owner's order and one filtered and sorted for
 * display. Both hold handles to shared row maps, so a number, check or edit written through one is
 * seen through the other. A filter change rebuilds the display list from the full one and sorts
 * it, while a sort click only reorders what is displayed. Selections, single checks and cell edits
 * report just the touched rows instead of a reset.
 */
#include "widgets/gridengine.h"

#include "core/applog.h"
#include "widgets/gridfilter.h"
#include "widgets/inputformat.h"

#include <algorithm>
#include <numeric>

namespace brelo::widgets {

// Nested changes (a filter change that replaces the rows) reset the model once.
class GridEngine::ResetScope {
public:
    explicit ResetScope(GridEngine &e) : e_(e)
    {
        // Only the outermost scope emits: onFilterChanged, applyFilters and sortRows nest to a
        // depth of 3, but signals go out only on the steps 0 to 1 and 1 to 0.
        if (e_.resetDepth_++ == 0)
            emit e_.aboutToReset();
    }
    ~ResetScope()
    {
        if (--e_.resetDepth_ == 0)
            emit e_.reset();
    }

private:
    GridEngine &e_;
};

GridEngine::GridEngine(GridOptions options, QObject *parent) : QObject(parent), options_(std::move(options))
{
    allRows_ = options_.rows;
    shownRows_ = options_.rows;
    setCounts();
}

GridRow GridEngine::shownRow(int index) const
{
    return validIndex(index) ? shownRows_[index] : GridRow();
}

void GridEngine::mergeColumns()
{
    effectiveColumns_ = mergeEffectiveColumns(effectiveColumns_, options_);
}

void GridEngine::start(const GridColumns &orderedColumns)
{
    ResetScope scope(*this);
    effectiveColumns_ = orderedColumns;
    mergeColumns();
    // The direction is set before renumbering, which counts up or down by it. No sort is needed,
    // as the rows are numbered in the order they stand. The stored true makes the next click on
    // this column turn it to descending.
    sortAscending_ = true;
    renumberGridRows();
    sortColumn_ = rowNumberKey;
    sortDirections_.insert(rowNumberKey, true);
    const bool wasReady = ready_;
    ready_ = true;
    if (!wasReady)
        emit readyChanged();
}

void GridEngine::setCounts()
{
    const int rows = int(allRows_.size());
    const int visible = int(shownRows_.size());
    const bool first = !countsSet_;
    countsSet_ = true;
    if (first || rows != rowCount_) {
        rowCount_ = rows;
        emit rowCountChanged(rows);
    }
    if (first || visible != visibleCount_) {
        visibleCount_ = visible;
        emit visibleCountChanged(visible);
    }
}

void GridEngine::setGridRows(const GridRows &rows, bool renumber)
{
    ResetScope scope(*this);
    allRows_ = rows;
    shownRows_ = rows;
    setCounts();
    // Numbering runs before the filters, while the shown list still holds all rows, so rows about
    // to be hidden are numbered too.
    if (renumber)
        renumberGridRows();
    sortRows();
    mergeColumns();
    const bool wasReady = ready_;
    ready_ = true;
    if (!wasReady)
        emit readyChanged();
    if (!filters_.isEmpty())
        applyFilters();
}

void GridEngine::renumberGridRows()
{
    ResetScope scope(*this);
    const int n = int(shownRows_.size());
    for (int j = 0; j < n; ++j) {
        QVariantMap &r = *shownRows_[j];
        // Three rows get 1, 2, 3 when ascending and 3, 2, 1 when descending. Each numbered row
        // also loses its check.
        r.insert(rowNumberKey, sortAscending_ ? j + 1 : n - j);
        r.insert(checkKey, false);
    }
}

void GridEngine::onFilterChanged(const QString &columnKey, const QString &text)
{
    ResetScope scope(*this);
    // Filter inputs are text fields, which take typed Persian digits as ASCII ones.
    const QString normalised = normalizePersianDigits(text);
    // An empty text removes the filter. Once none is left, all rows go back through setGridRows,
    // which sorts them but keeps their numbers and checks.
    if (normalised.isEmpty())
        filters_.remove(columnKey);
    else
        filters_.insert(columnKey, normalised);
    if (filters_.isEmpty()) {
        shownRows_ = allRows_;
        setGridRows(allRows_, false);
        emit filtered();
    } else {
        applyFilters();
    }
}

void GridEngine::applyFilters()
{
    ResetScope scope(*this);
    // Starting from all rows, not the shown ones, lets a loosened filter bring rows back. A row
    // must pass every rule; a column that is not found gives an empty type, which matches as
    // contained text.
    if (!filters_.isEmpty()) {
        QList<std::pair<QString, GridFilterRule>> rules;
        for (auto it = filters_.cbegin(); it != filters_.cend(); ++it) {
            const GridColumn *col = effectiveColumns_.find(it.key());
            rules.append({it.key(), GridFilterRule(col ? col->filterType : QString(), it.value())});
        }
        GridRows kept;
        kept.reserve(allRows_.size());
        for (const GridRow &row : std::as_const(allRows_)) {
            const bool pass = std::all_of(rules.cbegin(), rules.cend(), [&](const auto &rule) {
                return rule.second.passes(row->value(rule.first));
            });
            if (pass)
                kept.append(row);
        }
        shownRows_ = std::move(kept);
    }
    setCounts();
    sortRows();
    emit filtered();
}

void GridEngine::sortRows()
{
    if (!sortColumn_ || !effectiveColumns_.contains(*sortColumn_))
        return;
    ResetScope scope(*this);
    const QString key = *sortColumn_;
    const QString filterType = effectiveColumns_.find(key)->filterType;
    const int n = int(shownRows_.size());
    std::vector<GridSortKey> keys;
    keys.reserve(n);
    int unreadable = 0;
    // Each value is read into a key once, so comparing parses nothing. Positions are sorted, not
    // rows: 30, 10, 20 ascending gives the order 1, 2, 0, and equal rows keep their previous
    // order.
    for (const GridRow &row : std::as_const(shownRows_)) {
        keys.push_back(GridSortKey::make(row->value(key), key, filterType));
        unreadable += keys.back().unreadable ? 1 : 0;
    }
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    const bool asc = sortAscending_;
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return gridSortBefore(keys[a], keys[b], asc); });
    GridRows sorted;
    sorted.reserve(n);
    for (int i : order)
        sorted.append(shownRows_[i]);
    shownRows_ = std::move(sorted);
    if (unreadable > 0)
        core::writeAppLog(QStringLiteral("Sort Table: %1 value(s) of column \"%2\" do not read as dates; sorted last")
                              .arg(unreadable)
                              .arg(key));
}

void GridEngine::toggleSort(const QString &columnKey)
{
    ResetScope scope(*this);
    sortColumn_ = columnKey;
    // An unknown column reads as false, so its first click sorts ascending. The loop then clears
    // the other columns, so coming back to one of them starts ascending again.
    sortAscending_ = !sortDirections_.value(columnKey, false);
    for (auto it = sortDirections_.begin(); it != sortDirections_.end(); ++it)
        it.value() = false;
    sortDirections_.insert(columnKey, sortAscending_);
    sortRows();
}

void GridEngine::setCheckAll(bool value)
{
    ResetScope scope(*this);
    for (const GridRow &row : std::as_const(shownRows_))
        row->insert(checkKey, value);
    checkAll_ = value;
}

void GridEngine::select(int shownIndex)
{
    if (!validIndex(shownIndex))
        return;
    const int old = selection_.index;
    selection_.index = shownIndex;
    selection_.row = shownRows_[shownIndex];
    // The old index may lie past the end after filtering, so it is checked before its row is
    // reported.
    if (old != shownIndex && validIndex(old))
        emit rowChanged(old);
    emit rowChanged(shownIndex);
}

void GridEngine::doubleTap(int shownIndex)
{
    select(shownIndex);
    // select() ignores a bad index silently, so the index is checked again before the row is used.
    if (validIndex(shownIndex) && options_.showEdit && options_.onEdit)
        options_.onEdit(shownRows_[shownIndex]);
}

void GridEngine::pressEdit(int shownIndex)
{
    select(shownIndex);
    if (validIndex(shownIndex) && options_.onEdit)
        options_.onEdit(shownRows_[shownIndex]);
}

void GridEngine::pressDelete(int shownIndex)
{
    select(shownIndex);
    if (validIndex(shownIndex) && options_.onDelete)
        options_.onDelete(shownRows_[shownIndex]);
}

void GridEngine::pressLink(int shownIndex, const QString &columnKey)
{
    select(shownIndex);
    const auto j = linkIndexOfKey(columnKey);
    if (!validIndex(shownIndex) || !j || *j < 0 || *j >= options_.links.size())
        return;
    if (const auto &action = options_.links[*j].onPressed)
        action(shownRows_[shownIndex]);
}

void GridEngine::setRowCheck(int shownIndex, bool value)
{
    select(shownIndex);
    if (!validIndex(shownIndex))
        return;
    shownRows_[shownIndex]->insert(checkKey, value);
    emit rowChanged(shownIndex);
}

void GridEngine::editCell(int shownIndex, const QString &columnKey, const QVariant &value)
{
    select(shownIndex);
    if (!validIndex(shownIndex))
        return;
    // The signal is sent again after the insert, because the one from select() went out with the
    // old value still in place. Nothing is sorted or filtered here, so the row stays where it is.
    shownRows_[shownIndex]->insert(columnKey, value);
    emit rowChanged(shownIndex);
}

} // namespace brelo::widgets
