#pragma once
#include "core/json.h"
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace brelo::core {

// The server's 12-byte record id; its text form is 24 lower-case hex digits.
class ObjectId {
public:
    ObjectId() = default; // all zero
    static std::optional<ObjectId> fromHex(const QString &hex); // exactly 24 hex digits, any case
    static std::optional<ObjectId> fromHex(std::string_view hex);
    // A fresh id: 4 bytes of seconds (big-endian), 5 process-unique bytes, a 3-byte counter.
    static ObjectId generate(qint64 secondsSinceEpoch);
    static ObjectId generate(); // for the current time

    QString toHex() const;
    quint32 seconds() const;
    const std::array<std::uint8_t, 12> &bytes() const { return bytes_; }

    friend bool operator==(const ObjectId &, const ObjectId &) = default;
    friend auto operator<=>(const ObjectId &, const ObjectId &) = default;

private:
    std::array<std::uint8_t, 12> bytes_{};
};

void to_json(Json &j, const ObjectId &id);

// An id from any JSON value: an id text (also wrapped as ObjectId("...") or in quotes), else nullopt.
// null gives nullopt; a value that is neither null nor a text throws nlohmann's type_error.
std::optional<ObjectId> objectIdFromJson(const Json &value);
std::optional<ObjectId> objectIdFromText(const QString &text);
// As objectIdFromJson, but no id is an error (std::invalid_argument).
ObjectId requiredObjectIdFromJson(const Json &value);

// Writes an optional id as its hex text, or null.
Json toJson(const std::optional<ObjectId> &id);

} // namespace brelo::core

template <> struct std::hash<brelo::core::ObjectId> {
    size_t operator()(const brelo::core::ObjectId &id) const noexcept;
};
