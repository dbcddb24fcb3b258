#pragma once
// Every colour on screen comes from one named getter; the active base mode picks a built-in palette
// (1 to 3) or the custom theme file "localThemeDb.dll" (4).
#include "core/appfolder.h"
#include "core/json.h"
#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <array>
#include <optional>

class QPainter;

namespace brelo::core {

// The 33 colours in the order of the theme file.
#define BRELO_THEME_COLOURS(X)                                                                       \
    X(primaryColor) X(backgroundColor) X(cardBackgroundColor) X(navigationBackgroundColor)           \
    X(openNavigationBackgroundColor) X(selectedTabBackGround) X(unSelectedTabBackGround)             \
    X(insiderTabBackground) X(inputBorderFocused) X(inputBackground) X(inputBackgroundFocused)       \
    X(inputBorder) X(saleGridHeader) X(saleOddRows) X(saleEvenRows) X(saleOddColumns)                \
    X(saleEvenColumns) X(fluentBack1) X(fluentBack2) X(fluentBack3) X(fluentBack4) X(toolbarBack)    \
    X(activeColor) X(inactiveColor) X(buttonTextColor) X(buttonIdleColor) X(buttonLoadingColor)      \
    X(alarmColor) X(failColor) X(successColor) X(textHeaderColor) X(menuIconColor) X(hintText)

enum class ThemeColour {
#define BRELO_X(name) name,
    BRELO_THEME_COLOURS(BRELO_X)
#undef BRELO_X
};
constexpr int themeColourCount = 33;
const char *themeColourKey(ThemeColour colour);

struct ThemeSettings {
    int baseMode = 1;
    int fontWeight = 400;
    std::array<quint32, themeColourCount> colours{}; // ARGB
    quint32 colour(ThemeColour c) const { return colours[size_t(c)]; }
};

// The record as the theme file holds it: 35 keys in order, colours as ARGB integers.
Json themeSettingsToJson(const ThemeSettings &theme);

// The built-in palette of a base mode (any mode but 1..3 gives the fallback palette).
quint32 builtInColour(int baseMode, ThemeColour colour);

// The process-wide theme state.
int activeBaseMode();
void setActiveBaseMode(int mode);
const std::optional<ThemeSettings> &currentTheme();
void dropCurrentTheme();

inline const QString themeFileName = QStringLiteral("localThemeDb.dll");

// Sets activeBaseMode to `mode` and returns that palette with weight 400.
ThemeSettings builtInThemeFor(int mode);
// nullopt when the file does not exist; throws (std::runtime_error / Json errors) when it cannot be
// decoded or a colour is not an integer.
std::optional<ThemeSettings> loadCustomTheme(const AppFolder &folder, int mode);
ThemeSettings themeFromMap(const Json &map, int mode);
// currentTheme = the custom theme file, or the built-in palette of `mode`. A file that cannot be
// read falls back to the built-in palette with one log line (start-up never stops on it).
void ensureThemeLoaded(int mode, const AppFolder &folder = appFolder());
// Writes currentTheme to "localThemeDb.dll" when there is one. false when writing failed.
bool saveThemeSettings(const AppFolder &folder = appFolder());
// Replaces the current record (the settings screen's colour edits).
void setCurrentTheme(const ThemeSettings &theme);

// The colour of the present activeBaseMode.
QColor themeColour(ThemeColour colour);
#define BRELO_X(name) QColor name();
BRELO_THEME_COLOURS(BRELO_X)
#undef BRELO_X

int themeFontWeight();
// "IRANSansEN" for English, "IRANSans" otherwise (registered aliases of the shipped fonts).
QString themeFontFamily();
// The family of texts that keep the digits they were written with (names from the server): the
// English twin, which draws Latin digits as Latin ones and Persian letters and digits alike.
QString ownDigitsFontFamily();

struct TextStyle {
    QColor colour;
    qreal size = 13;
    int weight = 400;              // CSS-style 100..900
    bool inheritWeight = false;    // largeHintTextStyle in base mode 1
    QFont font() const;
    QString styleSheet() const;    // "color: ...; font-size: ...px; font-weight: ...; font-family: ..."
};
TextStyle appTextStyle();
TextStyle primaryTextStyle();
TextStyle boldPrimaryTextStyle();
TextStyle hintTextStyle();
TextStyle smallHintTextStyle();
TextStyle largeHintTextStyle();

// The curved panels of the screens: the box filled with navigationBackgroundColor at opacity 0.9,
// its top (or bottom) edge a quadratic curve between the two corners whose control point lies at
// half the width, 26 beyond that edge, so the panel bows out of its box by 13 at the middle.
QPainterPath curvedTopPanelPath(const QRectF &box);
QPainterPath curvedBottomPanelPath(const QRectF &box);
void curvedTopPanelPainter(QPainter &painter, const QRectF &box);
void curvedBottomPanelPainter(QPainter &painter, const QRectF &box);

// Loads the shipped fonts (assets/fonts beside the executable, or `fontFolder`) and registers the
// families "IRANSans" (Persian digits) and "IRANSansEN". Returns false when none could be loaded.
bool registerAppFonts(const QString &fontFolder = QString());

} // namespace brelo::core
