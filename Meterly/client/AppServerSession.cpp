/*
 * Holds one conversation with a child process and turns it into a single result. run() stores the
 * callbacks and arms the deadline, launch() ties the child's signals to member steps, and output
 * bytes pass through readOutputLines() and handleLine() to the read's reply handler. Success,
 * failure, time-out and cancelling meet in finish(), destruction of the context in abandon(), and
 * both rely on endConversation(). The steps share m_conversing: after the end m_process, m_output
 * and m_deadline are null, so code that has called something able to finish must test the flag
 * before touching them.
 */
#include "AppServerSession.h"

#include "ChildOutputPipe.h"
#include "ChildProcesses.h"
#include "platform/BootTimer.h"
#include "shared/JsonFields.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QProcessEnvironment>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <utility>

QByteArray AppServerMessage::toLine() const
{
    QJsonObject object{{QStringLiteral("method"), method}, {QStringLiteral("params"), params}};
    if (id)
        object.insert(QStringLiteral("id"), *id);
    // JSON escapes line feeds inside strings, so the one appended here is the only one and marks
    // the end of the message.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

QList<AppServerMessage> handshakeMessages()
{
    const QJsonObject clientInfo{{QStringLiteral("name"), QStringLiteral("meterly_widget")},
                                 {QStringLiteral("title"), QStringLiteral("Meterly Widget")},
                                 {QStringLiteral("version"), QStringLiteral("1.0.0")}};
    // Every CLI Meterly supports takes the opt-out; these are what a short read may bring.
    const QJsonObject capabilities{
        {QStringLiteral("optOutNotificationMethods"),
         QJsonArray{QStringLiteral("configWarning"), QStringLiteral("deprecationNotice"),
                    QStringLiteral("warning"), QStringLiteral("remoteControl/status/changed"),
                    QStringLiteral("mcpServer/startupStatus/updated"),
                    QStringLiteral("account/updated"), QStringLiteral("account/rateLimits/updated"),
                    QStringLiteral("skills/changed"), QStringLiteral("app/list/updated")}}};
    // Id 0 is taken here, and its reply reaches the read's handler like any other, so a read needs
    // other ids for its own requests.
    return {
        {QStringLiteral("initialize"), 0,
         QJsonObject{{QStringLiteral("clientInfo"), clientInfo},
                     {QStringLiteral("capabilities"), capabilities}}},
        {QStringLiteral("initialized"), std::nullopt, QJsonObject()},
    };
}

std::optional<QString> replyErrorText(const QJsonObject& reply, const QString& fallback)
{
    const QJsonValue error = reply.value(QLatin1String("error"));
    if (!error.isObject())
        return std::nullopt;
    const QJsonValue message = error.toObject().value(QLatin1String("message"));
    return message.isString() ? message.toString() : fallback;
}

AppServerSession::AppServerSession(CodexLaunch launch, std::optional<QString> codexHome)
    : m_launch(std::move(launch))
    , m_codexHome(std::move(codexHome))
{
}

Expected<std::shared_ptr<AppServerSession>, CodexAppServerError>
prepareSession(const CodexLaunch& launch, const std::optional<QString>& codexHome)
{
    if (!codexHome)
        return std::make_shared<AppServerSession>(launch, std::nullopt);
    // Resolved once, so the folder tested is the folder the child is given: cleaning "link/.."
    // as text would name another folder.
    const QString resolved = QFileInfo(*codexHome).canonicalFilePath();
    // canonicalFilePath() returns an empty string when the path does not exist.
    if (resolved.isEmpty())
        return unexpected(CodexAppServerError::invalidProfileHome(*codexHome));
    return std::make_shared<AppServerSession>(launch, resolved);
}

std::function<void()> AppServerSession::guarded(void (AppServerSession::*step)())
{
    // Only a weak pointer is captured, so a connection or timer left behind does not keep the
    // session alive. weak_from_this() needs a shared owner, so this cannot be used from the
    // constructor.
    return [weak = weak_from_this(), step] {
        // The strong reference keeps the session alive until the step returns, even when the
        // step ends the conversation.
        if (const auto self = weak.lock())
            (self.get()->*step)();
    };
}

void AppServerSession::run(const QList<AppServerMessage>& messages, ReplyHandler handleReply,
                           QString closedEarlyText, std::chrono::milliseconds timeout,
                           QObject* context, Done done)
{
    Q_ASSERT(context);
    Q_ASSERT(!m_conversing && !m_self);
    // A deliberate cycle: finish() and abandon() break it by resetting m_self.
    m_self = shared_from_this();
    m_conversing = true;
    m_context = context;
    m_handleReply = std::move(handleReply);
    m_closedEarlyText = std::move(closedEarlyText);
    m_done = std::move(done);
    for (const AppServerMessage& message : messages)
        m_requestLines.append(message.toLine());

    // The deadline exists before launch() because launching can already fail, and
    // endConversation() uses m_deadline without a null test.
    m_deadline = new BootTimer;
    QObject::connect(m_deadline, &BootTimer::timeout, m_deadline, [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->finish(CodexAppServerError::timedOut());
    });
    m_contextDestroyed = QObject::connect(context, &QObject::destroyed, m_deadline,
                                          guarded(&AppServerSession::abandon));
    m_deadline->start(timeout);
    launch();
}

void AppServerSession::launch()
{
    QProcess* process = ChildProcesses::create();
    // An absolute program is started as named; a bare name would be looked up on PATH.
    process->setProgram(m_launch.program.isEmpty()
                            ? m_launch.program
                            : QFileInfo(m_launch.program).absoluteFilePath());
    // "-a on-request": current Codex CLIs reject "untrusted".
    process->setArguments({QStringLiteral("-s"), QStringLiteral("read-only"), QStringLiteral("-a"),
                           QStringLiteral("on-request"), QStringLiteral("app-server")});
    QProcessEnvironment environment =
        m_launch.environmentFrom(QProcessEnvironment::systemEnvironment());
    if (m_codexHome) {
        // Inserted after environmentFrom(), so the resolved folder replaces any value already set
        // there.
        environment.insert(QStringLiteral("CODEX_HOME"), *m_codexHome);
        environment.insert(QStringLiteral("CODEX_SQLITE_HOME"), *m_codexHome);
    }
    process->setProcessEnvironment(environment);
    // Both handles are stored before attach() is tried, so that finish() can clean them up if it
    // fails.
    m_process = process;
    m_output = new ChildOutputPipe;
    if (!m_output->attach(*process)) {
        finish(CodexAppServerError::launchFailed(qt_error_string(errno)));
        return;
    }
    QObject::connect(process, &QProcess::started, process,
                     guarded(&AppServerSession::writeRequests));
    QObject::connect(m_output, &ChildOutputPipe::readyRead, m_output,
                     guarded(&AppServerSession::readStandardOutput));
    QObject::connect(process, &QProcess::readyReadStandardError, process,
                     guarded(&AppServerSession::readStandardError));
    QObject::connect(process, &QProcess::finished, process,
                     guarded(&AppServerSession::onProcessExited));
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [weak = weak_from_this()](QProcess::ProcessError error) {
                         if (const auto self = weak.lock())
                             self->onProcessError(error);
                     });
    // start() may report a failure before it returns; finish() has then set m_output to null,
    // hence the test below. Otherwise our copy of the write end must be closed, or the pipe would
    // never reach its end. The caller's shared pointer keeps the session valid here even after
    // m_self is reset.
    process->start();
    if (m_output)
        m_output->closeChildEnd();
}

