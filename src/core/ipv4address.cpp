#include "core/ipv4address.h"

#include <QStringList>

namespace brelo::core {

std::optional<Ipv4Bytes> parseIpv4(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    Ipv4Bytes bytes{};
    for (int i = 0; i < 4; ++i) {
        const QString &p = parts[i];
        if (p.isEmpty() || p.size() > 3 || (p.size() > 1 && p.startsWith(QLatin1Char('0'))))
            return std::nullopt;
        int value = 0;
        for (QChar c : p) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            value = value * 10 + (c.unicode() - '0');
        }
        if (value > 255)
            return std::nullopt;
        bytes[i] = std::uint8_t(value);
    }
    return bytes;
}

bool isValidIPv4(const QString &text) { return parseIpv4(text).has_value(); }

} // namespace brelo::core
