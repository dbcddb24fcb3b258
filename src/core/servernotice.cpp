/*
 * Supplies the connection texts in both languages and decides, with two flags, when the notice may
 * appear. tryOpen sets both flags and closed clears the open one, while the latch outlives the
 * dialog until the connection is back.
 */
#include "core/servernotice.h"

namespace brelo::core {

TextPair serverUnreachableTitle() { return {QStringLiteral("خطا!"), QStringLiteral("Error!")}; }

TextPair serverUnreachableText()
{
    return {QStringLiteral("ارتباط با سرور برقرار نشد!"), QStringLiteral("Could not connect to the server!")};
}

TextPair serverDidNotAnswerText()
{
    return {QStringLiteral("سرور پاسخ نداد؛ دوباره تلاش کنید."), QStringLiteral("The server did not answer. Please try again.")};
}

QCoro::Task<> showServerUnreachableNotice(DialogPresenter &presenter)
{
    co_await presenter.showMessage(serverUnreachableTitle().text(), serverUnreachableText().text(), true, false);
}

bool ServerUnreachableNotice::tryOpen()
{
    if (latched_ || open_)
        return false;
    latched_ = open_ = true;
    return true;
}

void ServerUnreachableNotice::closed(bool online)
{
    // After closed(false) the latch stays set, so tryOpen keeps refusing until markOnline is
    // called.
    open_ = false;
    if (online)
        latched_ = false;
}

void ServerUnreachableNotice::markOnline()
{
    // Ignored while the dialog is open; the argument of closed then decides.
    if (!open_)
        latched_ = false;
}

} // namespace brelo::core
