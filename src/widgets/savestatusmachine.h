#pragma once
// The form toolbar's save status: saved and alarm clear themselves after a delay unless a newer
// non-final status came meanwhile.
#include <QObject>
#include <QString>
#include <QTimer>

namespace brelo::widgets {

enum class ToolbarState { idle, saving, saved, alarm, loading };

class SaveStatusMachine : public QObject {
    Q_OBJECT
public:
    explicit SaveStatusMachine(QObject *parent = nullptr);

    void showSaveStatus(ToolbarState state, const QString &text = {});
    void reset(); // idle, no text
    void setClearDelay(int ms) { clearDelayMs_ = ms; }

    ToolbarState status() const { return status_; }
    const QString &statusText() const { return statusText_; }
    bool statusPending() const { return statusPending_; }

signals:
    void changed();

private:
    ToolbarState status_ = ToolbarState::idle;
    QString statusText_;
    bool statusPending_ = false;
    int clearDelayMs_ = 3000;
    QTimer clearTimer_;
};

} // namespace brelo::widgets
