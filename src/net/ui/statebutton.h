#pragma once
// A push button that shows the state of the work it started: loading, success, alarm or fail (the
// last three return to idle by themselves after 3 s) or inactive.
#include "net/ui/connectionseams.h"
#include <QPushButton>
#include <QTimer>

namespace brelo::net::ui {

class StateButton : public QPushButton {
    Q_OBJECT
public:
    StateButton(const QString &label, QWidget *parent = nullptr);
    void setLabel(const QString &label);
    void setState(ButtonState state, const QString &text = {});
    ButtonState state() const { return state_; }
    QString shownText() const { return text(); }

private:
    void render();

    QString label_;
    QString stateText_;
    ButtonState state_ = ButtonState::idle;
    QTimer backToIdle_;
};

} // namespace brelo::net::ui
