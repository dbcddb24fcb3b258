// Novin Pardakht replies as the terminal's byte stream: the reader completes only on a whole reply
// (its 4 length digits and that many characters), and only a "00" at the response code's place
// approves.
#include "fuzzinput.h"
#include "payment/novinpardakht.h"
#include "payment/replyreaders.h"
#include "terminalreply.h"

using namespace brelo;
using namespace brelo::payment;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    NovinPardakhtReader reader;
    const fuzz::FedReply fed = fuzz::feedReader(reader, data, size);
    if (!fed.done)
        return 0;
    const QString &reply = reader.reply;
    bool digits = false;
    FUZZ_CHECK(reply.size() >= 4 && reply.left(4).toInt(&digits) == reply.size() - 4 && digits);
    const TerminalResult result = NovinPardakht::verdict(reply);
    FUZZ_CHECK(!result.approved() || reply.mid(14, 2) == QLatin1String("00"));
    FUZZ_CHECK(reply.size() >= 16 || result.outcome == PaymentOutcome::NoVerdict);
    return 0;
}
