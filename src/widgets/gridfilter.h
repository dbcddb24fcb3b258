#pragma once
// How the data grid reads a cell value as text, number or date-time, which rows pass a column filter
// and the order its sort puts values in.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace brelo::widgets {

// The text of a value as filters and plain cells see it; nullopt for none. Whole reals read without a
// fraction ("2", not "2.0") so a number filter of "0" does not keep every whole amount.
std::optional<QString> gridValueText(const QVariant &value);
// True for the integer and real types.
bool gridIsNumber(const QVariant &value);
// A number, or the number its text reads as; nullopt when it reads as none.
std::optional<double> gridNumber(const QVariant &value);
// A number as above, 0 when it does not read.
double gridNumberOrZero(const QVariant &value);
// A date-time, or the date-time its text reads as; nullopt when it does not read.
std::optional<QDateTime> gridDateTime(const QVariant &value);
// Whole numbers without a fraction; others with up to 15 significant digits.
QString gridNumberText(double value);

// A prepared column filter: the filter text is read once, then rows are tested against it.
class GridFilterRule {
public:
    GridFilterRule(const QString &filterType, const QString &filterText);
    bool passes(const QVariant &value) const;

private:
    enum class Kind { BoolFalse, BoolTrue, NumZero, Date, Contains };
    Kind kind_;
    QString needle_;
    std::optional<QDate> date_;
};

// One value turned into the key its column sorts by. Empty values (none or "") sort after all others in
// both directions; the rest compare by number, date-time or text, so any two keys are ordered.
struct GridSortKey {
    enum class Kind { Number, Time, Text, Empty };
    Kind kind = Kind::Empty;
    double number = 0;
    qint64 time = 0;
    QString text;
    bool unreadable = false; // a date that does not read: sorted as empty

    static GridSortKey make(const QVariant &value, const QString &columnKey, const QString &filterType);
};

// True when a comes before b. A strict weak order for every pair of keys.
bool gridSortBefore(const GridSortKey &a, const GridSortKey &b, bool ascending);

} // namespace brelo::widgets
