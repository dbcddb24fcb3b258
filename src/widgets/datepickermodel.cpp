/*
 * Keeps a picked date valid while its year, month and day are changed one at a time. Each turn
 * method checks its index, changes one part, rebuilds the day list if the month length may differ,
 * and then reports the date. The month tables serve as wheel labels and as the mapping between
 * names and numbers, so their order matters.
 */
#include "widgets/datepickermodel.h"
#include <QCalendar>
#include <QDateTime>

namespace brelo::widgets {

const QStringList &englishMonthNames()
{
    static const QStringList names{"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
    return names;
}

const QStringList &persianMonthNames()
{
    static const QStringList names{"فروردین", "اردیبهشت", "خرداد", "تیر",  "مرداد", "شهریور",
                                   "مهر",     "آبان",     "آذر",   "دی",   "بهمن",  "اسفند"};
    return names;
}

namespace {

// The range is checked first because at() does not accept an index outside the list. Month 1 reads
// entry 0, month 12 entry 11.
QString monthName(const QStringList &names, int month)
{
    if (month < 1 || month > 12)
        throw std::invalid_argument(QStringLiteral("Invalid month number(%1)").arg(month).toStdString());
    return names.at(month - 1);
}

// The match is exact and case-sensitive: "March" is found at index 2 and gives 3, while "march"
// throws.
int monthNumber(const QStringList &names, const QString &name)
{
    const qsizetype i = names.indexOf(name);
    if (i < 0)
        throw std::invalid_argument((QStringLiteral("Invalid month name(") + name + QLatin1Char(')')).toStdString());
    return int(i) + 1;
}

const QCalendar &jalali()
{
    static const QCalendar calendar(QCalendar::System::Jalali);
    return calendar;
}

} // namespace

QString gregorianMonthName(int month) { return monthName(englishMonthNames(), month); }
QString jalaliMonthName(int month) { return monthName(persianMonthNames(), month); }
int gregorianMonthNumber(const QString &name) { return monthNumber(englishMonthNames(), name); }
int jalaliMonthNumber(const QString &name) { return monthNumber(persianMonthNames(), name); }

// Both ends are included, and first above last gives an empty list. Also used for days: (1, 30)
// gives 1 to 30.
QList<int> yearRange(int first, int last)
{
    QList<int> years;
    for (int y = first; y <= last; ++y)
        years << y;
    return years;
}

bool jalaliIsLeapYear(int year)
{
    return jalali().isLeapYear(year);
}

int monthLength(PickerCalendar calendar, int year, int month)
{
    if (calendar == PickerCalendar::Gregorian)
        return QCalendar().daysInMonth(month, year);
    // Jalali months 1 to 6 have 31 days and 7 to 11 have 30; only month 12 depends on the year.
    if (month <= 6)
        return 31;
    if (month <= 11)
        return 30;
    return jalaliIsLeapYear(year) ? 30 : 29;
}

DatePickerModel::DatePickerModel(PickerCalendar calendar, std::optional<PickedDate> initialDate, TodaySource today)
    : calendar_(calendar), todaySource_(std::move(today))
{
    // today() reads the calendar and the source, so both are initialised before this body.
    // value_or() evaluates its argument first, so today() runs even when a start date is given.
    date_ = initialDate.value_or(this->today());
    // 99 years to either side, fixed for the model's life: 2024 gives 1925 to 2123, with 2024 at
    // index 99.
    years_ = yearRange(date_.year - 99, date_.year + 99);
    refreshDays();
}

const QStringList &DatePickerModel::monthNames() const
{
    return calendar_ == PickerCalendar::Gregorian ? englishMonthNames() : persianMonthNames();
}

PickedDate DatePickerModel::today() const
{
    if (todaySource_)
        return todaySource_();
    if (calendar_ == PickerCalendar::Jalali) {
        const JalaliDateTime j = jalaliToday();
        return {j.year, j.month, j.day};
    }
    const QDate d = QDate::currentDate();
    return {d.year(), d.month(), d.day()};
}

// Must run after each change of year or month and before report(), or listeners could receive a
// day the month lacks. 31 January turned to April becomes 30 April.
void DatePickerModel::refreshDays()
{
    const int length = monthLength(calendar_, date_.year, date_.month);
    days_ = yearRange(1, length);
    if (date_.day > length)
        date_.day = length;
}

void DatePickerModel::report()
{
    if (onDateChanged)
        onDateChanged(date_);
}

void DatePickerModel::turnYear(int index)
{
    if (index < 0 || index >= years_.size())
        return;
    date_.year = years_.at(index);
    refreshDays();
    report();
}

void DatePickerModel::turnMonth(int index)
{
    if (index < 0 || index >= 12)
        return;
    date_.month = calendar_ == PickerCalendar::Gregorian ? gregorianMonthNumber(monthNames().at(index))
                                                         : jalaliMonthNumber(monthNames().at(index));
    refreshDays();
    report();
}

void DatePickerModel::turnDay(int index)
{
    // An index outside the current day list is ignored without a report.
    if (index < 0 || index >= days_.size())
        return;
    date_.day = days_.at(index);
    report();
}

void DatePickerModel::pressToday()
{
    // Set before report(), so a listener can tell this change from a turned wheel.
    todayPressed_ = true;
    date_ = today();
    refreshDays();
    report();
}

} // namespace brelo::widgets
