#pragma once
// The root of what the kiosk window shows: language, toolkit theme and title, rebuilt whenever the
// app state notifies, around the sign-in gate.
#include "app/signingate.h"
#include <QPointer>
#include <QWidget>

namespace brelo::app {

class RootView : public QWidget {
    Q_OBJECT
public:
    RootView(SignInGate::ConnectionScreenFactory connectionScreen, SignInGate::KioskFrameFactory kioskFrame,
             QWidget *parent = nullptr);

    SignInGate *gate() const { return gate_; }
    // Runs on every notify of the app state.
    void buildRootApp();

private:
    QPointer<SignInGate> gate_;
};

} // namespace brelo::app
