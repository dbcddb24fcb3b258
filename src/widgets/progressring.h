#pragma once
// The spinning ring shown while something loads (stroke 4.5 in the settings screens).
#include <QVariantAnimation>
#include <QWidget>

namespace brelo::widgets {

class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(QWidget *parent = nullptr, qreal stroke = 4.5, int diameter = 34);
    qreal stroke() const { return stroke_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal stroke_;
    QVariantAnimation spin_;
};

} // namespace brelo::widgets
