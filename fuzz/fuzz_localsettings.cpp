// The local settings file "localDB.dll" as the store reads it: parsed, read strictly or refused;
// a record read is written back with the same record on reading again and the same bytes on
// writing again (nothing lost or changed by a save), and so is its toolbar text.
#include "core/localsettings.h"
#include "fuzzinput.h"

using namespace brelo;
using namespace brelo::core;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto json = fuzz::jsonInput(data, size);
    if (!json)
        return 0;
    LocalSettings settings;
    if (!fuzz::refusedOrRead([&] { settings = readLocalSettings(*json); }))
        return 0;
    const QByteArray written = safeJsonEncodeBytes(localSettingsToJson(settings));
    FUZZ_CHECK(!written.isEmpty());
    const auto reparsed = parseJson(written);
    FUZZ_CHECK(reparsed);
    LocalSettings again;
    FUZZ_CHECK(fuzz::refusedOrRead([&] { again = readLocalSettings(*reparsed); }));
    // The store resets the theme mode on every load; everything else must survive as it was.
    settings.mode = again.mode;
    FUZZ_CHECK(again == settings);
    FUZZ_CHECK(safeJsonEncodeBytes(localSettingsToJson(again)) == written);

    ToolbarSettings toolbar;
    if (fuzz::refusedOrRead([&] { toolbar = toolbarSettingsFromText(settings.toolBarSettings); })) {
        const QString text = toolbarSettingsText(toolbar);
        FUZZ_CHECK(toolbarSettingsFromText(text) == toolbar);
    }
    return 0;
}
