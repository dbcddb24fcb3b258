// Saman Kish reply frames as the terminal's byte stream: every final response is acknowledged with
// a whole request message of its own, "17" ends the dialogue with the last final response, and only
// response code "00" without another amount approves.
#include "fuzzinput.h"
#include "payment/replyreaders.h"
#include "payment/samankish.h"
#include "terminalreply.h"

using namespace brelo;
using namespace brelo::payment;

namespace {
struct FixedClock : core::Clock {
    QDateTime now() const override { return QDateTime(QDate(2024, 3, 20), QTime(10, 5, 7)); }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FixedClock clock;
    static const QByteArray keyHalf = QByteArray::fromHex("0123456789ABCDEF");
    SamanKishReader reader(keyHalf, clock);
    const fuzz::FedReply fed = fuzz::feedReader(reader, data, size);
    // Each acknowledgement is one packed message: MTI, bitmap and fields, then an 8-byte MAC.
    FUZZ_CHECK(fed.sent.size() >= qsizetype(reader.acks) * 18);
    if (!fed.done)
        return 0;
    const qint64 amount = 120000;
    const SamanKishPosResult result = samanKishVerdict(reader.result, amount);
    FUZZ_CHECK(result.success == (result.outcome == PaymentOutcome::Approved));
    if (result.success) {
        FUZZ_CHECK(result.responseCode == QLatin1String("00"));
        const auto echoed = result.fields.find(4);
        FUZZ_CHECK(echoed == result.fields.end() || echoed->second.toLongLong() == amount);
    }
    if (result.responseCode == QLatin1String("-1"))
        FUZZ_CHECK(result.outcome == PaymentOutcome::NoVerdict);
    return 0;
}
