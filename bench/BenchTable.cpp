/*
 * Runs the registered benchmarks, keeps their results and prints figures as Markdown table rows.
 * runBenchmarks passes the results to a CollectedRuns; afterwards a caller looks one up by name,
 * converts its time and formats it for a row.
 */
#include "BenchTable.h"

#include <cstdio>
#include <iostream>

void printRow(const std::string& figure, const std::string& measured, const std::string& target,
              std::optional<bool> met)
{
    const char* verdict = !met ? "-" : *met ? "met" : "MISSED";
    std::printf("| %s | %s | %s | %s |\n", figure.c_str(), measured.c_str(), target.c_str(),
                verdict);
    std::fflush(stdout);
}

std::string formatNumber(double value, int decimals)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

CollectedRuns::CollectedRuns()
    : ConsoleReporter(OO_Tabular)
{
    SetOutputStream(&std::cerr);
    SetErrorStream(&std::cerr);
}

void CollectedRuns::ReportRuns(const std::vector<Run>& runs)
{
    for (const Run& run : runs) {
        // Aggregates such as means and runs that failed are not kept, so find returns null for
        // them.
        if (run.run_type == Run::RT_Iteration && !run.error_occurred)
            m_runs.push_back(run);
    }
    ConsoleReporter::ReportRuns(runs);
}

const CollectedRuns::Run* CollectedRuns::find(const std::string& name) const
{
    // The pointer refers into m_runs and may dangle once ReportRuns adds more.
    for (const Run& run : m_runs) {
        if (run.benchmark_name() == name)
            return &run;
    }
    return nullptr;
}

double millisecondsPerIteration(const benchmark::BenchmarkReporter::Run& run)
{
    // The adjusted time is in the run's own unit; dividing by the multiplier gives seconds. For
    // 250 us: 250 / 1e6 * 1e3 = 0.25 ms.
    return run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e3;
}

bool runBenchmarks(int argc, char** argv, CollectedRuns& runs)
{
    // Initialize removes the flags it knows from argv, so whatever remains is unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return false;
    return benchmark::RunSpecifiedBenchmarks(&runs) > 0;
}
