/*
 * Drives the kiosk window through Qt's window states and flags, behind an interface that
 * setUpKioskWindow calls in a fixed order. State changes touch single bits and leave the others as
 * they were. Qt hides a visible window when its flags change, so the title bar and task bar
 * settings come before show().
 */
#include "app/windowservice.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace brelo::app {

KioskWindow::KioskWindow(QWidget *parent) : QWidget(parent) {}

void KioskWindow::closeEvent(QCloseEvent *event)
{
    // An ignored close event keeps the window open. This also holds for a close() call from the
    // program, so prevent-close must be switched off before the window can be closed that way.
    if (preventClose_)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void QtWindowService::ensureInitialized()
{
    // QApplication exists before the service is made; nothing is left to prepare.
}

void QtWindowService::waitUntilReadyToShow()
{
    window_->winId(); // creates the native window, so states and flags apply to it
}

bool QtWindowService::isFullScreen() { return window_->windowState() & Qt::WindowFullScreen; }

void QtWindowService::setFullScreen(bool isFullScreen)
{
    // Entering full screen also clears the minimized bit. The maximized bit survives both
    // directions, so a window that was maximized before is maximized again after leaving full
    // screen.
    auto state = window_->windowState();
    window_->setWindowState(isFullScreen ? (state | Qt::WindowFullScreen) & ~Qt::WindowMinimized
                                         : state & ~Qt::WindowFullScreen);
}

bool QtWindowService::isMaximized() { return window_->windowState() & Qt::WindowMaximized; }

void QtWindowService::unmaximize() { window_->setWindowState(window_->windowState() & ~Qt::WindowMaximized); }

bool QtWindowService::isMinimized() { return window_->windowState() & Qt::WindowMinimized; }

void QtWindowService::restore() { window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized); }

void QtWindowService::setTitleBarStyle(const QString &titleBarStyle, bool windowButtonVisibility)
{
    // The comparison is exact: any other style name brings the frame back. The button setting
    // matters only then, as a frameless window has no title bar to carry buttons.
    const bool hidden = titleBarStyle == QLatin1String("hidden");
    window_->setWindowFlag(Qt::FramelessWindowHint, hidden);
    if (!hidden) {
        window_->setWindowFlag(Qt::WindowMinMaxButtonsHint, windowButtonVisibility);
        window_->setWindowFlag(Qt::WindowCloseButtonHint, windowButtonVisibility);
    }
}

void QtWindowService::setPreventClose(bool isPreventClose) { window_->setPreventClose(isPreventClose); }

void QtWindowService::setSkipTaskbar(bool isSkipTaskbar)
{
    // Qt::Tool windows have no task-bar entry; a kiosk window keeps its own.
    window_->setWindowFlag(Qt::Tool, isSkipTaskbar);
}

void QtWindowService::show(bool inactive)
{
    // Qt reads this attribute while showing the window, so it has to be set first.
    window_->setAttribute(Qt::WA_ShowWithoutActivating, inactive);
    if (window_->windowState() & Qt::WindowFullScreen) {
        // Without a window manager (a bare X server) nobody resizes the window for the state.
        if (QScreen *screen = window_->screen())
            window_->setGeometry(screen->geometry());
        window_->showFullScreen();
    }
    else
        window_->show();
}

void QtWindowService::focus()
{
    // raise() changes only the stacking order; activateWindow() asks for the keyboard focus.
    window_->raise();
    window_->activateWindow();
}

void setUpKioskWindow(WindowService &window)
{
    window.ensureInitialized();
    window.waitUntilReadyToShow();
    if (window.isFullScreen())
        window.setFullScreen(false);
    // Asked after full screen is left, because the maximized bit can still be set underneath it.
    if (window.isMaximized())
        window.unmaximize();
    if (window.isMinimized())
        window.restore();
    window.setTitleBarStyle(QStringLiteral("hidden"), false);
    window.setPreventClose(true);
    window.setSkipTaskbar(false);
    window.setFullScreen(true);
    // QtWindowService already clears the minimized bit when entering full screen; the check covers
    // a service that does not.
    if (window.isMinimized())
        window.restore();
    window.show(false);
    window.focus();
}

} // namespace brelo::app
