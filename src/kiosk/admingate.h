#pragma once
// The admin gate of the kiosk: the server decides whether a typed password is the admin's
// ("User/checkAdminPass"), and the admin menu's Settings and Exit Application go on only when it
// granted. A check that got no verdict (no connection, a time-out, a server error) is told apart
// from a wrong password.
#include "core/dialogpresenter.h"
#include "core/lifetime.h"

#include <QObject>
#include <QString>
#include <functional>
#include <qcorotask.h>

namespace brelo::kiosk {

enum class AdminVerdict {
    granted,  // HTTP 200
    refused,  // the server said no: 400, 401 or 403
    noAnswer, // anything else: the server did not decide
};

// POST "User/checkAdminPass" with the password as a raw text body, sent at most once (a password
// is never sent twice on its own). Failures are logged "Check Admin Pass Exception: " (never the
// password). Never throws.
QCoro::Task<AdminVerdict> checkAdminPassword(QString password);

// Tells the user why a check did not grant: "Incorrect password" for a refusal, "The server did
// not answer" otherwise; under the action's own title.
QCoro::Task<> tellAdminVerdict(core::DialogPresenter &presenter, AdminVerdict verdict, QString title);

// What the admin menu's two guarded actions do, given by the band that opens the menu.
struct AdminMenuActions {
    std::function<QCoro::Task<AdminVerdict>(QString)> check; // default checkAdminPassword
    std::function<bool()> menuOpen;
    std::function<void()> closeMenu;
    // The settings page, opened once the menu is closed; ends when the page has closed.
    std::function<QCoro::Task<>()> openSettings;
    // The exit question ("Do you want to leave Brelo?") and, on yes, the end of the process.
    std::function<QCoro::Task<>()> exitApplication;
    // A payment runs: the kiosk must not end under it.
    std::function<bool()> paymentInProgress;
    core::DialogPresenter *presenter = nullptr;
};

// The admin menu without its widgets: the busy flags and the two password-guarded actions.
class AdminMenuModel : public QObject {
    Q_OBJECT
public:
    explicit AdminMenuModel(AdminMenuActions actions, QObject *parent = nullptr);

    // Settings (the button, or Enter in the password box).
    QCoro::Task<> settings(QString password);
    // Exit Application: granted and no payment running, the exit question.
    QCoro::Task<> exitApplication(QString password);

    bool settingsBusy() const { return settingsBusy_; }
    bool exitBusy() const { return exitBusy_; }

signals:
    void busyChanged();

private:
    core::Lifetime life_;
    AdminMenuActions actions_;
    bool settingsBusy_ = false;
    bool exitBusy_ = false;
};

} // namespace brelo::kiosk
