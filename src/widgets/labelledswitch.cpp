/*
 * Draws an animated on/off switch and pairs it with a caption that follows its state. The checked
 * state of the button is the source: its toggled signal starts the thumb's slide and, in the
 * surrounding widget, updates the stored value, the caption and then the caller's callback. The
 * thumb's position runs from 0 (off) to 1 (on) and is turned into pixels only while painting.
 */
#include "widgets/labelledswitch.h"
#include "core/theme.h"
#include "widgets/widgetstyle.h"
#include <QHBoxLayout>
#include <QPainter>

namespace brelo::widgets {

SwitchButton::SwitchButton(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    thumb_.setDuration(150);
    connect(&thumb_, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        position_ = v.toReal();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        // Starts from where the thumb is now, so a second toggle in mid-slide turns it back from,
        // say, 0.4 instead of jumping to an end.
        thumb_.stop();
        thumb_.setStartValue(position_);
        thumb_.setEndValue(on ? 1.0 : 0.0);
        thumb_.start();
    });
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // At rest a checked switch is drawn fully on whatever position_ holds; the animated position
    // counts while the slide runs.
    const qreal pos = isChecked() && thumb_.state() != QAbstractAnimation::Running ? 1.0 : position_;
    const QRectF track = QRectF(rect()).adjusted(1, 3, -1, -3);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? core::activeColor() : core::inactiveColor());
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const qreal d = height() - 8;
    // At 46 by 26 the thumb is 18 wide and x runs from 4 to 24, leaving a margin of 4 at both
    // ends. Right-to-left layouts mirror it, so off starts at 24.
    qreal x = 4 + pos * (width() - 8 - d);
    if (layoutDirection() == Qt::RightToLeft)
        x = width() - x - d;
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, 4, d, d));
}

LabelledSwitch::LabelledSwitch(bool value, const QString &onText, const QString &offText,
                               std::function<void(bool)> onChanged, QWidget *parent)
    : QWidget(parent), value_(value), onText_(onText), offText_(offText), onChanged_(std::move(onChanged))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    switch_ = new SwitchButton(this);
    // Set before toggled is connected below, so the initial value does not reach onChanged_.
    switch_->setChecked(value);
    caption_ = plainLabel(QString(), core::primaryTextStyle(), this);
    caption_->setMaximumHeight(QFontMetrics(caption_->font()).lineSpacing() * 2);
    row->addWidget(switch_);
    row->addWidget(caption_, 1);
    // The value and caption are updated first, so a callback that reads value() sees the new
    // state.
    connect(switch_, &QAbstractButton::toggled, this, [this](bool on) {
        value_ = on;
        refresh();
        if (onChanged_)
            onChanged_(on);
    });
    refresh();
}

LabelledSwitch::LabelledSwitch(bool value, const QString &label, std::function<void(bool)> onChanged, QWidget *parent)
    : LabelledSwitch(value, label, label, std::move(onChanged), parent)
{
}

void LabelledSwitch::setCaptions(const QString &onText, const QString &offText)
{
    onText_ = onText;
    offText_ = offText;
    refresh();
}

void LabelledSwitch::refresh()
{
    // One empty text is enough to hide the caption in both states, so it does not come and go with
    // each toggle.
    const bool captioned = !onText_.isEmpty() && !offText_.isEmpty();
    caption_->setVisible(captioned);
    caption_->setText(captioned ? (value_ ? onText_ : offText_) : QString());
}

} // namespace brelo::widgets
