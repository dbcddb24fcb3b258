#include "kiosk/ui/serverpickermodel.h"

#include <QPointer>

namespace brelo::kiosk::ui {

void ServerPickerModel::finishLoad()
{
    if (selected_) {
        // The owner may drop the picker when it hears the choice.
        const QPointer<ServerPickerModel> self(this);
        report_(*selected_);
        if (!self)
            return;
    }
    emit changed();
}

void ServerPickerModel::choose(int index)
{
    if (index < 0 || index >= int(items_.size()))
        return;
    selected_ = index;
    report_(index);
}

} // namespace brelo::kiosk::ui
