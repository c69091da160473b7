// Reads against the fake app server, started as a real child process for every read.

#include "FakeServerFixture.h"
#include "client/AppServerSession.h"
#include "shared/Instant.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using namespace std::chrono_literals;
using Kind = CodexAppServerError::Kind;

// Answers of a signed-in account: a weekly and a 5-hour window, one live and one redeemed
// reset credit, and usage with a repeated and a negative day.
constexpr const char* kAccountReply =
    R"({"result":{"account":{"type":"chatgpt","email":"a@example.com","planType":"plus"},
                  "requiresOpenaiAuth":false}})";
// The weekly window is given as primary and the 5-hour one as secondary, so a test can see that
// the result is ordered by window length and not by position. The weekly one has no reset time.
constexpr const char* kLimitsReply = R"({"result":{
    "rateLimits":{"limitId":"codex","planType":"plus",
        "primary":{"usedPercent":7,"windowDurationMins":10080},
        "secondary":{"usedPercent":42,"windowDurationMins":300,"resetsAt":1800000000},
        "credits":{"hasCredits":true,"unlimited":false,"balance":"12.5"}},
    "rateLimitResetCredits":{"availableCount":1,"credits":[
        {"id":"c1","status":"available","expiresAt":4102444800,"grantedAt":0,"resetType":"codexRateLimits"},
        {"id":"c2","status":"redeemed","grantedAt":0,"resetType":"codexRateLimits"}]}}})";
// May 3 comes twice and May 1 is negative, so a complete usage read must end with 0 for May 1 and
// 7 for May 3.
constexpr const char* kUsageReply = R"({"result":{
    "dailyUsageBuckets":[{"startDate":"2024-05-03","tokens":10},{"startDate":"2024-05-01","tokens":-4},
                         {"startDate":"2024-05-03","tokens":7}],
    "summary":{"lifetimeTokens":1234}}})";

// A scenario answering each method as the JSON text given for it says.
QJsonObject replies(std::initializer_list<std::pair<const char*, const char*>> byMethod)
{
    QJsonObject answers;
    for (const auto& [method, answer] : byMethod)
        answers.insert(QLatin1String(method), json(answer));
    return {{"replies", answers}};
}

QJsonObject signedInScenario()
{
    return replies({{"account/read", kAccountReply},
                    {"account/rateLimits/read", kLimitsReply},
                    {"account/usage/read", kUsageReply}});
}

// Works on its own copy of the object, so a shared scenario can be extended for one case without
// changing the others.
QJsonObject withMember(QJsonObject object, const char* key, const QJsonValue& value)
{
    object.insert(QLatin1String(key), value);
    return object;
}

class ClientAccountRead : public FakeServerFixture {};
class ClientUsageRead : public FakeServerFixture {};
class ClientSession : public FakeServerFixture {
protected:
    // A whole read after the one a test ended: what the ended read still had coming would have
    // come by the time this one has its reply.
    void readAnotherAccount()
    {
        setScenario(replies({{"account/read", R"({"result":{"account":{}}})"},
                             {"account/rateLimits/read", kLimitsReply}}));
        const auto read = readAccount();
        // GoogleTest evaluates the streamed message only when the check fails, so error() is not
        // reached after a successful read.
        EXPECT_TRUE(read) << describe(read.error()).toStdString();
    }
};

