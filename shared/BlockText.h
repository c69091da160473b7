#pragma once
// Why the server blocks an account, in the words every view uses: "Limit reached until 3:40 PM",
// or the reason alone where the server gives no end.

#include "DashboardSnapshot.h"
#include "UserCalendar.h"

#include <QString>

QString blockText(const CodexAccountBlock& block, double now, const icu::Calendar& calendar,
                  const icu::Locale& locale = timeLocale());
