/*
 * Offers the price attributes fetched from the server as a drop-down and reports the one chosen.
 * The widget creates a view and a model, links them and then starts the load; the model turns the
 * fetched list into items and preselects the one whose id equals the initial key. A factory wraps
 * this for callers that deal only in a label, an id and a callback.
 */
#include "kiosk/ui/priceattributepicker.h"

#include "core/lifetime.h"
#include "core/servertexts.h"
#include "kiosk/ui/serverchoiceview.h"
#include "net/sharedcalls.h"

#include <QVBoxLayout>

namespace brelo::kiosk::ui {

// The lambda given to the base reads attributes_ and onChanged_, which are constructed after the
// base, so it must not be called before this constructor has finished.
PriceAttributePickerModel::PriceAttributePickerModel(QString initialKey, bool checkAllowShow, OnChanged onChanged,
                                                     QObject *parent)
    : ServerPickerModel([this](int index) { if (onChanged_) onChanged_((*attributes_)[size_t(index)]); }, parent),
      initialKey_(std::move(initialKey)), checkAllowShow_(checkAllowShow),
      onChanged_(std::move(onChanged))
{
}

// The result points into attributes_, so it is valid only until another load replaces the list.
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
    // selected_ is used as an index into attributes_, so the two must be replaced together. An
    // attribute without an id does not match the initial key.
    selected_ = makePickerItems(
        *attributes_, items_, [](const core::AttributeDefinition &a) { return core::fieldDisplayName(a.name); },
        [this](const core::AttributeDefinition &a) { return a.id == initialKey_; });
    finishLoad();
}

PriceAttributePicker::PriceAttributePicker(const QString &initialKey, PriceAttributePickerModel::OnChanged onChanged,
                                           bool checkAllowShow, const QString &label, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    view_ = new ServerChoiceView(label, this);
    layout->addWidget(view_);
    model_ = new PriceAttributePickerModel(initialKey, checkAllowShow, std::move(onChanged), this);
    // Linked before the load starts, so the view is already following when the result arrives.
    view_->follow(model_);
    core::launch(model_->loadPriceAttributeCombo(), QStringLiteral("Load Price Attribute Combo"));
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
        // Created without a parent: the factory's caller has to take ownership.
        return new PriceAttributePicker(currentId, report, checkAllowShow, label);
    };
}

} // namespace brelo::kiosk::ui
