/*
 * Turns loosely typed cell values into text, numbers or date-times, and bases both filtering and
 * sorting on those readings. The engine builds one rule per active filter and asks it about the
 * rows, and one sort key per row, which gridSortBefore compares. An empty optional stands for a
 * value that is missing or does not read, and each caller decides what that means, such as no
 * match for a date filter or zero for unreadable text in a number column.
 */
#include "widgets/gridfilter.h"

#include "core/helpers.h"
#include "core/json.h"

#include <cmath>

namespace brelo::widgets {

bool gridIsNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

QString gridNumberText(double value)
{
    // The finite test and the 1e15 limit keep the cast to qint64 in range. 2.0 gives "2" and 2.5
    // gives "2.5", while 1e15 itself takes the general form below.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

std::optional<QString> gridValueText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return gridNumberText(value.toDouble());
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return value.toString();
    }
}

std::optional<double> gridNumber(const QVariant &value)
{
    if (gridIsNumber(value)) {
        const double d = value.toDouble();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    const auto text = gridValueText(value);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double d = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

double gridNumberOrZero(const QVariant &value)
{
    return gridNumber(value).value_or(0.0);
}

std::optional<QDateTime> gridDateTime(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        return dt.isValid() ? std::optional<QDateTime>(core::toSecond(dt)) : std::nullopt;
    }
    if (value.typeId() == QMetaType::QDate) {
        const QDate d = value.toDate();
        return d.isValid() ? std::optional<QDateTime>(d.startOfDay()) : std::nullopt;
    }
    const auto text = gridValueText(value);
    if (!text || text->isEmpty())
        return std::nullopt;
    // With allowNone an unreadable text gives none, never the current time.
    return core::toDateTime(core::Json(text->toStdString()), true);
}

GridFilterRule::GridFilterRule(const QString &filterType, const QString &filterText)
{
    needle_ = filterText.toLower();
    if (filterType == QLatin1String("bool"))
        kind_ = needle_ == QLatin1String("false") ? Kind::BoolFalse : Kind::BoolTrue;
    else if (filterType == QLatin1String("num"))
        kind_ = needle_ == QLatin1String("0") ? Kind::NumZero : Kind::Contains;
    else if (filterType == QLatin1String("date")) {
        // A filter text that does not read as a date leaves date_ empty, and passes() then rejects
        // every row.
        kind_ = Kind::Date;
        if (auto dt = gridDateTime(filterText))
            date_ = dt->date();
    } else
        kind_ = Kind::Contains;
}

bool GridFilterRule::passes(const QVariant &value) const
{
    if (kind_ == Kind::Date) {
        if (!date_)
            return false;
        const auto dt = gridDateTime(value);
        // Only the day counts, so a date filter keeps rows from any hour of it.
        return dt && dt->date() == *date_;
    }
    const auto text = gridValueText(value);
    const QString v = text ? text->toLower() : QStringLiteral("null");
    switch (kind_) {
    case Kind::BoolFalse:
        return !text || v == QLatin1String("false");
    case Kind::BoolTrue:
        return v == QLatin1String("true");
    case Kind::NumZero:
        // A missing value counts as zero here, just as it counts as false above. The digit may
        // stand anywhere in the text, so 10 and 205 pass and 12 does not.
        return !text || v.contains(QLatin1Char('0'));
    default:
        return v.contains(needle_);
    }
}

GridSortKey GridSortKey::make(const QVariant &value, const QString &columnKey, const QString &filterType)
{
    GridSortKey key;
    const auto text = gridValueText(value);
    if (!text || text->isEmpty())
        return key; // Empty
    if (columnKey == QLatin1String("row")) {
        // The row numbers compare as they are: numbers by value, anything else by its text.
        if (gridIsNumber(value) && std::isfinite(value.toDouble())) {
            // By value 9 comes before 10; as text "10" would come first.
            key.kind = Kind::Number;
            key.number = value.toDouble();
        } else {
            key.kind = Kind::Text;
            key.text = *text;
        }
        return key;
    }
    if (filterType == QLatin1String("date")) {
        // Wall-clock order (dates are shown as they were written); no time-zone work per value.
        auto wallClock = [](const QDateTime &d) {
            // Days become milliseconds and the time of day is added: 01:00 adds 3600000, so the
            // next midnight is 82800000 later.
            return qint64(d.date().toJulianDay()) * 86400000 + d.time().msecsSinceStartOfDay();
        };
        if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid()) {
            key.kind = Kind::Time;
            key.time = wallClock(value.toDateTime());
        } else if (auto dt = gridDateTime(value)) {
            key.kind = Kind::Time;
            key.time = wallClock(*dt);
        } else {
            // The kind stays Empty, which sorts the value last; the engine counts this flag for
            // its log line.
            key.unreadable = true;
        }
        return key;
    }
    if (filterType == QLatin1String("num")) {
        key.kind = Kind::Number;
        // Text that reads as no number sorts as 0 among the numbers; only missing or empty values
        // were sent to the end above.
        key.number = gridNumberOrZero(value);
        return key;
    }
    key.kind = Kind::Text;
    key.text = text->toLower();
    return key;
}

bool gridSortBefore(const GridSortKey &a, const GridSortKey &b, bool ascending)
{
    using K = GridSortKey::Kind;
    // Empty keys are settled before the direction swaps the two sides, which keeps them last both
    // ways. Two empty keys give false and so count as equal.
    if (a.kind == K::Empty)
        return false;
    if (b.kind == K::Empty)
        return true;
    // Swapping the sides instead of negating the result reverses the order while equal keys still
    // give false, as std::stable_sort requires.
    const GridSortKey &x = ascending ? a : b;
    const GridSortKey &y = ascending ? b : a;
    // Kinds can differ in the "row" column, where the order of the enum puts numbers before texts
    // when ascending.
    if (x.kind != y.kind)
        return int(x.kind) < int(y.kind);
    switch (x.kind) {
    case K::Number:
        return x.number < y.number;
    case K::Time:
        return x.time < y.time;
    default:
        return QString::compare(x.text, y.text, Qt::CaseSensitive) < 0;
    }
}

} // namespace brelo::widgets
