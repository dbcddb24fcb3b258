/*
 * Builds a bar of save, refresh, close and settings buttons above a one-line status. Buttons and
 * keyboard shortcuts end in the same save, refresh and close methods, which reset the status and
 * then call the owner's callbacks; the outcome comes back through showSaveStatus. A change in the
 * status machine triggers rebuild, which restyles the bar from the settings record and the status.
 * The settings dialog works on that same record, so a backup is taken first to let a cancel undo
 * the edits.
 */
#include "widgets/formtoolbar.h"

#include "core/language.h"
#include "core/theme.h"
#include "widgets/dialogs.h"
#include "widgets/dialogstate.h"
#include "widgets/flowlayout.h"
#include "widgets/griddelegate.h"
#include "widgets/keyhookregistry.h"
#include "widgets/toolbarsettingsdialog.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace brelo::widgets {

namespace {
// A read-only editor does not count as text input, while a focused spin box does either way. With
// no focus widget the casts give nullptr and the answer is false.
bool textInputHasFocus()
{
    QWidget *w = QApplication::focusWidget();
    if (auto *line = qobject_cast<QLineEdit *>(w))
        return !line->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(w))
        return !text->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return !plain->isReadOnly();
    return qobject_cast<QAbstractSpinBox *>(w) != nullptr;
}

QToolButton *commandButton(QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setAutoRaise(true);
    // A click must not take the keyboard focus away from the field being edited.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

// `settings` is kept by pointer and must outlive the toolbar: rebuild reads it on every call and
// the destructor may write the backup into it. The buttons are created bare; the rebuild at the
// end gives them icons, text and colours.
FormToolbar::FormToolbar(ToolbarSettings &settings, std::function<void()> onSave, std::function<void()> onClose,
                         std::function<void()> onRefresh,
                         std::function<void(const ToolbarSettings &)> onToolbarSettingsChanged, QWidget *parent)
    : QWidget(parent), settings_(&settings), onSave_(std::move(onSave)), onClose_(std::move(onClose)),
      onRefresh_(std::move(onRefresh)), onToolbarSettingsChanged_(std::move(onToolbarSettingsChanged))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bar_ = new QFrame(this);
    bar_->setObjectName(QStringLiteral("formToolbarBar"));
    auto *row = new QHBoxLayout(bar_);
    row->setContentsMargins(6, 2, 6, 2);
    auto *left = new QWidget(bar_);
    auto *flow = new FlowLayout(left, 4);
    save_ = commandButton(left);
    separator_ = new QFrame(left);
    separator_->setFrameShape(QFrame::VLine);
    separator_->setFixedWidth(9);
    refresh_ = commandButton(left);
    flow->addWidget(save_);
    flow->addWidget(separator_);
    flow->addWidget(refresh_);
    auto *right = new QWidget(bar_);
    auto *rightRow = new QHBoxLayout(right);
    rightRow->setContentsMargins(0, 0, 0, 0);
    close_ = commandButton(right);
    settingsButton_ = commandButton(right);
    rightRow->addWidget(close_);
    rightRow->addWidget(settingsButton_);
    // The left group takes the spare width and wraps inside it, while close and settings keep
    // their own width at the far end.
    row->addWidget(left, 1);
    row->addWidget(right, 0);
    statusLine_ = new QLabel(this);
    statusLine_->setFixedHeight(23);
    statusLine_->setTextFormat(Qt::PlainText);
    column->addWidget(bar_);
    column->addWidget(statusLine_);

    connect(save_, &QToolButton::clicked, this, &FormToolbar::save);
    connect(refresh_, &QToolButton::clicked, this, &FormToolbar::refresh);
    connect(close_, &QToolButton::clicked, this, &FormToolbar::close);
    connect(settingsButton_, &QToolButton::clicked, this, &FormToolbar::openSettingsDialog);
    connect(&status_, &SaveStatusMachine::changed, this, &FormToolbar::rebuild);

    // The hook captures this, so the destructor has to remove it by the id kept here.
    hookId_ = KeyHookRegistry::instance().add([this](const QKeyEvent &e) { onKey(e); });
    rebuild();
}

FormToolbar::~FormToolbar()
{
    KeyHookRegistry::instance().remove(hookId_);
    if (dialogHandle_ && !dialogHandle_->isClosed()) {
        // Gone with its dialog open: nothing was saved, so the owner's record goes back.
        disconnect(dialogHandle_, nullptr, this, nullptr);
        if (backup_)
            *settings_ = *backup_;
        // Closing comes after the disconnect: finished would otherwise run the dialog's cancel,
        // which calls back into a toolbar that is being destroyed.
        dialogHandle_->close(false);
    }
}

