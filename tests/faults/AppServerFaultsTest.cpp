// App servers that misbehave in every way we could think of, all read in one refresh beside a
// good one: each fault stays with its own account, reaches the user as that account's text, and
// leaves no child behind.

#include "FaultTestSupport.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace {

enum class Outcome {
    // Fresh limits and usage, no error.
    Read,
    // Fresh limits, no error; the usage read failed, and there was no usage before.
    ReadWithoutUsage,
    // No data; the account's error text starts with `text`.
    Failed,
};

struct Fault {
    const char* name;
    QJsonObject scenario;
    Outcome outcome;
    // Failed: how the account's error text starts; else unused.
    QString text = {};
    // Failed: a word the error text must hold as well (the member that did not decode).
    QString detail = {};
};

QJsonObject parse(const char* text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    EXPECT_TRUE(document.isObject()) << error.errorString().toStdString() << " in " << text;
    return document.object();
}

// A signed-in account whose answer to `method` is replaced by `answer` (JSON text).
QJsonObject answering(const char* method, const char* answer)
{
    QJsonObject replies = signedInReplies(QStringLiteral("x@example.com"), 10);
    replies.insert(QLatin1String(method), parse(answer));
    return {{"replies", replies}};
}

QJsonObject signedInWith(const char* member, const QJsonValue& value)
{
    return {{"replies", signedInReplies(QStringLiteral("x@example.com"), 10)}, {member, value}};
}

const QString kUnreadable = QStringLiteral("Could not read Codex limits: ");

QList<Fault> faults()
{
    const QString timedOut = QStringLiteral("Codex did not respond within 10 seconds.");
    return {
        {"a good server", signedInWith("stderr", "starting\n"), Outcome::Read},
        // The conversation itself. A child gone before its input is read fails the write or
        // closes its output first, whichever the system notices first.
        {"exits before reading its input", {{"exitAtStart", 0}}, Outcome::Failed},
        {"stops reading its input", {{"closeStdin", true}}, Outcome::Failed},
        // Noticed when the output ends, not at the time-out, with what it said on stderr.
        {"closes its output and keeps running",
         {{"closeStdout", true}, {"stderr", "Not signed in.\n"}},
         Outcome::Failed,
         "Codex app server: Not signed in."},
        {"ignores SIGTERM and outlives its input",
         [] {
             QJsonObject scenario = signedInWith("ignoreTerm", true);
             scenario.insert("stayAfterInput", true);
             return scenario;
         }(),
         Outcome::Read},
        {"writes half a line and dies",
         answering("account/read",
                   R"({"line":{"text":"{\"id\":1,\"res","newline":false},"exit":1})"),
         Outcome::Failed, kUnreadable},
        {"floods stderr with 50 MB and never answers",
         {{"stderrBytes", 50 * 1024 * 1024},
          {"replies", QJsonObject{{"initialize", QJsonObject()}}}},
         Outcome::Failed,
         timedOut},
        {"sends a 10 MB line",
         answering(
             "account/rateLimits/read",
             R"({"padBytes":10000000,"result":{"rateLimits":{"primary":{"usedPercent":10}}}})"),
         Outcome::Read},
        {"sends lines that are not UTF-8",
         answering("account/read",
                   R"({"before":[{"hex":"fffe7b7d"},{"hex":"c328"},{"hex":"ed a0 80"}],
                                        "result":{"account":{"email":"x@example.com"}}})"),
         Outcome::Read},
        // A reply of the wrong shape for every record of the account read fails the account.
        {"AccountRPCResponse", answering("account/read", R"({"result":5})"), Outcome::Failed,
         kUnreadable, "result"},
        {"AccountResult", answering("account/read", R"({"result":{"account":"x@example.com"}})"),
         Outcome::Failed, kUnreadable, "account"},
        {"AccountIdentity", answering("account/read", R"({"result":{"account":{"email":3}}})"),
         Outcome::Failed, kUnreadable, "email"},
        {"RateLimitRPCResponse",
         answering("account/rateLimits/read", R"({"line":{"json":{"id":2}}})"), Outcome::Failed,
         kUnreadable, "result"},
        {"RateLimitResult", answering("account/rateLimits/read", R"({"result":{"rateLimits":[]}})"),
         Outcome::Failed, kUnreadable, "rateLimits"},
        {"RateLimitResult by limit id",
         answering("account/rateLimits/read",
                   R"({"result":{"rateLimits":{},"rateLimitsByLimitId":{"codex":[]}}})"),
         Outcome::Failed, kUnreadable, "rateLimitsByLimitId"},
        {"RateLimitSnapshot",
         answering("account/rateLimits/read", R"({"result":{"rateLimits":{"planType":1}}})"),
         Outcome::Failed, kUnreadable, "planType"},
        {"RateLimitWindow",
         answering("account/rateLimits/read",
                   R"({"result":{"rateLimits":{"primary":{"usedPercent":12.5}}}})"),
         Outcome::Failed, kUnreadable, "usedPercent"},
        {"RateLimitWindow beyond 64 bits",
         answering("account/rateLimits/read",
                   R"({"result":{"rateLimits":{"primary":{"usedPercent":1,"resetsAt":1e30}}}})"),
         Outcome::Failed, kUnreadable, "resetsAt"},
        {"CreditsSnapshot",
         answering("account/rateLimits/read",
                   R"({"result":{"rateLimits":{"credits":{"balance":12}}}})"),
         Outcome::Failed, kUnreadable, "balance"},
        {"ResetCreditSummary",
         answering("account/rateLimits/read",
                   R"({"result":{"rateLimits":{},"rateLimitResetCredits":{"credits":[]}}})"),
         Outcome::Failed, kUnreadable, "availableCount"},
        {"ResetCreditPayload",
         answering(
             "account/rateLimits/read",
             R"({"result":{"rateLimits":{},"rateLimitResetCredits":{"availableCount":1,"credits":[{"id":"r"}]}}})"),
         Outcome::Failed, kUnreadable, "status"},
        // One for every record of the usage read only costs the account its usage.
        {"UsageRPCResponse", answering("account/usage/read", R"({"line":{"json":{"id":1}}})"),
         Outcome::ReadWithoutUsage},
        {"UsageResult", answering("account/usage/read", R"({"result":{"dailyUsageBuckets":[]}})"),
         Outcome::ReadWithoutUsage},
        {"UsageResult buckets",
         answering("account/usage/read", R"({"result":{"summary":{},"dailyUsageBuckets":{}}})"),
         Outcome::ReadWithoutUsage},
        {"CodexUsageDay",
         answering(
             "account/usage/read",
             R"({"result":{"summary":{},"dailyUsageBuckets":[{"startDate":"2024-03-13","tokens":"99"}]}})"),
         Outcome::ReadWithoutUsage},
        {"CodexUsageSummary",
         answering("account/usage/read", R"({"result":{"summary":{"lifetimeTokens":1.5}}})"),
         Outcome::ReadWithoutUsage},
    };
}

