#pragma once
// A dashboard as a Meterly user with two accounts sees it: limits at different levels, reset
// credits (one expiring soon), plans, and two weeks of daily usage. Times are relative to `now`.
// The UI tests render it, and the screenshot tool seeds it for the README images.

#include "shared/DashboardSnapshot.h"

#include <QList>

CodexDashboardSnapshot sampleDashboard(double now);
// The same two accounts, each with two limits of a 5-hour and a weekly window (as plans with a
// second model's limit have), a long plan name, and limits read 3 hours ago by a refresh that has
// failed for both since. What binds is the second limit's weekly window of the first account, at
// 29 % left; nothing else is below 50 %.
CodexDashboardSnapshot failingTwoLimitDashboard(double now);
// The profiles the sample dashboards belong to: the built-in one and an added folder.
QList<CodexAccountProfile> sampleProfiles();
