// The print preview dialog, offscreen: closing it (by its button or a tap outside) never prints,
// its print button prints once and closes it, the picture starts at half scale and zooms between
// a tenth and six times, PDF pages show one under another; and the print service's test print of an
// A4 design goes through the real dialog.
#include "core/dialogpresenter.h"
#include "core/language.h"
#include "core/theme.h"
#include "printing/pagerender.h"
#include "printing/printservice.h"
#include "printing/ui/printpreviewdialog.h"
#include "printingtesting.h"
#include "support/jsonfixture.h"
#include "support/testenv.h"
#include "widgets/dialogs.h"

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <qcorotask.h>

using namespace brelo;
using namespace brelo::printing;
using test::fixtureJson;

namespace {

// A receipt-like picture: 945 × 1600 pixels, black text bars on white.
QByteArray receiptPng()
{
    QImage image(945, 1600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 60; y < 1540; y += 80)
        p.fillRect(QRect(80, y, 600 + (y % 240), 28), Qt::black);
    p.end();
    return encodePng(PixelImage(image));
}

class NoPrinting : public PrintingPlatform {
public:
    QCoro::Task<std::vector<SystemPrinter>> installedPrinters() override { co_return {}; }
    QCoro::Task<bool> directPrintPdf(SystemPrinter, QByteArray, std::optional<PageFormat>, bool, QString) override
    {
        co_return false;
    }
};

void wheel(QWidget *target, int delta)
{
    const QPointF at = QRectF(target->rect()).center();
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestPrintPreview : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        test::setUpTestCase(test::english | test::theme);
        test::loadShippedFonts();
    }
    void init()
    {
        test::setUpTest();
        window_ = std::make_unique<QWidget>();
        window_->resize(1024, 768);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    }
    void cleanup()
    {
        window_.reset();
        QCOMPARE(widgets::DialogOpenState::instance().count(), 0);
    }

