#pragma once
// The price-attribute picker ("Default sale price" of the kiosk settings, the price-range dialog's
// two choices): it loads the goods attributes that hold prices once when it is made, preselects the
// owner's key (else the first attribute) and reports the choice, also the preselected one.
#include "core/goods.h"
#include "kiosk/ui/serverpickermodel.h"
#include "widgets/choicefields.h"
#include "widgets/textinputdialog.h"

#include <QObject>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::kiosk::ui {

class ServerChoiceView;

// The picker without its view.
class PriceAttributePickerModel : public ServerPickerModel {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const core::AttributeDefinition &)>;
    PriceAttributePickerModel(QString initialKey, bool checkAllowShow, OnChanged onChanged, QObject *parent = nullptr);

    // "GoodGroupAttribute/getAllPriceAtbs"; an empty or failed list leaves the picker without items
    // and reports nothing, so the owner keeps its value.
    QCoro::Task<> loadPriceAttributeCombo();

    // None until the list has come (a failed fetch counts as an empty list).
    const std::optional<std::vector<core::AttributeDefinition>> &attributes() const { return attributes_; }
    const core::AttributeDefinition *selected() const;
    bool loaded() const override { return attributes_.has_value(); }

private:
    QString initialKey_;
    bool checkAllowShow_;
    OnChanged onChanged_;
    std::optional<std::vector<core::AttributeDefinition>> attributes_;
};

class PriceAttributePicker : public QWidget {
    Q_OBJECT
public:
    // Starts loading at once. `label` heads the drop-down ("Default sale price" on the settings page).
    PriceAttributePicker(const QString &initialKey, PriceAttributePickerModel::OnChanged onChanged,
                         bool checkAllowShow = true, const QString &label = {}, QWidget *parent = nullptr);

    PriceAttributePickerModel &model() { return *model_; }
    ServerChoiceView *view() const { return view_; }

private:
    PriceAttributePickerModel *model_;
    ServerChoiceView *view_;
};

// The chooser the price-range dialog takes: the picker, reporting the chosen attribute's key.
widgets::PriceChooserFactory priceAttributeChooser(bool checkAllowShow = true);

} // namespace brelo::kiosk::ui
