#include "widgets/shortcuttext.h"

#include "core/helpers.h"
#include "core/language.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace brelo::widgets {

bool isShortcutModifierKey(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift || key == Qt::Key_AltGr;
}

namespace {
const QHash<int, QString> &namedKeys()
{
    static const QHash<int, QString> names{
        {Qt::Key_Escape, "Escape"},        {Qt::Key_Tab, "Tab"},
        {Qt::Key_Backtab, "Tab"},          {Qt::Key_Backspace, "Backspace"},
        {Qt::Key_Return, "Enter"},         {Qt::Key_Enter, "Enter"},
        {Qt::Key_Insert, "Insert"},        {Qt::Key_Delete, "Delete"},
        {Qt::Key_Pause, "Pause"},          {Qt::Key_Print, "Print Screen"},
        {Qt::Key_Home, "Home"},            {Qt::Key_End, "End"},
        {Qt::Key_Left, "Arrow Left"},      {Qt::Key_Up, "Arrow Up"},
        {Qt::Key_Right, "Arrow Right"},    {Qt::Key_Down, "Arrow Down"},
        {Qt::Key_PageUp, "Page Up"},       {Qt::Key_PageDown, "Page Down"},
        {Qt::Key_CapsLock, "Caps Lock"},   {Qt::Key_NumLock, "Num Lock"},
        {Qt::Key_ScrollLock, "Scroll Lock"}, {Qt::Key_Menu, "Context Menu"},
        {Qt::Key_Space, "Space"},          {Qt::Key_Meta, "Meta"},
        {Qt::Key_Control, "Control"},      {Qt::Key_Alt, "Alt"},
        {Qt::Key_Shift, "Shift"},          {Qt::Key_AltGr, "Alt Graph"},
    };
    return names;
}

// Shift + key on a US layout reports the symbol; the label names the key cap's base character.
const QHash<int, char> &shiftedSymbols()
{
    static const QHash<int, char> map{
        {Qt::Key_Exclam, '1'},      {Qt::Key_At, '2'},          {Qt::Key_NumberSign, '3'},
        {Qt::Key_Dollar, '4'},      {Qt::Key_Percent, '5'},     {Qt::Key_AsciiCircum, '6'},
        {Qt::Key_Ampersand, '7'},   {Qt::Key_Asterisk, '8'},    {Qt::Key_ParenLeft, '9'},
        {Qt::Key_ParenRight, '0'},  {Qt::Key_Underscore, '-'},  {Qt::Key_Plus, '='},
        {Qt::Key_BraceLeft, '['},   {Qt::Key_BraceRight, ']'},  {Qt::Key_Bar, '\\'},
        {Qt::Key_Colon, ';'},       {Qt::Key_QuoteDbl, '\''},   {Qt::Key_Less, ','},
        {Qt::Key_Greater, '.'},     {Qt::Key_Question, '/'},    {Qt::Key_AsciiTilde, '`'},
    };
    return map;
}

const QHash<int, QString> &keypadNames()
{
    static const QHash<int, QString> names{
        {Qt::Key_Plus, "Numpad Add"},      {Qt::Key_Minus, "Numpad Subtract"},
        {Qt::Key_Asterisk, "Numpad Multiply"}, {Qt::Key_Slash, "Numpad Divide"},
        {Qt::Key_Period, "Numpad Decimal"}, {Qt::Key_Comma, "Numpad Decimal"},
        {Qt::Key_Enter, "Numpad Enter"},   {Qt::Key_Return, "Numpad Enter"},
        {Qt::Key_Equal, "Numpad Equal"},
    };
    return names;
}
} // namespace

QString shortcutKeyLabel(int key, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return QStringLiteral("Numpad ") + QChar(char16_t(key));
        if (auto it = keypadNames().find(key); it != keypadNames().end())
            return *it;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return QStringLiteral("F%1").arg(key - Qt::Key_F1 + 1);
    if (auto it = namedKeys().find(key); it != namedKeys().end())
        return *it;
    if (auto it = shiftedSymbols().find(key); it != shiftedSymbols().end())
        return QString(QChar::fromLatin1(*it));
    if (key > 0x20 && key < 0x7f)
        return QString(QChar(char16_t(key))).toUpper();
    if (key >= 0xa0 && key <= 0xffff) {
        const QChar c{char16_t(key)};
        return c.isPrint() ? QString(c).toUpper() : QString();
    }
    return {};
}

QString shortcutPrefix(bool ctrl, bool alt, bool shift)
{
    QString text;
    if (ctrl)
        text += QStringLiteral("Ctrl + ");
    if (alt)
        text += QStringLiteral("Alt + ");
    if (shift)
        text += QStringLiteral("Shift + ");
    return text;
}

QString shortcutText(bool ctrl, bool alt, bool shift, const QString &keyLabel)
{
    return shortcutPrefix(ctrl, alt, shift) + keyLabel;
}

bool isAllowedShortcut(const QString &text)
{
    if (text.isEmpty())
        return true;
    static const QStringList prefixes{QStringLiteral("Ctrl + "), QStringLiteral("Alt + "), QStringLiteral("Shift + ")};
    bool hasPrefix = false;
    QString rest = text;
    for (const QString &p : prefixes) {
        hasPrefix = hasPrefix || text.contains(p);
        if (rest.startsWith(p))
            rest = rest.mid(p.size());
    }
    if (hasPrefix)
        return !rest.isEmpty(); // modifiers alone name no key
    static const QSet<QString> bare{"f1", "f2", "f3", "f4", "f5"};
    return bare.contains(text.toLower());
}

QString unauthorizedKeysText()
{
    return core::pick(QStringLiteral("لطفا از کلیدهای مجاز استفاده نمایید"), QStringLiteral("Please use authorized keys"));
}

QString duplicateShortcutsText()
{
    return core::pick(QStringLiteral("بعضی از میانبرها یکسان هستند"), QStringLiteral("Some shortcuts are the same"));
}

QString validateShortcuts(const QStringList &texts)
{
    for (const QString &t : texts)
        if (!isAllowedShortcut(t))
            return unauthorizedKeysText();
    QSet<QString> seen;
    for (const QString &t : texts) {
        if (t.isEmpty())
            continue;
        if (seen.contains(t))
            return duplicateShortcutsText();
        seen.insert(t);
    }
    return {};
}

QString oneDecimalText(double value)
{
    QLocale locale = core::numberLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = locale.toString(value, 'f', 1);
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text;
}

double roundOneDecimal(double value, double fallback)
{
    if (!std::isfinite(value))
        return fallback;
    bool ok = false;
    const double back = oneDecimalText(value).toDouble(&ok);
    return ok ? back : fallback;
}

} // namespace brelo::widgets
