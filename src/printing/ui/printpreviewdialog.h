#pragma once
// The print preview: a close and a print button over the page picture (in a pan-and-zoom view) or
// over the PDF pages of an A4 tag sheet. It is shown in the app dialog over the window; only its
// print button runs the caller's print action.
#include "printing/pdfroutes.h"

#include <QByteArray>
#include <QGraphicsView>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcorotask.h>

namespace brelo::printing {

// The page picture at its own size, shown at half scale at first; zoomed between a tenth and six
// times by the wheel, dragged up to 30000 points beyond each edge.
class PreviewImageView : public QGraphicsView {
    Q_OBJECT
public:
    static constexpr double startZoom = 0.5;
    static constexpr double minZoom = 0.1;
    static constexpr double maxZoom = 6;
    static constexpr double panReach = 30000;
    // The wheel scales by exp(delta / 866), delta in eighths of a degree (120 a notch).
    static constexpr double wheelZoomFactor = 866;

    explicit PreviewImageView(const QImage &image, QWidget *parent = nullptr);
    double zoom() const { return transform().m11(); }
    // Scales by factor within the bounds, about the view point `anchor`.
    void zoomBy(double factor, QPointF anchor);
    QSize sizeHint() const override;

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    QSize imageSize_;
};

// The pages of a PDF one under another, each drawn at the screen's resolution.
class PreviewPagesView : public QScrollArea {
    Q_OBJECT
public:
    explicit PreviewPagesView(const QByteArray &pdf, QWidget *parent = nullptr);
    int pageCount() const { return pageCount_; }
    QSize sizeHint() const override;

private:
    int pageCount_ = 0;
    QSize pageSize_;
};

class PrintPreviewDialog : public QWidget {
    Q_OBJECT
public:
    // pagesPdf: the pages to show in place of the picture.
    PrintPreviewDialog(const QByteArray &previewPng, std::function<void()> onPrint,
                       const std::optional<QByteArray> &pagesPdf = std::nullopt, QWidget *parent = nullptr);
    QToolButton *closeButton() const { return close_; }
    QToolButton *printButton() const { return print_; }
    PreviewImageView *imageView() const { return image_; }   // none with pages
    PreviewPagesView *pagesView() const { return pages_; }   // none with a picture
    QSize sizeHint() const override;

private:
    std::function<void()> onPrint_;
    QToolButton *close_;
    QToolButton *print_;
    PreviewImageView *image_ = nullptr;
    PreviewPagesView *pages_ = nullptr;
};

// Opens the preview over the context's window (as wide as the window, closed by a tap outside too)
// and completes when it has closed: true when its print button was pressed. false at once without
// a context.
QCoro::Task<bool> showPrintPreview(QWidget *context, QByteArray previewPng, std::optional<QByteArray> pagesPdf);

// The print routes with the preview dialog over a window of the app.
class WidgetPageRoutes : public PdfPageRoutes {
public:
    explicit WidgetPageRoutes(QWidget *context, std::shared_ptr<PrintingPlatform> printing = {});
    void setContext(QWidget *context) { context_ = context; }
    // none when the window has gone.
    QCoro::Task<std::optional<bool>> showPreview(net::ScreenContext screen, QByteArray png,
                                                 std::optional<QByteArray> pagesPdf) override;

private:
    QPointer<QWidget> context_;
};

} // namespace brelo::printing
