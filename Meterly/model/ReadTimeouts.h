#pragma once
// How long each kind of read may take before it fails with "did not respond". An input of the
// model, so that a test of a time-out need not wait for the real one.

#include <chrono>

struct ReadTimeouts {
    std::chrono::milliseconds account{std::chrono::seconds(10)};
    std::chrono::milliseconds usage{std::chrono::seconds(5)};
    std::chrono::milliseconds resetCredit{std::chrono::seconds(10)};
};
