#pragma once
// The form toolbar's look and shortcuts, kept by the local settings as JSON text under
// "toolBarSettings". The toolbar and its dialog edit one live record in place.
#include "core/json.h"

#include <QString>
#include <array>

namespace brelo::widgets {

enum class ToolbarSettingsModelFields {
    size, lableSize, isCompact,
    shNewObject, shEdit, shDelete, shSave, shSaveAndPrint, shClose, shCancel, shPrint, shRefresh,
    shFinalize, shSearch, shFormSettings, shSidePanel, shViewMode, shFullscreen, shToolbarSettings,
};

constexpr int toolbarShortcutCount = 16;

struct ToolbarSettings {
    double size = 19.0;
    double lableSize = 11.0;
    bool isCompact = true;
    // In field order, shNewObject first.
    std::array<QString, toolbarShortcutCount> shortcuts;

    QString &shortcut(ToolbarSettingsModelFields field);
    const QString &shortcut(ToolbarSettingsModelFields field) const;
    bool operator==(const ToolbarSettings &) const = default;
};

// The sixteen shortcut fields in their order, and each one's JSON key.
const std::array<ToolbarSettingsModelFields, toolbarShortcutCount> &toolbarShortcutFields();
const char *toolbarFieldKey(ToolbarSettingsModelFields field);

ToolbarSettings defaultToolbarSettings();
// The 19 keys in order, the sizes as reals.
core::Json toolbarSettingsToJson(const ToolbarSettings &settings);
// Missing keys take the defaults.
ToolbarSettings toolbarSettingsFromJson(const core::Json &json);

} // namespace brelo::widgets
