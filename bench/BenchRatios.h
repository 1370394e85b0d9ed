// A console reporter that also keeps each run's real time per iteration and
// its counters (the medians of the repetitions when the run is repeated) and,
// after the runs, prints every ratio a benchmark names, one a line, in the one
// form scripts read:
//
//   ratio NAME = X (target ≤ Y)      or      ratio NAME = X (no target)
//
// Every ratio is a cost over a peer's cost, so below 1 is faster and a target
// is always a ceiling. A ratio is a row's time over a peer row's time (NAME is
// "row:peer"), or a counter the row computed itself as such a cost ratio
// (NAME is "row:counter"), for benchmarks that time both sides inside one run.
#pragma once

#include "common/engine/ngc/ENgcEngine.h"
#include "platform/os/OSThread.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// One ratio of a row: against a peer row's time, or read from one of the
// row's own counters. A target of 0 is none. A ratio that holds the run (a
// speed the project promises) makes the program fail when it misses.
struct RatioOf {
    std::string peer;
    double target = 0;
    std::string counter;
    bool holdsRun = false;

    RatioOf(const char* peerRow, double ceiling = 0) : peer(peerRow), target(ceiling) {}
    RatioOf(std::string peerRow, double ceiling = 0) : peer(std::move(peerRow)), target(ceiling) {}
    static RatioOf Counter(std::string name, double ceiling, bool holds = false)
    {
        RatioOf r("", ceiling);
        r.counter = std::move(name);
        r.holdsRun = holds;
        return r;
    }
};

// The one ratio line.
inline void PrintRatioLine(const std::string& name, double value, double target)
{
    if (target > 0) {
        std::printf("ratio %s = %.4g (target \u2264 %g)\n", name.c_str(), value, target);
    } else {
        std::printf("ratio %s = %.4g (no target)\n", name.c_str(), value);
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // The ratios of a row, none for a peer.
    using PeersOf = std::function<std::vector<RatioOf>(const std::string& row)>;
    // The single peer row of a row, or "" when the row is a peer or stands alone.
    using PeerOf = std::function<std::string(const std::string& row)>;

    explicit RatioReporter(PeersOf peersOf) : m_peersOf(std::move(peersOf)) {}
    explicit RatioReporter(PeerOf peerOf)
        : m_peersOf([peerOf = std::move(peerOf)](const std::string& row) {
              std::string peer = peerOf(row);
              return peer.empty() ? std::vector<RatioOf>() : std::vector<RatioOf>{RatioOf(std::move(peer))};
          })
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && (run.iterations || run.error_occurred)) {
                Keep(run.benchmark_name(), run);
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                Keep(run.run_name.str(), run);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // Prints every ratio under a title; false when a ratio that holds the
    // run missed its target or could not be measured.
    bool PrintRatios(const char* title) const
    {
        bool held = true;
        std::printf("\n%s:\n", title);
        for (const std::string& name : m_order) {
            for (const RatioOf& r : m_peersOf(name)) {
                const Kept& row = m_rows.at(name);
                double value = 0;
                if (r.counter.empty()) {
                    const auto it = m_rows.find(r.peer);
                    if (it == m_rows.end() || it->second.time <= 0) continue;
                    value = row.time / it->second.time;
                } else {
                    const auto it = row.counters.find(r.counter);
                    if (it == row.counters.end()) continue;
                    value = it->second;
                }
                PrintRatioLine(name + ":" + (r.counter.empty() ? r.peer : r.counter), value, r.target);
                if (r.holdsRun && !(value <= r.target)) held = false;
            }
        }
        return held && MeasuredEveryHeldRatio();
    }

private:
    struct Kept {
        double time = 0;
        std::map<std::string, double> counters;
    };

    void Keep(const std::string& name, const Run& run)
    {
        if (!m_rows.count(name)) m_order.push_back(name);
        Kept& kept = m_rows[name];
        kept.time = run.GetAdjustedRealTime();
        for (const auto& [counter, value] : run.counters) kept.counters[counter] = value.value;
    }

    // A row that holds the run but stopped on an error before it measured
    // is no pass.
    bool MeasuredEveryHeldRatio() const
    {
        for (const std::string& name : m_order) {
            for (const RatioOf& r : m_peersOf(name)) {
                if (r.holdsRun && !r.counter.empty() && !m_rows.at(name).counters.count(r.counter)) return false;
            }
        }
        return true;
    }

    PeersOf m_peersOf;
    std::map<std::string, Kept> m_rows;
    std::vector<std::string> m_order;
};

// The main of a benchmark program that reports ratios: memory is carved into
// the heaps first, as BenchMain does, and the ratios follow the runs. As the
// application thread, the thread takes a console thread's locks, as
// BenchMain's does. Exits 1 when a ratio that holds the run missed.
inline int RunBenchmarksWithRatios(int argc, char** argv, RatioReporter::PeersOf peersOf, const char* title,
                                   bool asApplicationThread = false)
{
    if (!ENgcEngine::InitMemoryManager()) {
        std::fprintf(stderr, "the memory window could not be carved into the heaps\n");
        return 1;
    }
    constexpr int32_t kApplicationPriority = 24;
    if (asApplicationThread) OSAttachCurrentThread(kApplicationPriority);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(peersOf));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool held = reporter.PrintRatios(title);
    benchmark::Shutdown();
    return held ? 0 : 1;
}

// The main of a benchmark whose rows time their peer inside the run and keep
// the ratio in a counter: every row gives that counter's ratio, below target.
inline int RunBenchmarksWithCounterRatio(int argc, char** argv, const char* counter, double target, const char* title)
{
    return RunBenchmarksWithRatios(
        argc, argv,
        [counter = std::string(counter), target](const std::string&) {
            return std::vector<RatioOf>{RatioOf::Counter(counter, target)};
        },
        title, true);
}
