#pragma once
// Shared pieces of the strict server-model readers: a wrong type fails the whole record with an
// exception; the operation that read the record catches it, logs one line and uses its neutral value.
#include "core/applog.h"
#include "core/json.h"
#include "core/objectid.h"
#include <QString>
#include <QStringList>
#include <exception>
#include <stdexcept>
#include <optional>
#include <utility>

namespace brelo::core {

// A record that does not have the shape its reader needs.
class ModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
[[noreturn]] void failModel(const char *key, const char *expectation);

// Runs `read`; on any exception writes `context` + the error text as one log line and returns
// `neutral`. The context texts of the REST operations end in " Exception: ".
template <typename T, typename Reader>
T readOr(const QString &context, T neutral, Reader &&read)
{
    try {
        return std::forward<Reader>(read)();
    } catch (const std::exception &e) {
        writeAppLog(context + QString::fromUtf8(e.what()));
    } catch (...) {
        writeAppLog(context + QStringLiteral("unknown error"));
    }
    return neutral;
}

// A balance as the server sends it: the text form of the value read as an integer, else as a
// decimal number; absent or null gives 0, anything else fails (ModelError).
double numberTextMember(const Json &map, const char *key);
// The text form read as an integer, else nullopt.
std::optional<qint64> integerFromText(const QString &text);
// The text form read as a finite decimal number, else nullopt.
std::optional<double> decimalFromText(const QString &text);

// The member must be present and not null (ModelError).
const Json &requiredMember(const Json &map, const char *key);
// A required text member.
QString requiredText(const Json &map, const char *key);
// A required integer member (3.0 is not one).
qint64 requiredInteger(const Json &map, const char *key);
// A required boolean member.
bool requiredBool(const Json &map, const char *key);
// A member that must be an integer or a text holding one; required.
qint64 requiredIntegerOrIntegerText(const Json &map, const char *key);
// A list member whose elements are all texts; absent or null gives an empty list.
QStringList textListMember(const Json &map, const char *key);
// An object id member: absent or null gives none, a text that is no id gives none, another type fails.
std::optional<ObjectId> objectIdMember(const Json &map, const char *key);

} // namespace brelo::core
