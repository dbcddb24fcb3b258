#pragma once
#include <QString>

namespace brelo::core {

// Every text the user sees is a pair; the current language decides which one shows.
enum class Language { Persian, English };

Language currentLanguage();
void setCurrentLanguage(Language language);
bool isPersian();
// "fa" and anything unknown is Persian (the default); "en" is English.
Language languageFromCode(const QString &code);
QString languageCode(Language language);

struct TextPair {
    QString fa;
    QString en;
    QString text() const { return text(currentLanguage()); }
    QString text(Language language) const { return language == Language::Persian ? fa : en; }
};

// The text of the current language.
inline QString pick(const QString &fa, const QString &en) { return isPersian() ? fa : en; }

} // namespace brelo::core
