#include "core/modelread.h"

#include <cmath>

namespace brelo::core {

void failModel(const char *key, const char *expectation)
{
    throw ModelError(std::string("\"") + key + "\" " + expectation);
}

std::optional<qint64> integerFromText(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<double> decimalFromText(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double numberTextMember(const Json &map, const char *key)
{
    const Json *v = member(map, key);
    if (!v)
        return 0;
    // Only scalars have a text form that can hold a number.
    if (v->is_number_unsigned())
        return double(v->get<std::uint64_t>());
    if (v->is_number_integer())
        return double(v->get<qint64>());
    if (v->is_number_float() && std::isfinite(v->get<double>()))
        return v->get<double>();
    if (v->is_string()) {
        const QString text = fromStd(v->get_ref<const std::string &>());
        if (const auto i = integerFromText(text))
            return double(*i);
        if (const auto d = decimalFromText(text))
            return *d;
    }
    failModel(key, "must be a number or a number text");
}

const Json &requiredMember(const Json &map, const char *key)
{
    const Json *v = member(map, key);
    if (!v)
        failModel(key, "is required");
    return *v;
}

QString requiredText(const Json &map, const char *key)
{
    const Json &v = requiredMember(map, key);
    if (!v.is_string())
        failModel(key, "must be a text");
    return fromStd(v.get_ref<const std::string &>());
}

qint64 requiredInteger(const Json &map, const char *key)
{
    const Json &v = requiredMember(map, key);
    if (!v.is_number_integer())
        failModel(key, "must be an integer");
    return v.get<qint64>();
}

bool requiredBool(const Json &map, const char *key)
{
    const Json &v = requiredMember(map, key);
    if (!v.is_boolean())
        failModel(key, "must be a boolean");
    return v.get<bool>();
}

qint64 requiredIntegerOrIntegerText(const Json &map, const char *key)
{
    const Json &v = requiredMember(map, key);
    if (v.is_number_integer())
        return v.get<qint64>();
    if (v.is_string()) {
        if (const auto i = integerFromText(fromStd(v.get_ref<const std::string &>())))
            return *i;
    }
    failModel(key, "must be an integer or a text holding one");
}

QStringList textListMember(const Json &map, const char *key)
{
    QStringList list;
    const Json *v = member(map, key);
    if (!v)
        return list;
    if (!v->is_array())
        failModel(key, "must be a list of texts");
    list.reserve(qsizetype(v->size()));
    for (const Json &e : *v) {
        if (!e.is_string())
            failModel(key, "must be a list of texts");
        list.append(fromStd(e.get_ref<const std::string &>()));
    }
    return list;
}

std::optional<ObjectId> objectIdMember(const Json &map, const char *key)
{
    const Json *v = member(map, key);
    if (!v)
        return std::nullopt;
    if (!v->is_string())
        failModel(key, "must be an object id text");
    return objectIdFromText(fromStd(v->get_ref<const std::string &>()));
}

} // namespace brelo::core
