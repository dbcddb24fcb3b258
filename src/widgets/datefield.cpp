/*
 * Shows a label with its chosen date as one tappable text and lets the user change the date in a
 * dialog. open() picks the dialog by language, and its finished signal brings the result back into
 * value_, the callback and the text. The label always holds a shortened copy made by refresh(), so
 * the full text has to be taken from shownText().
 */
#include "widgets/datefield.h"
#include "core/helpers.h"
#include "core/language.h"
#include "widgets/widgetstyle.h"
#include <QLabel>
#include <QMouseEvent>
#include <QTextLayout>
#include <QVBoxLayout>

namespace brelo::widgets {

using core::pick;

QString dateFieldText(const QString &label, const std::optional<QDateTime> &value)
{
    if (!value)
        return label;
    // A date that cannot be formatted becomes an empty string, and the brackets still appear.
    const QString date = core::isPersian() ? core::toJalaliText(value, false)
                                           : core::dateTimeForJson(value, true).value_or(QString());
    // The two marks open and close a left-to-right embedding, which keeps digits and brackets in
    // order inside a right-to-left label.
    return label + QLatin1Char(' ') + QChar(0x202A) + QLatin1Char('(') + date + QLatin1Char(')') + QChar(0x202C);
}

namespace {
// At most two lines; the second ends in an ellipsis when the text goes on.
QString elideToTwoLines(const QString &text, const QFont &font, int width)
{
    // Before there is a usable width nothing can be broken into lines, so the text stays whole.
    if (width <= 0)
        return text;
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return text;
    }
    // The width has to be set before the next line is created, because that line starts where this
    // one ends.
    first.setLineWidth(width);
    QTextLine second = layout.createLine();
    if (!second.isValid()) {
        layout.endLayout();
        return text;
    }
    second.setLineWidth(width);
    const int secondStart = second.textStart();
    // A third line is created only to learn whether text is left over; its content is not used.
    const bool more = layout.createLine().isValid();
    layout.endLayout();
    if (!more)
        return text;
    const QFontMetrics fm(font);
    // The break is written into the text and everything after it is elided as one line. If the
    // second line starts at character 12, characters 0 to 11 stay whole and the rest is cut to the
    // width.
    return text.left(secondStart) + QLatin1Char('\n') + fm.elidedText(text.mid(secondStart), Qt::ElideRight, width);
}
} // namespace

DateField::DateField(const QString &label, const std::optional<core::TextStyle> &style,
                     std::optional<QDateTime> initialValue, std::function<void(const QDateTime &)> onChanged,
                     QWidget *parent)
    : QWidget(parent), label_(label), value_(initialValue), onChanged_(std::move(onChanged))
{
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    text_ = plainLabel(QString(), style.value_or(core::primaryTextStyle()), this, false);
    text_->setObjectName(QStringLiteral("dateFieldText"));
    layout->addWidget(text_);
    // The layout has not yet given the label its final width, so resizeEvent() repeats this.
    refresh();
}

QString DateField::shownText() const
{
    return dateFieldText(label_, value_);
}

// The callback is not called, so an owner that clears the field hears nothing back.
void DateField::clear()
{
    value_.reset();
    refresh();
}

void DateField::refresh()
{
    // Starting from the full text each time lets words cut at a narrow width return when the field
    // grows.
    text_->setText(elideToTwoLines(shownText(), text_->font(), text_->width()));
}

void DateField::resizeEvent(QResizeEvent *)
{
    refresh();
}

void DateField::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that slides off the field before release does not open the dialog.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        open();
}

void DateField::open()
{
    // One dialog at a time: further taps are ignored until the open one is closed.
    if (dialog_ && !dialog_->isClosed())
        return;
    const QString confirm = pick(QStringLiteral("تایید"), QStringLiteral("Ok"));
    const QString today = pick(QStringLiteral("امروز"), QStringLiteral("Today"));
    const QColor backdrop(0x9E, 0x9E, 0x9E, 26); // grey 500 at 10 %
    // Kept for the result handler too, so the answer is read in the calendar of the dialog that
    // was opened, even if the language changes meanwhile.
    const bool jalali = core::isPersian();
    if (jalali)
        dialog_ = showJalaliDatePickerDialog(this, value_ ? std::optional(jalaliFromDateTime(*value_)) : std::nullopt,
                                             label_, today, confirm, now_, backdrop);
    else
        dialog_ = showGregorianDatePickerDialog(this, value_, label_, today, confirm, now_, backdrop);
    if (!dialog_)
        return;
    QPointer<DateField> self(this);
    connect(dialog_, &DialogHandle::finished, this, [self, jalali](const QVariant &result) {
        // An invalid result carries no date, so the old value stays and nothing is reported.
        if (!self || !result.isValid())
            return;
        std::optional<QDateTime> picked;
        if (jalali)
            picked = dateTimeFromJalali(result.value<JalaliDateTime>());
        else
            picked = result.toDateTime();
        if (!picked || !picked->isValid())
            return;
        // Rebuilt from date and clock time alone, which makes it local time: a result of 12:00 in
        // UTC is stored as 12:00 local, not converted.
        self->value_ = QDateTime(picked->date(), picked->time());
        if (self->onChanged_)
            self->onChanged_(*self->value_);
        self->refresh();
    });
}

} // namespace brelo::widgets