void FormToolbar::rebuild()
{
    const ToolbarSettings &s = *settings_;
    // A size below 0.5 rounds to 0, so the icon is held at 1 or more.
    const int icon = std::max(1, qRound(s.size));
    const QColor ink = core::primaryColor();
    const bool saving = status_.status() == ToolbarState::saving;
    const bool loading = status_.status() == ToolbarState::loading;
    bar_->setStyleSheet(QStringLiteral("#formToolbarBar { background: %1; border-radius: 6px; }")
                            .arg(core::toolbarBack().name(QColor::HexArgb)));
    core::TextStyle label = core::primaryTextStyle();
    label.size = s.lableSize;
    struct Look {
        QToolButton *button;
        GridIcon icon;
        QString text;
    };
    // While saving, both Save and Close show the upload icon. The settings button has no text and
    // therefore stays icon-only even when the bar is not compact.
    const Look looks[] = {
        {save_, saving ? GridIcon::Upload : GridIcon::Save, core::pick(QStringLiteral("ذخیره"), QStringLiteral("Save"))},
        {refresh_, loading ? GridIcon::Download : GridIcon::Refresh,
         core::pick(QStringLiteral("به روز رسانی"), QStringLiteral("Refresh"))},
        {close_, saving ? GridIcon::Upload : GridIcon::Close, core::pick(QStringLiteral("بستن"), QStringLiteral("Close"))},
        {settingsButton_, GridIcon::Settings, QString()},
    };
    for (const Look &l : looks) {
        l.button->setIcon(gridIcon(l.icon, ink, icon));
        l.button->setIconSize(QSize(icon, icon));
        l.button->setText(l.text);
        l.button->setFont(label.font());
        l.button->setStyleSheet(QStringLiteral("QToolButton { color: %1; }").arg(label.colour.name(QColor::HexArgb)));
        const bool iconOnly = s.isCompact || l.text.isEmpty();
        l.button->setToolButtonStyle(iconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        l.button->setToolTip(l.text);
    }
    QColor colour = core::primaryTextStyle().colour;
    int size = int(core::primaryTextStyle().size);
    int weight = core::primaryTextStyle().weight;
    // Only a finished save or an alarm gets its own colour, size and weight; other states use the
    // theme's primary text style.
    if (status_.status() == ToolbarState::saved || status_.status() == ToolbarState::alarm) {
        colour = status_.status() == ToolbarState::saved ? core::successColor() : core::failColor();
        size = 14;
        weight = core::themeFontWeight();
    }
    core::TextStyle statusStyle{colour, qreal(size), weight};
    statusLine_->setFont(statusStyle.font());
    statusLine_->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name(QColor::HexArgb)));
    statusLine_->setText(status_.statusText());
    // New icon or text sizes can change the wrapping. findChild returns the left group because it
    // is the first widget created in the bar, so the constructor's order matters here.
    if (auto *flow = bar_->findChild<QWidget *>()->layout())
        flow->invalidate();
}

void FormToolbar::showSaveStatus(ToolbarState state, const QString &text)
{
    status_.showSaveStatus(state, text);
}

void FormToolbar::save()
{
    // The reset precedes the callback, here and in refresh and close, so that it cannot wipe a
    // status the callback reports through showSaveStatus.
    status_.reset();
    if (onSave_)
        onSave_();
}

void FormToolbar::refresh()
{
    status_.reset();
    if (onRefresh_)
        onRefresh_();
}

void FormToolbar::close()
{
    status_.reset();
    if (onClose_)
        onClose_();
}

void FormToolbar::run(ToolbarCommand command)
{
    switch (command) {
    case ToolbarCommand::Save:
        save();
        break;
    case ToolbarCommand::Close:
        close();
        break;
    case ToolbarCommand::Refresh:
        refresh();
        break;
    case ToolbarCommand::ResetStatus:
        status_.reset();
        break;
    case ToolbarCommand::Nothing:
        break;
    }
}

// Called by the registry for key events. The matcher is given each event, even while shortcuts are
// off; `matching` tells it whether a command may result.
void FormToolbar::onKey(const QKeyEvent &event)
{
    ShortcutKeyEvent e;
    e.press = event.type() == QEvent::KeyPress;
    e.key = event.key();
    e.modifiers = event.modifiers();
    e.textInputFocused = textInputHasFocus();
    const bool matching = shortcutsActive_ && !dialogOpen();
    // The command is copied into the queued call because the match ends with this block. With this
    // as the context object, the call is dropped if the toolbar is destroyed first.
    if (const auto match = matcher_.handle(e, *settings_, matching)) {
        // After the key has reached its widget: a command may close the page that holds it.
        QMetaObject::invokeMethod(this, [this, command = match->command] { run(command); }, Qt::QueuedConnection);
    }
}

void FormToolbar::openSettingsDialog()
{
    // A second opening would replace the backup with the half-edited record, and cancel could no
    // longer restore the original.
    if (dialogHandle_ && !dialogHandle_->isClosed())
        return;
    // A JSON round trip, as the record is stored.
    backup_ = core::toolbarSettingsFromJson(core::toolbarSettingsToJson(*settings_));
    QWidget *host = window();
    const int screenHeight = host ? host->height() : 800;
    auto *dialog = new ToolbarSettingsDialog(
        *settings_, [this](ToolbarSettings &) { rebuild(); },
        [this](bool saved) {
            if (saved) {
                if (onToolbarSettingsChanged_)
                    onToolbarSettingsChanged_(*settings_);
            } else if (backup_) {
                *settings_ = *backup_;
            }
            // The backup goes before the close: closing emits finished, whose handler calls
            // cancel, and after a save that late cancel must find nothing to restore.
            backup_.reset();
            rebuild();
            if (dialogHandle_)
                dialogHandle_->close(saved);
        },
        screenHeight);
    dialog_ = dialog;
    AppDialogOptions options;
    options.boxColor = core::openNavigationBackgroundColor();
    // Equal limits pin the box to nine tenths of the window's height: 800 gives 720.
    options.minHeight = options.maxHeight = int(screenHeight * 0.9);
    dialogHandle_ = showAppDialog(this, dialog, options);
    if (!dialogHandle_)
        return;
    // Escape goes through the dialog's cancel, so the edits are undone in the same way as by its
    // button.
    if (dialogHandle_->panel())
        dialogHandle_->panel()->setEscapeHandler([dialog] { dialog->cancel(); });
    // Closed some other way (its window went away): the changes are dropped as by Cancel.
    connect(dialogHandle_, &DialogHandle::finished, this, [dialog = QPointer<ToolbarSettingsDialog>(dialog)] {
        if (dialog)
            dialog->cancel();
    });
}

} // namespace brelo::widgets
