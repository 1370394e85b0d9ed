// Reads arbitrary bytes as the progress a neighbourhood saves: the goal
// state and the unlocked plan set. The first byte picks the save version
// (the short and full old layouts, the last one that resets, and the kept
// ones); the rest is the stream.
//
// A state read before version 123, or without its marker, is a fresh one. A
// kept state saves back byte for byte. The plan set, read with no plans
// known, stays empty however many ids the input claims, and the read ends.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (states saved by
// their own DoStream at each version) into <dir> and stop; fuzz/corpus/
// holds it.
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/PlanManager.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kVersions[] = {16, 17, 122, 123, 130};
constexpr int32_t kFirstKept = 123;

Bytes Saved(GoalUnlock& g, int32_t version)
{
    ReconBuffer counter;
    g.DoStream(&counter, version);
    Bytes bytes(size_t(counter.GetPosition()), 0);
    ReconBuffer writer(bytes.data(), counter.GetPosition(), ReconBuffer::kWriting, false);
    g.DoStream(&writer, version);
    FuzzCheck(!writer.Failed(), "a state could not write what it counted");
    return bytes;
}

bool IsFresh(const GoalUnlock& g)
{
    const GoalUnlock fresh;
    return std::memcmp(g.GetVarsForTest(), fresh.GetVarsForTest(), GoalUnlock::kNumVars) == 0;
}

void Check(const uint8_t* data, size_t size)
{
    const int32_t version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
    Bytes stream(data + 1, data + size);

    GoalUnlock g;
    g.GrantUnlock(IGoalUnlock::kUnlockTypeBook, 2);
    ReconBuffer reader(stream.data(), int32_t(stream.size()), ReconBuffer::kReading, false);
    g.DoStream(&reader, version);
    const bool kept = version >= kFirstKept && g.GetVarsForTest()[GoalUnlock::kMarkerIndex] == 1;
    if (!kept) FuzzCheck(IsFresh(g), "a state that is not kept was not reset");
    if (kept && !reader.Failed()) {
        const Bytes again = Saved(g, version);
        FuzzCheck(again.size() == GoalUnlock::kNumVars && std::memcmp(again.data(), stream.data(), again.size()) == 0,
                  "a kept state did not save back as it was read");
    }
    for (int32_t m = -1; m <= 16; ++m) g.IsMotiveUnlocked(m);
    g.TryEvaluateGoals(int16_t(data[0] % 8));

    PlanManager* const plans = PlanManager::GetInstance();
    ReconBuffer planReader(stream.data(), int32_t(stream.size()), ReconBuffer::kReading, false);
    plans->DoStream(&planReader, version);
    FuzzCheck(plans->GetUnlockedPlans().empty(), "a plan nobody knows was unlocked");
}

void WriteSeeds(const std::string& dir)
{
    GoalUnlock g;
    g.GrantUnlock(IGoalUnlock::kUnlockTypeBook, 1);
    g.GrantUnlock(IGoalUnlock::kUnlockTypeTutorial, 10);
    g.SetStatus(IGoalUnlock::kUnlockTypeGoal, 111, 3);
    for (uint8_t pick = 0; pick < sizeof kVersions / sizeof kVersions[0]; ++pick) {
        GoalUnlock copy = g;
        WriteFuzzSeed(dir, "state-" + std::to_string(kVersions[pick]), pick, Saved(copy, kVersions[pick]));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUpHeaps();
    if (size < 1 || size > 1 << 16) return 0;
    Check(data, size);
    return 0;
}
