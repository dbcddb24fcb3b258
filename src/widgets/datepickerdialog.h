#pragma once
// The date-picker dialogs: a card with the title, a picker and confirm / Cancel. Picking keeps
// the time of day of the selected date.
#include "widgets/datepicker.h"
#include "widgets/dialogs.h"
#include <QDateTime>
#include <functional>
#include <optional>

namespace brelo::widgets {

using NowSource = std::function<QDateTime()>;

// The Gregorian dialog keeps hour and minute (seconds and milliseconds from the pick, i.e. 0).
QDateTime mergeGregorianPick(const QDateTime &selected, PickedDate picked);
// The Jalali dialog keeps hour, minute and second.
JalaliDateTime mergeJalaliPick(const JalaliDateTime &selected, PickedDate picked);

class DatePickerDialogContent : public QWidget {
    Q_OBJECT
public:
    DatePickerDialogContent(PickerCalendar calendar, const QVariant &initial, const QString &title,
                            const QString &pickerText, const QString &confirmLabel, NowSource now,
                            QWidget *parent = nullptr);
    // A QDateTime (Gregorian) or a JalaliDateTime.
    QVariant selected() const { return selected_; }
    DatePicker *picker() const { return picker_; }
    QAbstractButton *confirmButton() const { return confirm_; }
    QAbstractButton *cancelButton() const { return cancel_; }

private:
    QVariant selected_;
    DatePicker *picker_;
    QAbstractButton *confirm_;
    QAbstractButton *cancel_;
};

// The result is the selected date (QDateTime), or an invalid QVariant after Cancel.
DialogHandle *showGregorianDatePickerDialog(QWidget *context, std::optional<QDateTime> initialDate,
                                            const QString &title, const QString &pickerText,
                                            const QString &confirmLabel, NowSource now = {},
                                            std::optional<QColor> barrierColor = std::nullopt);
// The result is a JalaliDateTime, or an invalid QVariant after Cancel.
DialogHandle *showJalaliDatePickerDialog(QWidget *context, std::optional<JalaliDateTime> initialDate,
                                         const QString &title, const QString &pickerText,
                                         const QString &confirmLabel, NowSource now = {},
                                         std::optional<QColor> barrierColor = std::nullopt);

} // namespace brelo::widgets
