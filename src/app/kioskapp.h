#pragma once
// The whole client as main runs it: start-up steps, root view, connection screen and kiosk frame
// wired to the process's real services.
#include <QStringList>
#include <functional>

namespace brelo::app {

struct KioskAppOptions {
    // Off: the connection screen does not start discovery by itself (start-up measurements).
    bool startDiscovery = true;
    // Called once, when the connection screen has painted its first frame.
    std::function<void()> onFirstFrame;
};

// The files the kiosk writes whole into its folder (a temporary file, then a rename); a start removes
// what a save cut short left beside them. A new file saved that way joins this list.
QStringList savedFileNames();

// Runs the start-up in an existing KioskApplication; returns when the root view is up. The
// caller then runs the event loop.
void startKioskApp(const KioskAppOptions &options = {});

} // namespace brelo::app
