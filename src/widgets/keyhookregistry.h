#pragma once
// One application-wide hook on the hardware keyboard. Handlers see every key press and release once
// (at the window the system delivered it to), never auto-repeats, and never consume an event.
#include <QObject>
#include <functional>

class QKeyEvent;

namespace brelo::widgets {

class KeyHookRegistry : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QKeyEvent &event)>;

    static KeyHookRegistry &instance();

    // Returns an id for remove(). Installs the filter on the application on first use.
    int add(Handler handler);
    void remove(int id);
    int handlerCount() const { return int(handlers_.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KeyHookRegistry() = default;
    QList<std::pair<int, Handler>> handlers_;
    int nextId_ = 1;
    bool installed_ = false;
};

} // namespace brelo::widgets
