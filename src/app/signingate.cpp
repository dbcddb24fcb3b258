#include "app/signingate.h"

namespace brelo::app {

SignInGate::SignInGate(ConnectionScreenFactory connectionScreen, KioskFrameFactory kioskFrame,
                       QWidget *parent)
    : QStackedWidget(parent), makeKioskFrame_(std::move(kioskFrame))
{
    QPointer<SignInGate> self(this);
    connectionScreen_ = connectionScreen([self] {
        if (self)
            self->completeSignIn();
    });
    addWidget(connectionScreen_);
    setCurrentWidget(connectionScreen_);
}

void SignInGate::completeSignIn()
{
    if (serverChosen_)
        return;
    serverChosen_ = true;
    kioskFrame_ = makeKioskFrame_();
    addWidget(kioskFrame_);
    setCurrentWidget(kioskFrame_);
    // The screen may be the caller further up the stack: it goes once control is back in the loop.
    if (connectionScreen_) {
        removeWidget(connectionScreen_);
        connectionScreen_->deleteLater();
    }
    emit serverChosenChanged();
}

} // namespace brelo::app
