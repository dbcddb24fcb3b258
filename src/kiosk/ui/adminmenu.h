#pragma once
// The admin menu of the header band: the admin password, Settings and Refresh, Close and Exit
// Application, and the built-in keyboard switch. Settings and Exit Application go on only when the
// server accepts the password (AdminMenuModel).
#include "kiosk/admingate.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace brelo::widgets {
class LabelledSwitch;
class ProgressButton;
class TextBox;
} // namespace brelo::widgets

namespace brelo::kiosk::ui {

class AdminMenu : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 19;
    static constexpr int buttonWidth = 169;
    static constexpr int gap = 9;
    // Two buttons side by side and the panel's margins.
    static constexpr int panelWidth = 2 * buttonWidth + gap + 2 * padding;

    // `refresh` and `close` are the menu's two actions that need no password.
    AdminMenu(AdminMenuModel &model, std::function<void()> refresh, std::function<void()> close,
              QWidget *parent = nullptr);

    widgets::TextBox *passwordBox() const { return password_; }
    widgets::ProgressButton *settingsButton() const { return settings_; }
    widgets::ProgressButton *refreshButton() const { return refresh_; }
    widgets::ProgressButton *closeButton() const { return close_; }
    widgets::ProgressButton *exitButton() const { return exit_; }
    widgets::LabelledSwitch *keyboardSwitch() const { return keyboard_; }
    QString password() const;

private:
    void showBusy();

    QPointer<AdminMenuModel> model_;
    widgets::TextBox *password_;
    widgets::ProgressButton *settings_;
    widgets::ProgressButton *refresh_;
    widgets::ProgressButton *close_;
    widgets::ProgressButton *exit_;
    widgets::LabelledSwitch *keyboard_;
};

} // namespace brelo::kiosk::ui
