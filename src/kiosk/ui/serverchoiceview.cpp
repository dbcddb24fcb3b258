#include "kiosk/ui/serverchoiceview.h"

#include "widgets/progressring.h"
#include "widgets/widgetstyle.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace brelo::kiosk::ui {

ServerChoiceView::ServerChoiceView(const QString &label, QWidget *parent) : QWidget(parent), label_(label)
{
    setLayoutDirection(widgets::uiDirection());
    // As high as the ring or the drop-down: extra room in a form must not open a gap under the heading.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    showLoading();
}

void ServerChoiceView::clear()
{
    // Gone at once, not later: a test or the owner may look for the new drop-down straight away.
    delete ringBox_;
    delete field_;
}

void ServerChoiceView::follow(ServerPickerModel *model)
{
    connect(model, &ServerPickerModel::changed, this, [this, model] {
        if (!model->loaded())
            showLoading();
        else
            showChoice(model->items(), model->selectedIndex(), [model](int index) { model->choose(index); });
    });
}

void ServerChoiceView::showLoading()
{
    clear();
    auto *box = new QWidget(this);
    box->setFixedHeight(34);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    ring_ = new widgets::ProgressRing(box, 4.5, 30);
    row->addWidget(ring_, 0, Qt::AlignCenter);
    ringBox_ = box;
    layout_->addWidget(box);
}

void ServerChoiceView::showChoice(const std::vector<widgets::ComboItem> &items, std::optional<int> selected,
                                  std::function<void(int)> onPick)
{
    clear();
    std::optional<QVariant> value;
    if (selected)
        value = QVariant(*selected);
    auto onChanged = [onPick = std::move(onPick)](const QVariant &picked) {
        if (onPick && picked.isValid())
            onPick(picked.toInt());
    };
    field_ = new widgets::ComboBoxField(items, value, onChanged, label_, !label_.isEmpty(), false, this);
    layout_->addWidget(field_);
}

} // namespace brelo::kiosk::ui
