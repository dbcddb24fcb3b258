#pragma once
// Shared by the card-terminal targets: the input's first byte picks the size of the reads the
// rest is cut into, so a reply is also seen split at every place; the reader is fed as the
// exchange feeds it, until it is done or fails, then told the connection closed. A reader's
// exception ends the exchange as a failure (TerminalExchange does the same), not a finding.
#include "payment/terminalexchange.h"

#include <QByteArray>
#include <cstdint>
#include <functional>

namespace brelo::fuzz {

struct FedReply {
    bool done = false;
    QByteArray sent; // what the reader wrote back (acknowledgements)
};

inline FedReply feedReader(payment::ReplyReader &reader, const uint8_t *data, size_t size)
{
    FedReply out;
    if (size == 0)
        return out;
    const size_t step = 1 + data[0] % 32;
    const auto send = [&out](const QByteArray &bytes) { out.sent += bytes; };
    try {
        for (size_t at = 1; at < size; at += step) {
            const QByteArray chunk(reinterpret_cast<const char *>(data + at), qsizetype(std::min(step, size - at)));
            const payment::ReadStep step = reader.received(chunk, send);
            if (step.kind == payment::ReadStep::Fail)
                return out;
            if (step.kind == payment::ReadStep::Done) {
                out.done = true;
                return out;
            }
        }
        out.done = reader.peerClosed().kind == payment::ReadStep::Done;
    } catch (const std::exception &) {
        out.done = false;
    }
    return out;
}

} // namespace brelo::fuzz
