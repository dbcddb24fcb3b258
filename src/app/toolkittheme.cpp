/*
 * Derives a palette and a style sheet from the active core theme and installs both on the whole
 * application. The brightness picks only the normal text colour; the surfaces come from the core
 * colour functions, so callers should pass themeBrightness() to keep text readable on them.
 */
#include "app/toolkittheme.h"

#include "core/theme.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace brelo::app {

Brightness themeBrightness()
{
    int base = core::activeBaseMode();
    // Mode 4 takes the base of the loaded theme: with baseMode 1 the result is Dark. With no theme
    // loaded the value stays 4 and gives Light.
    if (base == 4 && core::currentTheme())
        base = core::currentTheme()->baseMode;
    return base == 1 ? Brightness::Dark : Brightness::Light;
}

ToolkitTheme buildToolkitTheme(Brightness brightness)
{
    using namespace brelo::core;
    ToolkitTheme theme;
    theme.brightness = brightness;
    theme.fontFamily = themeFontFamily();

    // Alpha is 0xFF, so the plain name "#0255dc" loses nothing in the style sheet; the navigation
    // colours are written with their alpha.
    const QColor accent = QColor::fromRgba(appAccentColor);
    const QColor text = brightness == Brightness::Dark ? QColor(Qt::white) : QColor(0x1b, 0x1b, 0x1b);
    QPalette p;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, backgroundColor());
        p.setColor(group, QPalette::Base, cardBackgroundColor());
        p.setColor(group, QPalette::AlternateBase, cardBackgroundColor());
        p.setColor(group, QPalette::Button, cardBackgroundColor());
        p.setColor(group, QPalette::ToolTipBase, cardBackgroundColor());
        p.setColor(group, QPalette::Highlight, accent);
        p.setColor(group, QPalette::Link, accent);
        p.setColor(group, QPalette::HighlightedText, Qt::white);
        // Only disabled labels and input text fade; tooltips keep the normal colour in all three
        // groups.
        const QColor fore = group == QPalette::Disabled ? inactiveColor() : text;
        p.setColor(group, QPalette::WindowText, fore);
        p.setColor(group, QPalette::Text, fore);
        p.setColor(group, QPalette::ButtonText, fore);
        p.setColor(group, QPalette::ToolTipText, text);
        p.setColor(group, QPalette::PlaceholderText, hintText());
    }
    theme.palette = p;

    // The accent in every interaction state; our own panes take the navigation colours by name.
    theme.styleSheet =
        QStringLiteral("*{font-family:\"%1\";}"
                       "QPushButton:hover,QToolButton:hover{border-color:%2;}"
                       "QPushButton:pressed,QToolButton:pressed{background:%2;color:white;}"
                       "QComboBox:focus,QLineEdit:focus{border:1px solid %2;}"
                       "#navigationPane{background:%3;}"
                       "#openNavigationPane{background:%4;}")
            .arg(theme.fontFamily, accent.name(), navigationBackgroundColor().name(QColor::HexArgb),
                 openNavigationBackgroundColor().name(QColor::HexArgb));
    return theme;
}

void applyToolkitTheme(const ToolkitTheme &theme)
{
    // create() returns null for an unknown style name, and the current style then stays. setStyle
    // takes ownership of the object.
    if (auto *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QApplication::setPalette(theme.palette);
    QFont font(theme.fontFamily);
    // A pixel size, unlike a point size, does not follow the screen's DPI.
    font.setPixelSize(14);
    QApplication::setFont(font);
    // Replaces the previous application sheet, so repeated calls do not add up.
    qApp->setStyleSheet(theme.styleSheet);
}

} // namespace brelo::app
