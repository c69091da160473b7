#pragma once
// Turns a burst of writes into one call: due() a short quiet time after the last write, and at
// least once per longer span while writes keep coming.

#include "WaitTimer.h"
#include "shared/Instant.h"

#include <QObject>

#include <chrono>
#include <memory>
#include <optional>

class BurstDebounce : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kQuiet{3};
    static constexpr std::chrono::seconds kLongestWait{20};

    BurstDebounce(const Clock& clock, std::unique_ptr<WaitTimer> timer, QObject* parent = nullptr);

    void noteWrite();

Q_SIGNALS:
    void due();

private:
    void onTimeout();

    const Clock& m_clock;
    std::unique_ptr<WaitTimer> m_timer;
    // When the first write since the last due() came.
    std::optional<double> m_burstStart;
};
