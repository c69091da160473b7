/*
 * Pins the texts and the equality rules of the client's error values. Each error comes from a
 * static factory call, and its sentence is either fixed or a fixed prefix followed by the payload.
 * The last test goes through the free function describe, which also accepts failures that are not
 * CodexAppServerError values.
 */
#include "client/CodexAppServerError.h"

#include "ClientTestSupport.h"

#include <gtest/gtest.h>

TEST(ClientErrors, DescribeThemselvesWithTheirFixedSentences)
{
    // The row with a null QString fixes the empty-payload result: the prefix stays whole,
    // including its trailing space.
    const struct {
        CodexAppServerError error;
        const char* description;
    } cases[] = {
        {CodexAppServerError::launchFailed("execve: No such file or directory"),
         "Could not start Codex: execve: No such file or directory"},
        {CodexAppServerError::server("not signed in"), "Codex app server: not signed in"},
        {CodexAppServerError::server(QString()), "Codex app server: "},
        {CodexAppServerError::invalidResponse("illegal value"),
         "Could not read Codex limits: illegal value"},
        {CodexAppServerError::invalidProfileHome("/home/u/.codex-work"),
         "Account folder does not exist: /home/u/.codex-work"},
        {CodexAppServerError::executableNotFound(),
         "Codex CLI not found. Set its path in Settings."},
        {CodexAppServerError::timedOut(), "Codex did not respond within 10 seconds."},
        {CodexAppServerError::noResponse(), "Codex returned no limit data."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error.errorDescription().toStdString(), c.description);
}

TEST(ClientErrors, AreEqualBySameCaseAndPayload)
{
    const QString x = "x";
    EXPECT_EQ(CodexAppServerError::server(x), CodexAppServerError::server(x));
    EXPECT_NE(CodexAppServerError::server(x), CodexAppServerError::server("y"));
    // The same payload "x" under another case must still differ, so equality cannot rest on the
    // text alone.
    EXPECT_NE(CodexAppServerError::server(x), CodexAppServerError::invalidResponse(x));
    EXPECT_EQ(CodexAppServerError::timedOut(), CodexAppServerError::timedOut());
    EXPECT_NE(CodexAppServerError::timedOut(), CodexAppServerError::noResponse());
}

TEST(ClientErrors, EveryReadFailureHasAText)
{
    EXPECT_EQ(describe(CodexAppServerError::timedOut()),
              "Codex did not respond within 10 seconds.");
    EXPECT_EQ(describe(RequestWriteFailed{"Error writing to process"}), "Error writing to process");
    // The wording is left open here; a cancelled read just must not yield an empty text.
    EXPECT_FALSE(describe(ReadCancelled{}).isEmpty());
}
