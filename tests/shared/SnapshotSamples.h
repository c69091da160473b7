/*
 * Builds a fixed two-account dashboard in which optional values occur both filled and empty.
 * sampleDashboard() puts the results of sampleLimits() and sampleUsage() into its first account
 * and leaves the second with just an id and a name. The functions share no state, so a caller may
 * change its copy freely.
 */
#pragma once
// Small dashboards that exercise every member of the stored form.

#include "shared/DashboardSnapshot.h"

inline CodexLimitSnapshot sampleLimits(double fetchedAt = 756000000.25)
{
    // Fractions such as .25 and .5 are exact in a double, so these times can be compared without a
    // rounding margin.
    return {fetchedAt,
            QStringLiteral("plus"),
            {{QStringLiteral("codex-300"), QStringLiteral("5-hour"), 42, 756003600.5, 300},
             {QStringLiteral("codex-10080"), QStringLiteral("Weekly"), 7, std::nullopt, 10080}},
            QStringLiteral("12.50"),
            {{QStringLiteral("reset-0-0"), QStringLiteral("Full reset"), std::nullopt}}};
}

inline CodexUsageSnapshot sampleUsage()
{
    return {756000001.125,
            {{QStringLiteral("2024-03-04"), 1200}, {QStringLiteral("2024-03-05"), 0}},
            {6, 48600000, 1842, 19, std::nullopt}};
}

inline CodexDashboardSnapshot sampleDashboard()
{
    CodexAccountSnapshot full{QStringLiteral("default"),
                              QStringLiteral("Personal \"main\""),
                              QStringLiteral("me@example.invalid"),
                              sampleLimits(),
                              sampleUsage(),
                              QStringLiteral("Codex app server: slow / retry")};
    CodexAccountSnapshot bare{QStringLiteral("0E1F5A4C-2B7D-4D7E-9C1A-3F0B9D6E8A21"),
                              QStringLiteral("Work ✓"),
                              std::nullopt,
                              std::nullopt,
                              std::nullopt,
                              std::nullopt};
    return {756000002.0, {full, bare}};
}
