#pragma once
// A dashboard as a Meterly user with two accounts sees it: limits at different levels, reset
// credits (one expiring soon), plans, and two weeks of daily usage. Times are relative to `now`.
// The UI tests render it, and the screenshot tool seeds it for the README images.

#include "shared/DashboardSnapshot.h"

#include <QList>

CodexDashboardSnapshot sampleDashboard(double now);
// The profiles the sample dashboard belongs to: the built-in one and an added folder.
QList<CodexAccountProfile> sampleProfiles();
