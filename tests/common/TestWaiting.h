#pragma once
// Waiting in tests without blocking what they wait for, and readable Qt values in failures.

#include <QString>
#include <chrono>
#include <functional>
#include <ostream>

// `time` stretched by METERLY_TEST_TIME_FACTOR (a number, 1 when unset), for slow machines and
// sanitizer builds. Every time a test gives the code under test, or waits for it, goes through
// here.
std::chrono::milliseconds scaledTime(std::chrono::milliseconds time);

// How long a test waits for something that should happen soon before it fails: the one guard.
std::chrono::milliseconds guardTime();

// Spins the event loop until `done` holds; false after the guard time.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds guard = guardTime());

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
