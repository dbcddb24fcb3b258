/*
 * Turns a print design and its data into page views, draws them and hands the result to the
 * receipt queue or a page route. A document job copies the design, lays out and composes its
 * pages, then passes each page or joined sheet to the rendered stage. That stage picks a printer,
 * renders, shows a preview when asked and dispatches on the printer's type. The main coroutines
 * own their setup and job by value, so they do not lean on the caller's objects while suspended.
 * Failures end in false, mostly with a log line or a message carrying a code.
 */
#include "printing/printservice.h"

#include "core/applog.h"
#include "core/language.h"
#include "printing/pagerender.h"
#include "printing/pdfpages.h"

#include <cmath>

namespace brelo::printing {

using namespace std::chrono_literals;
using core::pick;
using core::WidgetType;

namespace {

// A screen without a stillShown callback counts as shown as long as it has a presenter. The answer
// can change across any co_await, so callers ask again right before they use the screen.
bool stillShown(const std::optional<net::ScreenContext> &screen)
{
    return screen && screen->presenter && (!screen->stillShown || screen->stillShown());
}

QString errorText(const std::exception &e) { return QString::fromUtf8(e.what()); }

QString printingErrorCode(int code)
{
    return pick(QStringLiteral("خطای چاپ"), QStringLiteral("Printing Error")) + QStringLiteral(": Error Code: ") +
           QString::number(code);
}

// The common answer of the base page routes: a log line and false, with no message on the screen.
QCoro::Task<bool> notAvailable(QString what)
{
    core::writeAppLog(what + QStringLiteral(" is not available"));
    co_return false;
}

// These kinds print invoice rows and need job.rows; the kinds left out are printed from
// job.goodsItems instead.
bool isReceiptKind(core::PagePrintType t)
{
    using T = core::PagePrintType;
    return t == T::receiptWithoutCustomer || t == T::receiptWithCustomer || t == T::receiptExternal || t == T::a4Sale ||
           t == T::a4ReturnSale || t == T::returnSale8cm || t == T::a4Purchase || t == T::a4ReturnPurchase;
}

// Builds one page in one of two ways. Without a goods table the page has the given size and
// elements keep their designed places. With one, pageSize gives just the width, and the height
// follows from the measured table.
PageItemPtr compose(const PrintService::Setup &setup, QSizeF pageSize, core::PrintDesign &design,
                    std::vector<DesignPlacedElement> placed, const std::optional<std::vector<InvoiceTableRow>> &rows,
                    bool hideBarcodes)
{
    // Written as negated comparisons so that a size that is not a number is refused too.
    if (!(pageSize.width() > 0) || !(pageSize.height() > 0))
        throw std::invalid_argument("the design's paper size is not above 0");
    const double ratio = pagePixelRatio(design);
    ElementViewOptions job;
    job.hideBarcodes = hideBarcodes;
    // The options hold the address of the caller's rows, so rows has to outlive the building of
    // the elements.
    job.tableRows = &rows;
    job.tableView = setup.tableView;
    job.direction = pageDirection();

    // The first table found decides the layout; further table elements are skipped when the others
    // are sorted into bands.
    const auto table = std::find_if(placed.begin(), placed.end(), [](const auto &e) { return isTableElement(e.kind); });
    if (table == placed.end()) {
        // The page is white: renderPage whitens the whole bitmap before anything is drawn.
        auto page = std::make_unique<BoxItem>(pageSize);
        // Goes through all elements once per kind, so they are added by kind and not in design
        // order: rectangles, images, lines, then text.
        const auto layer = [&](auto belongs, Placement placement) {
            for (const DesignPlacedElement &e : placed)
                if (belongs(e.kind))
                    page->add(placeVariant(e, placement, job));
        };
        layer(isRectangleElement, Placement::raised);
        layer(isImageElement, Placement::plainJob);
        layer(isLineElement, Placement::lineRaised);
        layer(isTextLayer, Placement::plainJob);
        // The size it returns is not needed; the call is made because it throws for a page that
        // cannot be rendered, before any drawing starts.
        renderedPageSize(page->size(), ratio);
        return page;
    }

    // With a goods table the page grows with the table: a band above it, the table, a band below.
    job.hideBarcodes = false;
    // Built before the bands, because the page height and the place of the lower band depend on
    // how tall the filled table is.
    PageItemPtr tableView = buildDesignElementView(*table, job);
    const double tableHeight = measureWidgetSize(*tableView).height();
    const double tableY = getElementPosition(*table).y();
    const double top = design.actualTopSize.value_or(0);
    const double down = design.actualDownSize.value_or(0);
    // Takes an element below the table from design coordinates to those of the lower band. With
    // actualTopSize 200 and no tableDesignModeHeight the shift is 109 + 200 = 309, so an element
    // designed at y 320 sits at y 11 in its band.
    const double shift = design.tableDesignModeHeight.value_or(109) + design.actualTopSize.value_or(0);
    std::vector<DesignPlacedElement> above;
    std::vector<DesignPlacedElement> below;
    for (DesignPlacedElement &e : placed) {
        if (isTableElement(e.kind))
            continue;
        const QPointF at = getElementPosition(e);
        // An element level with the table's top edge, at exactly tableY, belongs to the lower band
        // and is shifted.
        if (at.y() < tableY) {
            above.push_back(std::move(e));
        } else {
            setElementPosition(e, at.x(), at.y() - shift);
            below.push_back(std::move(e));
        }
    }
    const double width = pageSize.width();
    // The 2 is the gap between the upper band and the table. With a top of 200, a table 150 high
    // and a down size of 80 the page is 200 + 2 + 150 + 80 = 432 high, and the lower band starts
    // at 352.
    auto page = std::make_unique<BoxItem>(QSizeF(width, top + 2 + tableHeight + down));
    const auto addLayer = [&](BoxItem &box, const std::vector<DesignPlacedElement> &from, auto belongs, Placement placement) {
        for (const DesignPlacedElement &e : from)
            if (belongs(e.kind))
                box.add(placeVariant(e, placement, job));
    };
    // Images and rectangles above the table go straight onto the page, ahead of the band that
    // holds the lines and text. Here images come before rectangles, the reverse of the page
    // without a table.
    addLayer(*page, above, isImageElement, Placement::plain);
    addLayer(*page, above, isRectangleElement, Placement::lowered);
    auto topBand = std::make_unique<BoxItem>(QSizeF(width, top), std::nullopt, false);
    addLayer(*topBand, above, isLineElement, Placement::lineLowered);
    addLayer(*topBand, above, isTextLayer, Placement::plain);
    page->add({std::move(topBand), QPointF(0, 0)});
    // Read before the view is moved into the page, since tableView is null afterwards. A table 200
    // wide on a page 226 wide starts at x 13.
    const double tableWidth = tableView->size().width();
    page->add({std::move(tableView), QPointF((width - tableWidth) / 2, top + 2)});
    auto bottomBand = std::make_unique<BoxItem>(QSizeF(width, down), std::nullopt, false);
    // All the kinds below the table go into the lower band, because their positions were shifted
    // to its origin.
    addLayer(*bottomBand, below, isImageElement, Placement::plain);
    addLayer(*bottomBand, below, isRectangleElement, Placement::lowered);
    addLayer(*bottomBand, below, isLineElement, Placement::lineLowered);
    addLayer(*bottomBand, below, isTextLayer, Placement::plain);
    page->add({std::move(bottomBand), QPointF(0, top + 2 + tableHeight)});
    renderedPageSize(page->size(), ratio);
    return page;
}

// Gives every composing failure the same form: the original text goes to the log, and a
// runtime_error with code 100 and that text goes to the caller, which can show it as it stands.
PageItemPtr composeOrFail(const PrintService::Setup &setup, QSizeF pageSize, core::PrintDesign &design,
                          std::vector<DesignPlacedElement> placed, const std::optional<std::vector<InvoiceTableRow>> &rows,
                          bool hideBarcodes)
{
    try {
        return compose(setup, pageSize, design, std::move(placed), rows, hideBarcodes);
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Create Widget Exception: ") + errorText(e));
        throw std::runtime_error((printingErrorCode(100) + QLatin1Char('\n') + errorText(e)).toStdString());
    }
}

// Receipts and 8 cm tags take the receipt printer and the external receipt takes the station's,
// both as type "R". The A4 and label kinds get a message and no record. An empty answer tells the
// caller to stop; the user has already been told if the screen is there.
QCoro::Task<std::optional<PrinterRecord>> choosePrinter(std::optional<net::ScreenContext> screen, core::PagePrintType kind,
                                                        QString stationPrinterName,
                                                        std::optional<QString> receiptPrinterName)
{
    using T = core::PagePrintType;
    std::optional<PrinterRecord> record;
    QString message;
    switch (kind) {
    case T::receiptWithoutCustomer:
    case T::receiptWithCustomer:
    case T::returnSale8cm:
    case T::goodsTag8cm:
        // A printer name that is missing and one that is empty are treated alike.
        if (receiptPrinterName && !receiptPrinterName->isEmpty())
            record = PrinterRecord{*receiptPrinterName, QStringLiteral("R")};
        else
            message = pick(QStringLiteral("چاپگر فیش مشخص نشده است!"), QStringLiteral("The receipt printer is not specified!"));
        break;
    case T::receiptExternal:
        if (!stationPrinterName.isEmpty())
            record = PrinterRecord{stationPrinterName, QStringLiteral("R")};
        else
            message = pick(QStringLiteral("چاپگر جانبی مشخص نشده است!"), QStringLiteral("The external printer is not specified!"));
        break;
    case T::a4Sale:
    case T::a4ReturnSale:
    case T::a4Purchase:
    case T::a4ReturnPurchase:
    case T::goodsTagA4:
        message = pick(QStringLiteral("چاپگر A4 مشخص نشده است!"), QStringLiteral("The A4 printer is not specified!"));
        break;
    case T::goodsLabel:
        message = pick(QStringLiteral("چاپگر لیبل مشخص نشده است!"), QStringLiteral("The label printer is not specified!"));
        break;
    }
    if (!record && stillShown(screen))
        co_await screen->presenter->showMessage(pick(QStringLiteral("چاپ"), QStringLiteral("Print")), message, false, true);
    co_return record;
}

// The prepared images of the design; the settle delay is longer when one of them cannot be decoded.
std::chrono::milliseconds settleDelay(const core::PrintDesign &design, bool withScreen)
{
    bool any = false;
    bool failed = false;
    if (design.imageFields) {
        for (const auto &image : *design.imageFields) {
            // An image field without prepared bytes counts neither as present nor as failed.
            if (!image.imageSource)
                continue;
            any = true;
            if (QImage::fromData(*image.imageSource).isNull())
                failed = true;
        }
    }
    if (!any)
        return 20ms;
    // Without a screen, one prepared image is enough for the full second, whether it decodes or
    // not. With a screen, only an image that fails to decode costs that much.
    if (!withScreen)
        return 1000ms;
    return failed ? 1000ms : 20ms;
}

// The page is drawn before the wait, so the delay holds back the following steps and does not
// alter the pixels. The view and the clock are references used by a coroutine: the caller must
// keep both alive until it has awaited the result.
QCoro::Task<PixelImage> captureWidgetImage(const PageItem &view, const core::Clock &clock,
                                           std::chrono::milliseconds settle, double ratio)
{
    PixelImage pixels = renderPage(view, ratio);
    co_await core::sleepFor(clock, settle);
    co_return pixels;
}

// Takes a composed view through printer choice, rendering, preview and dispatch. True means that
// the chosen route took the job, that the user declined the preview, or that no printing was asked
// for. False covers a missing printer, an unavailable preview and every failure.
QCoro::Task<bool> renderedDesign(PrintService::Setup setup, std::optional<net::ScreenContext> screen,
                                 std::shared_ptr<core::PrintDesign> design, RenderedJob job,
                                 std::shared_ptr<const PageItem> view)
{
    using T = core::PagePrintType;
    const bool label = design->printType == T::goodsLabel;
    bool checkPrinter = job.checkPrinter;
    std::optional<PrinterRecord> printer;
    // Called either before rendering or after a confirmed preview. It reads the current locals and
    // copies them into the task it returns.
    const auto choose = [&] {
        return choosePrinter(screen, design->printType, job.stationPrinterName, job.receiptPrinterName);
    };
    // Printers of these types are fed with pixels, so a page held as PNG has to be decoded for
    // them first.
    const auto isRasterType = [](const std::optional<PrinterRecord> &p) {
        return p && (p->type == QLatin1String("A") || p->type == QLatin1String("R") || p->type == QLatin1String("T4"));
    };
    // Filled in inside the try block and shown after it, because co_await is not allowed in a
    // catch handler.
    int failureCode = 0;
    QString failure;
    try {
        // Asked before rendering, so that a missing printer ends the job before any drawing or
        // waiting.
        if (checkPrinter) {
            printer = co_await choose();
            if (!printer)
                co_return false;
        }
        const auto settle = settleDelay(*design, stillShown(screen));
        const double ratio = pagePixelRatio(*design);
        PixelImage pixels;
        QByteArray png;
        // Raw pixels are kept when they are sure to be needed: for labels, and for a raster
        // printer already chosen. Otherwise the page is kept as PNG, which the preview can show
        // and which is decoded later if a raster printer is picked.
        if (label || (checkPrinter && isRasterType(printer))) {
            pixels = co_await captureWidgetImage(*view, *setup.clock, settle, ratio);
            if (job.preview && !label) {
                png = encodePng(pixels);
                if (png.isEmpty())
                    throw std::runtime_error("Unable to encode print preview PNG");
            }
            if (pixels.isNull())
                throw std::runtime_error("Unable to read rendered print pixels");
        } else {
            const PixelImage rendered = co_await captureWidgetImage(*view, *setup.clock, settle, ratio);
            png = encodePng(rendered);
        }

        std::optional<QByteArray> tagSheetPdf;
        // The sheet is laid out once, and the same PDF goes to the preview and then to
        // printA4TagPdf, so what was confirmed is what gets printed.
        if (job.preview && design->printType == T::goodsTagA4) {
            if (pixels.isNull()) {
                if (png.isEmpty())
                    throw std::runtime_error("A4 tag preview pixels are unavailable");
                pixels = decodePng(png);
                if (pixels.isNull())
                    throw std::runtime_error("Unable to decode A4 tag preview pixels");
            }
            tagSheetPdf = setup.pageRoutes->layoutA4TagPages(*design, pixels, view);
        }

        if (job.preview && !label) {
            // The screen may have closed while the page was rendered, and *screen below needs one
            // that is present.
            if (!stillShown(screen))
                co_return false;
            // There are three answers. No value means that there is no preview and ends in false;
            // false means that the user declined, which counts as a handled job and returns true;
            // true goes on to print.
            const auto confirmed = co_await setup.pageRoutes->showPreview(*screen, png, tagSheetPdf);
            if (!confirmed) {
                core::writeAppLog(QStringLiteral("Print preview is not available"));
                co_return false;
            }
            if (!*confirmed)
                co_return true;
            // A confirmed preview asks for printing, even if the job came in with checkPrinter
            // off.
            checkPrinter = true;
        }

        // Reached with no printer wanted and no preview confirmed. A label preview is left to the
        // label route, with an empty printer name; any other job was just rendered and is done.
        if (!checkPrinter) {
            if (label && job.preview) {
                if (!job.goodsItems)
                    co_return false;
                co_return co_await setup.pageRoutes->printGoodsLabels(pixels, view, screen, design, job.goodsItems, QString(), true);
            }
            co_return true;
        }
        // Still empty when the job came in without checkPrinter and was confirmed in the preview.
        if (!printer) {
            printer = co_await choose();
            if (!printer)
                co_return false;
        }
        if (pixels.isNull() && isRasterType(printer)) {
            if (png.isEmpty())
                throw std::runtime_error("Print image pixels are unavailable");
            pixels = decodePng(png);
            // A PNG that cannot be decoded sets code 101 without throwing, so it skips the
            // dispatch and reaches the message below.
            if (pixels.isNull()) {
                failureCode = 101;
                failure = printingErrorCode(101);
            }
        }
        // The type decides the route: "R" queues an image for the receipt printer, "A" prints an
        // A4 page, "T4" a tag sheet and "L" labels. An unknown type answers false without a
        // message.
        if (!failureCode) {
            if (printer->type == QLatin1String("R"))
                co_return co_await enqueueReceiptImagePrint(setup.receipts, screen, pixels, printer->name);
            if (printer->type == QLatin1String("A"))
                co_return co_await setup.pageRoutes->printA4Pdf(screen, design, pixels, view, printer->name, job.rows);
            if (printer->type == QLatin1String("T4"))
                co_return co_await setup.pageRoutes->printA4TagPdf(screen, design, pixels, view, tagSheetPdf, printer->name);
            if (printer->type == QLatin1String("L")) {
                // Labels are printed from the goods themselves, so a job without them fails with
                // code 102 although its page was rendered.
                if (!job.goodsItems) {
                    failureCode = 102;
                    failure = printingErrorCode(102);
                } else {
                    co_return co_await setup.pageRoutes->printGoodsLabels(pixels, view, screen, design, job.goodsItems,
                                                                          printer->name, job.preview);
                }
            } else {
                co_return false;
            }
        }
    } catch (const std::exception &e) {
        // The cause goes to the log alone; the user sees code 102.
        core::writeAppLog(QStringLiteral("Do Print Exception: ") + errorText(e));
        failureCode = 102;
        failure = printingErrorCode(102);
    }
    if (stillShown(screen))
        co_await screen->presenter->showMessage(pick(QStringLiteral("چاپ"), QStringLiteral("Print")), failure, true, false);
    co_return false;
}

// Runs a whole job in one of three ways: receipts and A4 invoices make one page from the rows, 8
// cm tags one print per good, and the remaining kinds one sheet holding all goods. A job without
// the rows or goods its kind needs answers false silently.
QCoro::Task<bool> document(PrintService::Setup setup, std::optional<net::ScreenContext> screen, core::PrintDesign original,
                       PrintJob job)
{
    using T = core::PagePrintType;
    QString failure;
    try {
        // The job works on its own copy, shared with the layout, the rendered stage and the
        // routes, so the caller's design stays as it was.
        auto design = std::make_shared<core::PrintDesign>(core::copyPrintDesign(original));
        const QSizeF pageSize = designPageSize(*design);
        const RenderedJob rendered{job.checkPrinter, job.stationPrinterName, job.receiptPrinterName, job.preview,
                                   job.goodsItems, job.rows};
        if (isReceiptKind(design->printType)) {
            if (!job.rows)
                co_return false;
            // Named first: GCC 12 destroys a braced temporary inside a co_await expression twice.
            const LayoutData data{job.customer, job.values, std::nullopt};
            auto placed = co_await buildDesignLayout(job.attributeDefinitions, design, job.sampleMode, job.languageCode, data);
            std::shared_ptr<const PageItem> page = composeOrFail(setup, pageSize, *design, std::move(placed), job.rows, false);
            co_return co_await renderedDesign(setup, screen, design, rendered, page);
        } else if (design->printType == T::goodsTag8cm) {
            if (!job.goodsItems)
                co_return false;
            // Each good is a print of its own, and one that answers false does not stop the next:
            // if the second of three fails, the third is still sent and the answer is false. An
            // exception from layout or composing does end the loop. An empty list answers true.
            bool printed = true;
            RenderedJob tag = rendered;
            // The view already holds the single good, so the full lists are not passed on with
            // each tag.
            tag.goodsItems.reset();
            tag.rows.reset();
            for (const core::KioskGood &item : *job.goodsItems) {
                const LayoutData data{job.customer, job.values, item};
                auto placed = co_await buildDesignLayout(job.attributeDefinitions, design, job.sampleMode,
                                                         job.languageCode, data);
                std::shared_ptr<const PageItem> page =
                    composeOrFail(setup, pageSize, *design, std::move(placed), job.rows, false);
                // Spaces the tags out by 99 ms, on top of the settle delay in the rendered stage.
                co_await core::sleepFor(*setup.clock, 99ms);
                const bool one = co_await renderedDesign(setup, screen, design, tag, page);
                printed = printed && one;
            }
            co_return printed;
        } else {
            if (!job.goodsItems)
                co_return false;
            const bool label = design->printType == T::goodsLabel;
            std::vector<PageItemPtr> pages;
            for (const core::KioskGood &item : *job.goodsItems) {
                const LayoutData data{job.customer, job.values, item};
                auto placed = co_await buildDesignLayout(job.attributeDefinitions, design, job.sampleMode,
                                                         job.languageCode, data);
                // Only labels are composed with bar codes hidden, and the flag has no effect on a
                // page with a goods table.
                pages.push_back(composeOrFail(setup, pageSize, *design, std::move(placed), job.rows, label));
            }
            // Label rows follow each other without a gap; other sheets use the design's row space,
            // converted from millimetres.
            const double rowGap = label ? 0 : core::millimetresToPoints(design->rowSpace);
            std::shared_ptr<const PageItem> sheet = composeSheet(std::move(pages), *design, pageSize.width(), rowGap);
            // Each page passed this check when it was composed, but the joined sheet can still be
            // too large. The error is worded like the one from composeOrFail, so both look the
            // same to the user.
            try {
                renderedPageSize(sheet->size(), pagePixelRatio(*design));
            } catch (const std::exception &e) {
                throw std::runtime_error((printingErrorCode(100) + QLatin1Char('\n') + errorText(e)).toStdString());
            }
            co_return co_await renderedDesign(setup, screen, design, rendered, sheet);
        }
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Do Print Exception: ") + errorText(e));
        // Kept for the message after the try block. Here the user sees the exception's own text,
        // which for composing errors already carries code 100.
        failure = errorText(e);
    }
    if (stillShown(screen))
        co_await screen->presenter->showMessage(pick(QStringLiteral("خطا!"), QStringLiteral("Error!")), failure, true, false);
    co_return false;
}

} // namespace

QCoro::Task<bool> PageRoutes::printA4Pdf(std::optional<net::ScreenContext>, std::shared_ptr<core::PrintDesign>, PixelImage,
                                         std::shared_ptr<const PageItem>, QString, std::optional<std::vector<InvoiceTableRow>>)
{
    return notAvailable(QStringLiteral("A4 printing"));
}

QCoro::Task<bool> PageRoutes::printA4TagPdf(std::optional<net::ScreenContext>, std::shared_ptr<core::PrintDesign>,
                                            PixelImage, std::shared_ptr<const PageItem>, std::optional<QByteArray>, QString)
{
    return notAvailable(QStringLiteral("A4 tag sheet printing"));
}

// The result is plain bytes with no value for "not available", so the base route throws. The
// rendered stage catches it and reports code 102.
QByteArray PageRoutes::layoutA4TagPages(const core::PrintDesign &, const PixelImage &, std::shared_ptr<const PageItem>)
{
    throw std::runtime_error("A4 tag sheet pages are not available");
}

QCoro::Task<bool> PageRoutes::printGoodsLabels(PixelImage, std::shared_ptr<const PageItem>, std::optional<net::ScreenContext>,
                                               std::shared_ptr<core::PrintDesign>, std::optional<std::vector<core::KioskGood>>,
                                               QString, bool)
{
    return notAvailable(QStringLiteral("Label printing"));
}

// No value says that there is no preview at all, which the rendered stage keeps apart from a user
// who declined.
QCoro::Task<std::optional<bool>> PageRoutes::showPreview(net::ScreenContext, QByteArray, std::optional<QByteArray>)
{
    co_return std::nullopt;
}

PrintService::PrintService(Setup setup) : setup_(std::move(setup))
{
    // With the base routes filled in, the rest of the code can call pageRoutes without a null
    // check.
    if (!setup_.pageRoutes)
        setup_.pageRoutes = std::make_shared<PageRoutes>();
}

// For callers that need no result: it waits for the job to end and drops the answer.
QCoro::Task<> PrintService::printDocument(std::optional<net::ScreenContext> screen, core::PrintDesign design,
                                          PrintJob job) const
{
    co_await document(setup_, std::move(screen), std::move(design), std::move(job));
}

QCoro::Task<bool> PrintService::printDocumentChecked(std::optional<net::ScreenContext> screen, core::PrintDesign design,
                                                     PrintJob job) const
{
    // The setup is copied into the coroutine, so the returned task does not read this service
    // again.
    return document(setup_, std::move(screen), std::move(design), std::move(job));
}

QCoro::Task<bool> PrintService::printRenderedDesign(std::optional<net::ScreenContext> screen,
                                                    std::shared_ptr<core::PrintDesign> design, RenderedJob job,
                                                    std::shared_ptr<const PageItem> view) const
{
    return renderedDesign(setup_, std::move(screen), std::move(design), std::move(job), std::move(view));
}

QCoro::Task<std::optional<PrinterRecord>> PrintService::choosePrinterForDesign(std::optional<net::ScreenContext> screen,
                                                                               const core::PrintDesign &design,
                                                                               QString stationPrinterName,
                                                                               std::optional<QString> receiptPrinterName) const
{
    // Only printType is read from the design, before the task is returned, so the reference need
    // not outlive this call.
    return choosePrinter(std::move(screen), design.printType, std::move(stationPrinterName), std::move(receiptPrinterName));
}

// Throws a runtime_error with code 100 when the page cannot be composed. It consumes placed, and
// rows is read during the call.
PageItemPtr PrintService::composeDesignPage(QSizeF pageSize, core::PrintDesign &design,
                                            std::vector<DesignPlacedElement> placed,
                                            const std::optional<std::vector<InvoiceTableRow>> &rows, bool hideBarcodes) const
{
    return composeOrFail(setup_, pageSize, design, std::move(placed), rows, hideBarcodes);
}

// Fills a grid from left to right, row by row, each row as high as its tallest page. With 5 pages
// of 100 × 50, 2 per row, a column gap of 10 and a row gap of 5, the columns start at 0 and 110,
// the rows at 0, 55 and 110, and the sheet is 210 × 160.
PageItemPtr composeSheet(std::vector<PageItemPtr> pages, const core::PrintDesign &design, double pageWidth, double rowGap)
{
    // Has to be at least 1, because the loop below advances by it.
    const int perRow = pagesPerRow(design);
    const double columnGap = core::millimetresToPoints(design.columnSpace);
    double height = 0;
    double rowTop = 0;
    std::vector<PlacedItem> placed;
    for (size_t i = 0; i < pages.size(); i += size_t(perRow)) {
        double rowHeight = 0;
        for (size_t j = i; j < std::min(pages.size(), i + size_t(perRow)); ++j) {
            // The height is read before the page is moved out, which leaves a null pointer in the
            // vector.
            rowHeight = std::max(rowHeight, pages[j]->size().height());
            const double x = double(j - i) * (pageWidth + columnGap);
            placed.push_back({std::move(pages[j]), QPointF(x, rowTop)});
        }
        // Leaves out the gap after the row, so the last row adds no empty strip at the bottom.
        height = rowTop + rowHeight;
        rowTop = height + rowGap;
    }
    // Made after the loop, when the total height is known. The width is that of full rows, even if
    // there are fewer pages than fit in one.
    auto sheet = std::make_unique<BoxItem>(QSizeF(pageWidth * perRow + columnGap * (perRow - 1), height));
    for (PlacedItem &p : placed)
        sheet->add(std::move(p));
    return sheet;
}

QSizeF measureWidgetSize(const PageItem &view) { return view.size(); }

} // namespace brelo::printing
