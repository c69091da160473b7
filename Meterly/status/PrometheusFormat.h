#pragma once
// The status as Prometheus metrics, in the form node_exporter's textfile collector reads: HELP and
// TYPE lines, base units (seconds since 1970, ratios from 0 to 1), no timestamps, a final newline.
// Accounts are labelled by the name shown and their id, never by their e-mail.

#include "StatusFormats.h"

#include <QByteArray>

QByteArray prometheusMetrics(const StatusReport& report, const StatusContext& context);
