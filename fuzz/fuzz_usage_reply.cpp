// App-server output through the usage read. Whatever arrives, a finished read holds one bucket
// per day, in day order, none with negative tokens.

#include "ReplyLine.h"
#include "client/CodePointOrder.h"
#include "client/TokenUsageRead.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto usage = converse(data, size, readUsage());
    if (!usage)
        return 0;
    const QList<CodexUsageDay>& days = usage->dailyUsageBuckets;
    for (qsizetype i = 0; i < days.size(); ++i) {
        if (days[i].tokens < 0 ||
            (i > 0 && !codePointLess(days[i - 1].startDate, days[i].startDate)))
            std::abort();
    }
    return 0;
}
