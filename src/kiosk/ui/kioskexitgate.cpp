/*
 * Decides whether the kiosk may be closed: it asks for the admin password, has it checked and
 * tells the user of a verdict other than granted. Every path but a granted verdict ends in false.
 */
#include "kiosk/ui/kioskexitgate.h"

#include "core/language.h"
#include "widgets/textinputdialog.h"

namespace brelo::kiosk::ui {

using core::pick;

KioskExitGate::KioskExitGate(Services services) : services_(std::move(services))
{
    if (!services_.check)
        services_.check = checkAdminPassword;
}

// Without a callback no payment counts as running.
bool KioskExitGate::paymentInProgress() const { return services_.paymentInProgress && services_.paymentInProgress(); }

QCoro::Task<bool> KioskExitGate::adminApproved()
{
    QWidget *context = services_.context ? services_.context() : nullptr;
    if (!context)
        co_return false;
    widgets::TextInputOptions options;
    options.title = pick(QStringLiteral("کلمه عبور مدیر سیستم"), QStringLiteral("Admin Password"));
    options.password = true;
    options.maxLength = 33;
    const QString password = co_await widgets::askTextInput(context, options);
    // An empty entry is treated like a cancelled box: no check and no message.
    if (password.isEmpty())
        co_return false; // cancelled
    const AdminVerdict verdict = co_await services_.check(password);
    if (verdict == AdminVerdict::granted)
        co_return true;
    // Awaited, so the caller gets its false only after the message is done.
    if (services_.dialogs)
        co_await tellAdminVerdict(*services_.dialogs, verdict,
                                  pick(QStringLiteral("خروج"), QStringLiteral("Closing Application")));
    co_return false;
}

} // namespace brelo::kiosk::ui
