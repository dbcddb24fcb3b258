/*
 * Draws small pieces of text, image and line, and lets a text be copied. The copyable label leads
 * both a context-menu event and a finished long press into the same popup menu, whose action puts
 * the label's text on the clipboard. The tiles take a fixed size when constructed and paint from
 * stored values; the line tile uses one geometry function for both its size and its painting, so
 * the two cannot drift apart.
 */
#include "widgets/designtiles.h"
#include "core/language.h"
#include "widgets/kiticons.h"
#include "widgets/widgetstyle.h"
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGestureEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QTapAndHoldGesture>

namespace brelo::widgets {

CopyableText::CopyableText(const QString &text, Qt::Alignment alignment, std::optional<Qt::LayoutDirection> direction,
                           std::optional<core::TextStyle> style, QWidget *parent)
    : QLabel(parent)
{
    // Set so that markup in the text is shown literally and text() returns the same characters for
    // the clipboard.
    setTextFormat(Qt::PlainText);
    setText(text);
    setAlignment(alignment);
    if (direction)
        setLayoutDirection(*direction);
    applyTextStyle(this, style.value_or(core::primaryTextStyle()));
    // A long press on the touch screen, like a secondary click.
    grabGesture(Qt::TapAndHoldGesture);
}

// popup() returns at once, and the menu deletes itself on closing, so the returned pointer is
// valid only while the menu is open.
QMenu *CopyableText::openCopyMenu(const QPoint &at)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setLayoutDirection(uiDirection());
    QAction *copy = menu->addAction(core::pick(QStringLiteral("کپی"), QStringLiteral("Copy")));
    menu->setFont(core::primaryTextStyle().font());
    connect(copy, &QAction::triggered, this, &CopyableText::copyToClipboard);
    menu->popup(mapToGlobal(at));
    return menu;
}

void CopyableText::copyToClipboard() const
{
    QGuiApplication::clipboard()->setText(text());
}

void CopyableText::contextMenuEvent(QContextMenuEvent *event)
{
    openCopyMenu(event->pos());
    event->accept();
}

bool CopyableText::event(QEvent *e)
{
    if (e->type() == QEvent::Gesture) {
        auto *ge = static_cast<QGestureEvent *>(e);
        // Only a finished hold opens the menu; the earlier gesture states go on to QLabel. The
        // position is mapped to this widget because openCopyMenu() maps it back to the screen.
        if (auto *hold = static_cast<QTapAndHoldGesture *>(ge->gesture(Qt::TapAndHoldGesture));
            hold && hold->state() == Qt::GestureFinished) {
            openCopyMenu(mapFromGlobal(hold->position().toPoint()));
            return true;
        }
    }
    return QLabel::event(e);
}

ImageTile::ImageTile(int width, int height, std::optional<QImage> image, QWidget *parent)
    : QWidget(parent), image_(std::move(image))
{
    // A null image counts as no image, so hasImage() and the painting agree on showing the
    // placeholder.
    if (image_ && image_->isNull())
        image_.reset();
    setFixedSize(width, height);
}

void ImageTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (image_) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // The image is stretched over the whole tile; its aspect ratio is not kept.
        p.drawImage(QRectF(rect()), *image_);
        return;
    }
    p.fillRect(rect(), Qt::white);
    const QPixmap icon = kitPixmap(KitIcon::Image, QColor(0x75, 0x75, 0x75), 60);
    p.drawPixmap((width() - 60) / 2, (height() - 60) / 2, icon);
}

DesignLineTile::DesignLineTile(double thickness, quint32 argb, bool horizontal, double length, QWidget *parent)
    : QWidget(parent), thickness_(thickness), colour_(QColor::fromRgba(argb)), horizontal_(horizontal), length_(length)
{
    const LineGeometry g = geometryFor(thickness, horizontal, length);
    // Rounded up so that a fractional band is not cut: thickness 1.5 gives a band of 10.5 and a
    // widget 11 high.
    setFixedSize(qCeil(g.band.width()), qCeil(g.band.height()));
    setAttribute(Qt::WA_TranslucentBackground);
}

LineGeometry DesignLineTile::geometryFor(double thickness, bool horizontal, double length)
{
    // A horizontal line of thickness 3 and length 200 gets a 200 by 12 band and runs from y 4.5 to
    // 7.5, leaving 4.5 on either side.
    const double band = thickness + 9;
    if (horizontal)
        return {QRectF(0, 0, length, band), QRectF(0, 4.5, length, thickness)};
    return {QRectF(0, 0, band, length), QRectF(4.5, 0, thickness, length)};
}

void DesignLineTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(geometryFor(thickness_, horizontal_, length_).line, colour_);
}

AssetImage::AssetImage(const QString &path, QSize size, QWidget *parent) : QLabel(parent)
{
    setFixedSize(size);
    const QPixmap pixmap(path);
    // An image that cannot be loaded leaves the label empty at its full size. Otherwise it is
    // fitted inside: 200 by 100 in a 50 by 50 box becomes 50 by 25, centred.
    if (!pixmap.isNull())
        setPixmap(pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    setAlignment(Qt::AlignCenter);
}

} // namespace brelo::widgets
