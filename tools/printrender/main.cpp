// brelo-print-render --design FILE --values FILE [--png FILE] [--escpos FILE] [--language fa|en]
// Lets a shop check a receipt design without a printer: the page as the printer's bitmap, and the
// exact ESC/POS bytes the receipt printer would be sent for it.
#include "core/json.h"
#include "core/language.h"
#include "core/storeinfo.h"
#include "core/theme.h"
#include "net/sharedcalls.h"
#include "printing/designlayout.h"
#include "printing/pagerender.h"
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
    explicit CapturingConnection(QByteArray *sink) : sink_(sink) {}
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

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

struct Outcome {
    int code = 0;
    QString message;
};

QCoro::Task<Outcome> render(core::PrintDesign design, core::Json values, QString pngPath, QString escposPath)
{
    auto copy = std::make_shared<core::PrintDesign>(core::copyPrintDesign(design));
    // Named first: GCC 12 destroys a braced temporary inside a co_await expression twice.
    const printing::LayoutData data{std::nullopt, values, std::nullopt};
    const auto placed = co_await printing::buildDesignLayout(std::nullopt, copy, false,
                                                             core::languageCode(core::currentLanguage()), data);
    const printing::PrintService service;
    const auto page = service.composeDesignPage(printing::designPageSize(*copy), *copy, placed, std::nullopt);
    const printing::PixelImage pixels = printing::renderPage(*page, printing::pagePixelRatio(*copy));
    if (!pngPath.isEmpty() && !writeFile(pngPath, printing::encodePng(pixels)))
        co_return Outcome{1, QStringLiteral("cannot write ") + pngPath};
    if (!escposPath.isEmpty()) {
        QByteArray bytes;
        printing::ReceiptPrintSetup setup;
        setup.openConnection = [&bytes] { return std::make_unique<CapturingConnection>(&bytes); };
        static const core::ScaledClock noPauses(0);
        setup.clock = &noPauses;
        if (!co_await printing::printReceiptImageEscPos(setup, std::nullopt, pixels, QStringLiteral("file")))
            co_return Outcome{1, QStringLiteral("the receipt could not be encoded")};
        if (!writeFile(escposPath, bytes))
            co_return Outcome{1, QStringLiteral("cannot write ") + escposPath};
    }
    co_return Outcome{0, QStringLiteral("%1 x %2 pixels").arg(pixels.width()).arg(pixels.height())};
}

QCoro::Task<Outcome> renderCaught(core::PrintDesign design, core::Json values, QString pngPath, QString escposPath)
{
    try {
        co_return co_await render(std::move(design), std::move(values), std::move(pngPath), std::move(escposPath));
    } catch (const std::exception &e) {
        co_return Outcome{1, QString::fromUtf8(e.what())};
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Renders a print design with field values to a PNG, and to the exact ESC/POS bytes a receipt printer gets.\n"
        "The design file holds one design as \"PrintDesignSettings/getDesign\" returns it; the values file a JSON\n"
        "object of field values (\"docNumber\", \"payable\", \"regDate\", ...), {} when there are none."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("design"), QStringLiteral("The design file."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("values"), QStringLiteral("The values file."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("png"), QStringLiteral("Where to write the page as PNG."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("escpos"), QStringLiteral("Where to write the ESC/POS bytes."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("language"), QStringLiteral("Captions and direction: fa (default) or en."), QStringLiteral("code"),
                      QStringLiteral("fa")});
    parser.process(app);
    QTextStream err(stderr);
    if (!parser.isSet(QStringLiteral("design")) || !parser.isSet(QStringLiteral("values")) ||
        (!parser.isSet(QStringLiteral("png")) && !parser.isSet(QStringLiteral("escpos")))) {
        err << parser.helpText();
        return 2;
    }
    const QString language = parser.value(QStringLiteral("language"));
    core::setCurrentLanguage(core::languageFromCode(language));
    core::setAppLocale(core::appLocaleForLanguageCode(language));
    core::registerAppFonts();
    // No server here: store fields print empty and store images as placeholders.
    net::storeInfoCache() = core::emptyStoreInfo();

    QString error;
    const auto designFile = readJsonFile(parser.value(QStringLiteral("design")), error);
    const auto valuesFile = designFile ? readJsonFile(parser.value(QStringLiteral("values")), error) : std::nullopt;
    if (!designFile || !valuesFile) {
        err << error << "\n";
        return 2;
    }
    if (!valuesFile->is_object()) {
        err << "the values file must hold a JSON object\n";
        return 2;
    }
    core::PrintDesign design;
    try {
        design = core::printDesignFromJson(net::replyPayload(*designFile));
    } catch (const std::exception &e) {
        err << "the design cannot be read: " << e.what() << "\n";
        return 2;
    }
    const Outcome outcome = QCoro::waitFor(renderCaught(design, *valuesFile, parser.value(QStringLiteral("png")),
                                                         parser.value(QStringLiteral("escpos"))));
    if (outcome.code) {
        err << outcome.message << "\n";
    } else {
        QTextStream out(stdout);
        out << outcome.message << "\n";
    }
    return outcome.code;
}
