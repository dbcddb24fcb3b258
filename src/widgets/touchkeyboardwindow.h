#pragma once
// The on-screen keyboard's window inside the overlay: header (mode, minimize, close, drag),
// letter block and numeric pad, resize corner; and the restore button shown while minimized.
#include "widgets/touchkeyboardstate.h"
#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>

namespace brelo::widgets {

class OverlayHost;

// A key that never takes the focus from the field it types into; it fires on release inside.
class KeyboardKey : public QAbstractButton {
    Q_OBJECT
public:
    KeyboardKey(const QString &label, QWidget *parent, bool padKey = false);
    void setLatched(bool latched);
    void setKeyIcon(const QIcon &icon) { icon_ = icon; update(); }
    qreal scale() const { return scale_; }
    QSize sizeHint() const override { return {44, 44}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool padKey_;
    bool latched_ = false;
    qreal scale_ = 1.0;
    QIcon icon_;
    QVariantAnimation press_;
};

class TouchKeyboardWindow : public QWidget {
    Q_OBJECT
public:
    TouchKeyboardWindow(OverlayHost *host, QWidget *parent);
    // A new start: the defaults, then the state file; Shift off.
    void start();
    const TouchKeyboardState &state() const { return state_; }
    bool shift() const { return shift_; }
    // The key actions the header and the special keys run.
    void toggleShift();
    void toggleLanguage();
    void cycleMode();
    void moveBy(QPointF delta);
    void resizeBy(QPointF delta);
    void saveState();
    void layoutInArea(QSizeF available);
    // The key showing `label`, for tests and screenshots.
    KeyboardKey *findKey(const QString &label) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The blurred picture of what lies under the window, taken again after it moved or the
    // layers beneath changed (at most once per pass of the event loop).
    void scheduleBackdrop();
    void takeBackdrop();
    QRectF panelRect() const;
    void rebuild();
    void applyGeometry();
    QWidget *buildHeader();
    QWidget *buildLetterBlock();
    QWidget *buildPad(bool withClose);
    KeyboardKey *makeKey(const QString &label, QWidget *parent, bool padKey, std::function<void()> action);

    OverlayHost *host_;
    TouchKeyboardState state_;
    bool shift_ = false;
    QWidget *content_ = nullptr;
    QWidget *resizeHandle_ = nullptr;
    QImage backdrop_;
    bool backdropPending_ = false;
};

class TouchKeyboardRestoreButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TouchKeyboardRestoreButton(QWidget *parent);
    void place();

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace brelo::widgets
