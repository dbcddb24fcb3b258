#include "widgets/toolbarsettingsrecord.h"

#include <stdexcept>

namespace brelo::widgets {

using F = ToolbarSettingsModelFields;

const std::array<ToolbarSettingsModelFields, toolbarShortcutCount> &toolbarShortcutFields()
{
    static const std::array<F, toolbarShortcutCount> fields{
#define BRELO_X(name) F::name,
        BRELO_TOOLBAR_SHORTCUTS(BRELO_X)
#undef BRELO_X
    };
    return fields;
}

const char *toolbarFieldKey(ToolbarSettingsModelFields field)
{
    switch (field) {
    case F::size:
        return "size";
    case F::lableSize:
        return "lableSize";
    case F::isCompact:
        return "isCompact";
#define BRELO_X(name)                                                                                \
    case F::name:                                                                                    \
        return #name;
        BRELO_TOOLBAR_SHORTCUTS(BRELO_X)
#undef BRELO_X
    }
    return "";
}

QString &toolbarShortcut(ToolbarSettings &s, ToolbarSettingsModelFields field)
{
    switch (field) {
#define BRELO_X(name)                                                                                \
    case F::name:                                                                                    \
        return s.name;
        BRELO_TOOLBAR_SHORTCUTS(BRELO_X)
#undef BRELO_X
    default:
        throw std::invalid_argument("not a shortcut field");
    }
}

const QString &toolbarShortcut(const ToolbarSettings &s, ToolbarSettingsModelFields field)
{
    return toolbarShortcut(const_cast<ToolbarSettings &>(s), field);
}

} // namespace brelo::widgets
