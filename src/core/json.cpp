#include "core/json.h"

#include <cstring>

namespace brelo::core {

namespace {
// Whether lists and maps nest deeper than `limit`, counted outside strings. Runs before the
// parser, so it skips through strings with memchr to stay cheap next to it.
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
        }
    }
    return false;
}
} // namespace

std::optional<Json> parseJson(const QByteArray &bytes, QString *error)
{
    if (nestsDeeperThan(bytes, maxJsonDepth)) {
        if (error)
            *error = QStringLiteral("the JSON text nests deeper than %1 levels").arg(maxJsonDepth);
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
