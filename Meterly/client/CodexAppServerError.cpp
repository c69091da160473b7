/*
 * Builds the client's errors and words them for the user. The factories cut outside text to
 * kMostMessageLength as it enters, so errorDescription can append the payload to its fixed
 * sentence without checking its size. The free function describe adds the failures that are not a
 * CodexAppServerError, and so gives one text for whatever a read reports.
 */
#include "CodexAppServerError.h"

#include "shared/OutsideText.h"

CodexAppServerError CodexAppServerError::launchFailed(QString description)
{
    return {Kind::launchFailed, boundedText(description, kMostMessageLength)};
}
CodexAppServerError CodexAppServerError::server(QString message)
{
    return {Kind::server, boundedText(message, kMostMessageLength)};
}
CodexAppServerError CodexAppServerError::invalidResponse(QString description)
{
    return {Kind::invalidResponse, boundedText(description, kMostMessageLength)};
}
CodexAppServerError CodexAppServerError::invalidProfileHome(QString path)
{
    return {Kind::invalidProfileHome, boundedText(path, kMostMessageLength)};
}
CodexAppServerError CodexAppServerError::executableNotFound()
{
    // The empty braces keep the payload empty, which operator== relies on: it compares payloads
    // for every kind.
    return {Kind::executableNotFound, {}};
}
CodexAppServerError CodexAppServerError::timedOut()
{
    return {Kind::timedOut, {}};
}
CodexAppServerError CodexAppServerError::noResponse()
{
    return {Kind::noResponse, {}};
}

QString CodexAppServerError::errorDescription() const
{
    // There is no default case, so a compiler that checks enum switches can point out a Kind added
    // without a sentence. Q_UNREACHABLE below holds only while every Kind returns here.
    switch (m_kind) {
    case Kind::launchFailed:
        return QStringLiteral("Could not start Codex: ") + m_payload;
    case Kind::server:
        return QStringLiteral("Codex app server: ") + m_payload;
    case Kind::invalidResponse:
        return QStringLiteral("Could not read Codex limits: ") + m_payload;
    case Kind::invalidProfileHome:
        return QStringLiteral("Account folder does not exist: ") + m_payload;
    case Kind::executableNotFound:
        return QStringLiteral("Codex CLI not found. Set its path in Settings.");
    case Kind::timedOut:
        return QStringLiteral("Codex did not respond within 10 seconds.");
    case Kind::noResponse:
        return QStringLiteral("Codex returned no limit data.");
    }
    Q_UNREACHABLE();
}

bool CodexAppServerError::operator==(const CodexAppServerError& other) const
{
    // Only the first four cases carry a payload; the others keep theirs empty.
    return m_kind == other.m_kind && m_payload == other.m_payload;
}

QString describe(const ReadFailure& failure)
{
    // One overload for each alternative of ReadFailure; std::visit does not compile if a new
    // alternative has none to take it.
    struct Describer {
        QString operator()(const CodexAppServerError& error) const
        {
            return error.errorDescription();
        }
        QString operator()(const ReadCancelled&) const
        {
            return QStringLiteral("The read was cancelled.");
        }
        QString operator()(const RequestWriteFailed& failure) const { return failure.description; }
    };
    return std::visit(Describer{}, failure);
}
