#pragma once
// The window-manager layer: the operations the start-up drives on the kiosk window, one call at a
// time. Qt's own window flags and states do the work; tests record the calls with a fake.
#include <QPointer>
#include <QString>
#include <QWidget>

namespace brelo::app {

class WindowService {
public:
    virtual ~WindowService() = default;
    virtual void ensureInitialized() = 0;
    virtual void waitUntilReadyToShow() = 0;
    virtual bool isFullScreen() = 0;
    virtual void setFullScreen(bool isFullScreen) = 0;
    virtual bool isMaximized() = 0;
    virtual void unmaximize() = 0;
    virtual bool isMinimized() = 0;
    virtual void restore() = 0;
    virtual void setTitleBarStyle(const QString &titleBarStyle, bool windowButtonVisibility) = 0;
    virtual void setPreventClose(bool isPreventClose) = 0;
    virtual void setSkipTaskbar(bool isSkipTaskbar) = 0;
    virtual void show(bool inactive) = 0;
    virtual void focus() = 0;
};

// The kiosk's one top-level window. While prevent-close is on, the window manager's close command
// is ignored: the kiosk leaves only through its own exit.
class KioskWindow : public QWidget {
    Q_OBJECT
public:
    explicit KioskWindow(QWidget *parent = nullptr);
    void setPreventClose(bool on) { preventClose_ = on; }
    bool preventClose() const { return preventClose_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    bool preventClose_ = false;
};

class QtWindowService : public WindowService {
public:
    explicit QtWindowService(KioskWindow *window) : window_(window) {}
    void ensureInitialized() override;
    void waitUntilReadyToShow() override;
    bool isFullScreen() override;
    void setFullScreen(bool isFullScreen) override;
    bool isMaximized() override;
    void unmaximize() override;
    bool isMinimized() override;
    void restore() override;
    void setTitleBarStyle(const QString &titleBarStyle, bool windowButtonVisibility) override;
    void setPreventClose(bool isPreventClose) override;
    void setSkipTaskbar(bool isSkipTaskbar) override;
    void show(bool inactive) override;
    void focus() override;

private:
    QPointer<KioskWindow> window_;
};

// The kiosk-style set-up: out of any full-screen, maximised or minimised state, hidden title bar,
// close prevented, kept on the task bar, full screen, shown and focused.
void setUpKioskWindow(WindowService &window);

} // namespace brelo::app
