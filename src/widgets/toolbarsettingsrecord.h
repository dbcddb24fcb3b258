#pragma once
// The names of the toolbar record's fields, so the shortcut matcher and the capture dialog can reach
// a shortcut by the action it belongs to. The record itself lives with the local settings.
#include "core/localsettings.h"

#include <array>

namespace brelo::widgets {

using core::ToolbarSettings;

enum class ToolbarSettingsModelFields {
    size, lableSize, isCompact,
#define BRELO_X(name) name,
    BRELO_TOOLBAR_SHORTCUTS(BRELO_X)
#undef BRELO_X
};

constexpr int toolbarShortcutCount = 16;

// The sixteen shortcut fields in their order, and each field's JSON key.
const std::array<ToolbarSettingsModelFields, toolbarShortcutCount> &toolbarShortcutFields();
const char *toolbarFieldKey(ToolbarSettingsModelFields field);

// The shortcut text of a shortcut field (size, lableSize and isCompact have none).
QString &toolbarShortcut(ToolbarSettings &settings, ToolbarSettingsModelFields field);
const QString &toolbarShortcut(const ToolbarSettings &settings, ToolbarSettingsModelFields field);

} // namespace brelo::widgets
