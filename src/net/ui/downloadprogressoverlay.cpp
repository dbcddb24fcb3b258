#include "net/ui/downloadprogressoverlay.h"

#include "core/language.h"
#include "core/theme.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace brelo::net::ui {

DownloadProgressOverlay::DownloadProgressOverlay(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("downloadProgressOverlay"));
    parent->installEventFilter(this);
    setGeometry(parent->rect());
    hide();
}

void DownloadProgressOverlay::setPercent(int percent)
{
    percent_ = percent;
    setVisible(percent_ > 0);
    if (isVisible()) {
        raise();
        update();
    }
}

bool DownloadProgressOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void DownloadProgressOverlay::paintEvent(QPaintEvent *)
{
    using namespace brelo::core;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card(width() * 0.05, height() * 0.05, width() * 0.9, height() * 0.9);
    QColor back = cardBackgroundColor();
    back.setAlphaF(0.9);
    QPainterPath path;
    path.addRoundedRect(card, 16, 16);
    p.fillPath(path, back);

    const QPointF centre = card.center();
    const QRectF ring(centre.x() - 33, centre.y() - 60, 66, 66);
    QPen track(inactiveColor(), 4.5);
    p.setPen(track);
    p.drawEllipse(ring);
    QPen done(palette().color(QPalette::Highlight), 4.5, Qt::SolidLine, Qt::RoundCap);
    p.setPen(done);
    p.drawArc(ring, 90 * 16, -int(percent_ * 360 * 16 / 100));

    QFont font(themeFontFamily());
    font.setPixelSize(19);
    p.setFont(font);
    p.setPen(primaryColor());
    p.drawText(QRectF(card.left(), ring.bottom() + 10, card.width(), 28), Qt::AlignCenter,
               QString::number(percent_) + QLatin1Char('%'));
    font.setPixelSize(16);
    p.setFont(font);
    p.drawText(QRectF(card.left(), ring.bottom() + 42, card.width(), 26), Qt::AlignCenter,
               pick(QStringLiteral("دریافت فایل ..."), QStringLiteral("Downloading...")));
}

} // namespace brelo::net::ui
