#pragma once
// Shared by the tests: how a test binary and each of its tests start, a process-wide app folder
// per test binary (so the log has a home) and a way to read what was logged.
//
//   void initTestCase() { test::setUpTestCase(test::english | test::theme); }
//   void init() { test::setUpTest(); }
#include <QFlags>
#include <QString>
#include <QStringList>
#include <functional>

namespace brelo::test {

enum SetUpFlag {
    english = 0x1, // the tests read the English texts (the kiosk's own default is Persian)
    theme = 0x2,   // the built-in colour theme (mode 1) is loaded, for tests that draw widgets
};
Q_DECLARE_FLAGS(SetUp, SetUpFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(SetUp)

// Once per test binary, from initTestCase: TZ is UTC, the process app folder a fresh temporary
// folder, then what `flags` asks for. Returns the app folder.
QString setUpTestCase(SetUp flags = {});
// Before each test, from init: an empty log, and English again in a binary set up in English, so
// a test that switched to Persian does not change the next one.
void setUpTest();

// The first part of setUpTestCase alone (TZ and the app folder, once per binary).
QString initProcessAppFolder();
// The log's current entries (blocks starting with "[").
QString readAppLog();
void clearAppLog();

// What `run` wrote to the process's stderr (fd 2), which is restored afterwards.
QString capturedStderr(const std::function<void()> &run);

} // namespace brelo::test
