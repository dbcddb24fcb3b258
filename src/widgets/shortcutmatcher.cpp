#include "widgets/shortcutmatcher.h"

#include "widgets/shortcuttext.h"

namespace brelo::widgets {

using F = ToolbarSettingsModelFields;

ToolbarCommand ShortcutMatcher::commandOf(ToolbarSettingsModelFields field)
{
    switch (field) {
    case F::shSave:
        return ToolbarCommand::Save;
    case F::shClose:
        return ToolbarCommand::Close;
    case F::shRefresh:
        return ToolbarCommand::Refresh;
    case F::shNewObject:
    case F::shEdit:
    case F::shDelete:
    case F::shSaveAndPrint:
    case F::shCancel:
    case F::shPrint:
    case F::shFinalize:
    case F::shSearch:
        return ToolbarCommand::ResetStatus;
    default:
        return ToolbarCommand::Nothing;
    }
}

QString ShortcutMatcher::combination(int key, Qt::KeyboardModifiers modifiers) const
{
    return shortcutText(ctrl_, alt_, shift_, shortcutKeyLabel(key, modifiers));
}

std::optional<ShortcutMatcher::Match> ShortcutMatcher::match(const QString &text, const ToolbarSettings &settings)
{
    for (F field : toolbarShortcutFields()) {
        if (field == F::shToolbarSettings)
            break;
        if (toolbarShortcut(settings, field) == text)
            return Match{field, commandOf(field)};
    }
    return std::nullopt;
}

std::optional<ShortcutMatcher::Match> ShortcutMatcher::handle(const ShortcutKeyEvent &e, const ToolbarSettings &settings,
                                                              bool matching)
{
    const int key = e.key;
    const bool modifier = isShortcutModifierKey(key);
    if (e.press) {
        if (modifier) {
            if (key == Qt::Key_Control)
                ctrl_ = true;
            else if (key == Qt::Key_Shift)
                shift_ = true;
            else
                alt_ = true;
            keySinceModifier_ = false;
            return std::nullopt;
        }
        keySinceModifier_ = true;
    } else {
        if (key == Qt::Key_Control)
            ctrl_ = false;
        else if (key == Qt::Key_Shift)
            shift_ = false;
        else if (modifier)
            alt_ = false;
        if (keySinceModifier_)
            return std::nullopt;
    }
    if (!matching)
        return std::nullopt;
    const QString label = shortcutKeyLabel(key, e.modifiers);
    if (label.isEmpty())
        return std::nullopt; // an unnamed key would match the empty fields
    if (e.textInputFocused && !ctrl_ && !alt_ && !modifier) {
        if (label.size() == 1 || label == QLatin1String("Space") || label.startsWith(QLatin1String("Numpad ")))
            return std::nullopt; // typing into the field
    }
    return match(combination(key, e.modifiers), settings);
}

} // namespace brelo::widgets
