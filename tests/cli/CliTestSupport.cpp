/*
 * Runs the real program in a controlled environment and supplies the data it reads. A test
 * prepares accounts with accountFolder(), then calls run(), which builds the environment, waits
 * for the exit and collects both output streams; start() hands over the live process instead.
 * windowOf() and accountOf() need no process and build snapshots in memory.
 */
#include "CliTestSupport.h"

#include "shared/Instant.h"

#include <QDir>
#include <QJsonArray>

// The folders are declared before the members that use their paths, and that order must stay. The
// variable is set in this process, whose environment the started program inherits through
// environment().
CliTest::CliTest()
    : m_runtimeEnvironment("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit())
    , m_recordPath(m_recordFolder.filePath("record.jsonl"))
{
}

QProcessEnvironment CliTest::environment(const QList<std::pair<QString, QString>>& changes) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "CODEX_HOME"})
        environment.remove(name);
    // Applied after the removals, so a test can put back a variable dropped above.
    for (const auto& [name, value] : changes) {
        if (value.isEmpty())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    return environment;
}

std::unique_ptr<QProcess> CliTest::start(const QStringList& arguments,
                                         const QProcessEnvironment& environment)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    process->start(METERLY_EXECUTABLE, arguments);
    return process;
}

CliRun CliTest::run(const QStringList& arguments, const QList<std::pair<QString, QString>>& changes)
{
    auto process = start(arguments, environment(changes));
    // A timeout or crash returns the default exit code of -1, which no expected status equals;
    // destroying the QProcess kills a program still running.
    if (!process->waitForFinished(int(scaledTime(std::chrono::seconds(60)).count())) ||
        process->exitStatus() != QProcess::NormalExit)
        return {};
    return {process->exitCode(), QString::fromUtf8(process->readAllStandardOutput()),
            QString::fromUtf8(process->readAllStandardError())};
}

QString CliTest::accountFolder(const QString& name, qint64 usedPercent,
                               const std::optional<QString>& error)
{
    const QString folder = m_home.home() + u'/' + name;
    QDir().mkpath(folder);
    QJsonObject replies;
    if (error) {
        for (const char* method : {"account/read", "account/rateLimits/read", "account/usage/read"})
            replies.insert(method, fake::errorMessage(*error));
    } else {
        // The clock counts from the reference date but the reply carries Unix seconds, hence the
        // added offset; 3600 puts the reset an hour ahead. 300 minutes are the 5-hour window.
        const QJsonObject window{
            {"usedPercent", usedPercent},
            {"windowDurationMins", 300},
            {"resetsAt", qint64(Clock::system().now() + kReferenceDateUnixSeconds) + 3600}};
        replies = {
            {"account/read",
             fake::result(QJsonObject{{"account", QJsonObject{{"type", "chatgpt"},
                                                              {"email", name + "@example.com"},
                                                              {"planType", "plus"}}},
                                      {"requiresOpenaiAuth", true}})},
            {"account/rateLimits/read",
             fake::result(QJsonObject{{"rateLimits", QJsonObject{{"primary", window}}}})},
            {"account/usage/read", fake::result(QJsonObject{{"dailyUsageBuckets", QJsonArray{}},
                                                            {"summary", QJsonObject{}}})},
        };
    }
    // Accounts made by one test all name the same record file.
    writeScenarioForHome(folder, {{"replies", replies}, {"record", m_recordPath}});
    return folder;
}

CodexLimitWindow windowOf(const QString& id, qint64 usedPercent, std::optional<double> resetsAt)
{
    // Any id other than "primary" is titled as the weekly window.
    return {id, id == u"primary" ? QStringLiteral("5-hour") : QStringLiteral("Weekly"), usedPercent,
            resetsAt, std::nullopt};
}

CodexAccountSnapshot accountOf(const QString& id, const QString& name,
                               const QList<CodexLimitWindow>& windows)
{
    CodexLimitSnapshot limits;
    // Stamped with the real time, even when a test gives its windows fixed reset times.
    limits.fetchedAt = Clock::system().now();
    limits.windows = windows;
    return {id, name, QStringLiteral("someone@example.com"), limits, std::nullopt, std::nullopt};
}
