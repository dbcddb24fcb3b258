/*
 * Holds the application's active colour mode and loaded theme and derives colours, text styles,
 * panel shapes and fonts from them. Modes 1 to 3 read the built-in palettes directly, while mode 4
 * reads the loaded theme, which themeColour fetches from the theme file on first need. Loading a
 * theme also changes the active mode, so the two shared values have to be considered together.
 * Text styles and panel fills ask for colours when they are built, so existing ones do not follow
 * a later change of mode.
 */
#include "core/theme.h"

#include "core/applog.h"
#include "core/language.h"
#include "core/localfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <QPainter>
#include <stdexcept>

namespace brelo::core {

namespace {

// Indexed by int(ThemeColour), like palettes below, so both must keep the enum's order. These
// strings are also the keys in the theme file: renaming a colour makes its saved value go unread.
// The compiler accepts a palettes table with too few rows and fills the rest with 0, which is
// fully transparent.
constexpr const char *keys[themeColourCount] = {
#define BRELO_X(name) #name,
    BRELO_THEME_COLOURS(BRELO_X)
#undef BRELO_X
};

// Rows in the order of BRELO_THEME_COLOURS; columns base mode 1, 2, 3.
constexpr quint32 palettes[themeColourCount][3] = {
    {0xFFFFFFFF, 0xFF000000, 0xFF392723}, // primaryColor
    {0xFF0A0F2E, 0xFFC4DAFF, 0xFFFFFDFB}, // backgroundColor
    {0xFF2B3053, 0xFFAEC6FF, 0xFFFFE0B2}, // cardBackgroundColor
    {0xFF0A142B, 0xFFBBCBFA, 0xFFFDEDE0}, // navigationBackgroundColor
    {0xFF141D3C, 0xFFAFBEF3, 0xFFFFE0CC}, // openNavigationBackgroundColor
    {0xFF2E3B70, 0xFFD0E2FF, 0xFFFFCC80}, // selectedTabBackGround
    {0xFF122055, 0xFFBCCCE5, 0xFFFAE8CD}, // unSelectedTabBackGround
    {0xFF13183F, 0xFFF4F7FB, 0xFFFFF8E1}, // insiderTabBackground
    {0xFF2979FF, 0xFF2269DA, 0xFFFF9800}, // inputBorderFocused
    {0xFF171E4A, 0xFFE6EAF3, 0xFFEDD8B6}, // inputBackground
    {0xFF101537, 0xFFF4F7FB, 0xFFFFF3E0}, // inputBackgroundFocused
    {0xFF19338C, 0xFF94A3C9, 0xFFFFB74D}, // inputBorder
    {0xFF162561, 0xFFA7C3FB, 0xFFFBDBC8}, // saleGridHeader
    {0xFF0E152C, 0xFFB7C6F8, 0xFFF1C2A8}, // saleOddRows
    {0xFF141D3C, 0xFF91A8F8, 0xFFFBDECE}, // saleEvenRows
    {0xFF101A35, 0xFFB3C5FB, 0xFFF6CCB5}, // saleOddColumns
    {0xFF162042, 0xFF9AB0FA, 0xFFFDE6DA}, // saleEvenColumns
    {0xFF343549, 0xFFF0FDFC, 0xFFFAE0AD}, // fluentBack1
    {0xFF464875, 0xFFBBEAE7, 0xFFFBF1E1}, // fluentBack2
    {0xFF313156, 0xFFF9FAFF, 0xFFFBE1B0}, // fluentBack3
    {0xFF171B29, 0xFF9CC2F8, 0xFFFFF3E0}, // fluentBack4
    {0xFF0D1551, 0xFF8DB0FF, 0xFFFFCC80}, // toolbarBack
    {0xFF0255DC, 0xFF0255DC, 0xFFFF9800}, // activeColor
    {0xFF757575, 0xFF616161, 0xFF9E9E9E}, // inactiveColor (grey 600, 700, 500)
    {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, // buttonTextColor
    {0xFF0255DC, 0xFF0255DC, 0xFFFF9100}, // buttonIdleColor
    {0xFFF5B220, 0xFFF5B220, 0xFFFFB74D}, // buttonLoadingColor
    {0xFFDF7034, 0xFFDF7034, 0xFFFF7043}, // alarmColor
    {0xFFFA0F0F, 0xFFFA0F0F, 0xFFE64A19}, // failColor
    {0xFF16B226, 0xFF16B226, 0xFF2E7D32}, // successColor
    {0xFF70779E, 0xFF2C3E5D, 0xFF5D4037}, // textHeaderColor
    {0xFFA2B8FF, 0xFF2350E6, 0xFF873A03}, // menuIconColor
    {0xFF95DDE3, 0xFF4572AF, 0xFF6D4C41}, // hintText
};

// A local static exists from its first use, so it can be asked even while other static objects are
// being set up. Mode 1 applies until someone sets another.
int &baseMode()
{
    static int mode = 1;
    return mode;
}

// Empty until a theme is loaded or set, and again after dropCurrentTheme; readers must test it
// before use.
std::optional<ThemeSettings> &theme()
{
    static std::optional<ThemeSettings> t;
    return t;
}

} // namespace

const char *themeColourKey(ThemeColour colour)
{
    return keys[int(colour)];
}

// Column mode - 1 of the colour's row: mode 3 with hintText reads the third value, 0xFF6D4C41.
// Other modes, such as 0 or 4, take the fallback and never read outside the table.
quint32 builtInColour(int mode, ThemeColour colour)
{
    if (mode >= 1 && mode <= 3)
        return palettes[int(colour)][mode - 1];
    // The fallback palette is mode 1's with three colours of its own.
    switch (colour) {
    case ThemeColour::navigationBackgroundColor: return 0xFF0E152C;
    case ThemeColour::fluentBack3: return 0xFF464875;
    case ThemeColour::menuIconColor: return 0xFF8CA7FF;
    default: return palettes[int(colour)][0];
    }
}

int activeBaseMode() { return baseMode(); }
void setActiveBaseMode(int mode) { baseMode() = mode; }
const std::optional<ThemeSettings> &currentTheme() { return theme(); }
// In mode 4 the next themeColour call loads the theme again.
void dropCurrentTheme() { theme().reset(); }
// Leaves the active mode alone. The colours given here are used by themeColour only while that
// mode is 4.
void setCurrentTheme(const ThemeSettings &t) { theme() = t; }

// Uses the keys that themeFromMap reads, so a saved theme can be loaded again. Colours are written
// as plain numbers: 0xFFFFFFFF becomes 4294967295.
Json themeSettingsToJson(const ThemeSettings &t)
{
    Json j = Json::object();
    j["baseMode"] = t.baseMode;
    j["fontWeight"] = t.fontWeight;
    for (int i = 0; i < themeColourCount; ++i)
        j[keys[i]] = t.colours[size_t(i)];
    return j;
}

ThemeSettings builtInThemeFor(int mode)
{
    // A side effect to keep in mind: building the theme also switches the active mode, while
    // storing the result is left to the caller.
    setActiveBaseMode(mode);
    ThemeSettings t;
    t.baseMode = mode;
    t.fontWeight = 400;
    for (int i = 0; i < themeColourCount; ++i)
        t.colours[size_t(i)] = builtInColour(mode, ThemeColour(i));
    return t;
}

ThemeSettings themeFromMap(const Json &map, int mode)
{
    if (!map.is_object())
        throw std::runtime_error("the theme file does not hold a map");
    // The file's own mode wins; the argument counts only when the file names none.
    const int newMode = int(optionalInteger(map, "baseMode").value_or(mode));
    // Happens before the colours are read. If a later step throws, the active mode has already
    // changed, and ensureThemeLoaded puts its own back through builtInThemeFor.
    setActiveBaseMode(newMode);
    // A file of mode 4 names the custom theme itself; its missing colours come from the default
    // palette rather than from reading the same file again.
    const int paletteMode = newMode == 4 ? 1 : newMode;
    ThemeSettings t;
    t.baseMode = newMode;
    t.fontWeight = int(optionalInteger(map, "fontWeight").value_or(400));
    for (int i = 0; i < themeColourCount; ++i) {
        const auto value = optionalInteger(map, keys[i]);
        // Keeps the low 32 bits, so a colour stored as a signed number works too: -16777216
        // becomes 0xFF000000, opaque black.
        t.colours[size_t(i)] = value ? quint32(quint64(*value) & 0xFFFFFFFFu)
                                     : builtInColour(paletteMode, ThemeColour(i));
    }
    return t;
}

std::optional<ThemeSettings> loadCustomTheme(const AppFolder &folder, int mode)
{
    QString error;
    const auto bytes = readWholeFile(folder.filePath(themeFileName), &error);
    if (!bytes) {
        // No bytes and no error text means there is no custom theme, which is a normal case. Real
        // read errors throw, so that the caller can log them.
        if (error.isEmpty())
            return std::nullopt;
        throw std::runtime_error(error.toStdString());
    }
    QString parseError;
    const auto json = parseJson(*bytes, &parseError);
    if (!json)
        throw std::runtime_error(parseError.toStdString());
    return themeFromMap(*json, mode);
}

// Tries the custom file first and falls back to the built-in theme when there is none or it cannot
// be used. On return a theme is stored and the active mode is the one that theme carries, which
// may differ from the argument.
void ensureThemeLoaded(int mode, const AppFolder &folder)
{
    try {
        if (auto custom = loadCustomTheme(folder, mode)) {
            theme() = *custom;
            return;
        }
    } catch (const std::exception &e) {
        writeAppLog(QStringLiteral("Load Theme Settings Exception: ") + QString::fromUtf8(e.what()));
        keepBadFile(folder.filePath(themeFileName));
    }
    // Reached both without a file and after a failed load; it also resets the active mode to the
    // one asked for.
    theme() = builtInThemeFor(mode);
}

bool saveThemeSettings(const AppFolder &folder)
{
    // With no theme loaded there is nothing to write, which counts as success.
    if (!theme())
        return true;
    QString error;
    if (!writeFileAtomically(folder.filePath(themeFileName),
                             safeJsonEncodeBytes(themeSettingsToJson(*theme())), false, &error)) {
        writeAppLog(QStringLiteral("Save Theme Settings Exception: ") + error);
        return false;
    }
    return true;
}

QColor themeColour(ThemeColour colour)
{
    // Read once, because ensureThemeLoaded below may change the active mode during this call.
    const int mode = activeBaseMode();
    if (mode == 4) {
        // Without a theme file this stores the built-in theme and sets the active mode to 1, so
        // later calls go straight to the palette.
        if (!theme())
            ensureThemeLoaded(1);
        if (theme())
            return QColor::fromRgba(theme()->colour(colour));
    }
    // fromRgba keeps the alpha byte, which fromRgb would ignore.
    return QColor::fromRgba(builtInColour(mode, colour));
}

// Defines one function for each colour in the list, so primaryColor() is
// themeColour(ThemeColour::primaryColor).
#define BRELO_X(name) QColor name() { return themeColour(ThemeColour::name); }
BRELO_THEME_COLOURS(BRELO_X)
#undef BRELO_X

int themeFontWeight()
{
    switch (activeBaseMode()) {
    case 2:
    case 3: return 600;
    case 4: {
        // Does not load a theme as themeColour does: without one the weight is 0 and fails the
        // test. Only whole hundreds from 100 to 900 pass, so 400 is kept while 450 becomes 100.
        const int w = theme() ? theme()->fontWeight : 0;
        return (w >= 100 && w <= 900 && w % 100 == 0) ? w : 100;
    }
    default: return 100;
    }
}

QString themeFontFamily()
{
    return currentLanguage() == Language::English ? QStringLiteral("IRANSansEN")
                                                  : QStringLiteral("IRANSans");
}

QString ownDigitsFontFamily()
{
    return QStringLiteral("IRANSansEN");
}

QFont TextStyle::font() const
{
    QFont f(themeFontFamily());
    // QFont wants a pixel size above 0, so a size that rounds to 0 is raised to 1.
    f.setPixelSize(qMax(1, qRound(size)));
    // Leaving the weight unset lets the font keep Qt's default; styleSheet leaves out font-weight
    // in the same case.
    if (!inheritWeight)
        f.setWeight(QFont::Weight(weight));
    return f;
}

QString TextStyle::styleSheet() const
{
    // HexArgb puts alpha first, as Qt style sheets expect: opaque white is #ffffffff.
    QString css = QStringLiteral("color: %1; font-family: \"%2\"; font-size: %3px;")
                      .arg(colour.name(QColor::HexArgb), themeFontFamily())
                      .arg(qRound(size));
    if (!inheritWeight)
        css += QStringLiteral(" font-weight: %1;").arg(weight);
    return css;
}

TextStyle appTextStyle() { return {primaryColor(), 13, themeFontWeight()}; }
TextStyle primaryTextStyle() { return {primaryColor(), 14, themeFontWeight()}; }
TextStyle boldPrimaryTextStyle() { return {primaryColor(), 14, 700}; }
TextStyle hintTextStyle() { return {hintText(), 14, themeFontWeight()}; }
TextStyle smallHintTextStyle() { return {hintText(), 13, themeFontWeight()}; }
TextStyle largeHintTextStyle()
{
    TextStyle s{hintText(), 19, 700};
    // In mode 1 the 700 above has no effect, since font() and styleSheet() then skip the weight.
    s.inheritWeight = activeBaseMode() == 1;
    return s;
}

namespace {
// Distance of the curve's control point from the edge. A quadratic curve reaches half of that, so
// the panel bulges 13 units beyond its box.
constexpr qreal panelCurveDepth = 26;

void fillPanel(QPainter &painter, const QPainterPath &path)
{
    QColor fill = navigationBackgroundColor();
    // Replaces the alpha of the theme colour, so panels are 90 % opaque in every mode.
    fill.setAlphaF(0.9f);
    // Save and restore keep the antialiasing hint from reaching the caller's later drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, fill);
    painter.restore();
}
} // namespace

// For a box with its top at y = 50 the control point lies at 24 and the crest at 37. The caller
// must leave room above the box, or the curve is clipped.
QPainterPath curvedTopPanelPath(const QRectF &box)
{
    QPainterPath path(box.topLeft());
    path.quadTo(QPointF(box.left() + box.width() / 2, box.top() - panelCurveDepth), box.topRight());
    path.lineTo(box.bottomRight());
    path.lineTo(box.bottomLeft());
    path.closeSubpath();
    return path;
}

QPainterPath curvedBottomPanelPath(const QRectF &box)
{
    QPainterPath path(box.topLeft());
    path.lineTo(box.bottomLeft());
    // Mirrors the top panel: the curve sags up to 13 units below the box.
    path.quadTo(QPointF(box.left() + box.width() / 2, box.bottom() + panelCurveDepth), box.bottomRight());
    path.lineTo(box.topRight());
    path.closeSubpath();
    return path;
}

void curvedTopPanelPainter(QPainter &painter, const QRectF &box) { fillPanel(painter, curvedTopPanelPath(box)); }
void curvedBottomPanelPainter(QPainter &painter, const QRectF &box)
{
    fillPanel(painter, curvedBottomPanelPath(box));
}

// Needs a running QGuiApplication, as QFontDatabase does. The result is true once one font file
// has loaded, even if only one of the two families was found.
bool registerAppFonts(const QString &fontFolder)
{
    QString folder = fontFolder;
    if (folder.isEmpty())
        folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("assets/fonts"));
    QDir dir(folder);
    bool any = false;
    QString persian, english;
    for (const QString &file : dir.entryList({QStringLiteral("*.ttf")}, QDir::Files)) {
        const int id = QFontDatabase::addApplicationFont(dir.filePath(file));
        // A file Qt cannot load is skipped, so one bad font does not stop the others.
        if (id < 0)
            continue;
        any = true;
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty())
            continue;
        // The Farsi-digits cut stands in for the Persian family, plain Vazirmatn for its twin.
        if (file.contains(QStringLiteral("-FD-")))
            persian = families.first();
        else
            english = families.first();
    }
    // Styles ask for "IRANSans" and "IRANSansEN" by name; the substitution leads Qt to the loaded
    // family when those are not installed. If several files of one kind load, the last one listed
    // is used.
    if (!persian.isEmpty())
        QFont::insertSubstitution(QStringLiteral("IRANSans"), persian);
    if (!english.isEmpty())
        QFont::insertSubstitution(QStringLiteral("IRANSansEN"), english);
    return any;
}

} // namespace brelo::core
