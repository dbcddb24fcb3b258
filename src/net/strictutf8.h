#pragma once
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <optional>

namespace brelo::net {

// The text of UTF-8 bytes, or none when any byte sequence is malformed (server texts that do not
// decode are refused, not repaired).
inline std::optional<QString> strictUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace brelo::net
