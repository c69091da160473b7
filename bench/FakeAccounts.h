#pragma once
// Accounts whose Codex is the fake app server of the tests, so that refreshes are real child
// processes answering on cue.

#include <QString>
#include <chrono>

// Stores `count` signed-in accounts, each with its own folder under `home`, whose fake app
// servers answer `delay` after each read starts, and the fake as the Codex executable; false when
// the settings could not be written.
[[nodiscard]] bool storeFakeAccounts(const QString& home, int count,
                                     std::chrono::milliseconds delay);
