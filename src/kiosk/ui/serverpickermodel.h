#pragma once
// What the two server-filled pickers share without their views: the items of the loaded list, the
// preselected or picked item, and reporting it to the owner.
#include "widgets/choicefields.h"

#include <QObject>
#include <functional>
#include <optional>
#include <vector>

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

class ServerPickerModel : public QObject {
    Q_OBJECT
public:
    // `report` hands item `index` of the loaded list to the owner.
    ServerPickerModel(std::function<void(int)> report, QObject *parent) : QObject(parent), report_(std::move(report)) {}

    // Whether the list has come (an empty one too).
    virtual bool loaded() const = 0;
    const std::vector<widgets::ComboItem> &items() const { return items_; }
    std::optional<int> selectedIndex() const { return selected_; }
    // The user's pick of item `index`: selected and reported; the view already shows it.
    void choose(int index);

signals:
    // Redraw: the list came (or a newer one).
    void changed();

protected:
    // After a load: the preselected item, if any, goes to `report` (the owner hears it without a
    // user action), then the view redraws, unless the owner dropped the picker meanwhile.
    void finishLoad();

    std::vector<widgets::ComboItem> items_;
    std::optional<int> selected_;

private:
    std::function<void(int)> report_;
};

} // namespace brelo::kiosk::ui
