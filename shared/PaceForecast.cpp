/*
 * Forecasts when a limit window is used up by drawing a straight line on from the latest reading.
 * runsOutAt turns down windows that lack data or have barely begun, picks a pace in percent per
 * second, and keeps the result only when it falls before the reset. A step that cannot give an
 * answer ends the forecast with no value.
 */
#include "PaceForecast.h"

#include <cmath>

namespace {

// Percent per second through the readings, by least squares; absent when all share one time.
std::optional<double> leastSquaresSlope(const QList<UsageReading>& readings)
{
    double meanAt = 0;
    double meanUsed = 0;
    for (const UsageReading& r : readings) {
        meanAt += r.at;
        meanUsed += double(r.usedPercent);
    }
    meanAt /= double(readings.size());
    meanUsed /= double(readings.size());
    double covariance = 0;
    double variance = 0;
    for (const UsageReading& r : readings) {
        covariance += (r.at - meanAt) * (double(r.usedPercent) - meanUsed);
        variance += (r.at - meanAt) * (r.at - meanAt);
    }
    if (variance <= 0)
        return std::nullopt;
    return covariance / variance;
}

} // namespace

std::optional<double> runsOutAt(const CodexLimitWindow& window, const QList<UsageReading>& readings,
                                double now)
{
    if (!window.resetsAt || !window.durationMinutes || *window.durationMinutes <= 0)
        return std::nullopt;
    const double length = double(*window.durationMinutes) * 60;
    const double start = *window.resetsAt - length;
    // A 300-minute window is 18000 s long, so it gets no forecast in its first 900 s.
    if (now - start < kEarliestForecastShare * length)
        return std::nullopt;

    const UsageReading latest =
        readings.isEmpty() ? UsageReading{now, window.usedPercent} : readings.constLast();
    if (latest.usedPercent <= 0 || latest.usedPercent >= 100)
        return std::nullopt;

    QList<UsageReading> recent;
    for (const UsageReading& r : readings) {
        if (r.at >= now - kPaceSpanSeconds && r.at <= now)
            recent.append(r);
    }
    std::optional<double> pace;
    // Two recent readings of the same instant give no slope, and the average since the start is
    // not tried in their place.
    if (recent.size() >= 2)
        pace = leastSquaresSlope(recent);
    else if (latest.at > start)
        pace = double(latest.usedPercent) / (latest.at - start);
    if (!pace || !std::isfinite(*pace) || *pace <= 0)
        return std::nullopt;

    // At 40 % used and 0.01 % per second, the other 60 % lasts 6000 s, counted from the latest
    // reading and not from now.
    const double at = latest.at + double(100 - latest.usedPercent) / *pace;
    if (!std::isfinite(at) || at >= *window.resetsAt)
        return std::nullopt;
    return at;
}
