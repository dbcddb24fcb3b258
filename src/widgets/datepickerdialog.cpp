/*
 * Wraps a DatePicker in a dialog card and turns its bare dates into full date-times. The content
 * widget holds the selection in a QVariant, merges each pick into it and hands it over when
 * confirm is clicked; Cancel hands over an invalid QVariant instead. Both public show functions
 * reduce their typed start date to a QVariant and share one helper, so the calendar value passed
 * along must match the type inside that QVariant.
 */
#include "widgets/datepickerdialog.h"
#include "core/language.h"
#include "core/theme.h"
#include "widgets/progressbutton.h"
#include "widgets/widgetstyle.h"
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace brelo::widgets {

// The time is rebuilt from hour and minute alone: 14:37:52 on the old date becomes 14:37:00.000 on
// the picked one.
QDateTime mergeGregorianPick(const QDateTime &selected, PickedDate picked)
{
    const QTime t = selected.time();
    return QDateTime(QDate(picked.year, picked.month, picked.day), QTime(t.hour(), t.minute()));
}

// Only the last field is reset: with 14:37:52 selected, picking another day still gives 14:37:52,
// followed by 0.
JalaliDateTime mergeJalaliPick(const JalaliDateTime &selected, PickedDate picked)
{
    return {picked.year, picked.month, picked.day, selected.hour, selected.minute, selected.second, 0};
}

namespace {

QAbstractButton *cardButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setMinimumHeight(46);
    b->setCursor(Qt::PointingHandCursor);
    const core::TextStyle style = progressLabelStyle();
    b->setFont(style.font());
    // Colours are written with their alpha (HexArgb), so a translucent theme colour stays
    // translucent in the style sheet. darker(160) divides the brightness by 1.6 for the pressed
    // look.
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 15px; }"
                                    "QPushButton:pressed { background: %3; }")
                         .arg(core::buttonIdleColor().name(QColor::HexArgb), style.colour.name(QColor::HexArgb),
                              core::buttonIdleColor().darker(160).name(QColor::HexArgb)));
    return b;
}

} // namespace

// The selection is filled before the picker is built, because the picker's callback merges into
// it. Confirming without turning a wheel therefore returns the start value untouched, seconds
// included.
DatePickerDialogContent::DatePickerDialogContent(PickerCalendar calendar, const QVariant &initial,
                                                 const QString &title, const QString &pickerText,
                                                 const QString &confirmLabel, NowSource now, QWidget *parent)
    : QWidget(parent)
{
    // An empty source falls back to the system clock. Both the missing start date and the today
    // button use this one source, so a caller that supplies its own clock controls both.
    if (!now)
        now = [] { return QDateTime::currentDateTime(); };
    PickedDate start;
    if (calendar == PickerCalendar::Gregorian) {
        const QDateTime s = initial.isValid() ? initial.toDateTime() : now();
        selected_ = s;
        start = {s.date().year(), s.date().month(), s.date().day()};
    } else {
        // The QVariant must hold a JalaliDateTime here; value() gives a default-constructed one
        // for a type it cannot convert. An invalid QVariant means no start date and takes the
        // current moment.
        const JalaliDateTime s = initial.isValid() ? initial.value<JalaliDateTime>() : jalaliFromDateTime(now());
        selected_ = QVariant::fromValue(s);
        start = {s.year, s.month, s.day};
    }
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *titleLabel = plainLabel(title, core::largeHintTextStyle(), this);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setAlignment(Qt::AlignCenter);
    column->addWidget(titleLabel);
    // Captures the calendar and the clock by value, since the picker calls this long after the
    // constructor has returned.
    auto todaySource = [calendar, now]() -> PickedDate {
        const QDateTime n = now();
        if (calendar == PickerCalendar::Jalali) {
            const JalaliDateTime j = jalaliFromDateTime(n);
            return {j.year, j.month, j.day};
        }
        return {n.date().year(), n.date().month(), n.date().day()};
    };
    // Each pick is merged into the last selection, not into the start value. The kept time parts
    // pass through unchanged, so turning the wheels many times gives the same time as turning them
    // once.
    picker_ = new DatePicker(
        calendar, start, pickerText,
        [this, calendar](PickedDate picked) {
            if (calendar == PickerCalendar::Gregorian)
                selected_ = mergeGregorianPick(selected_.toDateTime(), picked);
            else
                selected_ = QVariant::fromValue(mergeJalaliPick(selected_.value<JalaliDateTime>(), picked));
        },
        todaySource, this);
    column->addWidget(picker_, 0, Qt::AlignHCenter);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(33, 0, 33, 0);
    row->setSpacing(16);
    confirm_ = cardButton(confirmLabel, this);
    confirm_->setObjectName(QStringLiteral("confirmButton"));
    cancel_ = cardButton(core::pick(QStringLiteral("انصراف"), QStringLiteral("Cancel")), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    row->addWidget(confirm_, 1);
    row->addWidget(cancel_, 1);
    column->addLayout(row);
    // The clicked button serves as the context: closeIfPossible() climbs from it to the panel
    // around this content and closes that dialog. The selection is read at click time, so the
    // latest pick counts.
    connect(confirm_, &QAbstractButton::clicked, this, [this] { closeIfPossible(confirm_, selected_); });
    connect(cancel_, &QAbstractButton::clicked, this, [this] { closeIfPossible(cancel_, QVariant()); });
}

namespace {

DialogHandle *showPickerDialog(QWidget *context, PickerCalendar calendar, const QVariant &initial,
                               const QString &title, const QString &pickerText, const QString &confirmLabel,
                               NowSource now, std::optional<QColor> barrierColor)
{
    // Tested before the content is created, so there is nothing to free on this path.
    if (!context)
        return nullptr;
    auto *content = new DatePickerDialogContent(calendar, initial, title, pickerText, confirmLabel, std::move(now));
    AppDialogOptions o;
    // Equal minimum and maximum pin the card to 416 by 460 whatever the content asks for; a
    // smaller window still shrinks it.
    o.minWidth = o.maxWidth = 416;
    o.minHeight = o.maxHeight = 460;
    o.boxColor = core::backgroundColor();
    o.cornerRadius = 15;
    o.fixed = true;
    o.barrierColor = barrierColor;
    DialogHandle *handle = showAppDialog(context, content, o);
    handle->panel()->setEscapeHandler([handle] { handle->close(); });
    return handle;
}

} // namespace

DialogHandle *showGregorianDatePickerDialog(QWidget *context, std::optional<QDateTime> initialDate,
                                            const QString &title, const QString &pickerText,
                                            const QString &confirmLabel, NowSource now,
                                            std::optional<QColor> barrierColor)
{
    // A missing start date travels as an invalid QVariant, which the content reads as the current
    // moment.
    return showPickerDialog(context, PickerCalendar::Gregorian, initialDate ? QVariant(*initialDate) : QVariant(),
                            title, pickerText, confirmLabel, std::move(now), barrierColor);
}

DialogHandle *showJalaliDatePickerDialog(QWidget *context, std::optional<JalaliDateTime> initialDate,
                                         const QString &title, const QString &pickerText,
                                         const QString &confirmLabel, NowSource now,
                                         std::optional<QColor> barrierColor)
{
    return showPickerDialog(context, PickerCalendar::Jalali,
                            initialDate ? QVariant::fromValue(*initialDate) : QVariant(), title, pickerText,
                            confirmLabel, std::move(now), barrierColor);
}

} // namespace brelo::widgets
