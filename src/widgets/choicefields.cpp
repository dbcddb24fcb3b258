/*
 * Builds two input widgets that keep their own value beside the Qt control that shows it. A tap or
 * a picked row goes through toggle() or choose(), which bring value, control and owner's callback
 * into step; setting the state or index on the Qt control from outside changes only what is shown.
 * The order differs: the check box stores and shows before it reports, while the drop-down reports
 * a pick before it stores it.
 */
#include "widgets/choicefields.h"
#include "core/applog.h"
#include "widgets/widgetstyle.h"
#include <QHBoxLayout>
#include <QAbstractItemView>
#include <QLabel>
#include <QVBoxLayout>

namespace brelo::widgets {

// The answer belongs to the position before the step: 0 gives true, 1 false, 2 none, and (2 + 1) %
// 3 leads back to 0.
std::optional<bool> TriStateCycle::next()
{
    const int at = position_;
    position_ = (position_ + 1) % 3;
    if (at == 0)
        return true;
    if (at == 1)
        return false;
    return std::nullopt;
}

namespace {
// Taps go through the field, so the toolkit's own tri-state order never applies.
class CycleCheckBox : public QCheckBox {
public:
    std::function<void()> onTap;
    using QCheckBox::QCheckBox;

protected:
    // Qt calls this on a click to advance the state. The base version is not called, so the box
    // changes nothing by itself; the mark moves when toggle() ends in setCheckState, which does
    // not come back here.
    void nextCheckState() override
    {
        if (onTap)
            onTap();
    }
};
} // namespace

CheckBoxField::CheckBoxField(std::optional<bool> value, bool triState, const QString &caption,
                             std::function<void(std::optional<bool>)> onChanged,
                             std::optional<core::TextStyle> captionStyle, QWidget *parent)
    : QWidget(parent), value_(value), triState_(triState), onChanged_(std::move(onChanged))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto *box = new CycleCheckBox(this);
    box->setTristate(triState);
    box->onTap = [this] { toggle(); };
    box_ = box;
    row->addWidget(box_);
    if (!caption.isEmpty()) {
        auto *label = plainLabel(caption, captionStyle.value_or(core::primaryTextStyle()), this);
        label->setMaximumHeight(QFontMetrics(label->font()).lineSpacing() * 2);
        row->addWidget(label, 1);
    }
    show(value_);
}

void CheckBoxField::toggle()
{
    // In the two-state box a missing value counts as false, so its first tap gives true.
    if (triState_)
        value_ = cycle_.next();
    else
        value_ = !value_.value_or(false);
    show(value_);
    if (onChanged_)
        onChanged_(value_);
}

void CheckBoxField::show(std::optional<bool> value)
{
    // No value shows as the partial mark only with three states; a two-state box shows it
    // unchecked.
    box_->setCheckState(!value ? (triState_ ? Qt::PartiallyChecked : Qt::Unchecked) : *value ? Qt::Checked : Qt::Unchecked);
}

ComboBoxField::ComboBoxField(std::vector<ComboItem> items, std::optional<QVariant> value,
                             std::function<void(const QVariant &)> onChanged, const QString &header, bool headerAbove,
                             bool pickFirst, QWidget *parent)
    : QWidget(parent), items_(std::move(items)), value_(value), onChanged_(std::move(onChanged))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    if (headerAbove)
        column->addWidget(plainLabel(header, core::smallHintTextStyle(), this));
    combo_ = new QComboBox(this);
    combo_->setFixedHeight(34);
    combo_->setStyleSheet(QStringLiteral("QComboBox { background: %1; color: %2; border: 1.3px solid %3; border-radius: 9px;"
                                         " padding: 0 9px; }"
                                         "QComboBox::drop-down { border: none; width: 24px; }"
                                         "QComboBox QAbstractItemView { background: %1; color: %2; }")
                              .arg(core::inputBackground().name(QColor::HexArgb), core::primaryColor().name(QColor::HexArgb),
                                   core::inputBorder().name(QColor::HexArgb)));
    applyTextStyle(combo_, core::primaryTextStyle());
    if (!headerAbove)
        combo_->setPlaceholderText(header);
    // One line per item, cut with an ellipsis.
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo_->setMinimumContentsLength(8);
    combo_->view()->setTextElideMode(Qt::ElideRight);
    for (const ComboItem &item : items_)
        combo_->addItem(item.text, item.value);
    column->addWidget(combo_);
    // Adding items to an empty combo box can select the first one, so the selection is cleared
    // before the real choice is made. At -1 the placeholder can show.
    combo_->setCurrentIndex(-1);
    if (value_) {
        // There is no early exit, so among items with equal values the last is selected. If none
        // matches, the selection stays empty while value() keeps what was given.
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].value == *value_)
                combo_->setCurrentIndex(int(i));
    } else if (pickFirst && !items_.empty()) {
        value_ = items_.front().value;
        combo_->setCurrentIndex(0);
        // This callback runs inside the constructor, before the owner has the new pointer. A
        // standard exception is logged here so that construction still completes.
        try {
            if (onChanged_)
                onChanged_(*value_);
        } catch (const std::exception &e) {
            core::writeAppLog(QStringLiteral("Combo Set Default Value: ") + QString::fromUtf8(e.what()));
        }
    }
    // activated comes only from a user's pick, so the setCurrentIndex calls here and in choose()
    // do not report again.
    connect(combo_, &QComboBox::activated, this, [this](int index) { choose(index); });
}

void ComboBoxField::choose(int index)
{
    if (index < 0 || index >= int(items_.size()))
        return;
    // During this call value() still gives the previous choice, and an exception leaves value_ as
    // it was.
    if (onChanged_)
        onChanged_(items_[size_t(index)].value);
    value_ = items_[size_t(index)].value;
    combo_->setCurrentIndex(index);
}

} // namespace brelo::widgets