void AppServerSession::writeRequests()
{
    // The whole batch goes out before any reply is read; the server answers in its own order.
    for (const QByteArray& line : std::as_const(m_requestLines)) {
        if (!m_conversing)
            return;
        // QProcess buffers what it is given, so this catches only a refused write; a pipe that
        // breaks later arrives as WriteError in onProcessError().
        if (m_process->write(line) != line.size()) {
            finish(RequestWriteFailed{m_process->errorString()});
            return;
        }
    }
}

void AppServerSession::readStandardOutput()
{
    // This may end the conversation and set m_output to null, so the flag is tested before the
    // pipe.
    readOutputLines();
    // A child usually exits right after its output ends, its last words still on their way
    // through standard error; one that keeps running is not waited for much longer.
    if (m_conversing && m_output->ended())
        QTimer::singleShot(kExitAfterOutputEnds, m_output, guarded(&AppServerSession::endOfOutput));
}

void AppServerSession::readStandardError()
{
    // Drained as it arrives so that a chatty child never blocks on a full pipe; only the end is
    // kept, cut at a character boundary so that the kept text stays valid UTF-8.
    m_standardError += m_process->readAllStandardError();
    if (m_standardError.size() <= kKeptStandardError)
        return;
    // With 32770 bytes the cut starts at 2. If bytes 1 to 3 form one character, 2 and 3 are
    // continuation bytes (10xxxxxx), so the cut moves to 4 and 32766 bytes stay.
    qsizetype cut = m_standardError.size() - kKeptStandardError;
    while (cut < m_standardError.size() && (uchar(m_standardError.at(cut)) & 0xC0) == 0x80)
        ++cut;
    m_standardError.remove(0, cut);
}

void AppServerSession::readOutputLines()
{
    m_standardOutput += m_output->takeAvailable();
    // m_searchFrom spares rescanning an unfinished line. From "ab\ncd" the line "ab" is handled,
    // "cd" stays and m_searchFrom becomes 2; when "e\n" arrives, the search starts there, finds
    // the line feed at 3 and yields "cde".
    qsizetype lineStart = 0;
    qsizetype lineEnd = -1;
    while (m_conversing && (lineEnd = m_standardOutput.indexOf('\n', m_searchFrom)) >= 0) {
        const QByteArray line = m_standardOutput.sliced(lineStart, lineEnd - lineStart);
        lineStart = m_searchFrom = lineEnd + 1;
        handleLine(line);
    }
    if (!m_conversing)
        return;
    // Handled lines are removed in one go after the loop, so that many short lines do not each
    // shift the buffer.
    m_standardOutput.remove(0, lineStart);
    m_searchFrom = m_standardOutput.size();
    if (m_standardOutput.size() > kLongestReplyLine)
        finish(CodexAppServerError::invalidResponse(
            QStringLiteral("a reply line is longer than %1 MiB").arg(kLongestReplyLine >> 20)));
}

