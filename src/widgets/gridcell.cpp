/*
 * Turns a raw row value and its column definition into what one grid cell displays, computes the
 * aggregate of a column, and keeps the running column widths. The column's type code decides
 * first; a column without a recognised code falls through to its state callback and then to the
 * kind of the value itself. Totals are computed from the raw row values, not from the displayed
 * text, and formatted separately. Only the width book holds state: measurements raise the widths,
 * and the two row switches add or remove fixed extras on top, so a result depends on what was
 * applied before.
 */
#include "widgets/gridcell.h"

#include "core/helpers.h"
#include "core/language.h"
#include "widgets/gridfilter.h"
#include "widgets/inputformat.h"

#include <cmath>
#include <limits>

namespace brelo::widgets {

namespace {
// An opening embedding mark needs its closing partner, or the left-to-right run would carry on
// into the text after it.
const QString ltrEmbedding = QStringLiteral("\u202A");
const QString popDirectional = QStringLiteral("\u202C");

bool readsTrue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const auto text = gridValueText(value);
    return text && text->trimmed().toLower() == QLatin1String("true");
}

bool isBoolValue(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool;
}

} // namespace

GridCellContent gridCellContent(const QString &columnKey, const GridColumn &column, const QVariantMap &row,
                                int linkCount)
{
    using K = GridCellContent::Kind;
    // A key the row lacks yields an invalid QVariant, so the branches below must cope with a
    // missing value as well as a wrong one.
    const QVariant value = row.value(columnKey);
    const QString &type = column.type;
    GridCellContent cell;
    if (type == QLatin1String("d")) {
        const QString date = core::toJalaliText(gridDateTime(value), true);
        // An empty date stays truly empty; wrapping it would leave two invisible marks that make
        // the text non-empty.
        cell.text = date.isEmpty() ? QString() : ltrEmbedding + date + popDirectional;
        cell.leftToRight = true;
    } else if (type == QLatin1String("m")) {
        const double n = gridNumberOrZero(value);
        // Zero is shown as an empty cell here and for "n", while the editable types further down
        // keep their zero as starting text.
        cell.text = n == 0 ? QString() : core::formatThousands(std::optional<double>(n));
        cell.leftToRight = true;
    } else if (type == QLatin1String("n")) {
        const double n = gridNumberOrZero(value);
        cell.text = n == 0 ? QString() : formatDecimal(n, true, column.decimalCount);
        cell.leftToRight = true;
    } else if (type == QLatin1String("acc")) {
        const double n = gridNumberOrZero(value);
        // The sign is expressed by the word, not by a minus: -1500 shows the formatted 1500
        // followed by the debtor word, 1500 the same number with the creditor word, and 0 nothing.
        if (n != 0)
            cell.text = core::formatThousands(std::optional<double>(std::fabs(n))) + QLatin1Char(' ')
                + (n > 0 ? core::pick(QStringLiteral("بستانکار"), QStringLiteral("Creditor"))
                         : core::pick(QStringLiteral("بدهکار"), QStringLiteral("Debtor")));
        cell.leftToRight = true;
    } else if (type == QLatin1String("tbp") || type == QLatin1String("tbd")) {
        cell.kind = K::Editor;
        const double n = gridNumberOrZero(value);
        cell.text = type == QLatin1String("tbp") ? core::formatThousands(std::optional<double>(n))
                                                 : formatDecimal(n, true, column.decimalCount);
        cell.leftToRight = true;
    } else if (type == QLatin1String("le")) {
        cell.kind = K::Edit;
    } else if (type == QLatin1String("ld")) {
        cell.kind = K::Delete;
    } else if (type == QLatin1String("l")) {
        const auto j = linkIndexOfKey(columnKey);
        // The lower bound matters because a key such as "link-1" parses to -1. With two links,
        // "link1" gives a button and "link2" an empty box, which keeps the index usable for
        // looking up the link list.
        if (j && *j >= 0 && *j < linkCount) {
            cell.kind = K::Link;
            cell.link = *j;
        } else {
            cell.kind = K::Blank;
        }
    } else if (type == QLatin1String("c")) {
        cell.kind = K::Check;
    } else if (column.stateMeaning) {
        // The callback takes an int, so fractions are cut towards zero (2.9 becomes 2) and a value
        // that is not a number becomes state 0.
        const auto n = gridNumber(value);
        const double whole = n ? std::trunc(*n) : 0;
        // Converting a double outside the int range is undefined, so such values also become 0.
        // NaN fails both comparisons and ends up there too.
        const bool fits = whole > std::numeric_limits<int>::min() && whole < std::numeric_limits<int>::max();
        cell.text = column.stateMeaning(fits ? int(whole) : 0);
    } else if (isBoolValue(value)) {
        cell.kind = readsTrue(value) ? K::CheckMark : K::Blank;
    } else if (gridIsNumber(value)) {
        cell.text = gridValueText(value).value_or(QString());
        cell.leftToRight = true;
    } else {
        cell.text = gridValueText(value).value_or(QString());
        // The translation also runs on an empty text, so the callback must accept one.
        if (column.translateMethod)
            cell.text = column.translateMethod(cell.text);
    }
    return cell;
}

QString gridCellText(const QString &columnKey, const GridColumn &column, const QVariantMap &row)
{
    // The largest possible link count stands in for the real one; link and blank cells both yield
    // an empty string here, so the choice does not affect the result.
    const GridCellContent cell = gridCellContent(columnKey, column, row, std::numeric_limits<int>::max());
    using K = GridCellContent::Kind;
    return cell.kind == K::Text || cell.kind == K::Editor ? cell.text : QString();
}

