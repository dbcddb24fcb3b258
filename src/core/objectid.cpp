#include "core/objectid.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <atomic>
#include <stdexcept>

namespace brelo::core {

namespace {
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct ProcessUnique {
    std::array<std::uint8_t, 5> bytes{};
    std::atomic<quint32> counter{0};
    ProcessUnique()
    {
        auto *rng = QRandomGenerator::system();
        for (auto &b : bytes)
            b = std::uint8_t(rng->bounded(256));
        counter = rng->bounded(1u << 24);
    }
};
ProcessUnique &processUnique()
{
    static ProcessUnique p;
    return p;
}
} // namespace

std::optional<ObjectId> ObjectId::fromHex(std::string_view hex)
{
    if (hex.size() != 24)
        return std::nullopt;
    ObjectId id;
    for (size_t i = 0; i < 12; ++i) {
        const int high = hexDigit(hex[2 * i]);
        const int low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        id.bytes_[i] = std::uint8_t(high << 4 | low);
    }
    return id;
}

std::optional<ObjectId> ObjectId::fromHex(const QString &hex)
{
    if (hex.size() != 24)
        return std::nullopt;
    char latin[24];
    for (int i = 0; i < 24; ++i) {
        const char16_t c = hex[i].unicode();
        if (c > 0x7f)
            return std::nullopt;
        latin[i] = char(c);
    }
    return fromHex(std::string_view(latin, 24));
}

ObjectId ObjectId::generate(qint64 secondsSinceEpoch)
{
    ObjectId id;
    const auto s = quint32(secondsSinceEpoch);
    id.bytes_[0] = std::uint8_t(s >> 24);
    id.bytes_[1] = std::uint8_t(s >> 16);
    id.bytes_[2] = std::uint8_t(s >> 8);
    id.bytes_[3] = std::uint8_t(s);
    auto &p = processUnique();
    for (int i = 0; i < 5; ++i)
        id.bytes_[size_t(4 + i)] = p.bytes[size_t(i)];
    const quint32 c = p.counter.fetch_add(1) & 0xFFFFFF;
    id.bytes_[9] = std::uint8_t(c >> 16);
    id.bytes_[10] = std::uint8_t(c >> 8);
    id.bytes_[11] = std::uint8_t(c);
    return id;
}

ObjectId ObjectId::generate()
{
    return generate(QDateTime::currentSecsSinceEpoch());
}

QString ObjectId::toHex() const
{
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(bytes_.data()), 12).toHex());
}

quint32 ObjectId::seconds() const
{
    return (quint32(bytes_[0]) << 24) | (quint32(bytes_[1]) << 16) | (quint32(bytes_[2]) << 8)
        | quint32(bytes_[3]);
}

void to_json(Json &j, const ObjectId &id)
{
    j = id.toHex().toStdString();
}

std::optional<ObjectId> objectIdFromText(const QString &text)
{
    if (auto id = ObjectId::fromHex(text))
        return id;
    QString stripped = text;
    stripped.remove(QStringLiteral("ObjectId"));
    stripped.remove(QLatin1Char('('));
    stripped.remove(QLatin1Char(')'));
    stripped.remove(QLatin1Char('"'));
    return ObjectId::fromHex(stripped);
}

std::optional<ObjectId> objectIdFromJson(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw Json::type_error::create(302, "an object id must be a text", &value);
    // Nearly every id arrives as its plain 24 digits: read those without a detour through QString.
    const std::string &text = value.get_ref<const std::string &>();
    if (auto id = ObjectId::fromHex(std::string_view(text)))
        return id;
    return objectIdFromText(fromStd(text));
}

ObjectId requiredObjectIdFromJson(const Json &value)
{
    auto id = objectIdFromJson(value);
    if (!id)
        throw std::invalid_argument("not an object id: " + value.dump());
    return *id;
}

Json toJson(const std::optional<ObjectId> &id)
{
    return id ? Json(id->toHex().toStdString()) : Json(nullptr);
}

} // namespace brelo::core

size_t std::hash<brelo::core::ObjectId>::operator()(const brelo::core::ObjectId &id) const noexcept
{
    size_t h = 1469598103934665603ull;
    for (auto b : id.bytes())
        h = (h ^ b) * 1099511628211ull;
    return h;
}
