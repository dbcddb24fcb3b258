/*
 * Runs a password check in front of two menu actions and acts on its verdict. The check turns
 * every outcome, exceptions included, into one of three verdicts, and the two that do not grant
 * end in a message. Each action has its own busy flag, so a second tap on the same action returns
 * at once while the other can still start. What the model awaits goes through guarded with its own
 * lifetime, because the model can be destroyed while an action is suspended.
 */
#include "kiosk/admingate.h"

#include "core/applog.h"
#include "core/language.h"
#include "core/servernotice.h"
#include "net/restclient.h"

namespace brelo::kiosk {

using core::pick;

namespace {

QString incorrectPassword() { return pick(QStringLiteral("کلمه عبور نادرست است"), QStringLiteral("Incorrect password")); }
QString settingsTitle() { return pick(QStringLiteral("تنظیمات"), QStringLiteral("Settings")); }
QString exitTitle() { return pick(QStringLiteral("خروج از برنامه"), QStringLiteral("Exit Application")); }

// Sets a flag for the life of a scope, also when the scope ends by an exception.
class BusyFlag {
public:
    BusyFlag(bool &flag, AdminMenuModel *owner, const core::Lifetime &life) : flag_(flag), owner_(owner), watch_(life)
    {
        flag_ = true;
        emit owner_->busyChanged();
    }
    ~BusyFlag()
    {
        // flag_ and owner_ point into the model, and a suspended action can outlive it. Once the
        // model is gone, neither may be touched.
        if (!watch_.alive())
            return;
        flag_ = false;
        emit owner_->busyChanged();
    }

private:
    bool &flag_;
    AdminMenuModel *owner_;
    core::LifetimeWatch watch_;
};

} // namespace

QCoro::Task<AdminVerdict> checkAdminPassword(QString password)
{
    try {
        const auto reply = co_await net::ApiClient::atMostOnce().post(QStringLiteral("User/checkAdminPass"),
                                                                      core::Json(core::toStd(password)));
        // A reply that arrives without an exception but with another status, such as 204, counts
        // as undecided, not as a refusal.
        co_return reply.status == 200 ? AdminVerdict::granted : AdminVerdict::noAnswer;
    } catch (const net::HttpError &e) {
        core::writeAppLog(QStringLiteral("Check Admin Pass Exception: ") + QString::fromUtf8(e.what()));
        // Only a bad response carries a status worth judging. For other failures the optional
        // stays empty, matches none of the codes and ends as noAnswer: 403 gives refused, 500 or a
        // lost connection gives noAnswer.
        const std::optional<int> status = e.kind() == net::HttpErrorKind::badResponse ? e.status() : std::nullopt;
        if (status == 400 || status == 401 || status == 403)
            co_return AdminVerdict::refused;
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Check Admin Pass Exception: ") + QString::fromUtf8(e.what()));
    }
    co_return AdminVerdict::noAnswer;
}

QCoro::Task<> tellAdminVerdict(core::DialogPresenter &presenter, AdminVerdict verdict, QString title)
{
    if (verdict == AdminVerdict::granted)
        co_return;
    if (verdict == AdminVerdict::refused)
        co_await presenter.showMessage(title, incorrectPassword(), false, true);
    else
        co_await presenter.showMessage(title, core::serverDidNotAnswerText().text(), true, false);
}

AdminMenuModel::AdminMenuModel(AdminMenuActions actions, QObject *parent) : QObject(parent), actions_(std::move(actions))
{
    // The actions call check without testing it, so it must be filled here. The other callbacks
    // may stay empty and are tested before use.
    if (!actions_.check)
        actions_.check = checkAdminPassword;
}

QCoro::Task<> AdminMenuModel::settings(QString password)
{
    if (settingsBusy_)
        co_return;
    // Made only after the test above: a rejected second call would otherwise clear the flag of the
    // running one in its destructor.
    BusyFlag busy(settingsBusy_, this, life_);
    try {
        const auto verdict = co_await core::guarded(life_, actions_.check(password));
        if (!verdict)
            co_return;
        // Read after the check, since the menu may have been closed during the wait. Without a
        // menuOpen callback the menu counts as closed, and settings then neither opens the page
        // nor shows a message.
        const bool open = actions_.menuOpen && actions_.menuOpen();
        if (*verdict == AdminVerdict::granted) {
            if (!open)
                co_return;
            if (actions_.closeMenu)
                actions_.closeMenu();
            // busy lives until this ends, so settingsBusy stays true while the page is open.
            if (actions_.openSettings)
                co_await core::guarded(life_, actions_.openSettings());
        } else if (open && actions_.presenter) {
            co_await core::guarded(life_, tellAdminVerdict(*actions_.presenter, *verdict, settingsTitle()));
        }
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Kiosk Header Open Settings Exception: ") + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<> AdminMenuModel::exitApplication(QString password)
{
    if (exitBusy_)
        co_return;
    BusyFlag busy(exitBusy_, this, life_);
    const auto verdict = co_await core::guarded(life_, actions_.check(password));
    if (!verdict)
        co_return;
    const bool open = actions_.menuOpen && actions_.menuOpen();
    if (*verdict != AdminVerdict::granted) {
        if (open && actions_.presenter)
            co_await core::guarded(life_, tellAdminVerdict(*actions_.presenter, *verdict, exitTitle()));
        co_return;
    }
    // Checked after the password: whatever started meanwhile, the kiosk never ends under a payment.
    if (actions_.paymentInProgress && actions_.paymentInProgress()) {
        // Unlike the verdict message, this one is shown even if the menu has closed meanwhile.
        if (actions_.presenter)
            co_await core::guarded(life_, actions_.presenter->showMessage(
                                              exitTitle(),
                                              pick(QStringLiteral("پرداخت در حال انجام است؛ پس از پایان آن خارج شوید."),
                                                   QStringLiteral("A payment is in progress. Exit once it has ended.")),
                                              false, true));
        co_return;
    }
    if (actions_.exitApplication)
        co_await core::guarded(life_, actions_.exitApplication());
}

} // namespace brelo::kiosk
