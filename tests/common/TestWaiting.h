#pragma once
// Waiting in tests without blocking what they wait for, and readable Qt values in failures.

#include <QString>
#include <chrono>
#include <functional>
#include <ostream>

// Spins the event loop until `done` holds; false after the guard time.
bool waitUntil(const std::function<bool()>& done,
               std::chrono::milliseconds guard = std::chrono::seconds(20));

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
