// brelo-print-render --design FILE --values FILE [--rows FILE] [--goods FILE] [--png FILE] [--escpos FILE]
//                   [--pdf FILE] [--language fa|en]
// Lets a shop check a design without a printer: the page as the printer's bitmap, the exact ESC/POS
// bytes a receipt printer would be sent for it, and the PDF the A4, tag sheet and label routes print.
#include "core/json.h"
#include "core/language.h"
#include "core/storeinfo.h"
#include "core/theme.h"
#include "net/sharedcalls.h"
#include "core/goods.h"
#include "printing/designlayout.h"
#include "printing/invoicetable.h"
#include "printing/pagerender.h"
#include "printing/pdfpages.h"
#include "printing/printingplatform.h"
#include "printing/printservice.h"
#include "printing/receiptprint.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>
#include <qcorotask.h>

using namespace brelo;

namespace {

// Keeps every byte the job writes, in order.
class CapturingConnection : public printing::ReceiptPrinterConnection {
public:
    // The sink is borrowed, not owned: it must outlive the connection. In render() it is a local
    // of the coroutine, which stays alive while the print job is awaited.
    explicit CapturingConnection(QByteArray *sink) : sink_(sink) {}
    // Succeeds for whatever target name it is given, so the job goes straight on to writing.
    QCoro::Task<bool> connect(QString) override { co_return true; }
    QCoro::Task<bool> write(QByteArray bytes) override
    {
        sink_->append(bytes);
        co_return true;
    }
    QCoro::Task<bool> close() override { co_return true; }

private:
    QByteArray *sink_;
};

// On failure the result is empty and error holds a message with the path, ready to print; on
// success error is left as it was. Callers can therefore share one error string over several
// reads.
std::optional<core::Json> readJsonFile(const QString &path, QString &error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read ") + path;
        return std::nullopt;
    }
    QString why;
    auto json = core::parseJson(file.readAll(), &why);
    if (!json)
        error = path + QStringLiteral(" is not JSON: ") + why;
    return json;
}

// QSaveFile writes to a temporary file and puts it in place at commit(). The chain stops at the
// first failure, so after a failed open or a short write an existing file at this path keeps its
// old content.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// What main() prints and returns: code is the exit code of the process, 0 for success, 1 for a
// failure while rendering or writing, 2 for input that does not fit the design.
struct Outcome {
    int code = 0;
    QString message;
};

// An empty optional and an empty list mean different things here: absent rows let a goods table
// fall back to sample rows, while a given empty list counts as zero rows. An empty path means that
// output was not asked for.
struct Inputs {
    core::PrintDesign design;
    core::Json values;
    std::optional<std::vector<printing::InvoiceTableRow>> rows;
    std::optional<std::vector<core::KioskGood>> goods;
    QString pngPath;
    QString escposPath;
    QString pdfPath;
};

// Lenient on purpose of the format: a missing key, a null or a number written as a string such as
// "12" all count as 0.0 instead of raising an error.
double number(const core::Json &row, const char *key)
{
    const auto it = row.find(key);
    return it != row.end() && it->is_number() ? it->get<double>() : 0.0;
}

// A list of goods rows: {"rowNumber", "productCode", "goodName", "count", "unitPrice", ...}.
std::optional<std::vector<printing::InvoiceTableRow>> rowsFromJson(const core::Json &list, QString &error)
{
    if (!list.is_array()) {
        error = QStringLiteral("the rows file must hold a JSON list");
        return std::nullopt;
    }
    std::vector<printing::InvoiceTableRow> rows;
    for (const core::Json &row : list) {
        if (!row.is_object()) {
            error = QStringLiteral("every row must be a JSON object");
            return std::nullopt;
        }
        // A missing or null field becomes an empty text; other values go through textForm, so a
        // field need not be a JSON string.
        const auto text = [&](const char *key) {
            const auto it = row.find(key);
            return it == row.end() || it->is_null() ? QString() : core::textForm(*it);
        };
        // The braces fill InvoiceTableRow by position, so this order has to follow the order of
        // its members. Swapping two of the numbers would still compile and put them in the wrong
        // columns.
        rows.push_back({text("rowNumber"), text("productCode"), text("goodName"), number(row, "count"),
                        number(row, "unitPrice"), number(row, "price1"), number(row, "price2"),
                        number(row, "differencePercent"), number(row, "discount"), number(row, "tax"),
                        number(row, "totalPrice")});
    }
    return rows;
}

