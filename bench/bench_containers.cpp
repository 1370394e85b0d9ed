// The containers against their standard-library counterparts, each pair timed
// in the same iteration so the reported "ratio" (ours / standard) compares
// like with like: TArray append and iterate, red-black tree insert, find and
// remove, and the hash table's insert, AutoSizeTable and find. Target: a
// ratio within 1.5.
#include "common/base/core/Array.h"
#include "common/base/core/HashTable.h"
#include "common/base/core/RedBlackTree.h"

#include "bench/BenchRatios.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<uint32_t> Keys(size_t n)
{
    std::vector<uint32_t> keys;
    keys.reserve(n);
    uint32_t state = 0x9E3779B9;
    while (keys.size() < n) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        keys.push_back(state);  // xorshift32 never repeats within its period
    }
    return keys;
}

// Times ours and the standard one in every iteration; the iteration time is
// ours, and "ratio" is ours over the standard one's over the whole run.
template <class Ours, class Std>
void Compare(benchmark::State& state, Ours ours, Std standard)
{
    double tOurs = 0, tStd = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours();
        const auto t1 = Clock::now();
        standard();
        const auto t2 = Clock::now();
        const double ourSeconds = std::chrono::duration<double>(t1 - t0).count();
        state.SetIterationTime(ourSeconds);
        tOurs += ourSeconds;
        tStd += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ratio"] = tStd > 0 ? tOurs / tStd : 0;
    state.counters["std_ns"] = benchmark::Counter(tStd * 1e9 / double(state.iterations()));
}

void ArrayAppend(benchmark::State& state)
{
    const int n = int(state.range(0));
    Compare(
        state,
        [n] {
            TArray<int> a;
            for (int i = 0; i < n; ++i) a.Add(i);
            benchmark::DoNotOptimize(static_cast<int*>(a));
        },
        [n] {
            std::vector<int> v;
            for (int i = 0; i < n; ++i) v.push_back(i);
            benchmark::DoNotOptimize(v.data());
        });
}

void ArrayIterate(benchmark::State& state)
{
    const int n = int(state.range(0));
    TArray<int> a;
    std::vector<int> v;
    for (int i = 0; i < n; ++i) {
        a.Add(i);
        v.push_back(i);
    }
    Compare(
        state,
        [&a] {
            int64_t sum = 0;
            for (int i = 0; i < a.GetSize(); ++i) sum += a[i];
            benchmark::DoNotOptimize(sum);
        },
        [&v] {
            int64_t sum = 0;
            for (int x : v) sum += x;
            benchmark::DoNotOptimize(sum);
        });
}

void TreeInsertFindRemove(benchmark::State& state)
{
    const std::vector<uint32_t> keys = Keys(size_t(state.range(0)));
    Compare(
        state,
        [&keys] {
            TRedBlackTree<unsigned int, unsigned int> t;
            for (uint32_t k : keys) t.Insert(k, k, false);
            unsigned int found = 0;
            for (uint32_t k : keys) t.Find(k, &found);
            benchmark::DoNotOptimize(found);
            for (uint32_t k : keys) t.Remove(k);
        },
        [&keys] {
            std::map<uint32_t, uintptr_t> m;
            for (uint32_t k : keys) m.emplace(k, k);
            uintptr_t found = 0;
            for (uint32_t k : keys) found = m.find(k)->second;
            benchmark::DoNotOptimize(found);
            for (uint32_t k : keys) m.erase(k);
        });
}

void HashInsertFind(benchmark::State& state)
{
    const std::vector<uint32_t> keys = Keys(size_t(state.range(0)));
    Compare(
        state,
        [&keys] {
            // Filled with unique ids, then sized once, as the level does.
            THashTable<unsigned int, unsigned int> t(237);
            for (uint32_t k : keys) t.Insert(k, k, true);
            t.AutoSizeTable();
            unsigned int found = 0;
            for (uint32_t k : keys) t.Find(k, &found);
            benchmark::DoNotOptimize(found);
        },
        [&keys] {
            std::unordered_map<uint32_t, uintptr_t> m;
            for (uint32_t k : keys) m.emplace(k, k);
            uintptr_t found = 0;
            for (uint32_t k : keys) found = m.find(k)->second;
            benchmark::DoNotOptimize(found);
        });
}

}  // namespace

BENCHMARK(ArrayAppend)->Arg(1 << 10)->Arg(1 << 16)->UseManualTime();
BENCHMARK(ArrayIterate)->Arg(1 << 10)->Arg(1 << 16)->UseManualTime();
BENCHMARK(TreeInsertFindRemove)->Arg(1 << 10)->Arg(1 << 16)->UseManualTime();
BENCHMARK(HashInsertFind)->Arg(1 << 10)->Arg(1 << 16)->UseManualTime();

int main(int argc, char** argv)
{
    return RunBenchmarksWithCounterRatio(argc, argv, "ratio", 1.5, "ours over the standard library's");
}
