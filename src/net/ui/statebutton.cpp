/*
 * A push button whose caption, colour and clickability all follow from a ButtonState. The setters
 * only store values and call render(), which works out the whole look again; success, alarm and
 * fail fall back to idle after three seconds.
 */
#include "net/ui/statebutton.h"

#include "core/theme.h"

namespace brelo::net::ui {

StateButton::StateButton(const QString &label, QWidget *parent) : QPushButton(label, parent), label_(label)
{
    backToIdle_.setSingleShot(true);
    backToIdle_.setInterval(3000);
    connect(&backToIdle_, &QTimer::timeout, this, [this] { setState(ButtonState::idle); });
    setMinimumHeight(36);
    render();
}

// The state and its text are kept, so a new label stays hidden while a state text is showing.
void StateButton::setLabel(const QString &label)
{
    label_ = label;
    render();
}

void StateButton::setState(ButtonState state, const QString &text)
{
    state_ = state;
    stateText_ = text;
    // Stopped on every change: after a fail at 0 s and loading at 1 s, the old timer would
    // otherwise turn the button idle at 3 s, in the middle of the work.
    backToIdle_.stop();
    if (state == ButtonState::success || state == ButtonState::alarm || state == ButtonState::fail)
        backToIdle_.start();
    render();
}

void StateButton::render()
{
    using namespace brelo::core;
    QColor colour = buttonIdleColor();
    switch (state_) {
    case ButtonState::loading: colour = buttonLoadingColor(); break;
    case ButtonState::success: colour = successColor(); break;
    case ButtonState::alarm: colour = alarmColor(); break;
    case ButtonState::fail: colour = failColor(); break;
    case ButtonState::inactive: colour = inactiveColor(); break;
    case ButtonState::idle: break;
    }
    QString shown = stateText_.isEmpty() ? label_ : stateText_;
    // "Connect" becomes "Connect …" here, while a state text given with loading is shown as it is.
    if (state_ == ButtonState::loading && stateText_.isEmpty())
        shown = label_ + QStringLiteral(" …");
    setText(shown);
    // Only loading and inactive block clicks, so the operator can retry after a failure without
    // waiting for idle.
    setEnabled(state_ == ButtonState::idle || state_ == ButtonState::success || state_ == ButtonState::alarm ||
               state_ == ButtonState::fail);
    setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:6px;padding:6px 16px;}"
                                 "QPushButton:disabled{color:%3;}")
                      .arg(colour.name(QColor::HexArgb), buttonTextColor().name(QColor::HexArgb),
                           buttonTextColor().name(QColor::HexArgb)));
}

} // namespace brelo::net::ui
