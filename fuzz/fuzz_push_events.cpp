// Any byte stream, cut into reads at places the input chooses: the framer never crashes, keeps its
// remainder bounded, and never hands on the loading kind as an event.
#include "net/pushevents.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace brelo::net;
    if (size == 0)
        return 0;
    // The first byte picks the read size, so splits land everywhere.
    const size_t step = 1 + data[0] % 64;
    PushFramer framer;
    auto check = [](const QList<PushItem> &items) {
        for (const PushItem &i : items)
            if (i.type == PushItem::Type::event && i.kind == ServerEventKind::loadingSomething)
                std::abort();
    };
    for (size_t pos = 1; pos < size; pos += step) {
        const size_t n = std::min(step, size - pos);
        check(framer.feed(QByteArray(reinterpret_cast<const char *>(data + pos), qsizetype(n))));
        if (framer.pendingSize() > PushFramer::maxPendingBytes + qsizetype(step))
            std::abort();
    }
    check(framer.flush());
    if (framer.hasPending())
        std::abort();
    check(parsePushBlock(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
    return 0;
}
