#pragma once
// The three-wheel date pickers' state and calendar arithmetic, for the Gregorian and the Jalali
// calendar (Qt's QCalendar). No widgets here.
#include "core/helpers.h"
#include <QDate>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>

namespace brelo::widgets {

enum class PickerCalendar { Gregorian, Jalali };

struct PickedDate {
    int year = 0;
    int month = 1;
    int day = 1;
    bool operator==(const PickedDate &) const = default;
};

// The Jalali date-time and its conversions live in core, which printing shares.
using core::JalaliDateTime;
using core::dateTimeFromJalali;
using core::jalaliFromDateTime;
using core::jalaliToday;

const QStringList &englishMonthNames();
const QStringList &persianMonthNames();
// Throw std::invalid_argument: "Invalid month number(<n>)" / "Invalid month name(<text>)".
QString gregorianMonthName(int month);
QString jalaliMonthName(int month);
int gregorianMonthNumber(const QString &name);
int jalaliMonthNumber(const QString &name);
QList<int> yearRange(int first, int last);

bool jalaliIsLeapYear(int year);
int monthLength(PickerCalendar calendar, int year, int month);

class DatePickerModel {
public:
    using TodaySource = std::function<PickedDate()>;
    DatePickerModel(PickerCalendar calendar, std::optional<PickedDate> initialDate, TodaySource today = {});

    PickerCalendar calendar() const { return calendar_; }
    int year() const { return date_.year; }
    int month() const { return date_.month; }
    int day() const { return date_.day; }
    PickedDate date() const { return date_; }
    const QList<int> &years() const { return years_; }
    const QList<int> &days() const { return days_; }
    const QStringList &monthNames() const;
    int yearIndex() const { return int(years_.indexOf(date_.year)); }
    int monthIndex() const { return date_.month - 1; }
    int dayIndex() const { return date_.day - 1; }

    // The wheels turned to a position; each reports the new date.
    void turnYear(int index);
    void turnMonth(int index);
    void turnDay(int index);
    void pressToday();
    bool todayPressed() const { return todayPressed_; }
    void frameDrawn() { todayPressed_ = false; }

    std::function<void(PickedDate)> onDateChanged;

private:
    void refreshDays();
    void report();
    PickedDate today() const;
    PickerCalendar calendar_;
    TodaySource todaySource_;
    PickedDate date_;
    QList<int> years_;
    QList<int> days_;
    bool todayPressed_ = false;
};

} // namespace brelo::widgets
