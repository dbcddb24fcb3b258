#pragma once
// The look of standard Qt controls, built from the theme colours: Fusion, a palette and one style
// sheet for the application.
#include <QPalette>
#include <QString>

namespace brelo::app {

enum class Brightness { Light, Dark };

inline constexpr quint32 appAccentColor = 0xFF0255DC;

struct ToolkitTheme {
    Brightness brightness = Brightness::Dark;
    QPalette palette;
    QString styleSheet;
    QString fontFamily;
};

// Dark for base mode 1, light for 2 and 3. The colours on screen follow the active base mode, so
// the brightness does too (a custom theme keeps the brightness of the base it was made from).
Brightness themeBrightness();
ToolkitTheme buildToolkitTheme(Brightness brightness);
// Puts the theme on the running application.
void applyToolkitTheme(const ToolkitTheme &theme);

} // namespace brelo::app
