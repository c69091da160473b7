// Spending a reset credit against the fake app server: the request it sends and every outcome.

#include "client/ResetCreditConsume.h"
#include "FakeServerFixture.h"

#include <QJsonArray>

namespace {

using namespace std::chrono_literals;
using Kind = CodexAppServerError::Kind;

// Names the request both when looking up recorded parameters and when scripting a reply.
const QString kConsume = QStringLiteral("account/rateLimitResetCredit/consume");

class ClientResetCredit : public FakeServerFixture {
protected:
    // Starts a spend and blocks until its completion ran. If none comes within the guard time, the
    // test fails and the caller gets a ReadCancelled failure.
    Expected<ResetCreditOutcome, ReadFailure> useCredit(const ResetCreditRequest& request,
                                                        std::chrono::milliseconds timeout = 10s)
    {
        QObject context;
        ReadOutcome<ResetCreditOutcome> outcome;
        m_client.useResetCredit(defaultProfile(), request, timeout, &context, outcome.completion());
        return outcome.wait();
    }
};

TEST_F(ClientResetCredit, GivesEachOutcomeTheServerChose)
{
    // Pairs the word the fake server sends with the outcome it must become.
    const QList<std::pair<const char*, ResetCreditOutcome>> cases{
        {"reset", ResetCreditOutcome::reset},
        {"nothingToReset", ResetCreditOutcome::nothingToReset},
        {"noCredit", ResetCreditOutcome::noCredit},
        {"alreadyRedeemed", ResetCreditOutcome::alreadyRedeemed}};
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        // Rewrites the same scenario file, so the next spend meets the new outcome.
        setScenario({{"resetCreditOutcome", name}});
        const auto outcome = useCredit({"key-1", std::nullopt});
        // Stops here on a failure, because the next line needs a value.
        ASSERT_TRUE(outcome.hasValue()) << qPrintable(describe(outcome.error()));
        EXPECT_EQ(outcome.value(), expected);
    }
}

TEST_F(ClientResetCredit, SendsTheKeyAndTheCreditOnlyWhenOneIsNamed)
{
    setScenario({{"resetCreditOutcome", "reset"}});
    ASSERT_TRUE(useCredit({"key-with-credit", "rc_7"}).hasValue());
    ASSERT_TRUE(useCredit({"key-without", std::nullopt}).hasValue());

    const QList<FakeRun> recorded = runs();
    // Each spend runs a server process of its own, so two spends leave two records, in the order
    // they were made.
    ASSERT_EQ(recorded.size(), 2);
    EXPECT_EQ(recorded.at(0).paramsOf(kConsume),
              QJsonValue(QJsonObject{{"idempotencyKey", "key-with-credit"}, {"creditId", "rc_7"}}));
    // The whole object is compared, so creditId must be left out entirely; a null creditId would
    // fail.
    EXPECT_EQ(recorded.at(1).paramsOf(kConsume),
              QJsonValue(QJsonObject{{"idempotencyKey", "key-without"}}));
    EXPECT_TRUE(allRunsEnded());
}

TEST_F(ClientResetCredit, FailsOnAnErrorAnUnknownOutcomeAndSilence)
{
    setScenario({{"replies", QJsonObject{{kConsume, fake::errorMessage("not signed in")}}}});
    auto outcome = useCredit({"k", std::nullopt});
    ASSERT_FALSE(outcome.hasValue());
    // The server's own message has to arrive unchanged.
    EXPECT_EQ(appServerError(outcome.error()), CodexAppServerError::server("not signed in"));

    // "refunded" is a well-formed reply but none of the four known outcomes. It must be reported
    // as an invalid response whose description quotes the word.
    setScenario({{"resetCreditOutcome", "refunded"}});
    outcome = useCredit({"k", std::nullopt});
    ASSERT_FALSE(outcome.hasValue());
    EXPECT_EQ(appServerError(outcome.error()).kind(), Kind::invalidResponse);
    EXPECT_TRUE(describe(outcome.error()).contains("refunded"));

    // With nothing scripted, the request gets no answer, and the short timeout keeps the wait
    // brief.
    setScenario({});
    outcome = useCredit({"k", std::nullopt}, 300ms);
    ASSERT_FALSE(outcome.hasValue());
    EXPECT_EQ(appServerError(outcome.error()), CodexAppServerError::timedOut());
    // A read that timed out must also end its server process.
    EXPECT_TRUE(allRunsEnded());
}

} // namespace