// The lines sent before the account reply must all be skipped: a notification, an array, bytes
// that are not UTF-8, an empty line and replies whose id is not awaited. The id "2" as text and
// the id 2.5 are the subtle ones: if either were taken for the number 2, its error would end the
// limits read.
TEST_F(ClientAccountRead, ReadsAccountAndLimitsPastNotificationsAndLinesForNobody)
{
    setScenario(replies({{"account/read", R"({
                              "before":[{"json":{"method":"configWarning","params":{}}},
                                        {"json":{"id":0,"result":{}}},
                                        {"json":[1,2]},
                                        {"hex":"fffe7b7d"},
                                        {"text":""},
                                        {"json":{"id":"2","error":{}}},
                                        {"json":{"id":2.5,"error":{}}},
                                        {"json":{"id":7,"error":{}}}],
                              "result":{"account":{"email":"a@example.com"}}})"},
                         {"account/rateLimits/read", kLimitsReply}}));

    // Lower bound for fetchedAt, which is taken from the clock during the read and so cannot be
    // compared with a fixed value.
    const double before = Clock::system().now();
    const auto read = readAccount();
    ASSERT_TRUE(read) << describe(read.error()).toStdString();
    const CodexAccountSnapshot& snapshot = read.value();
    EXPECT_EQ(snapshot.id, "default");
    EXPECT_EQ(snapshot.name, "Default");
    EXPECT_EQ(snapshot.email, "a@example.com");
    EXPECT_EQ(snapshot.usage, std::nullopt);
    EXPECT_EQ(snapshot.errorMessage, std::nullopt);
    ASSERT_TRUE(snapshot.limits);
    const CodexLimitSnapshot& limits = *snapshot.limits;
    EXPECT_GE(limits.fetchedAt, before);
    EXPECT_EQ(limits.plan, "plus");
    EXPECT_EQ(limits.creditBalance, "12.5");
    // Shortest window first, the reverse of the reply. The ids carry the window length in minutes,
    // and the weekly window keeps an empty reset time because the reply gave none.
    EXPECT_EQ(limits.windows,
              (QList<CodexLimitWindow>{
                  {"codex-300", "5-hour", 42, instantFromUnixSeconds(1800000000), 300},
                  {"codex-10080", "Weekly", 7, std::nullopt, 10080}}));
    // The redeemed credit c2 is left out. The reply gave c1 no title, so a default one is used,
    // and the server's own id is kept as the last member beside the id made for the snapshot.
    EXPECT_EQ(limits.resetCredits,
              (QList<CodexResetCredit>{
                  {"reset-4102444800-0", "Full reset", instantFromUnixSeconds(4102444800), "c1"}}));
    EXPECT_EQ(limits.resetCreditCount, 1);

    const QList<FakeRun> recorded = runs();
    // One child process serves both requests of an account read.
    ASSERT_EQ(recorded.size(), 1);
    // Skips the program path, which depends on where the fake server lies.
    EXPECT_EQ(recorded[0].argv.mid(1),
              (QStringList{"-s", "read-only", "-a", "on-request", "app-server"}));
    // The default profile has no folder of its own, so neither home variable is set for the child.
    EXPECT_EQ(recorded[0].codexHome, std::nullopt);
    EXPECT_EQ(recorded[0].codexSqliteHome, std::nullopt);
    // Order matters: the handshake with id 0 and its notification, which has no id because no
    // answer is expected, come before the two reads with ids 1 and 2.
    const QList<QJsonObject> expectedRequests{
        json(R"({"method":"initialize","id":0,"params":{"capabilities":
                 {"optOutNotificationMethods":["configWarning","deprecationNotice","warning",
                      "remoteControl/status/changed","mcpServer/startupStatus/updated",
                      "account/updated","account/rateLimits/updated","skills/changed",
                      "app/list/updated"]},
                 "clientInfo":
                 {"name":"meterly_widget","title":"Meterly Widget","version":"1.0.0"}}})"),
        json(R"({"method":"initialized","params":{}})"),
        json(R"({"method":"account/read","id":1,"params":{"refreshToken":false}})"),
        json(R"({"method":"account/rateLimits/read","id":2,"params":null})")};
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same
    // position.
    ASSERT_EQ(recorded[0].received.size(), expectedRequests.size());
    for (qsizetype i = 0; i < expectedRequests.size(); ++i) {
        // Compact JSON, members in the order Qt writes them.
        EXPECT_EQ(recorded[0].received[i],
                  QJsonDocument(expectedRequests[i]).toJson(QJsonDocument::Compact));
    }
}

