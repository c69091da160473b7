// A stored dashboard through its reader, and through the legacy single-account reader. A
// dashboard that reads is written back and must read back equal: what the app stores, the
// widget reads.

#include "shared/SnapshotJson.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // Any answer will do: the legacy reader only has to survive the bytes.
    (void)decodeLimitSnapshot(bytes);
    const auto dashboard = decodeDashboard(bytes);
    if (!dashboard)
        return 0;
    const auto written = encodeDashboard(dashboard.value());
    if (!written)
        return 0;
    const auto reread = decodeDashboard(written.value());
    if (!reread || !(reread.value() == dashboard.value()))
        std::abort();
    return 0;
}
