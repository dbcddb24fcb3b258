#pragma once
// The intro screen: the kiosk's invitation while nobody uses it. A touch anywhere starts the kiosk.
#include <QImage>
#include <QWidget>

namespace brelo::kiosk::ui {

class KioskIntroScreen : public QWidget {
    Q_OBJECT
public:
    explicit KioskIntroScreen(QString assetsFolder, QWidget *parent = nullptr);

    // Where the two pictures are drawn: the customer information centred in the upper 70 %
    // (fitted to its width), the product information at its own size centred in the lower 30 %.
    QRectF customerInfoBox() const;
    QRectF breloInfoBox() const;

signals:
    void touched();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void prepare();

    QString assets_;
    QImage background_;
    QImage customer_;
    QImage brelo_;
    bool ownBackground_ = false;
    QSize preparedFor_;
};

} // namespace brelo::kiosk::ui
