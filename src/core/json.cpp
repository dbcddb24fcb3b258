#include "core/json.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <simdjson.h>
#include <string_view>

namespace brelo::core {

namespace {
// Whether lists and maps nest deeper than `limit`, counted outside strings up to a NUL byte, where
// the reference parser ends its input. Only the reference parser's road needs it: the fast parser
// refuses deep texts by itself.
bool nestsDeeperThan(const QByteArray &bytes, int limit)
{
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    int depth = 0;
    while (p < end) {
        const char c = *p++;
        if (c == '"') {
            for (;;) {
                const auto *quote = static_cast<const char *>(std::memchr(p, '"', size_t(end - p)));
                if (!quote)
                    return false; // unterminated: the parser refuses it
                const char *b = quote;
                while (b > p && b[-1] == '\\')
                    --b;
                p = quote + 1;
                if ((quote - b) % 2 == 0)
                    break;
            }
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return true;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == '\0') {
            return false;
        }
    }
    return false;
}

namespace dom = simdjson::dom;

QString tooDeepMessage() { return QStringLiteral("the JSON text nests deeper than %1 levels").arg(maxJsonDepth); }

// nlohmann's own parser: the reference for what a text means. Used for the texts the fast parser
// refuses, so that the few it is stricter about (a byte-order mark, an integer beyond 64 bits)
// read as before and a refusal carries the reference parser's message.
std::optional<Json> referenceParse(const QByteArray &bytes, QString *error)
{
    if (nestsDeeperThan(bytes, maxJsonDepth)) {
        if (error)
            *error = tooDeepMessage();
        return std::nullopt;
    }
    try {
        return Json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const std::exception &e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

using JsonMap = Json::object_t;
using JsonEntries = std::vector<JsonMap::value_type>;

// A map given a key twice keeps the first place and the last value, as nlohmann's parser does.
bool hasRepeatedKey(const JsonEntries &map)
{
    const size_t n = map.size();
    if (n < 2)
        return false;
    constexpr size_t small = 32;
    size_t hashes[small];
    std::vector<std::pair<size_t, size_t>> sorted;
    const std::hash<std::string_view> hash;
    if (n <= small) {
        for (size_t i = 0; i < n; ++i) {
            hashes[i] = hash(map[i].first);
            for (size_t j = 0; j < i; ++j)
                if (hashes[j] == hashes[i] && map[j].first == map[i].first)
                    return true;
        }
        return false;
    }
    // Large maps: sort by hash, so a map of a million keys costs n log n, not n squared.
    sorted.reserve(n);
    for (size_t i = 0; i < n; ++i)
        sorted.emplace_back(hash(map[i].first), i);
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 1; i < n; ++i)
        for (size_t j = i; j > 0 && sorted[j - 1].first == sorted[i].first; --j)
            if (map[sorted[j - 1].second].first == map[sorted[i].second].first)
                return true;
    return false;
}

void mergeRepeatedKeys(JsonMap &map)
{
    JsonMap merged;
    merged.reserve(map.size());
    for (auto &entry : map) {
        const std::string &key = entry.first;
        auto found = std::find_if(merged.begin(), merged.end(), [&key](const auto &kept) { return kept.first == key; });
        if (found == merged.end())
            merged.emplace_back(key, std::move(entry.second));
        else
            found->second = std::move(entry.second);
    }
    map = std::move(merged);
}

// A value the fast parser read that the reference parser would read otherwise.
struct NeedsReference {};

// Whether the text holds the integer -0, which the reference parser reads as a signed integer and
// the fast parser as 0 like any other (a "-0" inside a text counts too: it only costs a second
// reading).
bool holdsNegativeZeroInteger(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    const char *const end = p + bytes.size();
    while ((p = static_cast<const char *>(std::memchr(p, '-', size_t(end - p))))) {
        ++p;
        if (p < end && *p == '0') {
            const char next = p + 1 < end ? p[1] : ' ';
            if (!(next >= '0' && next <= '9') && next != '.' && next != 'e' && next != 'E')
                return true;
        }
    }
    return false;
}

struct DomReader {
    bool sawZero = false;
    Json read(dom::element element);
};

Json DomReader::read(dom::element element)
{
    switch (element.type()) {
    case dom::element_type::OBJECT: {
        const dom::object object = element.get_object().value_unsafe();
        Json result(Json::value_t::object);
        auto &map = result.get_ref<JsonMap &>();
        map.reserve(object.size());
        for (const dom::key_value_pair field : object)
            map.emplace_back(std::string(field.key), read(field.value));
        if (hasRepeatedKey(map))
            mergeRepeatedKeys(map);
        return result;
    }
    case dom::element_type::ARRAY: {
        const dom::array array = element.get_array().value_unsafe();
        Json result(Json::value_t::array);
        auto &list = result.get_ref<Json::array_t &>();
        list.reserve(array.size());
        for (const dom::element value : array)
            list.push_back(read(value));
        return result;
    }
    case dom::element_type::STRING: {
        const std::string_view text = element.get_string().value_unsafe();
        return Json(std::string(text));
    }
    case dom::element_type::INT64: {
        // The reference parser reads every integer without a sign as unsigned.
        const int64_t n = element.get_int64().value_unsafe();
        sawZero = sawZero || n == 0;
        return n >= 0 ? Json(uint64_t(n)) : Json(n);
    }
    case dom::element_type::UINT64:
        return Json(element.get_uint64().value_unsafe());
    case dom::element_type::DOUBLE:
        return Json(element.get_double().value_unsafe());
    case dom::element_type::BOOL:
        return Json(element.get_bool().value_unsafe());
    case dom::element_type::NULL_VALUE:
        return Json(nullptr);
    }
    throw NeedsReference{};
}

// Texts up to this size keep the fast parser's buffers for the next text; a larger one gives its
// buffers back at once, so one large reply does not hold memory for the rest of the run.
constexpr size_t keptParserCapacity = 64 << 10;
} // namespace

std::optional<Json> parseJson(const QByteArray &bytes, QString *error)
{
    // simdjson reads the text many times faster than nlohmann's parser; the tree is then built
    // in one pass with every map and list sized at once.
    thread_local dom::parser kept;
    std::optional<dom::parser> once;
    const size_t size = size_t(bytes.size());
    dom::parser &parser = size <= keptParserCapacity ? kept : once.emplace();
    if (parser.capacity() < size || parser.max_depth() != size_t(maxJsonDepth)) {
        if (parser.allocate(std::max(size, size_t(4096)), maxJsonDepth) != simdjson::SUCCESS)
            return referenceParse(bytes, error);
    }
    dom::element root;
    // The fast parser reads a little past the end; a buffer with room to spare is read where it
    // is, any other is copied first.
    const bool roomToSpare = size_t(bytes.capacity()) >= size + simdjson::SIMDJSON_PADDING;
    const auto code = parser.parse(bytes.constData(), size, !roomToSpare).get(root);
    if (code == simdjson::DEPTH_ERROR) {
        if (error)
            *error = tooDeepMessage();
        return std::nullopt;
    }
    if (code != simdjson::SUCCESS)
        return referenceParse(bytes, error);
    try {
        DomReader reader;
        Json value = reader.read(root);
        if (reader.sawZero && holdsNegativeZeroInteger(bytes))
            return referenceParse(bytes, error);
        return value;
    } catch (const NeedsReference &) {
        return referenceParse(bytes, error);
    }
}

QString textForm(const Json &value)
{
    if (value.is_string())
        return fromStd(value.get_ref<const std::string &>());
    try {
        return fromStd(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    } catch (const std::exception &) {
        return {};
    }
}

QString safeJsonEncode(const Json &value)
{
    return QString::fromUtf8(safeJsonEncodeBytes(value));
}

QByteArray safeJsonEncodeBytes(const Json &value)
{
    try {
        const std::string text = value.dump();
        return QByteArray(text.data(), qsizetype(text.size()));
    } catch (const std::exception &) {
        return {};
    }
}

const Json *member(const Json &map, const char *key)
{
    if (!map.is_object())
        throw Json::type_error::create(302, "expected a map", &map);
    auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return nullptr;
    return &*it;
}

std::optional<QString> optionalText(const Json &map, const char *key)
{
    const Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        throw Json::type_error::create(302, std::string("\"") + key + "\" must be a text", v);
    return fromStd(v->get_ref<const std::string &>());
}

std::optional<qint64> optionalInteger(const Json &map, const char *key)
{
    const Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number_integer())
        throw Json::type_error::create(302, std::string("\"") + key + "\" must be an integer", v);
    return v->get<qint64>();
}

std::optional<double> optionalReal(const Json &map, const char *key)
{
    const Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number_float())
        throw Json::type_error::create(302, std::string("\"") + key + "\" must be a real", v);
    return v->get<double>();
}

std::optional<double> optionalNumber(const Json &map, const char *key)
{
    const Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_number())
        throw Json::type_error::create(302, std::string("\"") + key + "\" must be a number", v);
    return v->get<double>();
}

std::optional<bool> optionalBool(const Json &map, const char *key)
{
    const Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_boolean())
        throw Json::type_error::create(302, std::string("\"") + key + "\" must be a boolean", v);
    return v->get<bool>();
}

} // namespace brelo::core
