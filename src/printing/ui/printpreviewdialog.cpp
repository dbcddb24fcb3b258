/*
 * Builds the print preview and runs it as an awaitable dialog. showPrintPreview() puts a
 * PrintPreviewDialog into the app dialog, waits until it has closed and reports whether print was
 * pressed, through a flag shared with the dialog's print callback. The dialog holds one body under
 * its two buttons: a PreviewPagesView when a PDF is given, otherwise a PreviewImageView. Sizes
 * flow upwards: the body's size hint is replaced in the dialog's own hint by the height the window
 * leaves. WidgetPageRoutes ties this to the print service by supplying the window.
 */
#include "printing/ui/printpreviewdialog.h"

#include "core/language.h"
#include "core/theme.h"
#include "widgets/dialogs.h"
#include "widgets/kiticons.h"

#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <climits>
#include <cmath>

namespace brelo::printing {

namespace {

constexpr int iconSize = 19;
constexpr int buttonGap = 16;
constexpr int rowGap = 6;
// The barrier left above and below the box, where a tap closes the preview.
constexpr int barrierStrip = 16;

const QColor iconBlue(33, 150, 243);

// A printer: the sheet going in at the top, the body, the printed sheet coming out.
QPixmap printerPixmap(const QColor &colour, int size, qreal ratio)
{
    QPixmap pixmap = widgets::iconCanvas(size, ratio);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes are laid out on a grid of 24 units. At size 19 a unit is about 0.79 points and
    // the pen 19 / 12 = 1.58 wide; below size 14.4 the pen stays at 1.2 so that the lines do not
    // fade.
    const double u = size / 24.0;
    QPen pen(colour, std::max(1.2, size / 12.0));
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(7 * u, 3 * u, 10 * u, 5 * u));
    p.drawRoundedRect(QRectF(3 * u, 8 * u, 18 * u, 9 * u), 2 * u, 2 * u);
    // The printed sheet lies over the body: clear the body's outline beneath it first.
    const QRectF sheet(7 * u, 14 * u, 10 * u, 7 * u);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(sheet, Qt::transparent);
    // Back to normal painting before the outline: in Clear mode the strokes below would erase
    // instead of draw.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawRect(sheet);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawEllipse(QPointF(18 * u, 11 * u), 1 * u, 1 * u);
    return pixmap;
}

QToolButton *iconButton(const std::function<QPixmap(const QColor &)> &draw, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    QIcon icon;
    icon.addPixmap(draw(iconBlue), QIcon::Normal);
    // The hover colour: a tool button draws its Active pixmap under the pointer.
    icon.addPixmap(draw(core::navigationBackgroundColor()), QIcon::Active);
    button->setIcon(icon);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    // Reachable with the Tab key, while a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    // The button has a picture and no text, so this name is what a screen reader can announce.
    button->setAccessibleName(name);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 2px; }"));
    return button;
}

qreal ratioOf(const QWidget *widget)
{
    return widget ? widget->devicePixelRatioF() : 1.0;
}

} // namespace

PreviewImageView::PreviewImageView(const QImage &image, QWidget *parent) : QGraphicsView(parent), imageSize_(image.size())
{
    auto *scene = new QGraphicsScene(this);
    auto *item = scene->addPixmap(QPixmap::fromImage(image));
    item->setTransformationMode(Qt::SmoothTransformation);
    const QRectF picture(QPointF(0, 0), QSizeF(image.size()));
    // The view scrolls only within the scene rect, so the margin is what lets the picture be
    // dragged past its edges. A picture 2000 wide gets a scene from -30000 to 32000.
    scene->setSceneRect(picture.adjusted(-panReach, -panReach, panReach, panReach));
    setScene(scene);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; }"));
    // Half scale at first: a page at printer resolution is larger than the screen.
    setTransform(QTransform::fromScale(startZoom, startZoom));
    // Centred after scaling, on the picture itself; an empty picture centres on the origin.
    centerOn(picture.center());
}

