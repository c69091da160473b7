// meterly-bench-app-server: the least an app server can be, for timing Meterly's own share of a
// refresh. It answers "initialize", "account/read", "account/rateLimits/read" and
// "account/usage/read" for a signed-in account, $METERLY_BENCH_SERVER_DELAY_MS after it started,
// and needs nothing beyond the C++ runtime, so that starting it costs next to nothing. Other
// methods get no answer; it exits when its input ends.

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// The text of "name":"value" or "name":value in a request line, or empty.
std::string member(const std::string& line, const std::string& name)
{
    const std::string key = "\"" + name + "\":";
    const std::size_t start = line.find(key);
    if (start == std::string::npos)
        return {};
    std::size_t from = start + key.size();
    if (from < line.size() && line[from] == '"') {
        const std::size_t end = line.find('"', from + 1);
        return end == std::string::npos ? std::string() : line.substr(from + 1, end - from - 1);
    }
    std::size_t end = from;
    while (end < line.size() && line[end] != ',' && line[end] != '}')
        ++end;
    return line.substr(from, end - from);
}

std::string resultFor(const std::string& method)
{
    if (method == "initialize")
        return R"({"userAgent":"meterly-bench-app-server"})";
    if (method == "account/read")
        return R"({"account":{"type":"chatgpt","email":"a@example.com","planType":"plus"},"requiresOpenaiAuth":false})";
    if (method == "account/rateLimits/read")
        return R"({"rateLimits":{"limitId":"codex","planType":"plus","primary":{"usedPercent":42,"windowDurationMins":300,"resetsAt":4102444800},"secondary":{"usedPercent":7,"windowDurationMins":10080},"credits":{"hasCredits":true,"unlimited":false,"balance":"3"}},"rateLimitResetCredits":{"availableCount":1,"credits":[{"id":"c1","status":"available","expiresAt":4102444800}]}})";
    if (method == "account/usage/read")
        return R"({"dailyUsageBuckets":[{"startDate":"2026-01-01","tokens":1000},{"startDate":"2026-01-02","tokens":2000}],"summary":{"lifetimeTokens":123456}})";
    return {};
}

void writeAll(const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + written, text.size() - written);
        if (n <= 0)
            std::exit(1);
        written += std::size_t(n);
    }
}

} // namespace

int main()
{
    const auto answerAt =
        std::chrono::steady_clock::now() +
        std::chrono::milliseconds(std::atoi(std::getenv("METERLY_BENCH_SERVER_DELAY_MS")
                                                ? std::getenv("METERLY_BENCH_SERVER_DELAY_MS")
                                                : "0"));
    std::string pending;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0)
            return 0;
        pending.append(buffer, std::size_t(got));
        std::size_t newline;
        while ((newline = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, newline);
            pending.erase(0, newline + 1);
            const std::string id = member(line, "id");
            const std::string result = resultFor(member(line, "method"));
            if (id.empty() || result.empty())
                continue;
            std::this_thread::sleep_until(answerAt);
            writeAll("{\"id\":" + id + ",\"result\":" + result + "}\n");
        }
    }
}
