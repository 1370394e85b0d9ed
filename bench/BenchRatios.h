// A console reporter that also keeps each run's real time per iteration (the
// median of the repetitions when the run is repeated) and, after the runs,
// prints every row's ratio to each row it is measured against (below 1 is
// faster). The benchmark names the peers of each row.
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

class RatioReporter : public benchmark::ConsoleReporter {
public:
    // The peer row's name for a row, or "" when the row is a peer or stands alone.
    using PeerOf = std::function<std::string(const std::string& row)>;
    // The names of the rows a row is measured against, none for a peer.
    using PeersOf = std::function<std::vector<std::string>(const std::string& row)>;

    explicit RatioReporter(PeerOf peerOf)
        : m_peersOf([peerOf = std::move(peerOf)](const std::string& row) {
              std::string peer = peerOf(row);
              return peer.empty() ? std::vector<std::string>() : std::vector<std::string>{std::move(peer)};
          })
    {
    }
    explicit RatioReporter(PeersOf peersOf) : m_peersOf(std::move(peersOf)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && run.iterations) {
                Keep(run.benchmark_name(), run.GetAdjustedRealTime());
            } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                Keep(run.run_name.str(), run.GetAdjustedRealTime());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios(const char* title) const
    {
        std::printf("\n%s (below 1 is faster):\n", title);
        for (const std::string& name : m_order) {
            for (const std::string& peer : m_peersOf(name)) {
                const auto it = m_times.find(peer);
                if (it == m_times.end() || it->second <= 0) continue;
                std::printf("  %-36s to %-28s %.3f\n", name.c_str(), peer.c_str(), m_times.at(name) / it->second);
            }
        }
    }

private:
    void Keep(const std::string& name, double time)
    {
        if (!m_times.count(name)) m_order.push_back(name);
        m_times[name] = time;
    }

    PeersOf m_peersOf;
    std::map<std::string, double> m_times;
    std::vector<std::string> m_order;
};

// The main of a benchmark program that reports ratios: memory is carved into
// the heaps first, as BenchMain does, and the ratios follow the runs. As the
// application thread, the thread takes a console thread's locks, as BenchMain's does.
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
    reporter.PrintRatios(title);
    benchmark::Shutdown();
    return 0;
}
