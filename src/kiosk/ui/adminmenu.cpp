/*
 * Builds the kiosk's admin panel: a password box, four buttons in a grid and a switch for the
 * built-in keyboard. Opening the settings and leaving the application are tasks of the model,
 * started with the password as typed; the panel does not judge it. Refresh and close simply run
 * the functions the caller passed in. The model's busy signal comes back to showBusy, which sets
 * the state of the two buttons that start tasks.
 */
#include "kiosk/ui/adminmenu.h"

#include "core/helpers.h"
#include "core/language.h"
#include "core/lifetime.h"
#include "core/localsettings.h"
#include "widgets/labelledswitch.h"
#include "widgets/progressbutton.h"
#include "widgets/textbox.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace brelo::kiosk::ui {

using core::pick;
using widgets::ProgressButton;
using widgets::ProgressButtonState;

namespace {

// Gives the four buttons one width, so that the grid stays even, and an object name by which they
// can be found.
ProgressButton *menuButton(const QString &label, std::function<void()> onPressed, QWidget *parent, const char *name)
{
    widgets::ProgressButtonOptions options;
    options.label = label;
    options.onPressed = std::move(onPressed);
    options.width = AdminMenu::buttonWidth;
    auto *button = new ProgressButton(options, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

AdminMenu::AdminMenu(AdminMenuModel &model, std::function<void()> refresh, std::function<void()> close, QWidget *parent)
    : QWidget(parent), model_(&model)
{
    setObjectName(QStringLiteral("adminMenu"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    widgets::TextBoxOptions box;
    box.isPassword = true;
    box.maxLength = 33;
    box.placeholder = pick(QStringLiteral("کلمه عبور مدیر سیستم"), QStringLiteral("Admin Password"));
    // The callbacks hold a guarded pointer, which turns null when the menu is destroyed, so a late
    // call does nothing instead of touching a deleted widget.
    QPointer<AdminMenu> self(this);
    // Submitting the box does the same as the Settings button. The submitted text is ignored and
    // password() is read instead, so both ways hand over the password with its digits normalized.
    box.onSubmitted = [self](const QString &) {
        if (self && self->model_)
            core::launch(self->model_->settings(self->password()), QStringLiteral("Kiosk Header Open Settings"));
    };
    password_ = new widgets::TextBox(box, this);
    password_->setObjectName(QStringLiteral("adminPassword"));
    column->addWidget(password_);
    column->addSpacing(9);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(gap);
    grid->setVerticalSpacing(16);
    settings_ = menuButton(pick(QStringLiteral("تنظیمات"), QStringLiteral("Settings")), [self] {
        if (self && self->model_)
            core::launch(self->model_->settings(self->password()), QStringLiteral("Kiosk Header Open Settings"));
    }, this, "adminSettings");
    refresh_ = menuButton(pick(QStringLiteral("به روز رسانی"), QStringLiteral("Refresh")), std::move(refresh), this,
                          "adminRefresh");
    close_ = menuButton(pick(QStringLiteral("بستن"), QStringLiteral("Close")), std::move(close), this, "adminClose");
    exit_ = menuButton(pick(QStringLiteral("خروج از برنامه"), QStringLiteral("Exit Application")), [self] {
        if (self && self->model_)
            core::launch(self->model_->exitApplication(self->password()), QStringLiteral("Kiosk Header Exit"));
    }, this, "adminExit");
    grid->addWidget(settings_, 0, 0);
    grid->addWidget(refresh_, 0, 1);
    grid->addWidget(close_, 1, 0);
    grid->addWidget(exit_, 1, 1);
    // The grid was made without a parent; adding it to the column gives it to that layout, which
    // then owns it.
    column->addLayout(grid);
    column->addSpacing(6);

    // The switch starts from the stored setting and saves each change at once, without a password.
    // Its callback captures nothing, so it does not depend on the menu or the model.
    keyboard_ = new widgets::LabelledSwitch(core::localSettings().useLocalKeyboard,
                                            pick(QStringLiteral("استفاده از صفحه کلید داخلی"), QStringLiteral("Use built-in keyboard")),
                                            [](bool on) {
                                                core::localSettings().useLocalKeyboard = on;
                                                core::saveLocalSettings();
                                            },
                                            this);
    keyboard_->setObjectName(QStringLiteral("adminKeyboard"));
    column->addWidget(keyboard_);

    connect(&model, &AdminMenuModel::busyChanged, this, &AdminMenu::showBusy);
    // Called once by hand because the signal reports changes only: a menu built while a task is
    // already running must show it from the start. Both buttons have to exist by this point.
    showBusy();
}

// Normalized on every read, so the model gets the same text whichever control started the task.
QString AdminMenu::password() const { return core::normalizePersianDigits(password_->text()); }

void AdminMenu::showBusy()
{
    if (!model_)
        return;
    // Each button follows its own flag, so a running settings task leaves the exit button idle,
    // and the reverse.
    settings_->setState(model_->settingsBusy() ? ProgressButtonState::loading : ProgressButtonState::idle);
    exit_->setState(model_->exitBusy() ? ProgressButtonState::loading : ProgressButtonState::idle);
}

} // namespace brelo::kiosk::ui
