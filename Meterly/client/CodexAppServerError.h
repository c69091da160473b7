#pragma once
// Every failure of the client that a user can meet, each with its fixed English sentence.

#include <QString>

#include <variant>

class CodexAppServerError {
public:
    enum class Kind {
        launchFailed,
        server,
        invalidResponse,
        invalidProfileHome,
        executableNotFound,
        timedOut,
        noResponse,
    };

    static CodexAppServerError launchFailed(QString description);
    static CodexAppServerError server(QString message);
    static CodexAppServerError invalidResponse(QString description);
    static CodexAppServerError invalidProfileHome(QString path);
    static CodexAppServerError executableNotFound();
    static CodexAppServerError timedOut();
    static CodexAppServerError noResponse();

    Kind kind() const { return m_kind; }
    // The text of launchFailed, server, invalidResponse and invalidProfileHome; empty otherwise.
    const QString& payload() const { return m_payload; }
    QString errorDescription() const;

    bool operator==(const CodexAppServerError& other) const;

private:
    CodexAppServerError(Kind kind, QString payload)
        : m_kind(kind)
        , m_payload(std::move(payload))
    {
    }

    Kind m_kind;
    QString m_payload;
};

// The read was cancelled by its caller; passes through unconverted.
struct ReadCancelled {
    bool operator==(const ReadCancelled&) const = default;
};

// Writing the requests to the child failed (for example it had already exited); the platform's
// text, passed on unconverted.
struct RequestWriteFailed {
    QString description;
    bool operator==(const RequestWriteFailed&) const = default;
};

using ReadFailure = std::variant<CodexAppServerError, ReadCancelled, RequestWriteFailed>;

// The text a user sees for any failure of a read.
QString describe(const ReadFailure& failure);
