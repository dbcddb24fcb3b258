#pragma once
// The one view of the server-filled pickers: a progress ring (stroke 4.5) in a box 34 high while the
// list has not come yet, then the kit's drop-down, made anew at every redraw so that it takes the
// picker's current items and choice.
#include "kiosk/ui/serverpickermodel.h"
#include "widgets/choicefields.h"
#include "widgets/progressring.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace brelo::kiosk::ui {

class ServerChoiceView : public QWidget {
    Q_OBJECT
public:
    // `label` heads the drop-down (none: no heading).
    explicit ServerChoiceView(const QString &label = {}, QWidget *parent = nullptr);

    // Redraws from `model` at each of its changes: the ring until its list came, then the drop-down,
    // whose picks go to the model.
    void follow(ServerPickerModel *model);
    void showLoading();
    // The items' values are their indexes; `onPick` gets the index the user picked.
    void showChoice(const std::vector<widgets::ComboItem> &items, std::optional<int> selected,
                    std::function<void(int)> onPick);

    bool loading() const { return ring_ != nullptr; }
    // The drop-down on screen, null while loading.
    widgets::ComboBoxField *field() const { return field_; }

private:
    void clear();

    QString label_;
    QVBoxLayout *layout_;
    QPointer<QWidget> ringBox_;
    QPointer<widgets::ProgressRing> ring_;
    QPointer<widgets::ComboBoxField> field_;
};

} // namespace brelo::kiosk::ui