QString gridTotalModeSign(GridTotalMode mode)
{
    switch (mode) {
    case GridTotalMode::Sum:
        return QStringLiteral("+");
    case GridTotalMode::Average:
        return QStringLiteral("~");
    case GridTotalMode::Lowest:
        return QStringLiteral(">");
    case GridTotalMode::Highest:
        return QStringLiteral("<");
    case GridTotalMode::None:
        break;
    }
    return QStringLiteral("...");
}

QString gridTotalMenuText(GridTotalMode mode)
{
    using core::pick;
    QString word;
    switch (mode) {
    case GridTotalMode::Sum:
        word = pick(QStringLiteral("مجموع"), QStringLiteral("Sum"));
        break;
    case GridTotalMode::Average:
        word = pick(QStringLiteral("میانگین"), QStringLiteral("Average"));
        break;
    case GridTotalMode::Lowest:
        word = pick(QStringLiteral("کوچکترین"), QStringLiteral("Lowest"));
        break;
    case GridTotalMode::Highest:
        word = pick(QStringLiteral("بزرگترین"), QStringLiteral("Highest"));
        break;
    case GridTotalMode::None:
        // Without a mode there is no word to add, so the menu shows the bare sign.
        return gridTotalModeSign(mode);
    }
    return gridTotalModeSign(mode) + QStringLiteral("   ") + word;
}

std::optional<double> gridTotalValue(GridTotalMode mode, const GridRows &rows, const QString &columnKey)
{
    QList<double> values;
    values.reserve(rows.size());
    for (const GridRow &row : rows) {
        const QVariant v = row->value(columnKey);
        if (!v.isValid() || v.isNull()) {
            // A missing value still takes a place in the list, so it lowers an average: 10,
            // missing and 20 average to 10, not 15.
            values.append(0);
            continue;
        }
        // One value that is not a finite number voids the whole total instead of being skipped.
        if (!gridIsNumber(v) || !std::isfinite(v.toDouble()))
            return std::nullopt;
        values.append(v.toDouble());
    }
    double result = 0;
    switch (mode) {
    case GridTotalMode::None:
        return std::nullopt;
    case GridTotalMode::Sum:
    case GridTotalMode::Average:
        for (double v : values)
            result += v;
        // An empty grid averages to 0 rather than 0/0.
        if (mode == GridTotalMode::Average)
            result = values.isEmpty() ? 0 : result / double(values.size());
        return result;
    case GridTotalMode::Lowest: {
        std::optional<double> lowest;
        // Zeros are passed over, so rows without a value cannot win: 5, 0 and 3 give 3. If nothing
        // but zeros remains, the result is 0.
        for (double v : values)
            if (v != 0 && (!lowest || v < *lowest))
                lowest = v;
        return lowest.value_or(0);
    }
    case GridTotalMode::Highest:
        for (double v : values)
            result = std::max(result, v);
        return result;
    }
    return std::nullopt;
}

// Unlike the cells, a total of zero is handed to the formatter instead of being blanked.
QString gridTotalText(const GridColumn &column, double value)
{
    if (column.type == QLatin1String("n"))
        return formatDecimal(value, true, column.decimalCount);
    return core::formatThousands(std::optional<double>(value));
}

bool GridWidthBook::measure(const QString &key, std::optional<double> width)
{
    if (!width) {
        // The placeholder is set only while the column has no width, so repeated calls for an
        // off-screen cell report a change once. It is not recorded as measured, so it does not
        // limit later narrowing.
        if (widths_.value(key, 0) == 0) {
            widths_.insert(key, unmeasuredWidth);
            return true;
        }
        return false;
    }
    // The true need is recorded even when the column is already wide enough, because narrowing
    // relies on it later.
    measured_.insert(key, std::max(measured_.value(key, 0), *width));
    if (*width > widths_.value(key, 0)) {
        widths_.insert(key, *width);
        return true;
    }
    return false;
}

// With a measured 120 and the totals extra of 99, the width is 219. If a cell then measures 200,
// the width stays 219, and removing the extra gives 120, which is raised to 200.
void GridWidthBook::widen(const QString &key, double delta)
{
    const double w = widths_.value(key, 0) + delta;
    // Narrowing never goes below what the cells were measured to need.
    widths_.insert(key, delta < 0 ? std::max(w, measured_.value(key, 0)) : w);
}

// The stored flags make repeated calls with the same switches harmless; without them each call
// would add the extra again. Which columns were widened is not remembered, so the columns passed
// when switching off need the same filter types as when switching on. A flipped switch reports
// true even if no column matched.
bool GridWidthBook::applySwitches(const GridColumns &columns, bool showFilterRow, bool showTotalsRow)
{
    bool changed = false;
    if (showTotalsRow != widenedForTotalsRow_) {
        widenedForTotalsRow_ = showTotalsRow;
        const double delta = showTotalsRow ? totalsExtra : -totalsExtra;
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).filterType == QLatin1String("num"))
                widen(columns.keyAt(i), delta);
        changed = true;
    }
    if (showFilterRow != widenedForFilterRow_) {
        widenedForFilterRow_ = showFilterRow;
        const double sign = showFilterRow ? 1 : -1;
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).filterType == QLatin1String("date"))
                widen(columns.keyAt(i), sign * dateFilterExtra);
            else if (columns.at(i).filterType == QLatin1String("list"))
                widen(columns.keyAt(i), sign * listFilterExtra);
        }
        changed = true;
    }
    return changed;
}

} // namespace brelo::widgets
