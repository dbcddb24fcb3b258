/*
 * Switches the client's language: changeLanguage asks first, then hands over to applyLanguage,
 * which updates the shell, the stored settings and the app locale. Both reduce a code to its
 * canonical form, so "en_US" counts as "en" and does not raise the question while English is in
 * use.
 */
#include "settings/languagechange.h"

#include "core/language.h"

#include <QLocale>

namespace brelo::settings {

QString canonicalLanguageCode(const QString &code)
{
    const QLocale locale(code);
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return code;
    return QLocale::languageToCode(locale.language());
}

QCoro::Task<bool> LanguageChange::changeLanguage(std::optional<QString> code)
{
    if (!code)
        co_return false;
    const QString wanted = canonicalLanguageCode(*code);
    if (wanted == currentCode())
        co_return false;
    // Copied into the coroutine's frame because this object may be gone once the question is
    // answered; nothing after the wait may use a member.
    AppShell &shell = shell_;
    core::LocalSettingsStore &store = store_;
    core::DialogPresenter &dialogs = dialogs_;
    const std::optional<bool> answer = co_await dialogs.askYesNoCancel(
        core::pick(QStringLiteral("تغییر زبان"), QStringLiteral("Change Language")),
        core::pick(QStringLiteral("با تغییر زبان، همه فرم\u200cهای باز بسته می\u200cشوند، آیا مایل به تغییر زبان هستید؟"),
                   QStringLiteral("Changing the language will close all open forms. Do you want to change the language?")));
    // An empty answer differs from true as well, so it changes nothing, just like No.
    if (answer != true)
        co_return false;
    settings::applyLanguage(shell, store, wanted);
    co_return true;
}

void applyLanguage(AppShell &shell, core::LocalSettingsStore &store, const QString &code)
{
    const QString canonical = canonicalLanguageCode(code);
    shell.setLanguageCode(canonical);
    store.settings().languageCode = canonical;
    core::setAppLocale(core::AppLocale{canonical, QString()});
    store.save();
    shell.notify();
}

} // namespace brelo::settings
