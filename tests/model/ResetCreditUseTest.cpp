// Spending a reset credit through the model against the fake app server: each outcome's text, the
// refresh after a success, and the same idempotency key when a failed attempt is retried.

#include "ModelTestSupport.h"
#include "model/AppModel.h"
#include "model/AppSettings.h"
#include "shared/SharedSnapshotStore.h"

#include <QDir>
#include <QJsonArray>
#include <QSignalSpy>
#include <QUuid>

namespace {

const QString kId = QStringLiteral("AAAAAAAA-0000-4000-8000-000000000001");
const QString kConsume = QStringLiteral("account/rateLimitResetCredit/consume");

// The folder is a member so that a test can change the fake's scenario between two attempts of the
// same model.
class ModelResetCredit : public FakeAppServerTest {
protected:
    // One account whose fake answers as signed in, plus `extra` scenario members. Its stored
    // credits are listed with the server's ids, or only counted.
    std::unique_ptr<AppModel> startModel(const QJsonObject& extra, bool listed = true)
    {
        m_folder = QDir::homePath() + "/Work";
        QDir().mkpath(m_folder);
        setScenario(extra);
        CodexAccountSnapshot account = accountWithData(kId, 95);
        // Listed credits carry both a local id such as "reset-1-0" and the server's own, such as
        // "rc_first". In the other form the model knows only that there are two.
        if (listed)
            account.limits->resetCredits = {
                {"reset-1-0", "Full reset", kTestNow + 3600, "rc_first"},
                {"reset-2-1", "Full reset", kTestNow + 7200, "rc_later"}};
        else
            account.limits->resetCreditCount = 2;
        // The model gets the credits from this stored dashboard, so no refresh is needed before
        // one can be used.
        EXPECT_TRUE(SharedSnapshotStore::saveDashboard({kTestNow - 60, {account}}));
        EXPECT_TRUE(AppSettings::saveExecutablePath(fakeCodexPath()));
        EXPECT_TRUE(AppSettings::saveProfiles({{kId, "Work", m_folder}}));
        return std::make_unique<AppModel>(m_clock, m_timers.factory());
    }

    // The replies in `extra` are laid over the signed-in ones method by method. A test that makes
    // only the consume request fail therefore still has working reads for everything else.
    void setScenario(const QJsonObject& extra)
    {
        QJsonObject scenario = extra;
        // This overwrites any replies copied from `extra`, and the block below puts them back,
        // merged with the defaults.
        scenario.insert("replies", signedInReplies("a@example.com", 10));
        if (extra.contains("replies")) {
            QJsonObject replies = signedInReplies("a@example.com", 10);
            const QJsonObject more = extra.value("replies").toObject();
            for (auto it = more.begin(); it != more.end(); ++it)
                replies.insert(it.key(), it.value());
            scenario.insert("replies", replies);
        }
        writeScenarioForHome(m_folder, scenario);
    }

    // The use is marked as running before useResetCredit() returns, so waiting for it to stop
    // cannot end too early. The state returned is the final one, with its message.
    static ResetCreditUse useAndWait(AppModel& model)
    {
        QSignalSpy changed(&model, &AppModel::resetCreditUseChanged);
        model.useResetCredit(kId);
        EXPECT_TRUE(model.resetCreditUse(kId).running);
        EXPECT_TRUE(waitUntil([&] { return !model.resetCreditUse(kId).running; }));
        return model.resetCreditUse(kId);
    }

    // The params of every consume request the fakes received, in order.
    QList<QJsonObject> consumeRequests() const
    {
        QList<QJsonObject> requests;
        for (const FakeRun& run : fakeRuns()) {
            // Runs that only served reads have no consume params and are passed over. Each run
            // adds at most one request.
            if (const auto params = run.paramsOf(kConsume))
                requests.append(params->toObject());
        }
        return requests;
    }

    QString m_folder;
};

TEST_F(ModelResetCredit, ShowsEachOutcomeAndRefreshesAfterASpentCredit)
{
    // A credit that was already redeemed counts as a success, with the same text and the same
    // refresh as "reset". The two refusals change nothing on the account, so they start no
    // refresh.
    const struct {
        const char* outcome;
        QString message;
        bool refreshes;
    } cases[] = {
        {"reset", "Reset credit used.", true},
        {"alreadyRedeemed", "Reset credit used.", true},
        {"nothingToReset", "Nothing to reset: no limit window of this account can be reset now.",
         false},
        {"noCredit", "This account has no reset credits left.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        TempConfigHome caseHome;
        const auto model = startModel({{"resetCreditOutcome", c.outcome}});
        QSignalSpy refreshed(model.get(), &AppModel::refreshFinished);

        // The last member is false even for the refusals: the server gave an answer, so this is
        // not the failed state seen in the retry test.
        EXPECT_EQ(useAndWait(*model), (ResetCreditUse{false, c.message, false}));

        if (c.refreshes) {
            ASSERT_TRUE(waitForCount(refreshed, 1));
            // The stored limits were at 95 %, so 10 shows that the refresh after the spent credit
            // has really read the account.
            EXPECT_EQ(model->dashboard()->accounts.value(0).limits->windows.value(0).usedPercent,
                      10);
        } else {
            EXPECT_EQ(refreshed.count(), 0);
        }
    }
    // The request names the first listed credit by the server's id, not by the local "reset-1-0".
    EXPECT_EQ(consumeRequests().value(0).value("creditId"), "rc_first");
}

TEST_F(ModelResetCredit, ARetryAfterAFailureSendsTheSameKeyAndANewAttemptANewOne)
{
    const auto model =
        startModel({{"replies", QJsonObject{{kConsume, fake::errorMessage("try again later")}}}});
    // An error reply is a failed attempt: it is unknown whether the credit was spent, and the last
    // member is true.
    EXPECT_EQ(useAndWait(*model),
              (ResetCreditUse{false, "Codex app server: try again later", true}));

    // The same model goes on with a new scenario, so what it remembers of the failed attempt is
    // still there.
    setScenario({{"resetCreditOutcome", "reset"}});
    EXPECT_EQ(useAndWait(*model).message, "Reset credit used.");
    setScenario({{"resetCreditOutcome", "noCredit"}});
    EXPECT_EQ(useAndWait(*model).message, "This account has no reset credits left.");

    const QList<QJsonObject> requests = consumeRequests();
    ASSERT_EQ(requests.size(), 3);
    const QString key = requests.at(0).value("idempotencyKey").toString();
    // fromString() gives a null UUID for text it cannot parse, so this checks that the key is a
    // real UUID.
    EXPECT_FALSE(QUuid::fromString(key).isNull()) << key.toStdString();
    // The whole request is repeated, credit included, so a server that had already handled the
    // first one can recognise it.
    EXPECT_EQ(requests.at(1), requests.at(0));
    // The second attempt succeeded and used up its key. The third is a new attempt, and the old
    // key would make it look like a repeat.
    EXPECT_NE(requests.at(2).value("idempotencyKey").toString(), key);
}

TEST_F(ModelResetCredit, NamesNoCreditWhenTheServerListedNone)
{
    const auto model = startModel({{"resetCreditOutcome", "reset"}}, false);

    useAndWait(*model);

    ASSERT_EQ(consumeRequests().size(), 1);
    // With credits only counted there is no server id to send. The member is left out altogether,
    // not sent empty, and the request still goes out.
    EXPECT_FALSE(consumeRequests().at(0).contains("creditId"));
}

} // namespace
