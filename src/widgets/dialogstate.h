#pragma once
// Whether a dialog is in front. A count, not a flag: with stacked dialogs the shortcuts stay off
// until the last one has closed.
#include <QObject>

namespace brelo::widgets {

class DialogOpenState : public QObject {
    Q_OBJECT
public:
    static DialogOpenState &instance();
    int count() const { return count_; }
    bool isOpen() const { return count_ > 0; }
    void opened();
    void closed();

signals:
    void openChanged(bool open);

private:
    int count_ = 0;
};

// The process-wide dialog-open state (true while any dialog of the kit is shown).
inline bool dialogOpen() { return DialogOpenState::instance().isOpen(); }

// Counts one dialog as open for its lifetime.
class DialogOpenGuard {
public:
    DialogOpenGuard() { DialogOpenState::instance().opened(); }
    ~DialogOpenGuard() { DialogOpenState::instance().closed(); }
    DialogOpenGuard(const DialogOpenGuard &) = delete;
    DialogOpenGuard &operator=(const DialogOpenGuard &) = delete;
};

} // namespace brelo::widgets