TEST_F(ClientAccountRead, WithoutCreditDetailsAsksForNoneAndListsNoCredit)
{
    // As a CLI answers that was told to leave the details out: the count only.
    setScenario(replies({{"account/read", kAccountReply}, {"account/rateLimits/read", R"({"result":{
                              "rateLimits":{"primary":{"usedPercent":7,"windowDurationMins":10080}},
                              "rateLimitResetCredits":{"availableCount":3,"credits":null}}})"}}));
    ReadOutcome<CodexAccountSnapshot> outcome;
    QObject context;
    // Goes to the client directly, since the test has to pass the option that leaves the credit
    // details out.
    m_client.fetchAccount(defaultProfile(), 10s, &context, outcome.completion(),
                          ResetCreditDetails::LeftOut);
    const auto read = outcome.wait();
    ASSERT_TRUE(read) << describe(read.error()).toStdString();
    ASSERT_TRUE(read->limits);
    EXPECT_TRUE(read->limits->resetCredits.isEmpty());
    // The count comes from the server and not from the list, so it stays 3 although no credit is
    // listed.
    EXPECT_EQ(read->limits->resetCreditCount, 3);

    const QList<FakeRun> recorded = runs();
    ASSERT_EQ(recorded.size(), 1);
    // The option turns the usual null parameters of this request into an object with one flag.
    EXPECT_EQ(recorded[0].paramsOf("account/rateLimits/read"),
              QJsonValue(json(R"({"excludeResetCreditDetails":true})")));
}

// Receiving the limits is not enough to finish: a read that ended there would lose the e-mail,
// which arrives 200 ms later.
TEST_F(ClientAccountRead, WaitsForTheAccountReplyWhenLimitsComeFirst)
{
    QJsonObject scenario = replies({{"account/read", R"({"delayMs":200,
                                         "result":{"account":{"email":"late@example.com"}}})"},
                                    {"account/rateLimits/read", kLimitsReply}});
    // Makes the fake server answer in this order instead of the order of the requests.
    scenario.insert("order", QJsonArray{"account/rateLimits/read", "account/read"});
    setScenario(scenario);

    const auto read = readAccount();
    ASSERT_TRUE(read) << describe(read.error()).toStdString();
    EXPECT_EQ(read->email, "late@example.com");
}

// The two requests carry different weight. Without the account reply the snapshot lacks just its
// e-mail, while an error for the limits ends the read, as the next test shows.
TEST_F(ClientAccountRead, AnErrorForTheAccountOnlyLeavesTheEmailOut)
{
    setScenario(replies({{"account/read", R"({"error":{"code":-32600,"message":"no account"}})"},
                         {"account/rateLimits/read", kLimitsReply}}));
    const auto read = readAccount();
    ASSERT_TRUE(read) << describe(read.error()).toStdString();
    EXPECT_EQ(read->email, std::nullopt);
    EXPECT_TRUE(read->limits);
}