// Takes the inputs by value because a coroutine may be suspended: the copy lives in its frame,
// whereas a reference could outlast the caller's object. The steps run in order: lay out, render
// to pixels, then write whichever of PNG, ESC/POS and PDF were asked for. A failure ends the run,
// but files already written stay.
QCoro::Task<Outcome> render(Inputs in)
{
    using T = core::PagePrintType;
    auto copy = std::make_shared<core::PrintDesign>(core::copyPrintDesign(in.design));
    const QString language = core::languageCode(core::currentLanguage());
    const QSizeF pageSize = printing::designPageSize(*copy);
    const printing::PrintService service;
    const T kind = copy->printType;
    // These two kinds put all the goods on one composed sheet. An 8 cm tag also needs goods but
    // does not become a sheet, which is why it is tested separately below.
    const bool sheet = kind == T::goodsTagA4 || kind == T::goodsLabel;
    std::shared_ptr<const printing::PageItem> page;
    if (sheet || kind == T::goodsTag8cm) {
        if (!in.goods || in.goods->empty())
            co_return Outcome{2, QStringLiteral("the design prints goods items: give them with --goods")};
        // 8 cm tags print one page per item; this shows the first.
        std::vector<printing::PageItemPtr> pages;
        for (const core::KioskGood &item : *in.goods) {
            const printing::LayoutData data{std::nullopt, in.values, item};
            // Each layout is awaited before the next one starts, so the pages keep the order of
            // the goods file.
            auto placed = co_await printing::buildDesignLayout(std::nullopt, copy, false, language, data);
            pages.push_back(service.composeDesignPage(pageSize, *copy, std::move(placed), std::nullopt, kind == T::goodsLabel));
            // Leaves exactly one page in the list for an 8 cm tag. The list cannot be empty
            // afterwards, since an empty goods list has already returned, so taking front() below
            // is valid.
            if (!sheet)
                break;
        }
        if (sheet)
            page = printing::composeSheet(std::move(pages), *copy, pageSize.width(),
                                          kind == T::goodsLabel ? 0 : core::millimetresToPoints(copy->rowSpace));
        else
            page = std::move(pages.front());
    } else {
        // Named first: GCC 12 destroys a braced temporary inside a co_await expression twice.
        const printing::LayoutData data{std::nullopt, in.values, std::nullopt};
        auto placed = co_await printing::buildDesignLayout(std::nullopt, copy, false, language, data);
        page = service.composeDesignPage(pageSize, *copy, std::move(placed), in.rows);
    }
    // The same ratio is used for rendering and handed on in PageSource, so the PDF layout knows
    // the scale at which the pixels were made. Changing one without the other would make the two
    // disagree.
    const double ratio = printing::pagePixelRatio(*copy);
    const printing::PixelImage pixels = printing::renderPage(*page, ratio);
    if (!in.pngPath.isEmpty() && !writeFile(in.pngPath, printing::encodePng(pixels)))
        co_return Outcome{1, QStringLiteral("cannot write ") + in.pngPath};
    if (!in.escposPath.isEmpty()) {
        QByteArray bytes;
        printing::ReceiptPrintSetup setup;
        // The factory captures bytes by reference, which holds because the job is awaited to its
        // end within this block, before bytes goes away.
        setup.openConnection = [&bytes] { return std::make_unique<CapturingConnection>(&bytes); };
        // A clock scaled by zero, as there is no printer to wait for. It is static because setup
        // keeps only its address.
        static const core::ScaledClock noPauses(0);
        setup.clock = &noPauses;
        if (!co_await printing::printReceiptImageEscPos(setup, std::nullopt, pixels, QStringLiteral("file")))
            co_return Outcome{1, QStringLiteral("the receipt could not be encoded")};
        // Written only after the whole job has succeeded, so a half-encoded receipt does not reach
        // the file.
        if (!writeFile(in.escposPath, bytes))
            co_return Outcome{1, QStringLiteral("cannot write ") + in.escposPath};
    }
    QString message = QStringLiteral("%1 x %2 pixels").arg(pixels.width()).arg(pixels.height());
    if (!in.pdfPath.isEmpty()) {
        const printing::PageSource source{pixels, page, ratio};
        QByteArray pdf;
        if (kind == T::goodsLabel) {
            // Dereferencing the goods needs no check here: a label design without goods returned
            // with code 2 near the top.
            pdf = printing::layoutLabelDocument(*copy, source, *in.goods).pdf;
        } else if (kind == T::goodsTagA4) {
            pdf = printing::layoutA4TagSheet(*copy, source);
        } else {
            // Without rows of its own a goods table shows the sample rows.
            const size_t rows = in.rows ? in.rows->size() : copy->table ? printing::sampleInvoiceRows().size() : 0;
            // The row count follows what the page was composed with: a rows file of 5 gives 5, an
            // empty list gives 0, no rows file gives the number of sample rows if the design has a
            // table, and 0 if it has none. 8 cm tags come through this branch as well.
            pdf = printing::layoutA4Document(*copy, source, rows).pdf;
        }
        if (!writeFile(in.pdfPath, pdf))
            co_return Outcome{1, QStringLiteral("cannot write ") + in.pdfPath};
        // Counted from the finished PDF bytes, so the message reports what was really laid out.
        message += QStringLiteral(", PDF of %1 pages").arg(printing::pdfPageCount(pdf));
    }
    co_return Outcome{0, message};
}

