#pragma once
// An integer field with step buttons, wheel steps and bounds; it never reports a value outside
// them, not even for an empty or unreadable text.
#include <QLineEdit>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QToolButton;

namespace brelo::widgets {

struct NumberBoxCommit {
    int value;
    std::optional<QString> newText; // set when the shown text must change
};

namespace numberboxrules {
// The number typed, bounded; an unreadable text brings back the last value reported.
NumberBoxCommit commit(const QString &text, int min, int max, int lastValid);
// +1 or -1 from the shown number (the last value when unreadable); nullopt at a bound (and below 0
// for a decrease).
std::optional<int> step(const QString &text, int delta, int min, int max, int lastValid);
} // namespace numberboxrules

class NumberBox : public QWidget {
    Q_OBJECT
public:
    NumberBox(int initialValue, int min, int max, const QString &label, std::function<void(int)> onChanged,
              QWidget *parent = nullptr);
    QLineEdit *editor() const { return edit_; }
    QToolButton *increaseButton() const { return up_; }
    QToolButton *decreaseButton() const { return down_; }
    int value() const { return lastValid_; }
    void commit();
    void stepBy(int delta);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void openKeyboard();
    int min_;
    int max_;
    int lastValid_;
    std::function<void(int)> onChanged_;
    QLineEdit *edit_;
    QToolButton *up_;
    QToolButton *down_;
};

} // namespace brelo::widgets
