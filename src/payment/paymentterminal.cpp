/*
 * Translates terminal records to and from JSON and gives each provider kind its Persian and
 * English names. Reading is strict about the kind, where a bad value throws, and lenient about the
 * bank id, where a bad value just leaves the record without a bank. Empty optionals go out as null
 * and come back as absent, so a record keeps its stored fields through a write and a read. No
 * state is held between calls.
 */
#include "payment/paymentterminal.h"

#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace brelo::payment {

core::TextPair pspKindNames(int kind)
{
    // Kinds read from a file are checked for range only, so a number such as 9 can arrive here and
    // takes the default, an empty pair.
    switch (kind) {
    case PspKind::KalaBarg:
        return {QStringLiteral("کالا برگ"), QStringLiteral("Kala Barg")};
    case PspKind::NovinPardakht:
        return {QStringLiteral("نوین پرداخت"), QStringLiteral("Novin Pardakht")};
    case PspKind::SamanKish:
        return {QStringLiteral("سامان کیش"), QStringLiteral("Saman Kish")};
    case PspKind::BehPardakht:
        return {QStringLiteral("به پرداخت"), QStringLiteral("Beh Pardakht")};
    case PspKind::Tara:
        return {QStringLiteral("تارا"), QStringLiteral("Tara")};
    case PspKind::AsanPardakht:
        return {QStringLiteral("آسان پرداخت"), QStringLiteral("Asan Pardakht")};
    case PspKind::IranKish:
        return {QStringLiteral("ایران کیش"), QStringLiteral("Iran Kish")};
    case PspKind::Parsian:
        return {QStringLiteral("پارسیان"), QStringLiteral("Parsian")};
    case PspKind::FanAva:
        return {QStringLiteral("فن آوا"), QStringLiteral("Fan Ava")};
    default:
        return {};
    }
}

QString pspKindName(int kind)
{
    return pspKindNames(kind).text();
}

namespace {

core::Json optionalTextJson(const std::optional<QString> &value)
{
    return value ? core::Json(*value) : core::Json(nullptr);
}

// Text or absent; null reads as absent too, since the writer emits null for empty optionals.
QString textOrEmpty(const core::Json &map, const char *key)
{
    return core::optionalText(map, key).value_or(QString());
}

// A missing key yields 0, the same number as KalaBarg and as the struct's own default. Numbers
// pass by range, not by whether PspKind lists them.
int kindFromJson(const core::Json &map)
{
    const core::Json *value = core::member(map, "terminalId");
    if (!value)
        return 0;
    // This test must come before the signed read below: get<qint64> does not check the range, so
    // 18446744073709551615 would turn into -1 and pass the later bounds.
    if (value->is_number_unsigned() && value->get<std::uint64_t>() > 1000000000u)
        throw std::invalid_argument("terminalId is out of range");
    if (value->is_number_integer()) {
        // A kind far out of range must not wrap round onto a real provider.
        const qint64 kind = value->get<qint64>();
        if (kind < -1000000000 || kind > 1000000000)
            throw std::invalid_argument("terminalId is out of range");
        // The bounds just checked fit a 32-bit int, so the cast keeps the value.
        return static_cast<int>(kind);
    }
    // A whole real (2.0) is the same kind; a fraction or another type is not a kind.
    if (value->is_number_float()) {
        const double d = value->get<double>();
        // 2.5 differs from its floor and falls through to the throw. The size limit comes before
        // the cast because converting a double that does not fit an int is undefined.
        if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e9)
            return static_cast<int>(d);
    }
    throw std::invalid_argument("terminalId is not an integer");
}

} // namespace

// Unset optionals are written as null rather than left out, so the set of keys depends only on the
// flag. The store passes false, since it works the display texts out again on each load.
core::Json paymentTerminalToJson(const PaymentTerminalSettings &t, bool withDisplayTexts)
{
    core::Json j = core::Json::object();
    j["id"] = t.id;
    j["terminalId"] = t.terminalId;
    j["bankId"] = core::toJson(t.bankId);
    j["ip"] = t.ip;
    j["port"] = t.port;
    j["iranKishDeviceSerial"] = optionalTextJson(t.iranKishDeviceSerial);
    j["iranKishTerminal"] = optionalTextJson(t.iranKishTerminal);
    j["iranKishAcceptorNo"] = optionalTextJson(t.iranKishAcceptorNo);
    if (withDisplayTexts) {
        j["bankName"] = optionalTextJson(t.bankName);
        j["buttonText"] = optionalTextJson(t.buttonText);
        j["terminalName"] = optionalTextJson(t.terminalName);
    }
    return j;
}

// An exception from here also ends the reading of the list the record belongs to, because
// paymentTerminalsFromFileText catches nothing per record.
PaymentTerminalSettings paymentTerminalFromJson(const core::Json &map)
{
    if (!map.is_object())
        throw std::invalid_argument("terminal record is not a map");
    PaymentTerminalSettings t;
    t.id = textOrEmpty(map, "id");
    t.terminalId = kindFromJson(map);
    if (const core::Json *bank = core::member(map, "bankId")) {
        // Anything unreadable as an id is no bank rather than a failed load.
        try {
            t.bankId = core::objectIdFromJson(*bank);
        } catch (const std::exception &) {
            t.bankId.reset();
        }
    }
    t.ip = textOrEmpty(map, "ip");
    t.port = textOrEmpty(map, "port");
    t.iranKishDeviceSerial = core::optionalText(map, "iranKishDeviceSerial");
    t.iranKishTerminal = core::optionalText(map, "iranKishTerminal");
    t.iranKishAcceptorNo = core::optionalText(map, "iranKishAcceptorNo");
    // Records written by the store lack these three keys; they are filled here only from JSON made
    // with withDisplayTexts.
    t.bankName = core::optionalText(map, "bankName");
    t.buttonText = core::optionalText(map, "buttonText");
    t.terminalName = core::optionalText(map, "terminalName");
    return t;
}

// The name is set here because the store fills display texts only while loading. Bank, address and
// port stay empty, and the record joins the list only through addPaymentTerminal.
PaymentTerminalSettings newDefaultPaymentTerminal()
{
    PaymentTerminalSettings t;
    t.id = core::ObjectId::generate().toHex();
    t.terminalId = PspKind::NovinPardakht;
    t.terminalName = pspKindName(PspKind::NovinPardakht);
    return t;
}

} // namespace brelo::payment