class FaultsAppServer : public FaultTest {};

TEST_F(FaultsAppServer, EachFaultStaysWithItsAccountAndLeavesNoChildBehind)
{
    const QList<Fault> cases = faults();
    QList<CodexAccountProfile> profiles;
    for (qsizetype i = 0; i < cases.size(); ++i)
        profiles.append(account(QStringLiteral("account-%1").arg(i), cases[i].scenario));
    const auto model = startModel(profiles);

    ASSERT_TRUE(refreshAndWait(*model));

    EXPECT_FALSE(model->isRefreshing());
    EXPECT_EQ(model->errorMessage(), std::nullopt);
    ASSERT_TRUE(model->dashboard());
    const QList<CodexAccountSnapshot>& accounts = model->dashboard()->accounts;
    ASSERT_EQ(accounts.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Fault& fault = cases[i];
        const CodexAccountSnapshot& account = accounts[i];
        SCOPED_TRACE(fault.name);
        const std::string error = account.errorMessage.value_or(QString()).toStdString();
        EXPECT_EQ(account.id, profiles[i].id);
        switch (fault.outcome) {
        case Outcome::Read:
        case Outcome::ReadWithoutUsage:
            EXPECT_EQ(account.errorMessage, std::nullopt) << error;
            EXPECT_EQ(account.email, "x@example.com");
            ASSERT_TRUE(account.limits);
            EXPECT_EQ(account.limits->windows.value(0).usedPercent, 10);
            EXPECT_EQ(account.usage.has_value(), fault.outcome == Outcome::Read);
            break;
        case Outcome::Failed:
            ASSERT_TRUE(account.errorMessage);
            EXPECT_FALSE(account.errorMessage->isEmpty());
            EXPECT_TRUE(account.errorMessage->startsWith(fault.text)) << error;
            EXPECT_TRUE(account.errorMessage->contains(fault.detail)) << error;
            EXPECT_EQ(account.limits, std::nullopt);
            break;
        }
    }
    EXPECT_TRUE(allFakesEnded()) << "an app server outlived the refresh";
}

} // namespace
