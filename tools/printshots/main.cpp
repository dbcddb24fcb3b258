// brelo-printshots <folder> [theme]: the print preview dialog over a plain 1280x800 window, in
// Persian and English: the café's receipt with sample goods rows, a row of goods labels with their
// bar codes, and the pages of an A4 tag sheet. One PNG per view, for a look by eye.
#include "core/json.h"
#include "core/language.h"
#include "core/theme.h"
#include "net/sharedcalls.h"
#include "printing/pagerender.h"
#include "printing/pdfpages.h"
#include "printing/printservice.h"
#include "printing/ui/printpreviewdialog.h"
#include "shots/shotarguments.h"
#include "widgets/overlayhost.h"
#include "widgets/widgetstyle.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <qcorotask.h>

using namespace brelo;
using namespace brelo::printing;

namespace {

// Gives the window at least 8 x 40 = 320 ms of running event loop, so that layout, painting and
// animations can go on before a picture is taken. It waits for a time, not for a condition: slower
// content would need more rounds.
void settle()
{
    for (int i = 0; i < 8; ++i) {
        QApplication::processEvents();
        QEventLoop loop;
        QTimer::singleShot(40, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

// A sample that cannot be read or parsed stops the tool at once through qFatal, so callers need no
// error path.
core::Json readJson(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    auto json = core::parseJson(f.readAll());
    if (!json)
        qFatal("%s is not JSON", qPrintable(path));
    return net::replyPayload(*json);
}

// The three results of one rendering, kept together because the PDF layouts need them all: the
// design, the page and the pixels made from that page.
struct Rendered {
    std::shared_ptr<core::PrintDesign> design;
    std::shared_ptr<const PageItem> view;
    PixelImage pixels;
};

// A design laid out and rendered as the print service renders it.
Rendered render(const core::Json &designJson, const std::optional<std::vector<core::KioskGood>> &items, const core::Json &values)
{
    Rendered r;
    r.design = std::make_shared<core::PrintDesign>(core::copyPrintDesign(core::printDesignFromJson(designJson)));
    const PrintService service;
    const QString language = core::languageCode(core::currentLanguage());
    const QSizeF size = designPageSize(*r.design);
    // Given goods make one page each, joined into a sheet; without goods the design is a single
    // page, as for the receipt. The list should not be empty, since a sheet is composed from it
    // without a check.
    if (items) {
        std::vector<PageItemPtr> pages;
        // Labels differ from tags twice: in the flag given to composeDesignPage and in the gap
        // between rows, which is 0 for labels and the design's rowSpace for tags.
        const bool label = r.design->printType == core::PagePrintType::goodsLabel;
        for (const auto &item : *items) {
            const LayoutData data{std::nullopt, values, item};
            // Blocks until this layout is done, so this function can stay an ordinary one that
            // returns its result, and the pages keep the order of the goods.
            auto placed = QCoro::waitFor(buildDesignLayout(std::nullopt, r.design, false, language, data));
            pages.push_back(service.composeDesignPage(size, *r.design, std::move(placed), std::nullopt, label));
        }
        r.view = composeSheet(std::move(pages), *r.design, size.width(),
                              label ? 0 : core::millimetresToPoints(r.design->rowSpace));
    } else {
        const LayoutData data{std::nullopt, values, std::nullopt};
        auto placed = QCoro::waitFor(buildDesignLayout(std::nullopt, r.design, false, language, data));
        r.view = service.composeDesignPage(size, *r.design, std::move(placed), std::nullopt);
    }
    r.pixels = renderPage(*r.view, pagePixelRatio(*r.design));
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brelo-printshots"));
    const shots::ShotArguments args = shots::parseShotArguments(
        app, QStringLiteral("Renders the print preview dialog in both languages to PNG files."), QStringLiteral("printshots"));
    QDir().mkpath(args.folder);
    QTemporaryDir appData; // the log goes here, not into the shop's folder
    // Set before the theme is loaded, so nothing that follows uses the real folder. The temporary
    // folder is removed when main() returns.
    core::setAppFolder(appData.path());
    core::registerAppFonts(QStringLiteral(BRELO_SOURCE_DIR "/assets/fonts"));
    core::ensureThemeLoaded(args.theme);
    net::storeInfoCache() = core::emptyStoreInfo();

    const QString samples = QStringLiteral(BRELO_SOURCE_DIR "/tools/printrender/samples/");
    const core::Json cafe = readJson(QStringLiteral(BRELO_SOURCE_DIR "/tools/sim/server/data/cafe.json"));
    const core::Json values = readJson(samples + QStringLiteral("receipt-values.json"));
    const core::Json goodsReply = readJson(samples + QStringLiteral("goods.json"));
    const auto goods = core::kioskGoodsFromJson(goodsReply["goods"], core::attributeDefinitionsFromJson(goodsReply["atbs"]));

    for (auto language : {core::Language::Persian, core::Language::English}) {
        // Language, locale and direction are set before the window and the designs are made,
        // because render() and the widgets read them at that time. Everything below is built anew
        // for each language.
        core::setCurrentLanguage(language);
        core::setAppLocale(core::appLocaleForLanguageCode(core::languageCode(language)));
        QApplication::setLayoutDirection(widgets::uiDirection());
        const QString lang = core::languageCode(language);
        QWidget window;
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, core::backgroundColor());
        window.setPalette(pal);
        window.resize(1280, 800);
        widgets::OverlayHost::ensure(&window);
        window.show();
        const auto shoot = [&](const QString &name, const QByteArray &png, const std::optional<QByteArray> &pdf) {
            // The task is kept, not awaited: it ends only when the dialog is closed, and the
            // closing happens further down. Waiting here would hang before the picture is taken.
            QCoro::Task<bool> shown = showPrintPreview(&window, png, pdf);
            settle();
            // The language code ends the name, as in preview-receipt-en.png, so the second pass
            // does not overwrite the first.
            window.grab().save(args.folder + QStringLiteral("/%1-%2.png").arg(name, lang));
            if (auto *dialog = window.findChild<PrintPreviewDialog *>())
                dialog->closeButton()->click();
            // Lets the closed dialog finish before the next one opens, so that findChild does not
            // come upon an old dialog and two previews do not overlap in a picture.
            QCoro::waitFor(std::move(shown));
        };

        const Rendered receipt = render(cafe["printDesigns"][0], std::nullopt, values);
        shoot(QStringLiteral("preview-receipt"), encodePng(receipt.pixels), std::nullopt);

        // Takes the first three goods, so the sample file must hold at least three.
        const Rendered labels = render(readJson(samples + QStringLiteral("labels-fa.json")),
                                       std::vector<core::KioskGood>(goods.begin(), goods.begin() + 3), core::Json::object());
        // The goods passed here must be the same three, in the same order, as those rendered
        // above, since the document is laid out from the pixels and the goods together.
        const LabelDocument labelPdf =
            layoutLabelDocument(*labels.design, PageSource{labels.pixels, labels.view, pagePixelRatio(*labels.design)},
                                std::vector<core::KioskGood>(goods.begin(), goods.begin() + 3));
        // Shows the first page of the PDF turned back into pixels, not labels.pixels, so the
        // picture includes what the label document adds or changes.
        shoot(QStringLiteral("preview-labels"), encodePng(PixelImage(rasterisePdfPage(labelPdf.pdf, 0, 203))), std::nullopt);

        // The label design is reused as a tag sheet by overriding a few fields. With the new
        // printType render() no longer treats it as a label, so rowSpace takes effect: 3
        // millimetres between rows.
        core::Json tagJson = readJson(samples + QStringLiteral("labels-fa.json"));
        tagJson["printType"] = "goodsTagA4";
        tagJson["rowSpace"] = 3;
        tagJson["leftRightMargin"] = 10;
        tagJson["upDownMargin"] = 10;
        std::vector<core::KioskGood> many;
        // Repeats the samples in turn to fill 24 tags: with 5 goods, i = 5 starts again at
        // goods[0] and i = 23 takes goods[3]. The list must not be empty, or the remainder would
        // divide by zero.
        for (int i = 0; i < 24; ++i)
            many.push_back(goods[size_t(i) % goods.size()]);
        const Rendered tags = render(tagJson, many, core::Json::object());
        const QByteArray sheet = layoutA4TagSheet(*tags.design, PageSource{tags.pixels, tags.view, pagePixelRatio(*tags.design)});
        // Passes the PDF along with the PNG, unlike the two previews before, so the dialog can
        // show the sheet's pages.
        shoot(QStringLiteral("preview-tagsheet"), encodePng(tags.pixels), sheet);
    }
    return 0;
}
