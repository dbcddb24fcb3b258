#pragma once
// What the root view follows: the theme mode and the language. Every change notifies, and the
// root view rebuilds on it.
#include "core/language.h"
#include <QObject>
#include <QString>

namespace brelo::app {

class AppState : public QObject {
    Q_OBJECT
public:
    int themeMode() const { return themeMode_; }
    QString languageCode() const { return languageCode_; }
    void setThemeMode(int mode) { themeMode_ = mode; }
    void setLanguageCode(const QString &code) { languageCode_ = code; }
    void notify() { emit changed(); }

signals:
    void changed();

private:
    int themeMode_ = 1;
    QString languageCode_ = QStringLiteral("fa");
};

AppState &appState();

// "fa" is Persian; every other code is English.
core::Language shellLanguageFor(const QString &languageCode);
// Sets the current language from a language code (see shellLanguageFor).
void setCurrentLanguage(const QString &languageCode);
// The window title of the current language.
QString appTitle();

// Theme mode 1 in the app state, the built-in palette 1 active, then notifies. The settings' own
// "mode" is set by the caller that holds the settings record.
void resetThemeMode(AppState &state);

} // namespace brelo::app
