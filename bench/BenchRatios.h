// A console reporter that also keeps each run's real time per iteration and,
// after the runs, prints every row's ratio to the row it is measured against
// (below 1 is faster). The benchmark names the peer of each row.
#pragma once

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

    explicit RatioReporter(PeerOf peerOf) : m_peerOf(std::move(peerOf)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.iterations && run.run_type == Run::RT_Iteration) {
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
                m_order.push_back(run.benchmark_name());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios(const char* title) const
    {
        std::printf("\n%s (below 1 is faster):\n", title);
        for (const std::string& name : m_order) {
            const std::string peer = m_peerOf(name);
            if (peer.empty()) continue;
            const auto it = m_times.find(peer);
            if (it == m_times.end() || it->second <= 0) continue;
            std::printf("  %-44s %.3f\n", name.c_str(), m_times.at(name) / it->second);
        }
    }

private:
    PeerOf m_peerOf;
    std::map<std::string, double> m_times;
    std::vector<std::string> m_order;
};
