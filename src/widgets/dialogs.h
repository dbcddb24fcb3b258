#pragma once
// The client's modal dialogs, drawn inside the window by the OverlayHost: the message dialog, the
// yes/no/cancel question and the app dialog that hosts any content. They never run a nested event
// loop: each returns a DialogHandle whose finished signal (or awaitDialog) carries the result.
#include "core/servernotice.h"
#include "widgets/dialogstate.h"
#include <QAbstractButton>
#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <qcorotask.h>


namespace brelo::widgets {

class DialogPanel;

// Where a dragged panel may go, as an offset from the centre of the area it floats in: its centre
// stays inside the area (within half the area's width and height), while up to half of the panel
// may leave it. Unchanged while the panel has no measured size yet.
QPointF clampOffsetToBounds(QPointF offset, QSizeF area, std::optional<QSizeF> panelSize);

struct AppDialogOptions {
    int minWidth = 493;
    int maxWidth = 493;
    int minHeight = 0;
    int maxHeight = std::numeric_limits<int>::max();
    int padding = 16;
    std::optional<QColor> boxColor; // the theme's openNavigationBackgroundColor when unset
    bool fixed = false;             // true: the box cannot be dragged
    bool barrierDismissible = false;
    bool dimBarrier = true;
    std::optional<QColor> barrierColor; // replaces the standard dim colour
    int cornerRadius = 16;
};

class DialogHandle : public QObject {
    Q_OBJECT
public:
    ~DialogHandle() override;
    // Closes this dialog (not whichever is on top); the first call wins.
    void close(const QVariant &result = QVariant());
    bool isClosed() const { return closed_; }
    QVariant result() const { return result_; }
    QWidget *layer() const { return layer_; }
    DialogPanel *panel() const { return panel_; }
    // Gives the keyboard focus to the dialog's content.
    void focusContent();

    // Made by the presenters; the handle lives as a child of the dialog's layer.
    DialogHandle(QWidget *layer, DialogPanel *panel);
    // What the dialog answers when it goes away without a close (its window was destroyed).
    void setDefaultResult(const QVariant &result) { if (!closed_) result_ = result; }

signals:
    void finished(const QVariant &result);

private:
    QPointer<QWidget> layer_;
    QPointer<DialogPanel> panel_;
    QPointer<QWidget> previousFocus_;
    std::unique_ptr<DialogOpenGuard> openGuard_;
    QVariant result_;
    bool closed_ = false;
};

// The rounded box of a dialog: centred plus a drag offset, and taps on it never reach the barrier.
class DialogPanel : public QWidget {
    Q_OBJECT
public:
    DialogPanel(QWidget *content, const AppDialogOptions &options, QWidget *parent);
    QWidget *content() const { return content_; }
    QPointF offset() const { return offset_; }
    // The panel's size, stored after its first frame.
    std::optional<QSizeF> measuredSize() const { return measuredSize_; }
    bool measured() const { return measuredSize_.has_value(); }
    // `offset` kept within the window by this panel's measured size (clampOffsetToBounds).
    QPointF clampOffsetToBounds(QPointF offset) const;
    // Adds a drag delta (clamped by the screen) and moves the box; does nothing when fixed.
    void dragBy(QPointF delta);
    void setDefaultButton(QAbstractButton *button) { defaultButton_ = button; }
    QAbstractButton *defaultButton() const { return defaultButton_; }
    void setEscapeHandler(std::function<void()> handler) { onEscape_ = std::move(handler); }
    // Size and place the box inside its barrier.
    void place();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    QWidget *content_;
    AppDialogOptions options_;
    QColor colour_;
    QPointF offset_;
    std::optional<QSizeF> measuredSize_;
    bool dragging_ = false;
    QPointF lastPos_;
    QPointer<QAbstractButton> defaultButton_;
    std::function<void()> onEscape_;
};

// Presents `content` in a box over the context's window. The dialog takes ownership of content.
DialogHandle *showAppDialog(QWidget *context, QWidget *content, const AppDialogOptions &options = {});

// Title, text and one button (closeLabel or "Close" / "بستن"). nullptr and nothing shown without
// a context. With both icon flags only the error icon shows.
DialogHandle *showMessageDialog(QWidget *context, const QString &title, const QString &text,
                                bool showErrorIcon, bool showWarningIcon,
                                const std::optional<QString> &closeLabel = std::nullopt);

// The result is true (Yes), false (No or any other way of closing) or an invalid QVariant (Cancel).
DialogHandle *showYesNoCancelDialog(QWidget *context, const QString &title, const QString &question,
                                    bool showCancel = false);
std::optional<bool> yesNoCancelResult(const QVariant &result);

// The one close action of every dialog button: closes the dialog that holds `context` (by its own
// handle, so a dialog opened meanwhile on top stays); a context outside every dialog closes the
// top dialog of its window, and with none open nothing happens. Returns whether a dialog closed.
bool closeIfPossible(QWidget *context, const QVariant &result = QVariant());

// The close and print actions of a print preview, as a row of two icon buttons: Close runs
// closeIfPossible; Print runs the preview's print action first, then closeIfPossible. Each icon is
// drawn in the theme's navigation colour while hovered and in the accent blue otherwise.
class PreviewActions : public QWidget {
    Q_OBJECT
public:
    explicit PreviewActions(std::function<void()> print, QWidget *parent = nullptr);
    QAbstractButton *closeButton() const { return close_; }
    QAbstractButton *printButton() const { return print_; }

private:
    QAbstractButton *close_;
    QAbstractButton *print_;
};

// Completes when the dialog has closed, with its result (at once for nullptr or a closed dialog).
QCoro::Task<QVariant> awaitDialog(QPointer<DialogHandle> dialog);

// The fixed notices of the kiosk page.
DialogHandle *showServerUnreachableDialog(QWidget *context);
// After the current frame: the user notice first, then the POS notice.
void scheduleAnonymousNotices(QWidget *context, bool userMissing, bool posMissing);

// The server-unreachable notice shows at most once per offline period.
using ServerUnreachableNotice = core::ServerUnreachableNotice;

} // namespace brelo::widgets
