#pragma once
// The keyboard window's geometry, mode and language, their limits and the state file
// "touch_keyboard_state.json". No widgets here.
#include "core/appfolder.h"
#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

namespace brelo::widgets {

enum class TouchKeyboardMode { numericOnly, dockedFullWidth, compact };
enum class TouchKeyboardLanguage { english, persian };

QString touchKeyboardModeName(TouchKeyboardMode mode);
QString touchKeyboardLanguageName(TouchKeyboardLanguage language);

struct TouchKeyboardState {
    double left = 80;
    double top = 420;
    double width = 980;
    double height = 320;
    TouchKeyboardMode mode = TouchKeyboardMode::compact;
    TouchKeyboardLanguage language = TouchKeyboardLanguage::english;
    QSizeF available; // 0 by 0 until the first layout
    bool operator==(const TouchKeyboardState &) const = default;
};

inline constexpr const char *touchKeyboardStateFileName = "touch_keyboard_state.json";

// Width within [320, W], height within [220, H], then the position inside the area. An area
// smaller than the minimum gives the whole area. Nothing happens while the area is 0 by 0.
void clampKeyboardGeometry(TouchKeyboardState &state);
TouchKeyboardMode nextKeyboardMode(TouchKeyboardMode mode);
// The mode's own geometry, then the limits.
void applyKeyboardMode(TouchKeyboardState &state, TouchKeyboardMode mode);

// The file's JSON text, indented by two blanks; updatedAt is the log's time stamp form.
QByteArray touchKeyboardStateToJson(const TouchKeyboardState &state, const QString &updatedAt);
// Applies what the text holds: numbers per key (missing or null keep the current value), unknown
// mode/language names give compact/english. Returns false when the text is not a JSON object.
bool applyTouchKeyboardStateJson(TouchKeyboardState &state, const QByteArray &json);

// File I/O; every error is swallowed (the keyboard then works with what it has).
void saveTouchKeyboardState(const TouchKeyboardState &state, const core::AppFolder &folder);
void loadTouchKeyboardState(TouchKeyboardState &state, const core::AppFolder &folder);

// The layouts.
std::vector<QStringList> keyboardLetterRows(TouchKeyboardLanguage language);
std::vector<QStringList> keyboardPadRows();
// The label a key shows (and types) with Shift on.
QString shiftedLetter(const QString &letter, TouchKeyboardLanguage language);
QString shiftedPadKey(const QString &key);

} // namespace brelo::widgets
