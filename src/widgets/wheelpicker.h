#pragma once
// A fixed-extent selection wheel: a column of items 33 high, the chosen one in a band between two
// thin lines; dragged, scrolled or tapped, it settles on one item.
#include <QStringList>
#include <QWidget>

namespace brelo::widgets {

class WheelPicker : public QWidget {
    Q_OBJECT
public:
    static constexpr int itemHeight = 33;
    explicit WheelPicker(QWidget *parent = nullptr);
    void setItems(const QStringList &items, int current);
    const QStringList &items() const { return items_; }
    int currentIndex() const { return current_; }
    // Moves to an item as a user would, reporting it.
    void turnTo(int index);
    QSize sizeHint() const override { return {109, 199}; }

signals:
    void currentIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QStringList items_;
    int current_ = 0;
    qreal dragOffset_ = 0;
    qreal pressY_ = 0;
    bool dragged_ = false;
};

} // namespace brelo::widgets
