#pragma once
// The one view of the server-filled pickers: a progress ring (stroke 4.5) in a box 34 high while the
// list has not come yet, then the kit's drop-down, made anew at every redraw so that it takes the
// picker's current items and choice.
#include "widgets/choicefields.h"
#include "widgets/progressring.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace brelo::kiosk::ui {

// The items of a loaded list, in list order, each an index and its one-line text, and the item to
// preselect: the first that `preselect` accepts, else the first of all (none for an empty list).
template <typename T, typename Text, typename Match>
std::optional<int> makePickerItems(const std::vector<T> &list, std::vector<widgets::ComboItem> &items, Text text,
                                   Match preselect)
{
    items.clear();
    std::optional<int> selected;
    for (size_t i = 0; i < list.size(); ++i) {
        items.push_back({QVariant(int(i)), text(list[i])});
        if (!selected && preselect(list[i]))
            selected = int(i);
    }
    if (!selected && !list.empty())
        selected = 0;
    return selected;
}

class ServerChoiceView : public QWidget {
    Q_OBJECT
public:
    // `label` heads the drop-down (none: no heading).
    explicit ServerChoiceView(const QString &label = {}, QWidget *parent = nullptr);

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
