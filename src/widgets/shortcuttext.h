#pragma once
// Shortcut texts as the toolbar stores and compares them: "Ctrl + ", "Alt + ", "Shift + " (in that
// order) and the key's label. The labels come from our own pinned table, since the stored texts must
// not change with the toolkit's key names.
#include <QString>
#include <QStringList>
#include <Qt>

namespace brelo::widgets {

bool isShortcutModifierKey(int qtKey);
// The label of a key: letters in upper case, digits, "F1".."F12", a fixed name for every other key.
// With Shift held a US-layout symbol is labelled by its unshifted key ("!" -> "1"), as the key cap
// reads. Keypad keys are "Numpad ...". "" for a key without a label.
QString shortcutKeyLabel(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

QString shortcutPrefix(bool ctrl, bool alt, bool shift);
QString shortcutText(bool ctrl, bool alt, bool shift, const QString &keyLabel);
// "" or a text with a modifier and a key, or a bare F1..F5.
bool isAllowedShortcut(const QString &text);
// The Save check of the settings dialog over the boxes' texts: "" when they pass, else the message in
// the current language.
QString validateShortcuts(const QStringList &texts);
QString unauthorizedKeysText();
QString duplicateShortcutsText();
// A slider value to one decimal as written and read back; `fallback` when it does not read back.
double roundOneDecimal(double value, double fallback);
// At most one decimal, no trailing zero: 27.5 -> "27.5", 19 -> "19".
QString oneDecimalText(double value);

} // namespace brelo::widgets