// An error reply without a message gets a fixed text, but an empty message is kept as it is. When
// the child exits early, its trimmed standard error becomes the message, and if that is empty or
// not valid UTF-8 the fixed "closed" text is used. Half a line before the exit counts as an
// invalid response and not as an early close, because there was output that could not be
// understood.
TEST_F(ClientAccountRead, FailuresEndTheRead)
{
    const auto closedEarly = CodexAppServerError::server("App server closed before replying");
    const struct {
        const char* name;
        QJsonObject scenario;
        Kind kind;
        // Empty where the message comes from a parser or decoder; there the kind alone is checked.
        std::optional<CodexAppServerError> expected;
    } cases[] = {
        {"limits error without a message",
         replies({{"account/read", kAccountReply},
                  {"account/rateLimits/read", R"({"error":{"code":-1}})"}}),
         Kind::server, CodexAppServerError::server("Unknown app-server error")},
        {"limits error with an empty message",
         replies({{"account/read", kAccountReply},
                  {"account/rateLimits/read", R"({"error":{"message":""}})"}}),
         Kind::server, CodexAppServerError::server(QString())},
        {"a line of plain text", replies({{"account/read", R"({"line":{"text":"hello"}})"}}),
         Kind::invalidResponse, std::nullopt},
        {"limits that do not decode",
         replies(
             {{"account/read", kAccountReply}, {"account/rateLimits/read", R"({"result":{}})"}}),
         Kind::invalidResponse, std::nullopt},
        {"half a line, then exit",
         replies(
             {{"account/read", R"({"line":{"text":"{\"id\":1,\"res","newline":false},"exit":1})"}}),
         Kind::invalidResponse, std::nullopt},
        {"exit with a message on stderr",
         withMember(replies({{"account/read", R"({"exit":3})"}}), "stderr", "  not signed in \n"),
         Kind::server, CodexAppServerError::server("not signed in")},
        {"exit silently", replies({{"account/read", R"({"exit":0})"}}), Kind::server, closedEarly},
        {"exit with stderr that is not UTF-8",
         withMember(replies({{"account/read", R"({"exit":3})"}}), "stderrHex", "6f6bff"),
         Kind::server, closedEarly},
        {"exit after the account reply",
         replies(
             {{"account/read", R"({"result":{"account":{"email":"a@example.com"}},"exit":0})"}}),
         Kind::server, closedEarly},
    };
    for (const auto& c : cases) {
        // Names the case in each failure below, including failures inside the helper functions.
        SCOPED_TRACE(c.name);
        setScenario(c.scenario);
        const auto read = readAccount();
        ASSERT_FALSE(read);
        const CodexAppServerError failure = appServerError(read.error());
        EXPECT_EQ(failure.kind(), c.kind) << failure.errorDescription().toStdString();
        if (c.expected) {
            EXPECT_EQ(failure, *c.expected);
        }
    }
}

TEST_F(ClientSession, AChildThatNeverAnswersTimesOutAndIsTerminated)
{
    // No scenario is set, so the child starts but never replies, and the 300 ms deadline has to
    // end the read.
    const auto read = readAccount(defaultProfile(), 300ms);
    ASSERT_FALSE(read);
    EXPECT_EQ(appServerError(read.error()), CodexAppServerError::timedOut());
    // Proves that a child was started; otherwise the check that its run has ended would hold for
    // an empty record.
    ASSERT_EQ(runs().size(), 1);
    EXPECT_TRUE(allRunsEnded());
}

TEST_F(ClientSession, AMissingFolderFailsBeforeAnyChildStarts)
{
    const auto read = readAccount(profileWithFolder("~/missing"));
    ASSERT_FALSE(read);
    // The error carries the full path with "~" replaced by the home folder, not the text from the
    // profile.
    EXPECT_EQ(appServerError(read.error()),
              CodexAppServerError::invalidProfileHome(m_home.home() + "/missing"));
    EXPECT_TRUE(runs().isEmpty());
}

TEST_F(ClientSession, AnAccountFolderIsGivenAsBothHomesAndBringsItsOwnScenario)
{
    // The shared scenario fails every read; the folder's own one answers.
    setScenario({{"exitAtStart", 1}});
    const QString folder = makeAccountFolder("work");
    writeScenarioForHome(folder, signedInScenario());

    // Written with "~" and a trailing slash on purpose: the profile id and both home variables
    // must come out as for the plain absolute path.
    const auto read = readAccount(profileWithFolder("~/work/"));
    ASSERT_TRUE(read) << describe(read.error()).toStdString();
    EXPECT_EQ(read->id, profileWithFolder(folder).id);
    EXPECT_EQ(read->name, "Work");
    const QList<FakeRun> recorded = runs();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].codexHome, folder);
    EXPECT_EQ(recorded[0].codexSqliteHome, folder);
}

