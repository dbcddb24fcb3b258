#include "core/language.h"

namespace brelo::core {

namespace {
Language &current()
{
    static Language language = Language::Persian;
    return language;
}
} // namespace

Language currentLanguage() { return current(); }
void setCurrentLanguage(Language language) { current() = language; }
bool isPersian() { return current() == Language::Persian; }

Language languageFromCode(const QString &code)
{
    return code == QStringLiteral("en") ? Language::English : Language::Persian;
}

AppLocale appLocaleForLanguageCode(const QString &code)
{
    if (code == QStringLiteral("en"))
        return {code, QStringLiteral("US")};
    if (code == QStringLiteral("fa"))
        return {code, QStringLiteral("IR")};
    return {code, QString()};
}

namespace {
AppLocale &appLocaleValue()
{
    static AppLocale locale;
    return locale;
}
} // namespace

const AppLocale &appLocale() { return appLocaleValue(); }
void setAppLocale(const AppLocale &locale) { appLocaleValue() = locale; }

QString languageCode(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("fa");
}

} // namespace brelo::core
