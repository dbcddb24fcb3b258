#pragma once
// Everything that floats over a top-level window lives here: the stack of dialogs and, above all
// of them, the touch keyboard. All stays inside the one full-screen window, so stacking does not
// depend on a window manager.
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QWidget>
#include <vector>

namespace brelo::widgets {

class DialogHandle;

class OverlayHost : public QObject {
    Q_OBJECT
public:
    // The host of the context's top-level window, or nullptr when none was installed.
    static OverlayHost *of(const QWidget *context);
    // The host of the context's top-level window, installed on first use.
    static OverlayHost *ensure(QWidget *context);

    QWidget *window() const { return window_; }
    QSize availableSize() const;

    // A full-window layer (a dialog's barrier) on top of the dialog stack.
    void pushDialog(DialogHandle *dialog, QWidget *layer);
    void removeDialog(DialogHandle *dialog);
    DialogHandle *topDialog() const;
    int dialogCount() const { return int(dialogs_.size()); }
    // Widgets kept above every dialog (the keyboard window and its restore button).
    void addFloating(QWidget *widget);
    // Keeps the layers in order after the window's content changed.
    void restack();

signals:
    void availableSizeChanged(QSize size);
    // A dialog came or went under the floating widgets.
    void layersChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit OverlayHost(QWidget *window);
    void onFocusChanged(QWidget *old, QWidget *now);
    bool isAboveDialogs(const QWidget *widget) const;

    QWidget *window_;
    struct Entry {
        QPointer<DialogHandle> dialog;
        QPointer<QWidget> layer;
    };
    std::vector<Entry> dialogs_;
    std::vector<QPointer<QWidget>> floating_;
    bool restackPending_ = false;
};

} // namespace brelo::widgets
