#pragma once
// The form toolbar's reading of the hardware keyboard: modifier flags, the combination text and the
// first shortcut field that holds it.
#include "widgets/toolbarsettingsrecord.h"

#include <Qt>
#include <optional>

namespace brelo::widgets {

enum class ToolbarCommand { Save, Close, Refresh, ResetStatus, Nothing };

struct ShortcutKeyEvent {
    bool press = true;
    int key = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    // A text field has the focus: plain or Shift-only printable keys are typing, not shortcuts.
    bool textInputFocused = false;
};

class ShortcutMatcher {
public:
    // Tracks the modifiers of every event; matches only when `matching` (shortcuts on, no dialog
    // open), so a modifier released while a dialog was open is not taken as still held afterwards.
    // Returns the field that matched and what it runs.
    struct Match {
        ToolbarSettingsModelFields field;
        ToolbarCommand command;
    };
    std::optional<Match> handle(const ShortcutKeyEvent &event, const ToolbarSettings &settings, bool matching);

    // The text the current state gives for a key (the modifiers held and its label).
    QString combination(int key, Qt::KeyboardModifiers modifiers) const;
    static std::optional<Match> match(const QString &text, const ToolbarSettings &settings);
    static ToolbarCommand commandOf(ToolbarSettingsModelFields field);

    bool ctrlDown() const { return ctrl_; }
    bool altDown() const { return alt_; }
    bool shiftDown() const { return shift_; }
    bool keySinceModifier() const { return keySinceModifier_; }

private:
    bool ctrl_ = false;
    bool alt_ = false;
    bool shift_ = false;
    bool keySinceModifier_ = false;
};

} // namespace brelo::widgets
