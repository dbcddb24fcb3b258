// The sale document writer: headers made from the input, lines parsed from the rest; the written
// text must read back with the same keys in the same order and the same values.
#include "core/helpers.h"
#include "core/saledocument.h"
#include "fuzzinput.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace brelo;
using namespace brelo::core;

namespace {
// Near the end of the input fewer than 12 bytes may come back, so the rest is filled with zeros: 5
// bytes give 10 hex digits of input and 14 zeros. The text therefore has 24 hex digits each time,
// which is what makes dereferencing the parsed id sound.
ObjectId idFrom(FuzzedDataProvider &in)
{
    const auto bytes = in.ConsumeBytes<char>(12);
    QByteArray raw(bytes.data(), qsizetype(bytes.size()));
    raw.resize(12, '\0');
    return *ObjectId::fromHex(QString::fromLatin1(raw.toHex()));
}
std::optional<ObjectId> maybeId(FuzzedDataProvider &in)
{
    return in.ConsumeBool() ? std::optional<ObjectId>(idFrom(in)) : std::nullopt;
}
} // namespace

// The input is spent in order: first the header's fields, then the display flag, and whatever is
// left becomes the sale lines. The header is checked on its own through text and back, then once
// more inside a whole document.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    SaleHeader h = newSaleHeader(idFrom(in), idFrom(in), maybeId(in));
    h.id = maybeId(in);
    h.docNumber = in.ConsumeIntegral<qint64>();
    h.invoiceNumber = in.ConsumeIntegral<qint64>();
    h.totalPrice = in.ConsumeIntegral<qint64>();
    h.totalDiscount = in.ConsumeIntegral<qint64>();
    h.totalTax = in.ConsumeIntegral<qint64>();
    h.getByBank1 = in.ConsumeIntegral<qint64>();
    h.getByBankId1 = maybeId(in);
    h.kioskHallId = maybeId(in);
    h.totalQuantity = in.ConsumeFloatingPoint<double>();
    // Seconds since the epoch, bounded to the years 1 to 9999 in UTC.
    h.regDate = QDateTime::fromSecsSinceEpoch(in.ConsumeIntegralInRange<qint64>(-62135596800, 253402300799));
    // The copy replaces the original, so all checks below compare the written text with the copied
    // header.
    h = copySaleHeader(h, in.ConsumeBool() ? std::optional<qint64>(in.ConsumeIntegral<qint64>()) : std::nullopt);
    const bool display = in.ConsumeBool();

    std::vector<Json> lines;
    // Must be the last read, since it empties the provider.
    const std::string rest = in.ConsumeRemainingBytesAsString();
    if (const auto line = fuzz::jsonInput(reinterpret_cast<const uint8_t *>(rest.data()), rest.size()))
        lines.assign(3, *line);

    const Json header = saleHeaderToJson(h, display);
    // The display form has eight more keys than the plain one.
    FUZZ_CHECK(header.size() == (display ? 40u : 32u));
    const QByteArray text = safeJsonEncodeBytes(header);
    const auto back = parseJson(text);
    // Compares the values as a whole; the checks after it pin single fields to the header they
    // came from, which would catch a value already written wrongly.
    FUZZ_CHECK(back && *back == header);
    FUZZ_CHECK(back->begin().key() == "_id");
    FUZZ_CHECK((*back)["payable"] == h.payable);
    FUZZ_CHECK((*back)["posId"] == h.posId.toHex().toStdString());
    FUZZ_CHECK(objectIdFromJson((*back)["kioskHallId"]) == h.kioskHallId);
    const auto reg = toDateTime((*back)["regDate"], true);
    // Both sides are compared at whole seconds.
    FUZZ_CHECK(reg && *reg == toSecond(h.regDate));

    const Json document = saleDocumentToJson(h, lines);
    // The document takes no display flag, so its header has the 32 plain keys even when display is
    // true above.
    FUZZ_CHECK(document["header"].size() == 32u && document["detail"].size() == lines.size());
    return 0;
}
