/*
 * Declares one picker widget that works for either calendar, and two thin subclasses that differ
 * only in the PickerCalendar value they pass on. The state lives in the model member; the wheels
 * and the button only show it and feed it.
 */
#pragma once
// The Gregorian and the Jalali date pickers: year, month and day wheels (always left to right)
// and a today button.
#include "widgets/datepickermodel.h"
#include <QWidget>

class QAbstractButton;

namespace brelo::widgets {

class WheelPicker;

class DatePicker : public QWidget {
    Q_OBJECT
public:
    DatePicker(PickerCalendar calendar, std::optional<PickedDate> initialDate, const QString &todayLabel,
               std::function<void(PickedDate)> onDateChanged, DatePickerModel::TodaySource today = {},
               QWidget *parent = nullptr);
    // Read-only on purpose of the interface: a date changed behind the wheels would leave them
    // showing the old one, since syncWheels() runs only from the picker's own handlers.
    const DatePickerModel &model() const { return model_; }
    WheelPicker *yearWheel() const { return year_; }
    WheelPicker *monthWheel() const { return month_; }
    WheelPicker *dayWheel() const { return day_; }
    QAbstractButton *todayButton() const { return today_; }

private:
    void syncWheels(bool all);
    DatePickerModel model_;
    std::function<void(PickedDate)> onDateChanged_;
    // The wheels and the button are owned by the Qt parent chain under this widget, so these
    // pointers are never deleted by hand.
    WheelPicker *year_;
    WheelPicker *month_;
    WheelPicker *day_;
    QAbstractButton *today_;
};

class GregorianDatePicker : public DatePicker {
    Q_OBJECT
public:
    GregorianDatePicker(std::optional<PickedDate> initialDate, const QString &todayLabel,
                        std::function<void(PickedDate)> onDateChanged, DatePickerModel::TodaySource today = {},
                        QWidget *parent = nullptr)
        : DatePicker(PickerCalendar::Gregorian, initialDate, todayLabel, std::move(onDateChanged), std::move(today),
                     parent)
    {
    }
};

class JalaliDatePicker : public DatePicker {
    Q_OBJECT
public:
    JalaliDatePicker(std::optional<PickedDate> initialDate, const QString &todayLabel,
                     std::function<void(PickedDate)> onDateChanged, DatePickerModel::TodaySource today = {},
                     QWidget *parent = nullptr)
        : DatePicker(PickerCalendar::Jalali, initialDate, todayLabel, std::move(onDateChanged), std::move(today),
                     parent)
    {
    }
};

} // namespace brelo::widgets
