#include "widgets/toolbarsettingsrecord.h"

namespace brelo::widgets {

namespace {
using F = ToolbarSettingsModelFields;
int shortcutSlot(F field)
{
    return int(field) - int(F::shNewObject);
}
} // namespace

QString &ToolbarSettings::shortcut(ToolbarSettingsModelFields field)
{
    return shortcuts.at(size_t(shortcutSlot(field)));
}

const QString &ToolbarSettings::shortcut(ToolbarSettingsModelFields field) const
{
    return shortcuts.at(size_t(shortcutSlot(field)));
}

const std::array<ToolbarSettingsModelFields, toolbarShortcutCount> &toolbarShortcutFields()
{
    static const std::array<F, toolbarShortcutCount> fields{
        F::shNewObject, F::shEdit,     F::shDelete,       F::shSave,      F::shSaveAndPrint, F::shClose,
        F::shCancel,    F::shPrint,    F::shRefresh,      F::shFinalize,  F::shSearch,       F::shFormSettings,
        F::shSidePanel, F::shViewMode, F::shFullscreen,   F::shToolbarSettings};
    return fields;
}

const char *toolbarFieldKey(ToolbarSettingsModelFields field)
{
    static const char *const keys[] = {
        "size",       "lableSize", "isCompact", "shNewObject", "shEdit",         "shDelete",
        "shSave",     "shSaveAndPrint", "shClose", "shCancel", "shPrint",        "shRefresh",
        "shFinalize", "shSearch",  "shFormSettings", "shSidePanel", "shViewMode", "shFullscreen",
        "shToolbarSettings"};
    return keys[int(field)];
}

ToolbarSettings defaultToolbarSettings()
{
    return ToolbarSettings{};
}

core::Json toolbarSettingsToJson(const ToolbarSettings &s)
{
    core::Json j = core::Json::object();
    j["size"] = double(s.size);
    j["lableSize"] = double(s.lableSize);
    j["isCompact"] = s.isCompact;
    for (F f : toolbarShortcutFields())
        j[toolbarFieldKey(f)] = s.shortcut(f).toStdString();
    return j;
}

ToolbarSettings toolbarSettingsFromJson(const core::Json &j)
{
    ToolbarSettings s;
    if (!j.is_object())
        return s;
    if (auto v = core::optionalNumber(j, "size"))
        s.size = *v;
    if (auto v = core::optionalNumber(j, "lableSize"))
        s.lableSize = *v;
    if (auto v = core::optionalBool(j, "isCompact"))
        s.isCompact = *v;
    for (F f : toolbarShortcutFields())
        if (auto v = core::optionalText(j, toolbarFieldKey(f)))
            s.shortcut(f) = *v;
    return s;
}

} // namespace brelo::widgets
