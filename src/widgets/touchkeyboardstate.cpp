/*
 * Works on a TouchKeyboardState that the caller owns: it sets the geometry for a mode, limits it
 * to the available area, turns it into JSON and back, and supplies the key labels. Between calls
 * nothing is kept but one constant lookup table. Loading only copies values in, so the caller has
 * to set available and clamp afterwards, while changing the mode clamps by itself.
 */
#include "widgets/touchkeyboardstate.h"
#include "core/applog.h"
#include "core/json.h"
#include "core/localfile.h"
#include <QFile>
#include <QHash>
#include <cmath>

namespace brelo::widgets {

QString touchKeyboardModeName(TouchKeyboardMode mode)
{
    switch (mode) {
    case TouchKeyboardMode::numericOnly:
        return QStringLiteral("numericOnly");
    case TouchKeyboardMode::dockedFullWidth:
        return QStringLiteral("dockedFullWidth");
    case TouchKeyboardMode::compact:
        break;
    }
    return QStringLiteral("compact");
}

QString touchKeyboardLanguageName(TouchKeyboardLanguage language)
{
    return language == TouchKeyboardLanguage::persian ? QStringLiteral("persian") : QStringLiteral("english");
}

namespace {

// std::clamp with lo > hi is undefined; here the upper bound wins.
double bound(double value, double lo, double hi)
{
    // With a minimum of 320 and only 300 available, a value of 100 is raised to 320 and then cut
    // to 300.
    return std::min(std::max(value, lo), hi);
}

bool areaUnknown(const TouchKeyboardState &s)
{
    // A default QSizeF is -1 by -1, hence zero or less. An area with just one empty side counts as
    // known.
    return s.available.width() <= 0 && s.available.height() <= 0;
}

} // namespace

void clampKeyboardGeometry(TouchKeyboardState &s)
{
    if (areaUnknown(s))
        return;
    const double W = std::max(0.0, s.available.width()), H = std::max(0.0, s.available.height());
    // Size comes before position, because the room left for the position depends on the final
    // size. In an area of 1280 by 600 the default state keeps 980 by 320, while top 420 drops to
    // 600 - 320 = 280.
    s.width = bound(s.width, 320, W);
    s.height = bound(s.height, 220, H);
    s.left = bound(s.left, 0, bound(W - s.width, 0, W));
    s.top = bound(s.top, 0, bound(H - s.height, 0, H));
}

TouchKeyboardMode nextKeyboardMode(TouchKeyboardMode mode)
{
    switch (mode) {
    case TouchKeyboardMode::numericOnly:
        return TouchKeyboardMode::dockedFullWidth;
    case TouchKeyboardMode::dockedFullWidth:
        return TouchKeyboardMode::compact;
    case TouchKeyboardMode::compact:
        break;
    }
    return TouchKeyboardMode::numericOnly;
}

// The mode changes even while the area is unknown: docked and compact then keep the old geometry,
// while numericOnly takes its fixed size and keeps left and top as far as the clamp allows.
void applyKeyboardMode(TouchKeyboardState &s, TouchKeyboardMode mode)
{
    s.mode = mode;
    const double W = s.available.width(), H = s.available.height();
    switch (mode) {
    case TouchKeyboardMode::numericOnly:
        s.width = 360;
        s.height = 430;
        break;
    case TouchKeyboardMode::dockedFullWidth:
        if (!areaUnknown(s)) {
            s.left = 0;
            s.width = W;
            s.height = 340;
            // Negative in an area lower than 340, until the clamp at the end: with H = 300, top
            // goes from -40 to 0 and height from 340 to 300.
            s.top = H - 340;
        }
        break;
    case TouchKeyboardMode::compact:
        if (!areaUnknown(s)) {
            // In 1280 by 800 this gives width 1152 and height 260, as a fifth of 800 is only 160,
            // placed at left 64 and top 520.
            s.width = bound(0.9 * W, 320, W);
            s.height = bound(0.2 * H, 260, H);
            s.left = (W - s.width) / 2;
            s.top = H - s.height - 20;
        }
        break;
    }
    clampKeyboardGeometry(s);
}

QByteArray touchKeyboardStateToJson(const TouchKeyboardState &s, const QString &updatedAt)
{
    core::Json j = core::Json::object();
    j["left"] = s.left;
    j["top"] = s.top;
    j["width"] = s.width;
    j["height"] = s.height;
    j["mode"] = touchKeyboardModeName(s.mode).toStdString();
    j["language"] = touchKeyboardLanguageName(s.language).toStdString();
    j["updatedAt"] = updatedAt.toStdString();
    return QByteArray::fromStdString(j.dump(2));
}

bool applyTouchKeyboardStateJson(TouchKeyboardState &s, const QByteArray &bytes)
{
    // The false argument turns exceptions off, so broken text comes back as a discarded value. The
    // check below returns before s is touched.
    const core::Json j = core::Json::parse(bytes.toStdString(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return false;
    auto number = [&j](const char *key, double &field) {
        auto it = j.find(key);
        if (it != j.end() && it->is_number()) {
            const double v = it->get<double>();
            if (std::isfinite(v))
                field = v;
        }
    };
    number("left", s.left);
    number("top", s.top);
    number("width", s.width);
    number("height", s.height);
    auto text = [&j](const char *key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
    };
    // Unlike the numbers, a missing mode or language does not keep the current value: text() gives
    // an empty string and the fallback is taken.
    const QString mode = text("mode");
    s.mode = mode == QLatin1String("numericOnly")       ? TouchKeyboardMode::numericOnly
        : mode == QLatin1String("dockedFullWidth") ? TouchKeyboardMode::dockedFullWidth
                                                   : TouchKeyboardMode::compact;
    s.language = text("language") == QLatin1String("persian") ? TouchKeyboardLanguage::persian
                                                              : TouchKeyboardLanguage::english;
    return true;
}

void saveTouchKeyboardState(const TouchKeyboardState &state, const core::AppFolder &folder)
{
    try {
        if (!folder.isSet())
            return;
        core::writeFileAtomically(folder.filePath(QString::fromLatin1(touchKeyboardStateFileName)),
                                  touchKeyboardStateToJson(state, core::formatLogStamp(std::chrono::system_clock::now())));
    } catch (...) {
        // A lost keyboard position is not worth a word to anyone.
    }
}

void loadTouchKeyboardState(TouchKeyboardState &state, const core::AppFolder &folder)
{
    try {
        if (!folder.isSet())
            return;
        const auto bytes = core::readWholeFile(folder.filePath(QString::fromLatin1(touchKeyboardStateFileName)));
        // The result can be ignored, since rejected text leaves state as it was.
        if (bytes)
            applyTouchKeyboardStateJson(state, *bytes);
    } catch (...) {
    }
}

std::vector<QStringList> keyboardLetterRows(TouchKeyboardLanguage language)
{
    if (language == TouchKeyboardLanguage::persian)
        return {
            QStringList{"ض", "ص", "ث", "ق", "ف", "غ", "ع", "ه", "خ", "ح", "ج", "چ"},
            QStringList{"ش", "س", "ی", "ب", "ل", "ا", "ت", "ن", "م", "ک", "گ"},
            QStringList{"ظ", "ط", "ز", "ر", "ذ", "د", "پ", "و", "ئ"},
        };
    return {
        QStringList{"q", "w", "e", "r", "t", "y", "u", "i", "o", "p"},
        QStringList{"a", "s", "d", "f", "g", "h", "j", "k", "l"},
        QStringList{"z", "x", "c", "v", "b", "n", "m"},
    };
}

std::vector<QStringList> keyboardPadRows()
{
    return {
        QStringList{"7", "8", "9", "+"},
        QStringList{"4", "5", "6", "-"},
        QStringList{"1", "2", "3", "*"},
        QStringList{"0", "00", ".", "/"},
    };
}

QString shiftedLetter(const QString &letter, TouchKeyboardLanguage language)
{
    // Persian has no letter case. The one shifted form is ژ, which has no key of its own in the
    // rows.
    if (language == TouchKeyboardLanguage::persian)
        return letter == QStringLiteral("ز") ? QStringLiteral("ژ") : letter;
    return letter.toUpper();
}

QString shiftedPadKey(const QString &key)
{
    static const QHash<QString, QString> map{
        {"1", "!"}, {"2", "@"}, {"3", "#"}, {"4", "$"}, {"5", "%"}, {"6", "^"}, {"7", "&"}, {"8", "*"},
        {"9", "("}, {"0", ")"}, {"00", "()"}, {".", "?"}, {"/", "/"}, {"+", "+"}, {"-", "_"}, {"*", "*"},
    };
    // A key without an entry types itself, with Shift or without.
    return map.value(key, key);
}

} // namespace brelo::widgets
