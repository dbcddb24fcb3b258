#pragma once
// The view around the kiosk's one route: the server-connection screen until a server has been
// chosen and signed in to, then the kiosk frame, never back.
#include <QPointer>
#include <QStackedWidget>
#include <functional>

namespace brelo::app {

class SignInGate : public QStackedWidget {
    Q_OBJECT
public:
    // The screen gets the one action that completes the gate.
    using ConnectionScreenFactory = std::function<QWidget *(std::function<void()> onConnected)>;
    using KioskFrameFactory = std::function<QWidget *()>;

    SignInGate(ConnectionScreenFactory connectionScreen, KioskFrameFactory kioskFrame,
               QWidget *parent = nullptr);

    bool serverChosen() const { return serverChosen_; }
    QWidget *connectionScreen() const { return connectionScreen_; }
    QWidget *kioskFrame() const { return kioskFrame_; }

signals:
    void serverChosenChanged();

private:
    void completeSignIn();

    KioskFrameFactory makeKioskFrame_;
    bool serverChosen_ = false;
    QPointer<QWidget> connectionScreen_;
    QPointer<QWidget> kioskFrame_;
};

} // namespace brelo::app
