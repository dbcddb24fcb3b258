#pragma once
// The frame around the kiosk page once signed in. Its subtree is made anew whenever the app state
// notifies, so the screens under it pick up a new language or theme.
#include "core/dialogpresenter.h"
#include <QPointer>
#include <QWidget>
#include <functional>
#include <qcorotask.h>

namespace brelo::app {

class KioskFrame : public QWidget {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget *(QWidget *parent)>;
    // `page` makes the routed page (nullptr: an empty kiosk area); `exitProcess` ends the process.
    KioskFrame(PageFactory page, core::DialogPresenter *dialogs, std::function<void(int)> exitProcess,
               QWidget *parent = nullptr);

    QWidget *kioskArea() const { return area_; }
    // "Do you want to leave Brelo?"; on yes the process ends with code 0.
    QCoro::Task<> confirmExitApplication();

private:
    void rebuildSubtree();

    PageFactory makePage_;
    core::DialogPresenter *dialogs_;
    std::function<void(int)> exitProcess_;
    QPointer<QWidget> area_;
};

} // namespace brelo::app
