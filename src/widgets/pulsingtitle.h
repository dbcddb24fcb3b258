#pragma once
// A centred title that pulses in opacity (0.7 to 1) and size (0.96 to 1.08), 900 ms each way, for
// as long as it is shown.
#include <QColor>
#include <QVariantAnimation>
#include <QWidget>

namespace brelo::widgets {

struct PulseLook {
    double opacity;
    double scale;
};
// The look `elapsedMs` into the pulse: forward over 900 ms, back over the next 900, and so on.
PulseLook pulseAt(qint64 elapsedMs);

class PulsingTitle : public QWidget {
    Q_OBJECT
public:
    static constexpr int halfPeriodMs = 900;

    PulsingTitle(const QString &title, const QColor &colour, QWidget *parent = nullptr);
    const QString &title() const { return title_; }
    PulseLook look() const { return look_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString title_;
    QColor colour_;
    QFont font_;
    QVariantAnimation animation_;
    PulseLook look_{0.7, 0.96};
};

} // namespace brelo::widgets
