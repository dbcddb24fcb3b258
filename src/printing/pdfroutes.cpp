/*
 * Carries print jobs from a rendered design to a printer, with an optional preview for labels. The
 * two A4 routes wrap their layout in a function that a shared coroutine runs, so layout errors and
 * printer refusals end in the same report. Labels are laid out first, then either printed directly
 * or shown as a picture of the first page and printed on request. Failures are written to the log,
 * and shown to the user only while the screen that started the job is still there. The coroutines
 * hold their data by value or shared pointer, because they may resume long after the caller has
 * returned.
 */
#include "printing/pdfroutes.h"

#include "core/applog.h"
#include "core/language.h"
#include "printing/pagerender.h"

namespace brelo::printing {

using core::pick;

namespace {

bool stillShown(const std::optional<net::ScreenContext> &screen)
{
    // A screen without a stillShown function counts as shown; one without a presenter does not, as
    // nothing could be displayed. Ask again after every co_await, since the screen may have closed
    // in the meantime.
    return screen && screen->presenter && (!screen->stillShown || screen->stillShown());
}

QString refusal(const PrintingPlatform &printing)
{
    // The brackets are left out when the platform gives no reason.
    const QString reason = printing.lastError();
    return QStringLiteral("directPrintPdf returned false") +
           (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')'));
}

// The log line, and while the screen is there the message with the error mark.
QCoro::Task<> reportFailure(std::optional<net::ScreenContext> screen, QString logPrefix, QString error)
{
    // Logged first and in any case, so a failure leaves a trace even when the screen has gone. The
    // prefix goes only to the log; the message shows the bare error.
    core::writeAppLog(logPrefix + error);
    if (stillShown(screen))
        co_await screen->presenter->showMessage(pick(QStringLiteral("چاپ"), QStringLiteral("Print")),
                                                pick(QStringLiteral("خطای چاپ"), QStringLiteral("Printing Error")) +
                                                    QLatin1Char('\n') + error,
                                                true, false);
}

// A4 printers are named, not looked up among the installed ones.
SystemPrinter namedPrinter(const QString &name) { return SystemPrinter{name, name, false, true}; }

// The pages made and printed on the named printer at their own size, with the system's default job
// name; any failure on the way is reported under "Print Error: ".
QCoro::Task<bool> printA4Pages(std::shared_ptr<PrintingPlatform> printing, std::optional<net::ScreenContext> screen,
                               std::function<std::pair<QByteArray, PageFormat>()> pages, QString printerName)
{
    // Carries the error out of the handler: C++ does not allow co_await inside a catch block, so
    // the report has to wait until after it.
    QString failure;
    try {
        // The layout runs here rather than in the caller, so that its exceptions, such as margins
        // that leave no room, are caught below and reported.
        const auto [pdf, format] = pages();
        if (co_await printing->directPrintPdf(namedPrinter(printerName), pdf, format, false, QString()))
            co_return true;
        failure = refusal(*printing);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    co_await reportFailure(screen, QStringLiteral("Print Error: "), failure);
    co_return false;
}

// The label PDF on the installed printer of that name, with the job name "Label Print".
QCoro::Task<bool> printLabelPdf(std::shared_ptr<PrintingPlatform> printing, std::optional<net::ScreenContext> screen,
                                QByteArray pdf, QString printerName)
{
    // Handled as a missing setting rather than a failure: the user gets a message, but no log line
    // is written and nothing is sent.
    if (printerName.isEmpty()) {
        if (stillShown(screen))
            co_await screen->presenter->showMessage(
                pick(QStringLiteral("چاپ"), QStringLiteral("Print")),
                pick(QStringLiteral("چاپگر لیبل مشخص نشده است!"), QStringLiteral("The label printer is not specified!")), false,
                true);
        co_return false;
    }
    QString failure;
    try {
        const std::vector<SystemPrinter> printers = co_await printing->installedPrinters();
        // The name must match exactly, including case.
        const auto found = std::find_if(printers.begin(), printers.end(),
                                        [&](const SystemPrinter &p) { return p.name == printerName; });
        if (found == printers.end()) {
            // The platform's error is added only when the list came back empty, where it may
            // explain why. With printers listed, the name simply matches none of them. The throw
            // lands in the handler below and is reported like any other failure.
            const QString reason = printers.empty() ? printing->lastError() : QString();
            throw std::runtime_error((QStringLiteral("Printer not found: ") + printerName +
                                      (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')')))
                                         .toStdString());
        }
        // The label printer's own settings (its label size) stay in force.
        if (co_await printing->directPrintPdf(*found, pdf, std::nullopt, true, QStringLiteral("Label Print")))
            co_return true;
        failure = refusal(*printing);
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    co_await reportFailure(screen, QStringLiteral("Print Label Error: "), failure);
    co_return false;
}

} // namespace

PdfPageRoutes::PdfPageRoutes(std::shared_ptr<PrintingPlatform> printing) : printing_(std::move(printing))
{
    // After this printing_ is set, so the routes use it without a check.
    if (!printing_)
        printing_ = makeCupsPrinting();
}

QCoro::Task<bool> PdfPageRoutes::printA4Pdf(std::optional<net::ScreenContext> screen,
                                            std::shared_ptr<core::PrintDesign> design, PixelImage image,
                                            std::shared_ptr<const PageItem> view, QString printerName,
                                            std::optional<std::vector<InvoiceTableRow>> rows)
{
    // The line count is all that is needed of the rows; without rows it is 0 and the pages are cut
    // at full height. The lambda owns the image and shares the design and view, so they live until
    // the pages are made. design must not be null.
    auto pages = [design, image = std::move(image), view = std::move(view), count = rows ? rows->size() : 0] {
        const A4Document document = layoutA4Document(*design, pageSourceFor(*design, image, view), count);
        // The pages carry the design's own sheet and margins; the printer's settings are not used.
        return std::make_pair(document.pdf, PageFormat{document.pageSize, QMarginsF()});
    };
    return printA4Pages(printing_, std::move(screen), std::move(pages), std::move(printerName));
}

QCoro::Task<bool> PdfPageRoutes::printA4TagPdf(std::optional<net::ScreenContext> screen,
                                               std::shared_ptr<core::PrintDesign> design, PixelImage image,
                                               std::shared_ptr<const PageItem> view,
                                               std::optional<QByteArray> tagSheetPdf, QString printerName)
{
    // A given sheet is printed as it is, and the image and view are then not looked at. The page
    // format comes from the design in both cases, so a sheet passed in must have been made for the
    // same design.
    auto pages = [design, image = std::move(image), view = std::move(view), sheet = std::move(tagSheetPdf)] {
        // The sheet the preview made, or the same pages made now.
        const QByteArray pdf = sheet ? *sheet : layoutA4TagSheet(*design, pageSourceFor(*design, image, view));
        return std::make_pair(pdf, pageFormatForDesign(*design));
    };
    return printA4Pages(printing_, std::move(screen), std::move(pages), std::move(printerName));
}

QByteArray PdfPageRoutes::layoutA4TagPages(const core::PrintDesign &design, const PixelImage &image,
                                           std::shared_ptr<const PageItem> view)
{
    // Runs at once, and layout errors reach the caller as exceptions instead of being reported.
    // The result can be handed to printA4TagPdf as its ready sheet.
    return layoutA4TagSheet(design, pageSourceFor(design, image, std::move(view)));
}

// Without preview the result tells whether the labels were printed. With preview, true means that
// the preview was dealt with: it was answered, or the screen had closed before it could open. A
// print that fails after the dialog is reported but still gives true. False means that the layout
// or the picture failed, or that no preview was available.
QCoro::Task<bool> PdfPageRoutes::printGoodsLabels(PixelImage image, std::shared_ptr<const PageItem> view,
                                                  std::optional<net::ScreenContext> screen,
                                                  std::shared_ptr<core::PrintDesign> design,
                                                  std::optional<std::vector<core::KioskGood>> goodsItems,
                                                  QString printerName, bool preview)
{
    // Nothing of this object is touched after the preview: the platform is held here.
    const std::shared_ptr<PrintingPlatform> printing = printing_;
    QString failure;
    try {
        // Missing goods become an empty list, which gives a single page without bar codes.
        const std::vector<core::KioskGood> items = goodsItems.value_or(std::vector<core::KioskGood>{});
        const LabelDocument document = layoutLabelDocument(*design, pageSourceFor(*design, image, std::move(view)), items);
        if (!preview)
            co_return co_await printLabelPdf(printing, screen, document.pdf, printerName);
        // Only the first page is pictured, while printing sends the whole document. It is made
        // from the finished PDF, so the bar codes appear in it. The layout above has already
        // rejected a resolution that is not above 0.
        const QImage first = rasterisePdfPage(document.pdf, 0, std::min(design->printerDPI, maxPrintDpi));
        const QByteArray png = first.isNull() ? QByteArray() : encodePng(PixelImage(first));
        if (png.isEmpty())
            throw std::runtime_error("PDF preview raster failed");
        // Also guards the dereference of screen below, as stillShown is false when there is none.
        if (!stillShown(screen))
            co_return true;
        // Three outcomes: no value when the preview could not be shown, true to print, false to
        // leave without printing.
        const std::optional<bool> chosen = co_await showPreview(*screen, png, std::nullopt);
        if (!chosen) {
            core::writeAppLog(QStringLiteral("Print preview is not available"));
            co_return false;
        }
        // The print action runs once the dialog has gone; it reports its own failures.
        if (*chosen)
            co_await printLabelPdf(printing, screen, document.pdf, printerName);
        co_return true;
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    // Reached only by errors from the layout or the preview; printLabelPdf catches its own
    // printing errors, so one failure is not reported twice.
    co_await reportFailure(screen, QStringLiteral("Print Label Error: "), failure);
    co_return false;
}

} // namespace brelo::printing
