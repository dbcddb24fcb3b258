/*
 * Gives access to a shortcut text by its field, for a changeable and a const record alike.
 */
#include "widgets/toolbarsettingsrecord.h"

#include <stdexcept>

namespace brelo::widgets {

namespace {
// Relies on the enum order: values below shNewObject throw, and shNewObject itself passes.
void requireShortcutField(ToolbarSettingsModelFields field)
{
    if (int(field) < int(ToolbarSettingsModelFields::shNewObject))
        throw std::invalid_argument("not a shortcut field");
}
} // namespace

QString &toolbarShortcut(ToolbarSettings &s, ToolbarSettingsModelFields field)
{
    requireShortcutField(field);
    return s.shortcut(field);
}

const QString &toolbarShortcut(const ToolbarSettings &s, ToolbarSettingsModelFields field)
{
    requireShortcutField(field);
    return s.shortcut(field);
}

} // namespace brelo::widgets
