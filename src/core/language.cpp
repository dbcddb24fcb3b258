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

QString languageCode(Language language)
{
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("fa");
}

} // namespace brelo::core