    // Neither the close button nor a tap outside prints; the print button does, once, and closes.
    void buttonsAndTapsOutside_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("printed");
        QTest::newRow("close button") << "close" << false;
        QTest::newRow("tap outside") << "outside" << false;
        QTest::newRow("print button") << "print" << true;
    }
    void buttonsAndTapsOutside()
    {
        QFETCH(QString, action);
        QFETCH(bool, printed);
        QCoro::Task<bool> shown = showPrintPreview(window_.get(), receiptPng(), std::nullopt);
        auto *dialog = window_->findChild<PrintPreviewDialog *>();
        QVERIFY(dialog);
        // As wide as the window, with room above and below for a tap outside.
        auto *panel = dialog->parentWidget();
        QCOMPARE(panel->width(), window_->width());
        QVERIFY(panel->geometry().top() > 0 && panel->geometry().bottom() < window_->height() - 1);
        if (action == QLatin1String("close"))
            QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        else if (action == QLatin1String("print"))
            QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
        else
            QTest::mouseClick(panel->parentWidget(), Qt::LeftButton, {}, QPoint(window_->width() / 2, 4));
        QCOMPARE(QCoro::waitFor(std::move(shown)), printed);
        QTRY_VERIFY(!window_->findChild<PrintPreviewDialog *>());
    }

    // Two quick presses of print before the dialog has gone still print once.
    void printRunsOnce()
    {
        int prints = 0;
        auto *content = new PrintPreviewDialog(receiptPng(), [&] { ++prints; });
        widgets::AppDialogOptions options;
        options.maxWidth = options.minWidth = window_->width();
        const QPointer<widgets::DialogHandle> dialog = widgets::showAppDialog(window_.get(), content, options);
        content->printButton()->click();
        content->printButton()->click();
        content->closeButton()->click();
        QCOMPARE(prints, 1);
        QVERIFY(!dialog || dialog->isClosed());
    }

    // The picture at its own size, at half scale first; the wheel zooms it between 0.1 and 6.
    void zoomIsBounded()
    {
        PreviewImageView view(QImage::fromData(receiptPng()));
        view.resize(800, 600);
        view.show();
        QCOMPARE(view.zoom(), 0.5);
        QCOMPARE(view.transform(), QTransform::fromScale(0.5, 0.5));
        // A notch: exp(120 / 866).
        wheel(view.viewport(), 120);
        QVERIFY(qAbs(view.zoom() - 0.5 * std::exp(120.0 / 866)) < 1e-9);
        for (int i = 0; i < 60; ++i)
            wheel(view.viewport(), 120);
        QCOMPARE(view.zoom(), 6.0);
        for (int i = 0; i < 100; ++i)
            wheel(view.viewport(), -120);
        QCOMPARE(view.zoom(), 0.1);
        // It can be dragged 30000 points beyond each edge of the picture.
        QCOMPARE(view.sceneRect(), QRectF(-30000, -30000, 945 + 60000, 1600 + 60000));
    }

    // A tag sheet's pages, one under another.
    void pdfPagesShowAsPages()
    {
        core::PrintDesign design = core::printDesignFromJson(fixtureJson(R"({"printType":"goodsTagA4","printerDPI":72})"));
        const QByteArray pdf = layoutA4TagSheet(design, PageSource{PixelImage(300, 1000), nullptr, 1});
        QCOMPARE(pdfPageCount(pdf), 3);
        QCoro::Task<bool> shown = showPrintPreview(window_.get(), QByteArray(), pdf);
        auto *dialog = window_->findChild<PrintPreviewDialog *>();
        QVERIFY(!dialog->imageView());
        QCOMPARE(dialog->pagesView()->pageCount(), 3);
        QCOMPARE(dialog->pagesView()->widget()->findChildren<QWidget *>().size(), 3);
        // Tall pages scroll inside the box, which leaves room for a tap outside.
        QVERIFY(dialog->parentWidget()->geometry().bottom() < window_->height() - 1);
        QTest::mouseClick(dialog->parentWidget()->parentWidget(), Qt::LeftButton, {}, QPoint(window_->width() / 2, 4));
        QVERIFY(!QCoro::waitFor(std::move(shown)));
    }

    // The settings' test print of an A4 design: the real preview; its print button then asks for the
    // printer, and there is no A4 printer to choose.
    void testPrintThroughTheDialog()
    {
        core::RecordingPresenter presenter;
        PrintServiceSetup setup;
        setup.pageRoutes = std::make_shared<WidgetPageRoutes>(window_.get(), std::make_shared<NoPrinting>());
        const PrintService service(setup);
        auto design = std::make_shared<core::PrintDesign>(core::printDesignFromJson(
            fixtureJson(R"({"printType":"a4Sale","paperW":210,"paperH":297,"printerDPI":72})")));
        RenderedJob job;
        job.preview = true;
        const auto view = std::make_shared<BoxItem>(designPageSize(*design), QColor(Qt::white));
        QCoro::Task<bool> printing = service.printRenderedDesign(net::ScreenContext{&presenter, {}}, design, job, view);
        QTRY_VERIFY(window_->findChild<PrintPreviewDialog *>());
        auto *dialog = window_->findChild<PrintPreviewDialog *>();
        QVERIFY(dialog->imageView());
        QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
        QVERIFY(!QCoro::waitFor(std::move(printing)));
        QCOMPARE(presenter.messages.size(), size_t(1));
        QCOMPARE(presenter.messages[0].text, QStringLiteral("The A4 printer is not specified!"));
    }

    // Without its window the routes have no preview to show.
    void noWindowNoPreview()
    {
        WidgetPageRoutes routes(nullptr, std::make_shared<NoPrinting>());
        core::RecordingPresenter presenter;
        QVERIFY(!QCoro::waitFor(routes.showPreview(net::ScreenContext{&presenter, {}}, receiptPng(), std::nullopt)));
    }

    // What a cashier sees, in either direction: the two buttons centred above the picture.
    void looksRight_data()
    {
        QTest::addColumn<bool>("persian");
        QTest::newRow("Persian") << true;
        QTest::newRow("English") << false;
    }
    void looksRight()
    {
        QFETCH(bool, persian);
        core::setCurrentLanguage(persian ? core::Language::Persian : core::Language::English);
        window_->setLayoutDirection(persian ? Qt::RightToLeft : Qt::LeftToRight);
        QCoro::Task<bool> shown = showPrintPreview(window_.get(), receiptPng(), std::nullopt);
        auto *dialog = window_->findChild<PrintPreviewDialog *>();
        QVERIFY(dialog);
        QTest::qWait(50);
        const QImage shot = window_->grab().toImage();
        // The buttons sit side by side at the middle of the top row, 16 apart.
        const QRect close = dialog->closeButton()->geometry();
        const QRect print = dialog->printButton()->geometry();
        QCOMPARE(close.top(), print.top());
        QVERIFY(qAbs((close.center().x() + print.center().x()) / 2 - dialog->width() / 2) <= 2);
        QVERIFY(persian ? close.left() > print.right() : close.right() < print.left());
        // Their marks are drawn in the preview's blue.
        const QPoint mark = dialog->mapTo(window_.get(), print.center());
        bool blue = false;
        for (int dy = -9; dy <= 9 && !blue; ++dy)
            for (int dx = -9; dx <= 9 && !blue; ++dx) {
                const QColor c = shot.pixelColor(mark + QPoint(dx, dy));
                blue = c.blue() > 180 && c.red() < 120;
            }
        QVERIFY(blue);
        // The picture shows, at half its size: its black bars are 14 pixels high on the screen.
        const QPoint centre = dialog->imageView()->mapTo(window_.get(), dialog->imageView()->rect().center());
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            dark += qGray(shot.pixel(centre.x(), y)) < 60;
        QVERIFY2(dark > 14 * 5, qPrintable(QString::number(dark)));
        dialog->closeButton()->click();
        QVERIFY(!QCoro::waitFor(std::move(shown)));
    }

private:
    std::unique_ptr<QWidget> window_;
};

QTEST_MAIN(TestPrintPreview)
#include "tst_printpreview.moc"
