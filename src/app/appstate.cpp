/*
 * Holds the process-wide app state and maps a language code to the shell's language, from which
 * the window title follows.
 */
#include "app/appstate.h"

#include "core/theme.h"

namespace brelo::app {

AppState &appState()
{
    static AppState *state = new AppState; // lives for the run, outliving every widget
    return *state;
}

core::Language shellLanguageFor(const QString &languageCode)
{
    return languageCode == QLatin1String("fa") ? core::Language::Persian : core::Language::English;
}

void setCurrentLanguage(const QString &languageCode) { core::setCurrentLanguage(shellLanguageFor(languageCode)); }

QString appTitle() { return core::pick(QStringLiteral("برلو"), QStringLiteral("BRELO")); }

void resetThemeMode(AppState &state)
{
    // Both copies of the mode are set before notify, because listeners connected to the changed
    // signal rebuild during that call and read the values then.
    state.setThemeMode(1);
    core::setActiveBaseMode(1);
    state.notify();
}

} // namespace brelo::app
