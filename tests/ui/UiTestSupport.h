#pragma once
// What the UI tests share: a fixture that seeds real settings and store files before it builds the
// real model, the fake app server's replies, and rendering to PNG.

#include "FixedClock.h"
#include "ScopedEnvironment.h"
#include "TempConfigHome.h"
#include "TestWaiting.h"
#include "model/AppModel.h"
#include "shared/DashboardSnapshot.h"

#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// Wednesday 8 April 2026, 15:00 UTC; its week runs Sunday 5 to Saturday 11 April.
inline const double kNow = utcInstant(2026, 4, 8, 15);

// Each test gets its own config and home folders, an en_US / UTC user and a clock at kNow. Seed
// the files first, then build the model.
class UiTest : public ::testing::Test {
protected:
    void seedDashboard(const CodexDashboardSnapshot& dashboard);
    void seedProfiles(const QList<CodexAccountProfile>& profiles);
    void seedCodexPath(const QString& path);

    AppModel& makeModel();
    // Starts a refresh against the fake app server, whose every reply comes after `delayMs`.
    void startSlowRefresh(int delayMs);
    // Waits for a running refresh to end; false after the guard time.
    bool waitForRefresh();

    TempConfigHome m_home;
    // No Codex CLI installed on this machine is found: searches end in the test's own folders.
    ScopedEnvironment m_path{"PATH", QByteArrayLiteral("/nonexistent")};
    UsEnglishUtc m_user;
    FixedClock m_clock{kNow};
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<ScopedEnvironment> m_scenario;
};

// Limit windows, accounts and credits with only what a test cares about.
CodexLimitWindow limitWindow(const QString& title, qint64 usedPercent,
                             std::optional<double> resetsAt = std::nullopt);
CodexAccountSnapshot accountWithWindows(const QString& id, const QList<CodexLimitWindow>& windows,
                                        std::optional<QString> plan = std::nullopt,
                                        double fetchedAt = kNow);
// Daily usage going `weeksBack` weeks before kNow (0: only this week).
CodexUsageSnapshot usageReaching(int weeksBack);

// The fake app server's replies for a signed-in account with one window used `usedPercent`.
QJsonObject signedInReplies(const QString& email, qint64 usedPercent, int delayMs = 0);

// Lets what the views queued happen: widgets added to a shown layout appear, replaced ones go.
void settle();

// The widget drawn at scale 2, saved as <test dir>/ui-renders/<name>.png.
QImage renderToPng(QWidget* widget, const QString& name);
// True when the image shows more than a flat fill.
bool looksDrawn(const QImage& image);

// The text of the QLabel (or button) named `objectName` under `root`; empty when there is none
// (or no root).
QString textOf(const QWidget* root, const QString& objectName);
QColor textColorOf(const QWidget* root, const QString& objectName);