// Turns an exception from layout, rendering or encoding into an ordinary failure with code 1, so
// main() has one way to report errors. The co_await has to stay inside the try: returning the task
// itself would let the exception surface outside it.
QCoro::Task<Outcome> renderCaught(Inputs in)
{
    try {
        co_return co_await render(std::move(in));
    } catch (const std::exception &e) {
        co_return Outcome{1, QString::fromUtf8(e.what())};
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QGuiApplication, which picks its platform plugin when constructed.
    // With "offscreen" the tool runs without a display; a platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Renders a print design with field values to a PNG, to the exact ESC/POS bytes a receipt printer gets,\n"
        "and to the PDF the A4, tag sheet and label printers get.\n"
        "The design file holds one design as \"PrintDesignSettings/getDesign\" returns it; the values file a JSON\n"
        "object of field values (\"docNumber\", \"payable\", \"regDate\", ...), {} when there are none. The rows\n"
        "file lists the goods table's rows ({\"rowNumber\", \"productCode\", \"goodName\", \"count\", \"unitPrice\",\n"
        "\"price1\", \"price2\", \"differencePercent\", \"discount\", \"tax\", \"totalPrice\"}; without it a table\n"
        "shows sample rows); the goods file the goods of tags and labels as \"Good/getGoodByIDs\" returns them."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("design"), QStringLiteral("The design file."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("values"), QStringLiteral("The values file."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("png"), QStringLiteral("Where to write the page as PNG."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("escpos"), QStringLiteral("Where to write the ESC/POS bytes."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("pdf"), QStringLiteral("Where to write the PDF pages."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("rows"), QStringLiteral("The goods table's rows."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("goods"), QStringLiteral("The goods of tags and labels."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("language"), QStringLiteral("Captions and direction: fa (default) or en."), QStringLiteral("code"),
                      QStringLiteral("fa")});
    // Ends the process itself for --help and for unknown options, so the code below sees only a
    // command line that parsed.
    parser.process(app);
    QTextStream err(stderr);
    // Design and values are both required, and at least one output; asking for nothing prints the
    // help and returns 2.
    if (!parser.isSet(QStringLiteral("design")) || !parser.isSet(QStringLiteral("values")) ||
        (!parser.isSet(QStringLiteral("png")) && !parser.isSet(QStringLiteral("escpos")) &&
         !parser.isSet(QStringLiteral("pdf")))) {
        err << parser.helpText();
        return 2;
    }
    const QString language = parser.value(QStringLiteral("language"));
    // The language must be set before rendering, because render() reads the current language for
    // the layout.
    core::setCurrentLanguage(core::languageFromCode(language));
    core::setAppLocale(core::appLocaleForLanguageCode(language));
    core::registerAppFonts();
    // No server here: store fields print empty and store images as placeholders.
    net::storeInfoCache() = core::emptyStoreInfo();

    QString error;
    const auto designFile = readJsonFile(parser.value(QStringLiteral("design")), error);
    // The values are read only if the design was, so error still holds the first failure when it
    // is printed below.
    const auto valuesFile = designFile ? readJsonFile(parser.value(QStringLiteral("values")), error) : std::nullopt;
    if (!designFile || !valuesFile) {
        err << error << "\n";
        return 2;
    }
    if (!valuesFile->is_object()) {
        err << "the values file must hold a JSON object\n";
        return 2;
    }
    Inputs in;
    in.values = *valuesFile;
    // Well-formed JSON can still have the wrong shape for a design; the conversion then throws,
    // and the user gets a message and code 2.
    try {
        in.design = core::printDesignFromJson(net::replyPayload(*designFile));
    } catch (const std::exception &e) {
        err << "the design cannot be read: " << e.what() << "\n";
        return 2;
    }
    if (parser.isSet(QStringLiteral("rows"))) {
        const auto rows = readJsonFile(parser.value(QStringLiteral("rows")), error);
        if (rows)
            in.rows = rowsFromJson(*rows, error);
        // One test covers both failures: an unreadable file leaves in.rows empty, and so does a
        // list that rowsFromJson refuses. Either way error has been filled.
        if (!in.rows) {
            err << error << "\n";
            return 2;
        }
    }
    if (parser.isSet(QStringLiteral("goods"))) {
        const auto goods = readJsonFile(parser.value(QStringLiteral("goods")), error);
        if (!goods) {
            err << error << "\n";
            return 2;
        }
        try {
            const auto &reply = net::replyPayload(*goods);
            const core::Json none = core::Json::array();
            // The attribute definitions come first because reading the goods needs them. A reply
            // without "atbs" or "goods" is taken as having an empty list; render() then refuses it
            // if the design prints goods.
            const auto definitions = core::attributeDefinitionsFromJson(reply.contains("atbs") ? reply["atbs"] : none);
            in.goods = core::kioskGoodsFromJson(reply.contains("goods") ? reply["goods"] : none, definitions);
        } catch (const std::exception &e) {
            err << "the goods cannot be read: " << e.what() << "\n";
            return 2;
        }
    }
    // An option that was not given yields an empty string, which render() takes as "skip this
    // output".
    in.pngPath = parser.value(QStringLiteral("png"));
    in.escposPath = parser.value(QStringLiteral("escpos"));
    in.pdfPath = parser.value(QStringLiteral("pdf"));
    // Runs the event loop until the coroutine has finished, as main() cannot co_await.
    const Outcome outcome = QCoro::waitFor(renderCaught(std::move(in)));
    // Failures go to stderr and the summary to stdout, so a script can read stdout without sorting
    // out errors.
    if (outcome.code) {
        err << outcome.message << "\n";
    } else {
        QTextStream out(stdout);
        out << outcome.message << "\n";
    }
    return outcome.code;
}
