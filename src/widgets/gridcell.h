#pragma once
// What a data grid cell shows, the totals of a number column and the column-width bookkeeping.
#include "widgets/gridcolumn.h"

#include <QHash>

namespace brelo::widgets {

struct GridCellContent {
    enum class Kind {
        Text,      // text (leftToRight for numbers and dates)
        CheckMark, // a true boolean
        Blank,     // an empty box (false boolean, a link key without a number)
        Edit,      // edit button
        Delete,    // delete button
        Link,      // link button `link`
        Check,     // check box bound to "check"
        Editor,    // editable number (text holds the starting text)
    };
    Kind kind = Kind::Text;
    QString text;
    bool leftToRight = false;
    int link = -1;
};

GridCellContent gridCellContent(const QString &columnKey, const GridColumn &column, const QVariantMap &row,
                                int linkCount);
// The text alone (buttons and boxes give ""), as tests and width measuring read it.
QString gridCellText(const QString &columnKey, const GridColumn &column, const QVariantMap &row);

enum class GridTotalMode { None, Sum, Average, Lowest, Highest };
QString gridTotalModeSign(GridTotalMode mode); // "...", "+", "~", ">", "<"
QString gridTotalMenuText(GridTotalMode mode);  // "+   Sum" in the current language
// The aggregate over rows (a row without a value counts as 0); nullopt when a value is not a number,
// so the shown value stays as it was.
std::optional<double> gridTotalValue(GridTotalMode mode, const GridRows &rows, const QString &columnKey);
QString gridTotalText(const GridColumn &column, double value);

// Column widths only grow to the widest cell ever measured; the filter and totals rows widen the
// columns that need room for their inputs, and narrow them again, never below the measured width.
class GridWidthBook {
public:
    static constexpr double unmeasuredWidth = 160;
    static constexpr double totalsExtra = 99;
    static constexpr double dateFilterExtra = 159;
    static constexpr double listFilterExtra = 39;

    // A cell of column `key` measured `width` wide (nullopt: not on screen). True when a width grew.
    bool measure(const QString &key, std::optional<double> width);
    // Applies the two switches; true when any width changed.
    bool applySwitches(const GridColumns &columns, bool showFilterRow, bool showTotalsRow);

    double width(const QString &key) const { return widths_.value(key, 0); }
    const QHash<QString, double> &widths() const { return widths_; }
    bool widenedForFilterRow() const { return widenedForFilterRow_; }
    bool widenedForTotalsRow() const { return widenedForTotalsRow_; }

private:
    void widen(const QString &key, double delta);
    QHash<QString, double> widths_;
    QHash<QString, double> measured_;
    bool widenedForFilterRow_ = false;
    bool widenedForTotalsRow_ = false;
};

} // namespace brelo::widgets
