#pragma once
// The start of the printing benchmarks: offscreen, the shipped fonts, Persian, and no server, so
// store fields print empty as they do before the shop's information has arrived.
#include "core/language.h"
#include "core/theme.h"
#include "net/sharedcalls.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace brelo::bench {

inline int runPrintBenchmarks(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    core::registerAppFonts(QStringLiteral(BRELO_SOURCE_DIR "/assets/fonts"));
    core::setCurrentLanguage(core::Language::Persian);
    core::setAppLocale(core::appLocaleForLanguageCode(QStringLiteral("fa")));
    net::storeInfoCache() = core::emptyStoreInfo();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace brelo::bench
