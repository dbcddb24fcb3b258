#pragma once
// The command bar on top of a settings form: Save | Refresh, Close and the toolbar settings, a one-line
// save status under it, and the user's keyboard shortcuts for the same commands.
#include "core/localsettings.h"
#include "widgets/savestatusmachine.h"
#include "widgets/shortcutmatcher.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QToolButton;
class QFrame;
class QKeyEvent;

namespace brelo::widgets {

class DialogHandle;
class ToolbarSettingsDialog;

class FormToolbar : public QWidget {
    Q_OBJECT
public:
    // `settings` is the owner's live record: the settings dialog edits it in place.
    FormToolbar(ToolbarSettings &settings, std::function<void()> onSave, std::function<void()> onClose,
                std::function<void()> onRefresh,
                std::function<void(const ToolbarSettings &)> onToolbarSettingsChanged, QWidget *parent = nullptr);
    ~FormToolbar() override;

    // The owner switches shortcuts on once its page is shown.
    void setShortcutsActive(bool active) { shortcutsActive_ = active; }
    bool shortcutsActive() const { return shortcutsActive_; }
    void showSaveStatus(ToolbarState state, const QString &text = {});
    SaveStatusMachine &status() { return status_; }
    ToolbarSettings &settings() { return *settings_; }

    void save();
    void refresh();
    void close();
    // Opens the toolbar settings dialog over the page on the live record; cancelling restores it.
    void openSettingsDialog();
    ToolbarSettingsDialog *settingsDialog() const { return dialog_; }

    QToolButton *saveButton() const { return save_; }
    QToolButton *refreshButton() const { return refresh_; }
    QToolButton *closeButton() const { return close_; }
    QToolButton *settingsButton() const { return settingsButton_; }
    QLabel *statusLine() const { return statusLine_; }

    // Applies the record's look and the status to the buttons and the status line.
    void rebuild();

private:
    void onKey(const QKeyEvent &event);
    void run(ToolbarCommand command);

    ToolbarSettings *settings_;
    std::function<void()> onSave_, onClose_, onRefresh_;
    std::function<void(const ToolbarSettings &)> onToolbarSettingsChanged_;
    bool shortcutsActive_ = false;
    ShortcutMatcher matcher_;
    SaveStatusMachine status_;
    int hookId_ = 0;
    QFrame *bar_ = nullptr;
    QToolButton *save_ = nullptr;
    QToolButton *refresh_ = nullptr;
    QToolButton *close_ = nullptr;
    QToolButton *settingsButton_ = nullptr;
    QFrame *separator_ = nullptr;
    QLabel *statusLine_ = nullptr;
    QPointer<ToolbarSettingsDialog> dialog_;
    QPointer<DialogHandle> dialogHandle_;
    std::optional<ToolbarSettings> backup_;
};

} // namespace brelo::widgets
