#pragma once
// The one JSON layer of the client: nlohmann's ordered JSON keeps key order (the local files and the
// server's documents rely on it) and keeps 19 apart from 19.0 (the strict readers rely on that).
#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace brelo::core {

using Json = nlohmann::ordered_json;

inline std::string toStd(const QString &s) { return s.toStdString(); }
inline QString fromStd(const std::string &s) { return QString::fromStdString(s); }

// Deeper JSON is refused: copying and writing a value recurse once per level, so a reply nested a
// hundred thousand levels deep would overflow the stack. Server documents nest a few levels.
constexpr int maxJsonDepth = 256;

// Parses UTF-8 JSON text; nullopt (and the parser's message in *error) when it is not JSON or
// nests deeper than maxJsonDepth. Reads exactly as nlohmann's parser does (key order, a repeated
// key's last value in its first place, unsigned and signed integers, reals), only faster. A text
// whose buffer has 64 bytes to spare past its end is read in place, any other is copied once.
std::optional<Json> parseJson(const QByteArray &bytes, QString *error = nullptr);

// The one text form of a value: a text as it is, numbers as JSON writes them (reals keep ".0"),
// true/false, "null", lists and maps as compact JSON.
QString textForm(const Json &value);

// Compact JSON text; "" when the value cannot be encoded (a text that is not valid UTF-8).
QString safeJsonEncode(const Json &value);
QByteArray safeJsonEncodeBytes(const Json &value);

// Typed member access for strict readers: a missing member or null gives nullopt, a member of
// another type throws nlohmann::json::type_error (which fails the whole record).
std::optional<QString> optionalText(const Json &map, const char *key);
std::optional<qint64> optionalInteger(const Json &map, const char *key);
std::optional<double> optionalReal(const Json &map, const char *key); // a real, not an integer
std::optional<double> optionalNumber(const Json &map, const char *key); // integer or real
std::optional<bool> optionalBool(const Json &map, const char *key);
const Json *member(const Json &map, const char *key); // nullptr when absent or null

} // namespace brelo::core

namespace nlohmann {
template <> struct adl_serializer<QString> {
    static void to_json(ordered_json &j, const QString &s) { j = s.toStdString(); }
    static void to_json(json &j, const QString &s) { j = s.toStdString(); }
    static void from_json(const ordered_json &j, QString &s) { s = QString::fromStdString(j.get<std::string>()); }
};
} // namespace nlohmann
