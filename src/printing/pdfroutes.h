#pragma once
// The page routes that print: A4 documents and A4 tag sheets as PDF on the named printer, and
// goods labels as PDF with vector bar codes, previewed first when asked. Each reports its own
// failures (the log, and a message while the screen is there) and answers false for them.
#include "printing/printingplatform.h"
#include "printing/printservice.h"
#include <memory>

namespace brelo::printing {

class PdfPageRoutes : public PageRoutes {
public:
    explicit PdfPageRoutes(std::shared_ptr<PrintingPlatform> printing);

    QCoro::Task<bool> printA4Pdf(std::optional<net::ScreenContext> screen, std::shared_ptr<core::PrintDesign> design,
                                 PixelImage image, std::shared_ptr<const PageItem> view, QString printerName,
                                 std::optional<std::vector<InvoiceTableRow>> rows) override;
    QCoro::Task<bool> printA4TagPdf(std::optional<net::ScreenContext> screen, std::shared_ptr<core::PrintDesign> design,
                                    PixelImage image, std::shared_ptr<const PageItem> view,
                                    std::optional<QByteArray> tagSheetPdf, QString printerName) override;
    QByteArray layoutA4TagPages(const core::PrintDesign &design, const PixelImage &image,
                                std::shared_ptr<const PageItem> view) override;
    QCoro::Task<bool> printGoodsLabels(PixelImage image, std::shared_ptr<const PageItem> view,
                                       std::optional<net::ScreenContext> screen, std::shared_ptr<core::PrintDesign> design,
                                       std::optional<std::vector<core::KioskGood>> goodsItems, QString printerName,
                                       bool preview) override;

    PrintingPlatform &printing() const { return *printing_; }

private:
    std::shared_ptr<PrintingPlatform> printing_;
};

} // namespace brelo::printing
