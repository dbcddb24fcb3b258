#include "kiosk/ui/priceattributepicker.h"

#include "core/lifetime.h"
#include "core/servertexts.h"
#include "kiosk/ui/serverchoiceview.h"
#include "net/sharedcalls.h"

#include <QPointer>
#include <QVBoxLayout>

namespace brelo::kiosk::ui {

PriceAttributePickerModel::PriceAttributePickerModel(QString initialKey, bool checkAllowShow, OnChanged onChanged,
                                                     QObject *parent)
    : QObject(parent), initialKey_(std::move(initialKey)), checkAllowShow_(checkAllowShow),
      onChanged_(std::move(onChanged))
{
}

const core::AttributeDefinition *PriceAttributePickerModel::selected() const
{
    if (!attributes_ || !selected_)
        return nullptr;
    return &(*attributes_)[size_t(*selected_)];
}

QCoro::Task<> PriceAttributePickerModel::loadPriceAttributeCombo()
{
    const auto fetched = co_await core::guarded(this, net::fetchPriceAttributes(checkAllowShow_));
    if (!fetched)
        co_return;
    // A failed fetch shows the empty drop-down rather than a ring that would turn for ever.
    attributes_ = fetched->value_or(std::vector<core::AttributeDefinition>{});
    selected_ = makePickerItems(
        *attributes_, items_, [](const core::AttributeDefinition &a) { return core::fieldDisplayName(a.name); },
        [this](const core::AttributeDefinition &a) { return a.id == initialKey_; });
    if (!selected_) {
        emit changed();
        co_return;
    }
    // The owner may drop the picker when it hears the choice.
    const QPointer<PriceAttributePickerModel> self(this);
    if (onChanged_)
        onChanged_(*selected());
    if (self)
        emit changed();
}

void PriceAttributePickerModel::choose(int index)
{
    if (!attributes_ || index < 0 || index >= int(attributes_->size()))
        return;
    selected_ = index;
    if (onChanged_)
        onChanged_(*selected());
}

PriceAttributePicker::PriceAttributePicker(const QString &initialKey, PriceAttributePickerModel::OnChanged onChanged,
                                           bool checkAllowShow, const QString &label, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new ServerChoiceView(label, this);
    layout->addWidget(view_);
    model_ = new PriceAttributePickerModel(initialKey, checkAllowShow, std::move(onChanged), this);
    connect(model_, &PriceAttributePickerModel::changed, this, &PriceAttributePicker::redraw);
    core::launch(model_->loadPriceAttributeCombo(), QStringLiteral("Load Price Attribute Combo"));
}

void PriceAttributePicker::redraw()
{
    if (!model_->attributes()) {
        view_->showLoading();
        return;
    }
    view_->showChoice(model_->items(), model_->selectedIndex(), [this](int index) { model_->choose(index); });
}

widgets::PriceChooserFactory priceAttributeChooser(bool checkAllowShow)
{
    return [checkAllowShow](const QString &label, const QString &currentId,
                            std::function<void(const QString &)> onChanged) -> QWidget * {
        auto report = [onChanged = std::move(onChanged)](const core::AttributeDefinition &attribute) {
            // An attribute without a key cannot be stored as a choice.
            if (onChanged && attribute.id)
                onChanged(*attribute.id);
        };
        return new PriceAttributePicker(currentId, report, checkAllowShow, label);
    };
}

} // namespace brelo::kiosk::ui
