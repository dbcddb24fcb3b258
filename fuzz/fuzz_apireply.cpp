// Server replies: the wrapper and the status texts built from its data; the raw input also goes
// through the other server texts as a name and an amount.
#include "core/apireply.h"
#include "core/servertexts.h"
#include "fuzzinput.h"

#include <cstring>

using namespace brelo;
using namespace brelo::core;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString raw = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const Language language : {Language::Persian, Language::English}) {
        const QString name = fieldDisplayName(raw, language);
        FUZZ_CHECK(language == Language::Persian || name == raw || raw.startsWith(QLatin1Char('|')) || raw == "goodName");
        qint64 number = 0;
        std::memcpy(&number, data, std::min(size, sizeof number));
        const QString lockout = loginLockoutMessage(number, language);
        FUZZ_CHECK(!lockout.isEmpty());
        double amount = 0;
        std::memcpy(&amount, data, std::min(size, sizeof amount));
        const QString bank = bankPaymentText(amount, raw, raw, language);
        FUZZ_CHECK(amount > 0 || bank.isEmpty());
    }

    const auto json = fuzz::jsonInput(data, size);
    if (!json)
        return 0;
    std::optional<ApiReply> reply;
    fuzz::refusedOrRead([&] { reply = apiReplyFromJson(*json); });
    if (!reply)
        return 0;
    for (const Language language : {Language::Persian, Language::English}) {
        QString text;
        const bool shown = fuzz::refusedOrRead([&] { text = replyStatusMessage(*reply, language); });
        // Only customMessage may refuse (its data must be a text); every other code has a text.
        FUZZ_CHECK(shown || reply->status == ApiStatus::customMessage);
        FUZZ_CHECK(!shown || reply->status == ApiStatus::customMessage || !text.isEmpty());
    }
    // Every status keeps its name through a round trip.
    FUZZ_CHECK(apiStatusFromName(apiStatusName(reply->status)) == reply->status);
    return 0;
}