void PreviewImageView::zoomBy(double factor, QPointF anchor)
{
    // std::clamp passes NaN through, so a bad factor has to stop here before it reaches the
    // transform.
    if (!std::isfinite(factor) || factor <= 0)
        return;
    const double current = zoom();
    // At zoom 5 a factor of 1.5 asks for 7.5 and gets 6; the same call again changes nothing and
    // returns below.
    const double wanted = std::clamp(current * factor, minZoom, maxZoom);
    if (wanted == current)
        return;
    // Read before the transform changes, since afterwards the same view point shows another scene
    // point.
    const QPointF fixed = mapToScene(anchor.toPoint());
    const ViewportAnchor before = transformationAnchor();
    // The view's own anchoring under the mouse would move the scene as well and add to the
    // correction below, so it is off until the zoom is done.
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setTransform(QTransform::fromScale(wanted, wanted));
    // The scene point under the anchor stays under it.
    const QPointF moved = mapToScene(anchor.toPoint());
    // Example: view point 100 shows scene point 200 at zoom 0.5. At zoom 1 it shows 100, so the
    // scene is shifted by 100 - 200 = -100 and 200 is back under it.
    translate(moved.x() - fixed.x(), moved.y() - fixed.y());
    setTransformationAnchor(before);
}

QSize PreviewImageView::sizeHint() const
{
    // A picture of 2000 x 3000 asks for 1000 x 1500 and is cut to 1000 x 1200. A tiny or empty one
    // still gets 120 x 120.
    return (QSizeF(imageSize_) * startZoom).toSize().boundedTo(QSize(1600, 1200)).expandedTo(QSize(120, 120));
}

void PreviewImageView::wheelEvent(QWheelEvent *event)
{
    // Devices that report no wheel angle are read by their pixel distance. One notch of 120 gives
    // exp(120 / 866), about 1.15, and a notch back undoes it exactly unless a zoom bound was met;
    // a delta of 0 gives factor 1, which zoomBy() ignores.
    const double delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->pixelDelta().y();
    zoomBy(std::exp(delta / wheelZoomFactor), event->position());
    event->accept();
}

