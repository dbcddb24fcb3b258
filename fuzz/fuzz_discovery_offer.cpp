// Any datagram from any sender: the offer parser returns an offer or none, and an offer it
// returns always keeps the rules (port range, sender as host, size limit).
#include "net/discoveryprotocol.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace brelo::net;
    static const QString nonce = QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWx");
    const QByteArray datagram(reinterpret_cast<const char *>(data), qsizetype(size));
    const QHostAddress sender(QStringLiteral("10.231.7.12"));
    if (const auto offer = parseDiscoveryOffer(datagram, sender, nonce)) {
        if (offer->apiPort < 1 || offer->apiPort > 65535 || offer->host != QLatin1String("10.231.7.12")
            || size > size_t(maxOfferBytes) || offer->serverName != offer->serverName.trimmed())
            std::abort();
    }
    return 0;
}
