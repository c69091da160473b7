#pragma once
// The entry point of the module that holds the tray app, which `meterly` loads only to run it.

// The module's file name and the name its entry point is exported under.
inline constexpr char kAppModuleFileName[] = "libmeterly-app.so";
inline constexpr char kAppEntryName[] = "meterlyRunApp";

extern "C" {
// Runs the tray app until it quits; `argc` and `argv` as main received them. Returns the exit code.
int meterlyRunApp(int argc, char** argv);
using AppEntry = decltype(&meterlyRunApp);
}
