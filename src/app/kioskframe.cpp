/*
 * Keeps one kiosk area on screen, replaces it whenever the app state changes, and runs the
 * server's event channel beside it. The constructor builds the area first and starts the channel
 * last, so an event finds a page in place. A rebuild swaps the area alone: the channel and the
 * loaded shop data carry on.
 */
#include "app/kioskframe.h"

#include "app/appstate.h"
#include "core/language.h"
#include "core/lifetime.h"

#include <QVBoxLayout>

namespace brelo::app {

KioskFrame::KioskFrame(PageFactory page, core::DialogPresenter *dialogs, std::function<void(int)> exitProcess,
                       ListenerFactory listener, std::function<void(net::ServerEventKind)> onServerEvent,
                       ShopDataLoad loadShopData, QWidget *parent)
    : QWidget(parent), makePage_(std::move(page)), dialogs_(dialogs), exitProcess_(std::move(exitProcess)),
      makeListener_(std::move(listener)), onServerEvent_(std::move(onServerEvent)), loadShopData_(std::move(loadShopData))
{
    setObjectName(QStringLiteral("kioskFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    rebuildSubtree();
    connect(&appState(), &AppState::changed, this, &KioskFrame::rebuildSubtree);
    startServerPushListener();
}

void KioskFrame::startServerPushListener()
{
    if (makeListener_) {
        if (listener_) {
            // Closed right away, because deleteLater frees the old listener only on a later turn
            // of the event loop and its successor starts below.
            listener_->close();
            listener_->deleteLater();
        }
        listener_ = makeListener_(this);
        QPointer<KioskFrame> self(this);
        listener_->setOnEvent([self](net::ServerEventKind kind) {
            if (self && self->onServerEvent_)
                self->onServerEvent_(kind);
        });
        listener_->start();
    }
    // The loads fill shared holders only: nothing of the frame is touched when they end.
    if (loadShopData_)
        core::launch(loadShopData_(), QStringLiteral("Kiosk Frame Shop Data"));
}

void KioskFrame::rebuildSubtree()
{
    if (area_) {
        layout()->removeWidget(area_);
        // Not deleted at once: the change may have been set off by a widget inside this area,
        // whose code is still running when the signal arrives here.
        area_->deleteLater();
    }
    area_ = makePage_ ? makePage_(this) : nullptr;
    if (!area_)
        area_ = new QWidget(this);
    area_->setObjectName(QStringLiteral("kioskArea"));
    area_->setLayoutDirection(core::isPersian() ? Qt::RightToLeft : Qt::LeftToRight);
    layout()->addWidget(area_);
}

QCoro::Task<> KioskFrame::confirmExitApplication()
{
    // The frame can be deleted while the question is open. The guard then gives an empty answer,
    // so nothing after the wait touches the frame's members.
    const auto answer = co_await core::guarded(
        this, dialogs_->askYesNoCancel(core::pick(QStringLiteral("خروج"), QStringLiteral("Closing Application")),
                                       core::pick(QStringLiteral("از برلو خارج می شوید؟"), QStringLiteral("Do you want to leave Brelo?"))));
    if (!answer || *answer != true) // the frame went meanwhile, or no "yes"
        co_return;
    if (listener_)
        listener_->close();
    exitProcess_(0);
}

} // namespace brelo::app
