#pragma once
// The toolbar record's fields as the shortcut matcher and the capture dialog reach them: a shortcut
// by the action it belongs to. The record itself lives with the local settings.
#include "core/localsettings.h"

namespace brelo::widgets {

using core::ToolbarSettings;
using core::ToolbarSettingsModelFields;
using core::toolbarShortcutCount;
using core::toolbarShortcutFields;
using core::toolbarFieldKey;

// The shortcut text of a shortcut field; size, lableSize and isCompact have none (invalid_argument).
QString &toolbarShortcut(ToolbarSettings &settings, ToolbarSettingsModelFields field);
const QString &toolbarShortcut(const ToolbarSettings &settings, ToolbarSettingsModelFields field);

} // namespace brelo::widgets
