#pragma once
// One `codex app-server` conversation: start the child, write the whole request batch, hand each
// reply line to the read, and terminate the child on every way out. Everything runs on the
// calling thread's event loop; nothing here blocks it or waits for the child.

#include "CodexAppServerError.h"
#include "CodexLaunch.h"
#include "shared/Expected.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class BootTimer;
class ChildOutputPipe;

// One line to the app server: a request when it has an id, else a notification.
struct AppServerMessage {
    QString method;
    std::optional<qint64> id;
    QJsonValue params;

    // Compact JSON and one line feed.
    QByteArray toLine() const;
};

// "initialize" (id 0) and "initialized", which open every conversation.
QList<AppServerMessage> handshakeMessages();

// For a reply that carries an "error" object: its "message" when that is a string, else
// fallback. Absent when the reply has no error object.
std::optional<QString> replyErrorText(const QJsonObject& reply, const QString& fallback);

// What a read makes of one reply: keep reading (no value yet), its value, or a failure.
template <class T> using ReplyStep = Expected<std::optional<T>, CodexAppServerError>;

// A read's part of a conversation: what it sends, what it makes of each reply with a whole-number
// id, and what it says when the output ends before it has its value.
template <class T> struct SessionRead {
    QList<AppServerMessage> messages;
    std::function<ReplyStep<T>(qint64 id, const QJsonObject& reply)> handleReply;
    QString closedEarlyText;
};

// The longest reply line accepted; a longer one fails the read instead of growing memory.
inline constexpr qsizetype kLongestReplyLine = 32 * 1024 * 1024;
// How long a child whose output ended may take to exit before the read fails without it.
inline constexpr std::chrono::milliseconds kExitAfterOutputEnds{500};
// How much of the child's standard error is kept (its end), for the message of an early close.
inline constexpr qsizetype kKeptStandardError = 32 * 1024;

// One read's conversation and its child process. Owned through shared pointers; it keeps itself
// alive while it converses. It belongs to the thread that runs it, and every call comes from
// there, so no lock guards the process handle.
class AppServerSession : public std::enable_shared_from_this<AppServerSession> {
public:
    // Called once: without a failure when the read has its value.
    using Done = std::function<void(std::optional<ReadFailure>)>;
    // True once the read has its value.
    using ReplyHandler =
        std::function<Expected<bool, CodexAppServerError>(qint64 id, const QJsonObject& reply)>;

    AppServerSession(CodexLaunch launch, std::optional<QString> codexHome);
    AppServerSession(const AppServerSession&) = delete;
    AppServerSession& operator=(const AppServerSession&) = delete;

    // Runs the one conversation of this session. `done` is posted to `context`'s event loop, so
    // it never runs from inside this call and never after `context` is destroyed; destroying
    // `context` ends the conversation without a call.
    void run(const QList<AppServerMessage>& messages, ReplyHandler handleReply,
             QString closedEarlyText, std::chrono::milliseconds timeout, QObject* context,
             Done done);

    // Asks the child to terminate and forgets it; a conversation still going ends with
    // ReadCancelled. Safe at any time and any number of times.
    void stop();

private:
    void launch();
    void writeRequests();
    void readStandardOutput();
    void readStandardError();
    void readOutputLines();
    void handleLine(const QByteArray& line);
    void onProcessError(QProcess::ProcessError error);
    void onProcessExited();
    void endOfOutput();
    void finish(std::optional<ReadFailure> failure);
    void abandon();
    Done endConversation();
    void terminateChild();

    // A slot that runs `step` while this session still exists.
    std::function<void()> guarded(void (AppServerSession::*step)());

    const CodexLaunch m_launch;
    const std::optional<QString> m_codexHome;

    QProcess* m_process = nullptr;
    ChildOutputPipe* m_output = nullptr;
    BootTimer* m_deadline = nullptr;
    QPointer<QObject> m_context;
    QMetaObject::Connection m_contextDestroyed;
    QList<QByteArray> m_requestLines;
    ReplyHandler m_handleReply;
    QString m_closedEarlyText;
    Done m_done;
    bool m_conversing = false;
    QByteArray m_standardOutput;
    qsizetype m_searchFrom = 0;
    QByteArray m_standardError;
    // Keeps the session alive while it converses; the caller only holds weak handles.
    std::shared_ptr<AppServerSession> m_self;
};

// A session for one read, or invalidProfileHome when nothing exists at codexHome (which is
// already tilde-expanded). Starts nothing.
Expected<std::shared_ptr<AppServerSession>, CodexAppServerError>
prepareSession(const CodexLaunch& launch, const std::optional<QString>& codexHome);

// Runs `read` on `session`, ending it with timedOut when `timeout` passes first. The time-out
// runs on CLOCK_BOOTTIME, so it keeps counting while the computer sleeps, and covers launching,
// writing and reading.
template <class T>
void runWithDeadline(const std::shared_ptr<AppServerSession>& session,
                     std::chrono::milliseconds timeout, SessionRead<T> read, QObject* context,
                     std::function<void(Expected<T, ReadFailure>)> done)
{
    auto value = std::make_shared<std::optional<T>>();
    auto handleReply = [handle = std::move(read.handleReply),
                        value](qint64 id,
                               const QJsonObject& reply) -> Expected<bool, CodexAppServerError> {
        ReplyStep<T> step = handle(id, reply);
        if (!step)
            return unexpected(step.error());
        if (!step.value())
            return false;
        *value = std::move(step.value());
        return true;
    };
    session->run(read.messages, std::move(handleReply), std::move(read.closedEarlyText), timeout,
                 context, [value, done = std::move(done)](std::optional<ReadFailure> failure) {
                     if (failure)
                         done(unexpected(std::move(*failure)));
                     else
                         done(std::move(**value));
                 });
}
