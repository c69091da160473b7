#pragma once
// Every app-server child Meterly starts, and its end. A child may ignore SIGTERM, or keep running
// after its output closed; one still running a short while after it was asked to end is killed,
// and when the program quits, every child still there is ended before it exits. Without that,
// such children pile up until no descriptor is left to start another.

#include <QProcess>

#include <chrono>

namespace ChildProcesses {

// How long a child has between SIGTERM and SIGKILL.
inline constexpr std::chrono::milliseconds kTerminationGrace{2000};
// How long quitting waits for children that were sent SIGTERM at quit.
inline constexpr std::chrono::milliseconds kQuitGrace{500};

// A process object for a new child, owned here until the child has gone.
QProcess* create();

// Asks the child to end and forgets it: nothing it does afterwards reaches its former owner.
// The object is deleted once the child has gone.
void end(QProcess* process);

} // namespace ChildProcesses
