#pragma once
// The rows of the table tools/run-benchmarks.sh prints: each figure as measured, its target and
// whether it meets it. Rows go to standard output; everything else a benchmark says goes to
// standard error.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

// `met` absent: a figure without a target, reported for reference.
void printRow(const std::string& figure, const std::string& measured, const std::string& target,
              std::optional<bool> met);

std::string formatNumber(double value, int decimals);

// Collects the runs of Google Benchmark while its console report goes to standard error.
class CollectedRuns : public benchmark::ConsoleReporter {
public:
    CollectedRuns();
    void ReportRuns(const std::vector<Run>& runs) override;

    // The run of this benchmark name (e.g. "BM_Panel/20"), or null.
    const Run* find(const std::string& name) const;

private:
    std::vector<Run> m_runs;
};

// Real time per iteration of a run, in milliseconds.
double millisecondsPerIteration(const benchmark::BenchmarkReporter::Run& run);

// Runs the registered benchmarks; false when the arguments are not understood or none ran.
bool runBenchmarks(int argc, char** argv, CollectedRuns& runs);
