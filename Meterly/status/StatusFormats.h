#pragma once
// The report written for a bar or a script: one text line, a waybar JSON line, the three lines
// i3blocks reads, the documented JSON document (docs/status-json.md), or Prometheus metrics
// (PrometheusFormat.h). Each ends with a newline.

#include "StatusOptions.h"
#include "StatusReport.h"

#include <QByteArray>
#include <QJsonObject>

#include <unicode/calendar.h>
#include <unicode/locid.h>

struct StatusContext {
    double now = 0;
    const icu::Locale& locale;
    const icu::Calendar& calendar;
};

QByteArray formatStatus(const StatusReport& report, StatusFormat format,
                        const StatusContext& context);

// "8% Work · 5-hour, resets in 30 min."; "—" when there is nothing to report.
QString statusLine(const StatusReport& report, const StatusContext& context);
// One line per account: its windows with remaining share and reset, its reset credits, its error.
QString statusTooltip(const StatusReport& report, const StatusContext& context);
QJsonObject statusDocument(const StatusReport& report, const StatusContext& context);

// Seconds until some relative time the report shows, or its stale state, may change; absent when
// nothing shown changes with time.
std::optional<double> secondsUntilStatusChanges(const StatusReport& report, double now);