void AppServerSession::handleLine(const QByteArray& line)
{
    const bool blank = std::all_of(line.cbegin(), line.cend(),
                                   [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
    // Blank lines and lines that are not UTF-8 are skipped, whereas UTF-8 text that does not parse
    // as JSON fails the read below.
    if (blank || !line.isValidUtf8())
        return;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        finish(CodexAppServerError::invalidResponse(parseError.errorString()));
        return;
    }
    if (!document.isObject())
        return;
    const QJsonObject reply = document.object();
    // Notifications have no id; an id that is not a whole number belongs to nobody.
    const auto id =
        json::decodeJson([&] { return json::optionalInteger(reply, QLatin1StringView("id")); });
    // The first test covers an id that did not decode, the second a missing one. Neither looks at
    // the number itself, so id 0 passes.
    if (!id || !id.value())
        return;
    // False keeps the conversation going. The handler has returned before finish() clears
    // m_handleReply, so it is not destroyed while it runs.
    const Expected<bool, CodexAppServerError> step = m_handleReply(*id.value(), reply);
    if (!step)
        finish(step.error());
    else if (step.value())
        finish(std::nullopt);
}

void AppServerSession::onProcessError(QProcess::ProcessError error)
{
    switch (error) {
    case QProcess::FailedToStart:
        // QProcess does not emit finished() for a child that never started, so the conversation
        // has to end here. The error text is read before finish() lets go of m_process.
        finish(CodexAppServerError::launchFailed(m_process->errorString()));
        break;
    case QProcess::WriteError:
        finish(RequestWriteFailed{m_process->errorString()});
        break;
    case QProcess::ReadError:
        finish(CodexAppServerError::invalidResponse(m_process->errorString()));
        break;
    case QProcess::Crashed:
    case QProcess::Timedout:
    case QProcess::UnknownError:
        // A crash also ends the output, which finished() reports.
        break;
    }
}

void AppServerSession::onProcessExited()
{
    // What the child wrote last may still be unread.
    readOutputLines();
    // Does not wait for the pipe to report its end, since a process the child started may still
    // hold it open. If the lines just read ended the conversation, this returns without effect.
    endOfOutput();
}

// Reached from the child's exit or from the timer set when the output ended, whichever comes
// first; the later one finds m_conversing false.
void AppServerSession::endOfOutput()
{
    // A final line may lack its line feed.
    if (m_conversing && !m_standardOutput.isEmpty())
        handleLine(std::exchange(m_standardOutput, {}));
    if (!m_conversing)
        return;
    // Collects what is still unread, so the message holds the child's last words. Text that is not
    // valid UTF-8 is dropped whole, and m_closedEarlyText takes its place.
    readStandardError();
    QString message;
    if (m_standardError.isValidUtf8())
        message = QString::fromUtf8(m_standardError).trimmed();
    finish(CodexAppServerError::server(message.isEmpty() ? m_closedEarlyText : message));
}

void AppServerSession::stop()
{
    if (m_conversing)
        finish(ReadCancelled{});
    else
        terminateChild();
}

void AppServerSession::finish(std::optional<ReadFailure> failure)
{
    // The first outcome wins; a time-out or exit that comes after it changes nothing.
    if (!m_conversing)
        return;
    // The child is told to terminate before the result is posted, and the callback is moved out so
    // that it can be called only once.
    const Done done = endConversation();
    if (m_context)
        QMetaObject::invokeMethod(
            m_context, [done, failure = std::move(failure)] { done(failure); },
            Qt::QueuedConnection);
    // Comes last because it may drop the final reference. Steps that go on to read members after
    // finish() rely on the strong pointer held by their slot or caller.
    m_self.reset();
}

void AppServerSession::abandon()
{
    if (!m_conversing)
        return;
    // The returned callback is discarded uncalled, which also frees whatever it captured.
    endConversation();
    m_self.reset();
}

AppServerSession::Done AppServerSession::endConversation()
{
    // Cleared first, so that a call to finish() or abandon() during the cleanup returns at once.
    m_conversing = false;
    terminateChild();
    QObject::disconnect(m_contextDestroyed);
    m_deadline->stop();
    // Deleted later because this may be running inside the timer's own timeout signal.
    m_deadline->deleteLater();
    m_deadline = nullptr;
    // Releases what the handler captured, even if someone still holds the session.
    m_handleReply = nullptr;
    return std::exchange(m_done, nullptr);
}

void AppServerSession::terminateChild()
{
    // The exchange makes a second call harmless. Deletion is deferred because the pipe's readyRead
    // signal may be what led here.
    if (ChildOutputPipe* output = std::exchange(m_output, nullptr))
        output->deleteLater();
    // end() disconnects the process's signals, so its later exit does not reach this session, and
    // it takes over deleting the object.
    if (QProcess* process = std::exchange(m_process, nullptr))
        ChildProcesses::end(process);
}
