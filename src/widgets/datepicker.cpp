/*
 * Builds a date picker from three wheels and a today button and keeps them in step with a
 * DatePickerModel that holds the date. A turned wheel passes its index to the model, the model
 * settles the date and reports it, and the wheels whose lists may have changed are refilled from
 * the model. The widget works out no date itself, and the caller's callback is reached only
 * through the model's report.
 */
#include "widgets/datepicker.h"
#include "core/theme.h"
#include "widgets/kiticons.h"
#include "widgets/wheelpicker.h"
#include "widgets/widgetstyle.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace brelo::widgets {

namespace {
QStringList numbers(const QList<int> &values)
{
    QStringList out;
    for (int v : values)
        out << QString::number(v);
    return out;
}
} // namespace

DatePicker::DatePicker(PickerCalendar calendar, std::optional<PickedDate> initialDate, const QString &todayLabel,
                       std::function<void(PickedDate)> onDateChanged, DatePickerModel::TodaySource today,
                       QWidget *parent)
    : QWidget(parent), model_(calendar, initialDate, std::move(today)), onDateChanged_(std::move(onDateChanged))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *wheels = new QWidget(this);
    wheels->setLayoutDirection(Qt::LeftToRight); // year, month, day in every language
    auto *row = new QHBoxLayout(wheels);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    year_ = new WheelPicker(wheels);
    year_->setObjectName(QStringLiteral("yearWheel"));
    month_ = new WheelPicker(wheels);
    month_->setObjectName(QStringLiteral("monthWheel"));
    day_ = new WheelPicker(wheels);
    day_->setObjectName(QStringLiteral("dayWheel"));
    row->addWidget(year_);
    row->addWidget(month_);
    row->addWidget(day_);
    row->addStretch(1);
    column->addWidget(wheels);

    auto *todayRow = new QHBoxLayout;
    todayRow->setContentsMargins(9, 0, 9, 0);
    auto *button = new QPushButton(kitIcon(KitIcon::DateRange, core::menuIconColor(), 16), todayLabel, this);
    button->setObjectName(QStringLiteral("todayButton"));
    button->setFlat(true);
    button->setIconSize(QSize(16, 16));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { padding: 9px; border-radius: 12px; text-align: left; }"));
    applyTextStyle(button, core::primaryTextStyle());
    today_ = button;
    todayRow->addWidget(today_);
    todayRow->addStretch(1);
    column->addLayout(todayRow);

    // The caller's callback may be empty, so it is tested on each report. The model reports
    // nothing while it is being constructed, so hooking it up this late loses no date.
    model_.onDateChanged = [this](PickedDate d) {
        if (onDateChanged_)
            onDateChanged_(d);
    };
    // A new year can shorten the current month, so the day wheel is refilled: going from 29
    // February 2024 to 2023, the model falls back to day 28 and the wheel gets 28 entries.
    connect(year_, &WheelPicker::currentIndexChanged, this, [this](int i) {
        model_.turnYear(i);
        syncWheels(false);
    });
    connect(month_, &WheelPicker::currentIndexChanged, this, [this](int i) {
        model_.turnMonth(i);
        syncWheels(false);
    });
    // The day wheel alone: nothing else is rebuilt.
    connect(day_, &WheelPicker::currentIndexChanged, this, [this](int i) { model_.turnDay(i); });
    connect(today_, &QAbstractButton::clicked, this, [this] {
        // todayPressed() is true during the report and the refill; frameDrawn() clears it, so it
        // has to come last.
        model_.pressToday();
        syncWheels(true);
        model_.frameDrawn();
    });
    syncWheels(true);
}

// The day list is refilled on both paths because its length depends on year and month. The other
// two are refilled only when the model moved without their wheels.
void DatePicker::syncWheels(bool all)
{
    if (all) {
        year_->setItems(numbers(model_.years()), model_.yearIndex());
        month_->setItems(model_.monthNames(), model_.monthIndex());
    }
    day_->setItems(numbers(model_.days()), model_.dayIndex());
}

} // namespace brelo::widgets
