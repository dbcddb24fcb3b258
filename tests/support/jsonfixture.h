#pragma once
// Fixture records of the model tests. A fixture that is not JSON is a fault of the test itself:
// stop there rather than read an empty value.
#include "core/json.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace brelo::test {

inline core::Json fixtureJson(const QByteArray &text)
{
    auto json = core::parseJson(text);
    if (!json)
        qFatal("fixture is not JSON: %s", text.constData());
    return *json;
}
inline core::Json fixtureJson(const QString &text) { return fixtureJson(text.toUtf8()); }
inline core::Json fixtureJson(const char *text) { return fixtureJson(QByteArray(text)); }

// Whether two values read alike: the same text, the same key order and the same number kinds
// (unsigned, signed, real) throughout, which operator== does not tell apart.
inline bool sameReading(const core::Json &a, const core::Json &b)
{
    if (a.type() != b.type() || a.size() != b.size())
        return false;
    if (a.is_object()) {
        for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y)
            if (x.key() != y.key() || !sameReading(x.value(), y.value()))
                return false;
        return true;
    }
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            if (!sameReading(a[i], b[i]))
                return false;
        return true;
    }
    return a.dump() == b.dump();
}

// nlohmann's own parser, the reference for what a text means; nullopt when it refuses the text.
inline std::optional<core::Json> referenceReading(const QByteArray &text)
{
    try {
        return core::Json::parse(text.constBegin(), text.constEnd());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace brelo::test