PreviewPagesView::PreviewPagesView(const QByteArray &pdf, QWidget *parent) : QScrollArea(parent)
{
    auto *pages = new QWidget;
    auto *column = new QVBoxLayout(pages);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(12);
    pageCount_ = pdfPageCount(pdf);
    // Pages at the screen's resolution, as a sheet of paper looks on it.
    const qreal ratio = std::max<qreal>(1, ratioOf(parent));
    // At ratio 2 a page 8 inches wide is drawn 1536 pixels wide; the ratio set on the image below
    // makes it take up 768 points.
    const double dpi = 96 * ratio;
    for (int i = 0; i < pageCount_; ++i) {
        QImage page = rasterisePdfPage(pdf, i, dpi);
        // A page that cannot be drawn is left out of the column, though pageCount() still counts
        // it.
        if (page.isNull())
            continue;
        page.setDevicePixelRatio(ratio);
        auto *label = new QLabel;
        label->setPixmap(QPixmap::fromImage(page));
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(QStringLiteral("background: white;"));
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        column->addWidget(label, 0, Qt::AlignHCenter);
        // Keeps the greatest width and the greatest height seen, which may come from different
        // pages.
        pageSize_ = pageSize_.expandedTo((QSizeF(page.size()) / ratio).toSize());
    }
    // The style below selects by this name, so the grey stays on the backdrop and is not inherited
    // by the page labels.
    pages->setObjectName(QStringLiteral("previewPages"));
    pages->setStyleSheet(QStringLiteral("#previewPages { background: #9e9e9e; }"));
    // The scroll area takes ownership of the widget here. The layout has to be on it before this
    // call for the area to size it.
    setWidget(pages);
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QSize PreviewPagesView::sizeHint() const { return (pageSize_ + QSize(48, 48)).boundedTo(QSize(1600, 1200)); }

PrintPreviewDialog::PrintPreviewDialog(const QByteArray &previewPng, std::function<void()> onPrint,
                                       const std::optional<QByteArray> &pagesPdf, QWidget *parent)
    : QWidget(parent), onPrint_(std::move(onPrint))
{
    setObjectName(QStringLiteral("printPreviewDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(rowGap);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(buttonGap);
    const qreal ratio = std::max<qreal>(1, ratioOf(parent));
    close_ = iconButton([ratio](const QColor &c) { return widgets::kitPixmap(widgets::KitIcon::Close, c, iconSize, ratio); },
                        core::pick(QStringLiteral("بستن"), QStringLiteral("Close")), this);
    print_ = iconButton([ratio](const QColor &c) { return printerPixmap(c, iconSize, ratio); },
                        core::pick(QStringLiteral("چاپ"), QStringLiteral("Print")), this);
    close_->setObjectName(QStringLiteral("previewClose"));
    print_->setObjectName(QStringLiteral("previewPrint"));
    buttons->addStretch();
    buttons->addWidget(close_);
    buttons->addWidget(print_);
    buttons->addStretch();
    column->addLayout(buttons);
    // Exactly one of pages_ and image_ is set from here on; the other stays null, and sizeHint()
    // relies on that. The stretch of 1 gives the view the height the buttons leave.
    if (pagesPdf) {
        pages_ = new PreviewPagesView(*pagesPdf, this);
        column->addWidget(pages_, 1);
    } else {
        image_ = new PreviewImageView(QImage::fromData(previewPng), this);
        column->addWidget(image_, 1);
    }
    // Either button ends the dialog; only print runs the print action, and only once.
    auto done = std::make_shared<bool>(false);
    connect(close_, &QToolButton::clicked, this, [this, done] {
        // exchange() sets the flag and returns its old value, so the first click goes on and a
        // later click on either button, made before the dialog has gone, does nothing.
        if (std::exchange(*done, true))
            return;
        widgets::closeIfPossible(this);
    });
    connect(print_, &QToolButton::clicked, this, [this, done] {
        if (std::exchange(*done, true))
            return;
        // Runs before the close: showPrintPreview() reads the result as soon as the dialog has
        // ended.
        if (onPrint_)
            onPrint_();
        widgets::closeIfPossible(this);
    });
}

QSize PrintPreviewDialog::sizeHint() const
{
    const QSize own = QWidget::sizeHint();
    const QWidget *top = window();
    if (!top || top == this)
        return own;
    // The rest of the window's height, but for a strip of barrier above and below and the box's
    // padding, so a tap outside can still close it.
    const int padding = widgets::AppDialogOptions{}.padding;
    const QWidget *body = image_ ? static_cast<const QWidget *>(image_) : pages_;
    // Own height less the body's hint is what the buttons and gaps need, and the hint never goes
    // below it. With a window 800 high and a padding of 20, the box asks for 800 - 2 * (16 + 20) =
    // 728.
    return QSize(top->width(), std::max(own.height() - (body ? body->sizeHint().height() : 0),
                                        top->height() - 2 * (barrierStrip + padding)));
}

QCoro::Task<bool> showPrintPreview(QWidget *context, QByteArray previewPng, std::optional<QByteArray> pagesPdf)
{
    if (!context)
        co_return false;
    // Shared, so that the callback kept by the dialog and this coroutine each hold the flag,
    // whichever ends first.
    auto printed = std::make_shared<bool>(false);
    auto *content = new PrintPreviewDialog(previewPng, [printed] { *printed = true; }, pagesPdf);
    widgets::AppDialogOptions options;
    const int width = context->window()->width();
    options.minWidth = width;
    options.maxWidth = width;
    options.minHeight = 0;
    options.maxHeight = INT_MAX;
    options.barrierDismissible = true;
    const QPointer<widgets::DialogHandle> dialog = widgets::showAppDialog(context, content, options);
    if (!dialog)
        co_return false;
    // The flag is final only after this wait; closing by the close button or by a tap outside
    // leaves it false.
    co_await widgets::awaitDialog(dialog);
    co_return *printed;
}

WidgetPageRoutes::WidgetPageRoutes(QWidget *context, std::shared_ptr<PrintingPlatform> printing)
    : PdfPageRoutes(std::move(printing)), context_(context)
{
}

QCoro::Task<std::optional<bool>> WidgetPageRoutes::showPreview(net::ScreenContext, QByteArray png,
                                                               std::optional<QByteArray> pagesPdf)
{
    // A local copy in the coroutine's frame, so the wait below needs no member.
    const QPointer<QWidget> context = context_;
    if (!context)
        co_return std::nullopt;
    // Nothing of this object is touched once the dialog is up.
    const bool printed = co_await showPrintPreview(context, std::move(png), std::move(pagesPdf));
    co_return printed;
}

} // namespace brelo::printing
