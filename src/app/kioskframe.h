#pragma once
// The frame around the kiosk page once signed in. Its subtree is made anew whenever the app state
// notifies, so the screens under it pick up a new language or theme.
#include "core/dialogpresenter.h"
#include "net/serverpushlistener.h"
#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcorotask.h>

namespace brelo::app {

class KioskFrame : public QWidget {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget *(QWidget *parent)>;
    // The server's event channel of this frame (none: the frame listens to nothing).
    using ListenerFactory = std::function<net::ServerPushListener *(QObject *parent)>;
    // The shop-wide data the page and the checkout read (store information, settings, banks),
    // loaded once when the frame starts, after its event channel.
    using ShopDataLoad = std::function<QCoro::Task<>()>;
    // `page` makes the routed page (nullptr: an empty kiosk area); `exitProcess` ends the process.
    KioskFrame(PageFactory page, core::DialogPresenter *dialogs, std::function<void(int)> exitProcess,
               ListenerFactory listener = {}, std::function<void(net::ServerEventKind)> onServerEvent = {},
               ShopDataLoad loadShopData = {}, QWidget *parent = nullptr);

    QWidget *kioskArea() const { return area_; }
    net::ServerPushListener *pushListener() const { return listener_; }
    // A fresh event channel in place of the old one, started; then the shop-wide data are loaded
    // (not waited for).
    void startServerPushListener();
    // "Do you want to leave Brelo?"; on yes the process ends with code 0.
    QCoro::Task<> confirmExitApplication();

private:
    void rebuildSubtree();

    PageFactory makePage_;
    core::DialogPresenter *dialogs_;
    std::function<void(int)> exitProcess_;
    ListenerFactory makeListener_;
    std::function<void(net::ServerEventKind)> onServerEvent_;
    ShopDataLoad loadShopData_;
    QPointer<QWidget> area_;
    QPointer<net::ServerPushListener> listener_;
};

} // namespace brelo::app
