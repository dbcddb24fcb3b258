#pragma once
// Shared by the tests: a process-wide app folder per test binary (so the log has a home) and a way
// to read what was logged.
#include <QString>
#include <QStringList>

namespace brelo::test {

// Sets TZ to UTC and the process app folder to a fresh temporary folder, once per binary.
// Returns that folder.
QString initProcessAppFolder();
// The log's current entries (blocks starting with "[").
QString readAppLog();
void clearAppLog();

} // namespace brelo::test
