#pragma once
// The "Language" card of the kiosk settings: the whole client switches between Persian ("fa") and
// English ("en") after a question, at once and without the page's Save: the code goes into the
// app's state and the local settings file, and the app is drawn again in the new language.
#include "core/dialogpresenter.h"
#include "core/localsettings.h"
#include "settings/settingsservices.h"

#include <QString>
#include <optional>
#include <qcorotask.h>

namespace brelo::settings {

// The platform's current form of a language code ("iw" is "he"); "fa" and "en" stay as they are.
// A code the platform does not know is kept as written.
QString canonicalLanguageCode(const QString &code);

// The app state's language, "languageCode", the app locale (no region), the settings file (which
// also takes the page's other edits held in memory), then the app is told.
void applyLanguage(AppShell &shell, core::LocalSettingsStore &store, const QString &code);

class LanguageChange {
public:
    LanguageChange(AppShell &shell, core::DialogPresenter &dialogs, core::LocalSettingsStore &store)
        : shell_(shell), dialogs_(dialogs), store_(store)
    {
    }

    // The canonical code of the app state's language.
    QString currentCode() const { return canonicalLanguageCode(shell_.languageCode()); }
    // Nothing for none or the language in use; otherwise asks "Change Language" and, on Yes,
    // applies the code. true when the language was changed. The shell, the dialogs and the store
    // outlive the page: the answer is applied also when the page has gone meanwhile.
    QCoro::Task<bool> changeLanguage(std::optional<QString> code);
    void applyLanguage(const QString &code) { settings::applyLanguage(shell_, store_, code); }

private:
    AppShell &shell_;
    core::DialogPresenter &dialogs_;
    core::LocalSettingsStore &store_;
};

} // namespace brelo::settings
