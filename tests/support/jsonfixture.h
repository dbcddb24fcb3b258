#pragma once
// Fixture records of the model tests. A fixture that is not JSON is a fault of the test itself:
// stop there rather than read an empty value.
#include "core/json.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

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

} // namespace brelo::test
