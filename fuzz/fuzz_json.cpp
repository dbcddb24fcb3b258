// Any bytes: the JSON layer reads them exactly as nlohmann's own parser does (both refuse, or both
// give the same values, key order and number kinds), except that it refuses what nests deeper
// than its limit.
#include "fuzzinput.h"
#include "support/jsonfixture.h"

#include <utility>
#include <vector>

using namespace brelo;

namespace {
// Depth of lists and maps, counted without recursion (the reference accepts any depth).
int depthOf(const core::Json &root)
{
    int deepest = 0;
    std::vector<std::pair<const core::Json *, int>> pending{{&root, 0}};
    while (!pending.empty()) {
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (!value->is_structured())
            continue;
        deepest = std::max(deepest, depth + 1);
        for (const core::Json &child : *value)
            pending.emplace_back(&child, depth + 1);
    }
    return deepest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto parsed = core::parseJson(text);
    const auto reference = test::referenceReading(text);
    if (parsed) {
        FUZZ_CHECK(reference);
        FUZZ_CHECK(test::sameReading(*parsed, *reference));
    } else if (reference) {
        FUZZ_CHECK(depthOf(*reference) > core::maxJsonDepth);
    }
    // The same text with room to spare behind it is read where it lies, with the same result.
    QByteArray roomy;
    roomy.reserve(qsizetype(size) + 4096);
    roomy.append(text);
    const auto inPlace = core::parseJson(roomy);
    FUZZ_CHECK(bool(inPlace) == bool(parsed));
    if (inPlace)
        FUZZ_CHECK(test::sameReading(*inPlace, *parsed));
    return 0;
}
