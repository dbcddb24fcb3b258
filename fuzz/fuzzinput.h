#pragma once
// Shared by the fuzz targets: the input goes through the same JSON entry point as a server reply,
// a reader may refuse it with an exception (the strict readers' normal failure), and anything
// else that goes wrong is a finding.
#include "core/json.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

namespace brelo::fuzz {

inline std::optional<core::Json> jsonInput(const uint8_t *data, size_t size)
{
    return core::parseJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
}

// Runs a reader; its exceptions are refusals, not findings. True when it did not refuse.
template <typename Reader>
bool refusedOrRead(Reader &&read)
{
    try {
        read();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

#define FUZZ_CHECK(condition)                                                                        \
    do {                                                                                             \
        if (!(condition)) {                                                                          \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);      \
            std::abort();                                                                            \
        }                                                                                            \
    } while (0)

} // namespace brelo::fuzz