TEST_F(ClientSession, AFolderThroughALinkIsTestedAndGivenAsTheSameFolder)
{
    // "x/link/../c" is real/c on disk, but x/c when cleaned as text.
    const QString real = makeAccountFolder("real");
    QDir().mkpath(real + "/inner");
    const QString reached = makeAccountFolder("real/c");
    const QString textual = makeAccountFolder("x/c");
    // The link leads to real/inner, so going up one level from it arrives in `real` and not in
    // `x`.
    ASSERT_TRUE(QFile::link(real + "/inner", m_home.home() + "/x/link"));
    writeScenarioForHome(reached, signedInScenario());
    // Both folders exist, so a check for existence could not tell them apart. If the path were
    // shortened as text, the child would find this scenario and the read would fail.
    writeScenarioForHome(textual, {{"exitAtStart", 1}});

    const auto read = readAccount(profileWithFolder("~/x/link/../c"));
    ASSERT_TRUE(read) << describe(read.error()).toStdString();
    const QList<FakeRun> recorded = runs();
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].codexHome, reached);
    EXPECT_EQ(recorded[0].codexSqliteHome, reached);
}

TEST_F(ClientSession, ALaunchFailureCarriesThePlatformText)
{
    // Two ways for a start to fail: a path where no file exists, and a file that exists but may
    // not be executed.
    QTemporaryDir folder;
    const QString notExecutable = folder.filePath("codex");
    // Creates an empty file; the temporary QFile closes it at the end of the statement.
    QFile(notExecutable).open(QIODevice::WriteOnly);
    for (const QString& path : {folder.filePath("missing"), notExecutable}) {
        SCOPED_TRACE(path.toStdString());
        m_client = CodexAppServerClient(path);
        const auto read = readAccount();
        ASSERT_FALSE(read);
        const CodexAppServerError failure = appServerError(read.error());
        EXPECT_EQ(failure.kind(), Kind::launchFailed);
        // The wording belongs to the platform, so the test asks for some text and does not compare
        // it.
        EXPECT_FALSE(failure.payload().isEmpty());
    }
}

TEST_F(ClientSession, AChildGoneBeforeTheRequestsFailsTheReadOnly)
{
    // Whether the failed write or the closed output is noticed first is up to timing.
    setScenario({{"exitAtStart", 0}});
    // Repeated because one run would show just one of the possible timings; either error is
    // accepted in each round.
    for (int i = 0; i < 10; ++i) {
        const auto read = readAccount();
        ASSERT_FALSE(read);
        if (const auto* error = std::get_if<CodexAppServerError>(&read.error()))
            EXPECT_EQ(*error, CodexAppServerError::server("App server closed before replying"));
        else
            EXPECT_TRUE(std::holds_alternative<RequestWriteFailed>(read.error()));
    }
    // The same client object reads well afterwards, so the failed rounds have left nothing behind
    // in it.
    setScenario(signedInScenario());
    EXPECT_TRUE(readAccount());
}

TEST_F(ClientSession, AFailedWriteIsReportedAndTheChildTerminated)
{
    // More than a pipe holds, to a child that no longer reads: the write fails with EPIPE, which
    // must not end the test program.
    setScenario({{"closeStdin", true}});
    // Uses the session layer directly, because the client's own requests are far too small to fill
    // a pipe.
    const auto session = prepareSession(CodexLaunch{fakeCodexPath()}, std::nullopt);
    ASSERT_TRUE(session);
    // Sends one message of 1,048,576 characters, where a Linux pipe holds 64 KiB by default. The
    // reply step returns an empty value, meaning "not finished yet", so it can never complete the
    // read itself.
    const SessionRead<int> read{
        {AppServerMessage{"big", 1, QString(1 << 20, QLatin1Char('x'))}},
        [](qint64, const QJsonObject&) { return ReplyStep<int>(std::optional<int>()); },
        "closed"};
    QObject context;
    ReadOutcome<int> outcome;
    runWithDeadline<int>(session.value(), 10s, read, &context, outcome.completion());
    const auto written = outcome.wait();
    ASSERT_FALSE(written);
    // A timeout or an early close would also be an error, so the kind has to be checked to show
    // that the failed write was reported.
    ASSERT_TRUE(std::holds_alternative<RequestWriteFailed>(written.error()))
        << describe(written.error()).toStdString();
    EXPECT_FALSE(describe(written.error()).isEmpty());
    EXPECT_TRUE(allRunsEnded());
}

