/*
 * Paints a full-size picture with two information pictures over it and reports a press as a
 * signal. Resizing and painting both go through prepare(), which fills three cached images from
 * the assets folder or draws them itself, and then does nothing until the size changes. The two
 * box methods measure those cached images, so they are of use only after prepare() has run.
 */
#include "kiosk/ui/kioskintroscreen.h"

#include "core/theme.h"
#include "kiosk/ui/introart.h"

#include <QMouseEvent>
#include <QPainter>

namespace brelo::kiosk::ui {

namespace {

// Size in widget units: 800 x 600 pixels at ratio 2 give 400 x 300.
QSizeF logicalSize(const QImage &image)
{
    const qreal ratio = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1;
    return QSizeF(image.size()) / ratio;
}

} // namespace

KioskIntroScreen::KioskIntroScreen(QString assetsFolder, QWidget *parent) : QWidget(parent), assets_(std::move(assetsFolder))
{
    setObjectName(QStringLiteral("kioskIntroScreen"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void KioskIntroScreen::prepare()
{
    if (preparedFor_ == size() || size().isEmpty())
        return;
    preparedFor_ = size();
    const qreal ratio = devicePixelRatioF();
    // A loaded background is kept, since painting scales it. A drawn one is made for one size, so
    // each new size tries the folder again and then draws afresh.
    if (background_.isNull() || !ownBackground_) {
        background_ = loadKioskArt(assets_, KioskArt::introBackground);
        ownBackground_ = !background_.isNull();
        if (!ownBackground_)
            background_ = drawnIntroBackground(size(), ratio);
    }
    // The "drawn" mark travels inside the image, so customerInfoBox() can tell the two kinds apart
    // too.
    if (customer_.isNull() || customer_.text(QStringLiteral("drawn")) == QLatin1String("1")) {
        customer_ = loadKioskArt(assets_, KioskArt::introCustomerInfo);
        if (customer_.isNull()) {
            customer_ = drawnIntroCustomerInfo(int(width() * 0.8), ratio);
            customer_.setText(QStringLiteral("drawn"), QStringLiteral("1"));
        }
    }
    if (brelo_.isNull()) {
        brelo_ = loadKioskArt(assets_, KioskArt::introBreloInfo);
        if (brelo_.isNull())
            brelo_ = drawnIntroBreloInfo(ratio);
    }
}

QRectF KioskIntroScreen::customerInfoBox() const
{
    const QRectF upper(0, 0, width(), height() * 0.7);
    const QSizeF own = logicalSize(customer_);
    if (own.isEmpty() || upper.isEmpty())
        return {};
    // A shop's picture is fitted to the width; the drawn one is made for it already. Neither may be
    // taller than its part of the screen.
    QSizeF fitted = customer_.text(QStringLiteral("drawn")) == QLatin1String("1")
        ? own
        : QSizeF(upper.width(), own.height() * upper.width() / own.width());
    // On a 1000 x 2000 screen the upper part is 1000 x 1400: a 500 x 800 picture grows to 1000 x
    // 1600, is too tall, and ends as 875 x 1400.
    if (fitted.width() > upper.width() || fitted.height() > upper.height())
        fitted.scale(upper.size(), Qt::KeepAspectRatio);
    return QRectF(upper.center().x() - fitted.width() / 2, upper.center().y() - fitted.height() / 2, fitted.width(),
                  fitted.height());
}

QRectF KioskIntroScreen::breloInfoBox() const
{
    const QRectF lower(0, height() * 0.7, width(), height() * 0.3);
    QSizeF own = logicalSize(brelo_);
    // Only shrinks: a picture smaller than the lower part keeps its own size.
    if (own.width() > lower.width() || own.height() > lower.height())
        own.scale(lower.size(), Qt::KeepAspectRatio);
    return QRectF(lower.center().x() - own.width() / 2, lower.center().y() - own.height() / 2, own.width(), own.height());
}

void KioskIntroScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    prepare();
}

void KioskIntroScreen::paintEvent(QPaintEvent *)
{
    prepare();
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The widget is declared opaque, so Qt does not clear it first; this fill covers what a
    // missing or translucent background would leave.
    p.fillRect(rect(), core::backgroundColor());
    if (!background_.isNull()) {
        // Fills the box; the picture's middle stays in view.
        const QSizeF cover = logicalSize(background_).scaled(size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF((width() - cover.width()) / 2, (height() - cover.height()) / 2, cover.width(), cover.height()),
                    background_);
    }
    if (!customer_.isNull())
        p.drawImage(customerInfoBox(), customer_);
    if (!brelo_.isNull())
        p.drawImage(breloInfoBox(), brelo_);
}

void KioskIntroScreen::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit touched();
}

} // namespace brelo::kiosk::ui
