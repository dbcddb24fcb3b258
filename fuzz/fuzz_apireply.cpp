// Server replies: the wrapper and the status texts built from its data.
#include "core/apireply.h"
#include "fuzzinput.h"

using namespace brelo;
using namespace brelo::core;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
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
