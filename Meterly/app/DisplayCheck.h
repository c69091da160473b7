#pragma once
// Whether the tray app can open a display here. Qt aborts without one, so the app asks first and
// says in one sentence what is missing.

#include <QString>

#include <optional>

// The sentence for the user; absent when a display can be opened.
std::optional<QString> displayProblem();
