#pragma once
// What the kiosk page takes from the app that shows it: the dialogs, the signed-in cash desk and
// user, the settings page and the exit (which the kiosk does not link), the payment state and the
// clock. The page reaches nothing of the app through a global.
#include "core/clock.h"
#include "core/dialogpresenter.h"
#include "core/objectid.h"
#include "kiosk/admingate.h"
#include "kiosk/basket.h"
#include "kiosk/kioskrequestcontroller.h"
#include "kiosk/picturecache.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <qcorotask.h>

class QWidget;

namespace brelo::kiosk::ui {

// The user signed in on this kiosk, as a sale header names it.
struct KioskUser {
    core::ObjectId id;
    QString name;
};

// Whether the settings page is open. It outlives the kiosk page: a language changed in the settings
// makes a new kiosk page while the settings page stays open, and that page must not start its idle
// timer under it.
class SettingsScreenState : public QObject {
    Q_OBJECT
public:
    bool isOpen() const { return open_ > 0; }

    // Counts the settings page as open while it lives (also when the page that opened it is gone).
    class Presence {
    public:
        explicit Presence(SettingsScreenState *state);
        ~Presence();
        Presence(const Presence &) = delete;
        Presence &operator=(const Presence &) = delete;

    private:
        QPointer<SettingsScreenState> state_;
    };
    std::unique_ptr<Presence> enter() { return std::make_unique<Presence>(this); }

signals:
    void openChanged(bool open);

private:
    int open_ = 0;
};

struct KioskPageServices {
    // Every message and question of the page (a null presenter shows nothing).
    core::DialogPresenter *dialogs = nullptr;
    // The cash desk and user of the signed-in session; none before sign-in.
    std::function<std::optional<BasketCashDesk>()> cashDesk;
    std::function<std::optional<KioskUser>()> user;
    // The settings page over `context`, granted by the admin password; ends when it has closed.
    // None: nothing opens (the admin menu still closes and the groups are loaded again).
    std::function<QCoro::Task<>(QWidget *context)> openSettings;
    // The exit question ("Do you want to leave Brelo?") and, on yes, the end of the process: the
    // kiosk frame's confirmExitApplication. Asked only after the admin password.
    std::function<QCoro::Task<>()> exitApplication;
    // A payment that runs outside the page's own checkout; the page also knows its own.
    std::function<bool()> paymentInProgress;
    // The print designs the checkout keeps in memory, dropped by a refresh.
    std::function<void()> dropPrintDesigns;
    // The idle timer's and the waits' clock; the system clock when null.
    const core::Clock *clock = nullptr;
    // Shared by the pages of one run; the page keeps its own when none is given.
    SettingsScreenState *settingsState = nullptr;
    // The folder the pictures of the intro and the background are read from; default "assets"
    // beside the executable. A picture that is not there is drawn instead.
    QString assetsFolder;

    // Seams with defaults for tests: the link gate's server check, the picture fetch, the admin
    // password check.
    KioskRequestController::ConnectionCheck connectionCheck;
    PictureFetch pictureFetch;
    std::function<QCoro::Task<AdminVerdict>(QString)> checkAdminPassword;
};

} // namespace brelo::kiosk::ui
