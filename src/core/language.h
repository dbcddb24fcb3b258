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

// The process-wide locale of the app (language and region codes), set from "languageCode" at every
// settings load: "en" gives en_US, "fa" fa_IR, any other code that language with no region.
struct AppLocale {
    QString language = QStringLiteral("fa");
    QString region = QStringLiteral("IR");
    QString name() const { return region.isEmpty() ? language : language + QLatin1Char('_') + region; }
    friend bool operator==(const AppLocale &, const AppLocale &) = default;
};
AppLocale appLocaleForLanguageCode(const QString &code);
const AppLocale &appLocale();
void setAppLocale(const AppLocale &locale);

struct TextPair {
    QString fa;
    QString en;
    QString text() const { return text(currentLanguage()); }
    QString text(Language language) const { return language == Language::Persian ? fa : en; }
};

// The text of the current language.
inline QString pick(const QString &fa, const QString &en) { return isPersian() ? fa : en; }

} // namespace brelo::core