TEST_F(ClientSession, CancelEndsTheReadAndTerminatesTheChild)
{
    QObject context;
    ReadOutcome<CodexAccountSnapshot> outcome;
    ReadHandle handle =
        m_client.fetchAccount(defaultProfile(), 10s, &context, outcome.completion());
    // Four received messages mean that the handshake and both requests have arrived, so the cancel
    // hits a read that is waiting for its replies.
    ASSERT_TRUE(waitUntil([this] { return !runs().isEmpty() && runs()[0].received.size() == 4; }));
    handle.cancel();
    // A second cancel must have no effect; the call count at the end would show a second
    // completion.
    handle.cancel();
    const auto read = outcome.wait();
    ASSERT_FALSE(read);
    EXPECT_TRUE(std::holds_alternative<ReadCancelled>(read.error()));
    EXPECT_TRUE(allRunsEnded());
    readAnotherAccount();
    // Checked after another full read, which gives a late second call the time to arrive.
    EXPECT_EQ(outcome.calls(), 1);
}

// Destroying the context differs from cancelling: the child is ended in the same way, but the
// completion is not called, since whoever asked is gone.
TEST_F(ClientSession, ADestroyedContextGetsNoCallAndItsChildIsTerminated)
{
    auto context = std::make_unique<QObject>();
    ReadOutcome<CodexUsageSnapshot> outcome;
    m_client.fetchUsage(defaultProfile(), 10s, context.get(), outcome.completion());
    // Without this wait the context could be destroyed before the child has recorded its start,
    // and allRunsEnded() would have no run to judge.
    ASSERT_TRUE(waitUntil([this] { return !runs().isEmpty(); }));
    context.reset();
    EXPECT_TRUE(allRunsEnded());
    readAnotherAccount();
    EXPECT_EQ(outcome.calls(), 0);
}

TEST_F(ClientSession, AChildFloodingStandardErrorIsDrainedAndOnlyItsEndKept)
{
    // 4 MiB is far more than a pipe holds. If standard error were not read during the session, the
    // child would block while writing and its replies would never come.
    const int flood = 4 * 1024 * 1024;
    setScenario(withMember(signedInScenario(), "stderrBytes", flood));
    const auto read = readAccount();
    EXPECT_TRUE(read) << describe(read.error()).toStdString();

    QJsonObject closing = replies({{"account/read", R"({"exit":1})"}});
    // Written ahead of the flood, so these words must be gone from the message once only the end
    // is kept.
    closing.insert("stderr", "first words");
    closing.insert("stderrBytes", flood);
    setScenario(closing);
    const auto closed = readAccount();
    ASSERT_FALSE(closed);
    const CodexAppServerError failure = appServerError(closed.error());
    EXPECT_EQ(failure.kind(), Kind::server);
    // The message is exactly as long as the kept amount and consists of the flood's letter alone,
    // which shows both the limit and that the oldest output was dropped.
    EXPECT_EQ(failure.payload(), QString(kKeptStandardError, QLatin1Char('e')));
}

// Both sides of the limit: a reply padded with 10,000,000 bytes is still accepted, and a line one
// byte longer than kLongestReplyLine is refused as an invalid response.
TEST_F(ClientSession, LongReplyLinesAreReadUpToALimit)
{
    setScenario(replies(
        {{"account/read", kAccountReply},
         {"account/rateLimits/read", R"({"padBytes":10000000,"result":{"rateLimits":{}}})"}}));
    const auto read = readAccount();
    EXPECT_TRUE(read) << describe(read.error()).toStdString();

    // The cast comes before the addition, so the sum is made in 64 bits and has a type that
    // QJsonValue accepts.
    const QJsonObject tooLongLine{{"fillBytes", qint64(kLongestReplyLine) + 1}};
    setScenario({{"replies", QJsonObject{{"account/read", QJsonObject{{"line", tooLongLine}}}}}});
    const auto tooLong = readAccount();
    ASSERT_FALSE(tooLong);
    EXPECT_EQ(appServerError(tooLong.error()).kind(), Kind::invalidResponse);
}

