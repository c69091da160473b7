#pragma once
// Dashboards of many accounts with limits, a reset credit and daily usage up to today.

#include "shared/DashboardSnapshot.h"

CodexDashboardSnapshot benchDashboard(int accounts, int usageDays, double now);
