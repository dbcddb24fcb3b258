// Goods replies: {"atbs": [definitions], "goods": [goods]} (or one good as the whole input), read
// with the definitions and shown line by line as a tile would.
#include "core/goods.h"
#include "fuzzinput.h"

using namespace brelo;
using namespace brelo::core;

// Definitions are read first because they decide how each good is read. Each good that is not
// refused is then indexed by attribute key, and each indexed key is looked up again and turned
// into a line in both languages, with and without its title.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto json = fuzz::jsonInput(data, size);
    if (!json || !json->is_object())
        return 0;
    // Stays empty both when "atbs" is missing and when it is refused; the goods are then read
    // without definitions.
    std::optional<std::vector<AttributeDefinition>> definitions;
    if (const auto it = json->find("atbs"); it != json->end())
        fuzz::refusedOrRead([&] { definitions = attributeDefinitionsFromJson(*it); });

    // These point into json, which outlives the loop, so no good is copied.
    std::vector<const Json *> goods;
    if (const auto it = json->find("goods"); it != json->end() && it->is_array()) {
        for (const Json &g : *it)
            goods.push_back(&g);
    } else {
        // Also reached when "goods" is there but is not a list: {"goods": 5} is itself tried as a
        // good.
        goods.push_back(&*json);
    }
    for (const Json *map : goods) {
        std::optional<KioskGood> good;
        fuzz::refusedOrRead([&] {
            good = definitions ? kioskGoodFromJson(*map, *definitions) : kioskGoodFromJson(*map);
        });
        if (!good)
            continue;
        // An empty definition list still counts as given, so the good must then carry an attribute
        // list too.
        FUZZ_CHECK(bool(good->attributes) == bool(definitions));
        FUZZ_CHECK(!good->stock || !good->stock->empty());
        const auto byKey = attributeDefinitionsByKey(*good);
        // Attributes sharing a key fall into one entry, so three attributes with two equal keys
        // may give two entries; more entries than attributes is an error.
        FUZZ_CHECK(!good->attributes || size_t(byKey.size()) <= good->attributes->size());
        for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
            const AttributeDefinition *found = findAttribute(*good, it.key());
            // With duplicate keys, the lookup and the index must settle on the same attribute.
            FUZZ_CHECK(found && found->name == it->name && found->value == it->value);
            for (const Language language : {Language::Persian, Language::English}) {
                for (const bool showTitle : {false, true}) {
                    std::optional<AttributeValueLine> line;
                    fuzz::refusedOrRead([&] {
                        line = attributeValueLine(2, *good, {it.key(), showTitle, 14.0}, language);
                    });
                    if (!line)
                        continue;
                    // A line is empty exactly for the objectId type. The title is compared only on
                    // lines that are not empty.
                    FUZZ_CHECK(line->empty == (it->dataType == AttributeDataType::objectId));
                    FUZZ_CHECK(line->empty || bool(line->title) == showTitle);
                }
            }
        }
    }
    return 0;
}
