/*
 * Prints a receipt design with made-up data so that it can be looked at. showDesignPreview()
 * fetches the full design by its id, then printSampleDocument() fills a print job with sample
 * goods or sample rows, by the design's kind, and hands it to the print function it was given. The
 * screen is checked again after the fetch, so a page that has gone meanwhile is not passed on.
 * Errors end in the app log and do not reach the caller: those of the print are caught in the
 * inner function, those of the fetch in the outer one.
 */
#include "settings/designtestprint.h"

#include "core/applog.h"
#include "core/language.h"

#include <algorithm>

namespace brelo::settings {

using core::PagePrintType;
using core::pick;

namespace {

QString productName() { return pick(QStringLiteral("نام کالا"), QStringLiteral("Product Name")); }

bool printsGoodsItems(PagePrintType kind)
{
    return kind == PagePrintType::goodsTag8cm || kind == PagePrintType::goodsTagA4 || kind == PagePrintType::goodsLabel;
}

// An element that only says which sample value a price of the design needs.
core::DesignTextElement priceElement(const std::optional<QString> &key)
{
    core::DesignTextElement element;
    element.atbId = key;
    element.barcodeTextFontSize = 9;
    element.valueType = QStringLiteral("m");
    return element;
}

std::optional<net::ScreenContext> shownScreen(const net::ScreenContext &screen)
{
    // A screen that cannot tell whether it is still shown counts as gone.
    if (!screen.stillShown || !screen.stillShown())
        return std::nullopt;
    return screen;
}

} // namespace

std::vector<core::KioskGood> sampleGoodsItems(const core::PrintDesign &design,
                                              const std::vector<core::AttributeDefinition> &attributes)
{
    std::vector<core::KioskGood> goods;
    if (!design.atbFields)
        return goods;
    std::vector<core::DesignTextElement> elements = *design.atbFields;
    // Only an empty list takes the two prices; a list with elements is used as it is, whatever the
    // percentage element says.
    if (elements.empty() && design.differencePricePercentage) {
        elements.push_back(priceElement(design.price1));
        elements.push_back(priceElement(design.price2));
    }
    // With countInRow 3 a label design gets 3 items, an A4 tag design 6 and an 8 cm tag 1. A count
    // of zero or less gives none.
    double count = 1;
    if (design.printType == PagePrintType::goodsLabel)
        count = design.countInRow;
    else if (design.printType == PagePrintType::goodsTagA4)
        count = 2 * design.countInRow;
    static const core::ObjectId group = *core::ObjectId::fromHex(sampleGoodsGroupId);
    for (int n = 0; n < count; ++n) {
        core::KioskGood item;
        item.groupID = group;
        // Names count from 0 while the codes below count from 1: the first item is "Product Name
        // 0" with code 1234567891.
        item.goodName = productName() + QLatin1Char(' ') + QString::number(n);
        std::vector<core::AttributeDefinition> values;
        for (size_t k = 0; k < elements.size(); ++k) {
            const auto &key = elements[k].atbId;
            // An element without an id matches nothing, even an attribute that has no id either.
            const auto match = std::find_if(attributes.begin(), attributes.end(),
                                            [&](const core::AttributeDefinition &a) { return key && a.id == key; });
            if (match == attributes.end())
                continue;
            // A copy, because the caller's definitions must not take on sample values.
            core::AttributeDefinition sample = core::copyAttributeDefinition(*match);
            if (match->isCode)
                sample.value = core::toStd(QStringLiteral("123456789") + QString::number(n + 1));
            else
                sample.value = qint64(9 - qint64(k)) * 2000000;
            values.push_back(std::move(sample));
        }
        item.attributes = std::move(values);
        goods.push_back(std::move(item));
    }
    return goods;
}

std::vector<printing::InvoiceTableRow> sampleTableRows()
{
    std::vector<printing::InvoiceTableRow> rows;
    for (int j = 1; j <= 3; ++j) {
        printing::InvoiceTableRow row;
        row.rowNumber = QString::number(j);
        row.productCode = QStringLiteral("123456789") + QString::number(j);
        row.goodName = productName();
        // The rows get counts of 10, 11 and 12. The amounts are fixed figures, not worked out from
        // the count or from each other.
        row.count = j + 9;
        row.unitPrice = row.price1 = row.price2 = 9999999;
        row.differencePercent = 3;
        row.discount = row.tax = 9999;
        row.totalPrice = 999999999;
        rows.push_back(row);
    }
    return rows;
}

QCoro::Task<> printSampleDocument(DocumentPrint print, std::vector<core::AttributeDefinition> attributes,
                                  std::optional<net::ScreenContext> screen, core::PrintDesign design,
                                  QString languageCode, std::optional<QString> printerName)
{
    try {
        printing::PrintJob job;
        job.checkPrinter = false;
        job.stationPrinterName = QString();
        job.sampleMode = true;
        job.languageCode = languageCode;
        job.receiptPrinterName = printerName;
        job.preview = true;
        if (printsGoodsItems(design.printType))
            job.goodsItems = sampleGoodsItems(design, attributes);
        else
            job.rows = sampleTableRows();
        // Moved only after sampleGoodsItems() has read the list above; the other way round the
        // items would lose their attributes.
        job.attributeDefinitions = std::move(attributes);
        co_await print(std::move(screen), std::move(design), std::move(job));
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Do Print Exception: ") + QString::fromUtf8(e.what()));
    }
}

QString testPrintTitle(PagePrintType kind)
{
    switch (kind) {
    case PagePrintType::goodsLabel:
        return pick(QStringLiteral("چاپ لیبل"), QStringLiteral("Printing Label"));
    case PagePrintType::goodsTagA4:
        return pick(QStringLiteral("چاپ اتیکت (A4)"), QStringLiteral("Printing Tag A4"));
    default:
        return pick(QStringLiteral("چاپ اتیکت (8cm)"), QStringLiteral("Printing Tag 8cm"));
    }
}

QCoro::Task<> showDesignPreview(DesignPreviewSources sources, std::optional<core::PrintDesign> design)
{
    if (!design)
        co_return;
    try {
        const QString id = design->id ? design->id->toHex() : QString();
        // The caller's design serves only for its id and, if nothing is found, for the title of
        // the message. What gets printed is the fetched one.
        const std::optional<core::PrintDesign> full = co_await net::fetchPrintDesign(shownScreen(sources.screen), id);
        if (!full) {
            // Asked again after the fetch: the message needs a page that is still there, otherwise
            // the preview ends silently.
            if (const auto screen = shownScreen(sources.screen))
                co_await screen->presenter->showMessage(testPrintTitle(design->printType),
                                                        pick(QStringLiteral("طرح چاپ پیدا نشد!"), QStringLiteral("Print design not found!")),
                                                        false, true);
            co_return;
        }
        // The screen is looked up once more here, so the print gets none if the page went during
        // the fetch. The moves take the function and the attributes only; the members read beside
        // them are untouched.
        co_await printSampleDocument(std::move(sources.print), std::move(sources.attributes), shownScreen(sources.screen),
                                     *full, sources.languageCode, sources.printerName);
    } catch (const std::exception &e) {
        core::writeAppLog(QStringLiteral("Show Preview Exception: ") + QString::fromUtf8(e.what()));
    }
}

} // namespace brelo::settings
