// Beh Pardakht reply packets as the terminal's byte stream: the reader hands on exactly one packet
// of the length its digits name, and an approval needs the packet's CRC to hold, its A2 status (if
// any) to be 1 and a response code beginning "00" or "OK".
#include "fuzzinput.h"
#include "payment/behpardakht.h"
#include "payment/replyreaders.h"
#include "payment/wirecodec.h"
#include "terminalreply.h"

using namespace brelo;
using namespace brelo::payment;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    BehPardakhtReader reader;
    const fuzz::FedReply fed = fuzz::feedReader(reader, data, size);
    // The verdict also takes whatever a broken reader could hand over.
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    const TerminalResult onRaw = BehPardakht::verdict(raw);
    FUZZ_CHECK(!onRaw.approved() || raw.size() >= 8);
    if (!fed.done)
        return 0;
    const QByteArray &packet = reader.packet;
    FUZZ_CHECK(packet.size() > 5 && packet.left(4).toInt() == packet.size());
    const TerminalResult result = BehPardakht::verdict(packet);
    if (result.approved()) {
        const QByteArray body = packet.mid(4, packet.size() - 6);
        const auto lo = static_cast<unsigned char>(packet.at(packet.size() - 2));
        const auto hi = static_cast<unsigned char>(packet.at(packet.size() - 1));
        FUZZ_CHECK(crc16Arc(body) == lo + 256 * hi);
    }
    return 0;
}
