#pragma once
// The sample dashboard of the widget gallery and the placeholder: two accounts with limits and
// fourteen days of usage, every time relative to the moment it is built.

#include "shared/DashboardSnapshot.h"

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

class Clock;

CodexDashboardSnapshot buildPreviewDashboard(double now, const icu::Calendar& calendar);

// Built on first use and then kept, so its times age with the process.
const CodexDashboardSnapshot& previewDashboard(const Clock& clock);
