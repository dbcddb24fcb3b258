#pragma once
// While a new version downloads: a card over the whole form with the percentage done.
#include <QWidget>

namespace brelo::net::ui {

class DownloadProgressOverlay : public QWidget {
    Q_OBJECT
public:
    // Covers `parent` and follows its size.
    explicit DownloadProgressOverlay(QWidget *parent);
    int percent() const { return percent_; }
    // Shown while above 0.
    void setPercent(int percent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int percent_ = 0;
};

} // namespace brelo::net::ui
