#pragma once
// The card-payment terminal record and the provider kinds.
#include "core/json.h"
#include "core/language.h"
#include "core/objectid.h"

#include <QString>
#include <optional>

namespace brelo::payment {

// The provider kind, stored in the record's "terminalId".
namespace PspKind {
constexpr int KalaBarg = 0;
constexpr int NovinPardakht = 1;
constexpr int SamanKish = 2;
constexpr int BehPardakht = 3;
constexpr int Tara = 4;
constexpr int AsanPardakht = 5;
constexpr int IranKish = 6;
constexpr int Parsian = 7;
constexpr int FanAva = 8;
} // namespace PspKind

// The kind's name; "" for an unknown kind.
core::TextPair pspKindNames(int kind);
QString pspKindName(int kind); // in the current language

struct PaymentTerminalSettings {
    QString id;
    int terminalId = 0; // the provider kind (PspKind), despite the key's name
    std::optional<core::ObjectId> bankId;
    QString ip;
    QString port; // as typed; parsed only when sending
    std::optional<QString> iranKishDeviceSerial;
    std::optional<QString> iranKishTerminal; // the Iran Kish device's own terminal number
    std::optional<QString> iranKishAcceptorNo;
    // Display texts, filled on load or by the settings panel, never written to the file.
    std::optional<QString> bankName;
    std::optional<QString> buttonText;
    std::optional<QString> terminalName;
};

core::Json paymentTerminalToJson(const PaymentTerminalSettings &terminal, bool withDisplayTexts);
// Throws (nlohmann type errors or std::invalid_argument) on a value of the wrong type.
PaymentTerminalSettings paymentTerminalFromJson(const core::Json &map);
PaymentTerminalSettings newDefaultPaymentTerminal();

} // namespace brelo::payment