TEST_F(ClientUsageRead, RunsBesideTheAccountReadOfTheSameAccount)
{
    setScenario(signedInScenario());
    QObject context;
    ReadOutcome<CodexAccountSnapshot> account;
    ReadOutcome<CodexUsageSnapshot> usage;
    // Both reads are started before either is waited for, so they overlap. Each has its own child
    // process and its own deadline.
    m_client.fetchUsage(defaultProfile(), 5s, &context, usage.completion());
    m_client.fetchAccount(defaultProfile(), 10s, &context, account.completion());
    const auto accountRead = account.wait();
    const auto usageRead = usage.wait();
    ASSERT_TRUE(accountRead) << describe(accountRead.error()).toStdString();
    ASSERT_TRUE(usageRead) << describe(usageRead.error()).toStdString();
    EXPECT_EQ(usageRead->dailyUsageBuckets,
              (QList<CodexUsageDay>{{"2024-05-01", 0}, {"2024-05-03", 7}}));
    EXPECT_EQ(usageRead->summary.lifetimeTokens, 1234);

    const QList<FakeRun> recorded = runs();
    ASSERT_EQ(recorded.size(), 2);
    // The runs are told apart by length and not by position, as the two children may record their
    // start in either order. A usage read sends three messages, the handshake pair and one
    // request, and an account read sends four.
    const auto usageRun = std::find_if(recorded.cbegin(), recorded.cend(),
                                       [](const FakeRun& run) { return run.received.size() == 3; });
    ASSERT_NE(usageRun, recorded.cend());
    // Index 2 is the request after the handshake pair. Ids are counted per session, so usage gets
    // id 1 just as the account request does in its own child.
    EXPECT_EQ(QJsonDocument::fromJson(usageRun->received[2]).object(),
              json(R"({"method":"account/usage/read","id":1,"params":null})"));
}

// Mirrors the account failures with the texts of the usage read. A message that is not text falls
// back to "Usage is unavailable", while an `error` that is not an object makes the whole reply
// invalid. A good result under id 2 is passed over, because this read waits for id 1, so the exit
// that follows counts as closing too early.
TEST_F(ClientUsageRead, FailuresEndTheRead)
{
    const struct {
        const char* name;
        const char* reply;
        Kind kind;
        std::optional<CodexAppServerError> expected;
    } cases[] = {
        {"error whose message is a number", R"({"error":{"message":5}})", Kind::server,
         CodexAppServerError::server("Usage is unavailable")},
        {"error with a message", R"({"error":{"code":-32600,"message":"not signed in"}})",
         Kind::server, CodexAppServerError::server("not signed in")},
        {"only a reply for another id",
         R"({"line":{"json":{"id":2,"result":{"summary":{}}}},"exit":0})", Kind::server,
         CodexAppServerError::server("App server closed before returning usage")},
        {"error that is a string", R"({"error":"down"})", Kind::invalidResponse, std::nullopt},
        {"bucket without tokens",
         R"({"result":{"summary":{},"dailyUsageBuckets":[{"startDate":"2024-05-01"}]}})",
         Kind::invalidResponse, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the usage request gets an answer here, since a usage read does not ask for the
        // account.
        setScenario(replies({{"account/usage/read", c.reply}}));
        const auto read = readUsage();
        ASSERT_FALSE(read);
        const CodexAppServerError failure = appServerError(read.error());
        EXPECT_EQ(failure.kind(), c.kind) << failure.errorDescription().toStdString();
        if (c.expected) {
            EXPECT_EQ(failure, *c.expected);
        }
    }
}

} // namespace
