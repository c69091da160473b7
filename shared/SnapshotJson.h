#pragma once
// The stored JSON form of the dashboard records and of the account profiles. Absent optionals are
// left out; points in time are numbers with their fraction; the output is compact.

#include "DashboardSnapshot.h"
#include "Expected.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>

QJsonObject toJson(const CodexLimitWindow& window);
QJsonObject toJson(const CodexResetCredit& credit);
QJsonObject toJson(const CodexAccountBlock& block);
QJsonObject toJson(const CodexLimitSnapshot& limits);
QJsonObject toJson(const CodexUsageDay& day);
QJsonObject toJson(const CodexUsageSummary& summary);
QJsonObject toJson(const CodexUsageSnapshot& usage);
QJsonObject toJson(const CodexAccountSnapshot& account);
QJsonObject toJson(const CodexDashboardSnapshot& dashboard);
QJsonObject toJson(const CodexAccountProfile& profile);

// Decoders for use inside json::decodeJson (they throw JsonDecodeFailure).
namespace json {
CodexLimitWindow limitWindowFrom(const QJsonObject& object);
CodexResetCredit resetCreditFrom(const QJsonObject& object);
CodexAccountBlock accountBlockFrom(const QJsonObject& object);
CodexLimitSnapshot limitSnapshotFrom(const QJsonObject& object);
CodexUsageDay usageDayFrom(const QJsonObject& object);
CodexUsageSummary usageSummaryFrom(const QJsonObject& object);
CodexUsageSnapshot usageSnapshotFrom(const QJsonObject& object);
CodexAccountSnapshot accountSnapshotFrom(const QJsonObject& object);
CodexDashboardSnapshot dashboardFrom(const QJsonObject& object);
CodexAccountProfile profileFrom(const QJsonObject& object);
} // namespace json

// Fails for a point in time that JSON cannot carry (not finite), which Qt would write as null.
Expected<QByteArray, QString> encodeDashboard(const CodexDashboardSnapshot& dashboard);
Expected<CodexDashboardSnapshot, QString> decodeDashboard(const QByteArray& bytes);
Expected<CodexLimitSnapshot, QString> decodeLimitSnapshot(const QByteArray& bytes);

QByteArray encodeProfiles(const QList<CodexAccountProfile>& profiles);
Expected<QList<CodexAccountProfile>, QString> decodeProfiles(const QByteArray& bytes);
