/*
 * Checks which accounts are picked for a limited number of places and in what order. Accounts are
 * compared by their lowest remaining percentage, then by the sum over their windows, then by
 * position in the dashboard. Each case goes through a dashboard built on the spot, and only the
 * resulting names are compared.
 */
#include "widget/DisplayAccounts.h"

#include "WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct DisplayCase {
    const char* name;
    QList<CodexAccountSnapshot> accounts;
    qsizetype limit;
    QStringList expected;
};

class WidgetDisplayAccounts : public ::testing::TestWithParam<DisplayCase> {};

// GoogleTest finds this by argument type, so it must stay in the namespace of DisplayCase.
// Failures then show the case's name instead of its raw bytes.
void PrintTo(const DisplayCase& c, std::ostream* out)
{
    *out << c.name;
}

// A and D tie on lowest (70) and sum (160), so position decides; C has the lowest 70 too but a
// smaller sum; Empty has a limit snapshot without windows and ranks below Drained (0 left).
const QList<CodexAccountSnapshot> kFiveWithLimits{
    accountNamed(QStringLiteral("A"), limitsWith({10, 30})),
    accountNamed(QStringLiteral("B"), limitsWith({40})),
    accountNamed(QStringLiteral("NoLimits"), std::nullopt),
    accountNamed(QStringLiteral("C"), limitsWith({30, 30})),
    accountNamed(QStringLiteral("D"), limitsWith({30, 10})),
    accountNamed(QStringLiteral("Empty"), limitsWith({})),
};

// Adds a block on top of ordinary usage, so an account can have unused windows and still be
// unusable.
CodexLimitSnapshot blockedWith(std::initializer_list<qint64> usedPercents)
{
    CodexLimitSnapshot limits = limitsWith(usedPercents);
    limits.blocked = CodexAccountBlock{CodexBlockReason::LimitReached, std::nullopt};
    return limits;
}

} // namespace

// Ranking applies only when more accounts have limits than there are places. Otherwise they keep
// the dashboard's order, and accounts without limits fill the places left over: P has 10 left and
// Q has 90, yet P comes first because both fit into three.
TEST_P(WidgetDisplayAccounts, OrdersAndLimits)
{
    const DisplayCase& c = GetParam();
    EXPECT_EQ(namesOf(displayAccounts({kFixedNow, c.accounts}, c.limit)), c.expected);
}

// In the first case B has 60 left and loses to A, D and C with 70. Usage of 140 counts as 0 left,
// so Over ties with Drained and follows it by position. Usage of -40 counts as 100 left, so
// Negative ties with Full and comes first. Blocked accounts count as 0 left whatever their windows
// say: they rank below Low with 5, but above an unblocked account without windows.
INSTANTIATE_TEST_SUITE_P(
    Widget, WidgetDisplayAccounts,
    ::testing::Values(DisplayCase{"HealthiestThreeOfFive", kFiveWithLimits, 3, {"A", "D", "C"}},
                      DisplayCase{"AllFitKeepDashboardOrder",
                                  kFiveWithLimits,
                                  6,
                                  {"A", "B", "C", "D", "Empty", "NoLimits"}},
                      DisplayCase{"EmptyWindowsRankBelowDrained",
                                  {accountNamed(QStringLiteral("Empty"), limitsWith({})),
                                   accountNamed(QStringLiteral("Drained"), limitsWith({100})),
                                   accountNamed(QStringLiteral("Over"), limitsWith({140}))},
                                  2,
                                  {"Drained", "Over"}},
                      DisplayCase{"OutOfRangeUsageIsClamped",
                                  {accountNamed(QStringLiteral("Half"), limitsWith({50})),
                                   accountNamed(QStringLiteral("Negative"), limitsWith({-40, 0})),
                                   accountNamed(QStringLiteral("Full"), limitsWith({0, 0}))},
                                  1,
                                  {"Negative"}},
                      DisplayCase{"AccountsWithoutLimitsFollow",
                                  {accountNamed(QStringLiteral("X"), std::nullopt),
                                   accountNamed(QStringLiteral("P"), limitsWith({90})),
                                   accountNamed(QStringLiteral("Y"), std::nullopt),
                                   accountNamed(QStringLiteral("Q"), limitsWith({10}))},
                                  3,
                                  {"P", "Q", "X"}},
                      DisplayCase{"ABlockedAccountHasNothingLeft",
                                  {accountNamed(QStringLiteral("Blocked"), blockedWith({0, 0})),
                                   accountNamed(QStringLiteral("Low"), limitsWith({95})),
                                   accountNamed(QStringLiteral("BlockedBare"), blockedWith({})),
                                   accountNamed(QStringLiteral("Empty"), limitsWith({}))},
                                  3,
                                  {"Low", "Blocked", "BlockedBare"}},
                      DisplayCase{"LimitBelowOneIsEmpty", kFiveWithLimits, 0, {}},
                      DisplayCase{"NoAccounts", {}, 3, {}}),
    [](const auto& info) { return std::string(info.param.name); });
