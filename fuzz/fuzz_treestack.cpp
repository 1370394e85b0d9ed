// Reads arbitrary bytes as a saved tree stack, as a lot's objects come back
// from a save. The first byte picks the save version (before the stack
// existed, the old four-parameter layout, the first sized layout, the
// current one); behaviour references are 16-bit numbers that name none.
//
// A read either fails and leaves the stack empty with no buffer, or gives
// frames that lie inside the reserved bytes and that save, load and save
// again to the same bytes. The round trip is left out for buffers above
// 1 MiB, which a second load may find the heap no longer grants. Every
// input leaves the main heap holding what it held before.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (stacks built
// and saved here) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/tovalloc/OvHeap.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/machine/TreeZad.h"
#include "target/game/simulator/objectdata/BehaviorFinder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int32_t kVersions[] = {10, 20, 25, 130};
constexpr uint32_t kMaxRoundTripBytes = 1 << 20;

class Machine : public TreeZad {
public:
    TreeReturnCode TryElement(StackElem*, int16_t, XPrimParam) override { return kError; }
    void Error(int16_t) override {}
};

class NoBehaviors : public BehaviorFinder {
public:
    void ReconBehavior(Behavior** ppBehavior, ReconBuffer* r, int32_t) override
    {
        int16_t index = 0;
        r->Recon16(&index, 1);
        *ppBehavior = nullptr;
    }
};

std::vector<uint8_t> Save(TreeStack& stack, int32_t version)
{
    NoBehaviors finder;
    ReconBuffer counter;
    stack.ReconStream(&counter, version, &finder);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    stack.ReconStream(&writer, version, &finder);
    if (writer.Failed()) std::abort();
    return bytes;
}

bool Load(TreeStack& stack, std::vector<uint8_t> bytes, int32_t version)
{
    NoBehaviors finder;
    ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    stack.ReconStream(&reader, version, &finder);
    return !reader.Failed();
}

void WriteSeeds(const std::string& dir)
{
    FuzzSetUpHeaps();
    for (uint8_t v = 1; v < 4; ++v) {
        Machine machine;
        TreeStack& stack = machine.GetStack();
        for (int16_t k = 0; k < 3; ++k) {
            StackElem header;
            header.fTreeID = int16_t(k == 1 ? -1 : 4096 + k);
            header.fNodeNum = k;
            header.fNumParams = uint8_t(k * 2);
            header.fNumLocalVars = uint8_t(k);
            header.fPrimState = k == 1 ? 1 : 0;
            const int16_t args[4] = {1, -2, 3, -4};
            stack.Push(header, TreeArgs{args, 4});
        }
        WriteFuzzSeed(dir, "stack-v" + std::to_string(kVersions[v]), v, Save(stack, kVersions[v]));
    }
}

void RoundTrip(int32_t version, const std::vector<uint8_t>& input)
{
    Machine machine;
    TreeStack& stack = machine.GetStack();
    if (!Load(stack, input, version)) {
        if (stack.GetStackSize() != 0 || stack.GetMemReserved() != 0) std::abort();
        return;
    }
    if (stack.GetMemUsed() > stack.GetMemReserved()) std::abort();
    if (stack.GetMemReserved() > kMaxRoundTripBytes) return;
    const std::vector<uint8_t> saved = Save(stack, version);
    Machine other;
    if (!Load(other.GetStack(), saved, version)) std::abort();
    if (Save(other.GetStack(), version) != saved) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteFuzzSeedsIfAsked(WriteSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUpHeaps();
    if (size < 1 || size > 1 << 16) return 0;
    // Sanitizer builds hold freed blocks back: let them go, so a large
    // buffer freed by the last input does not count as in use or crowd out
    // this one's.
    OvHeap::FlushQuarantine();
    const size_t before = MainHeap()->GetBytesInUse();
    RoundTrip(kVersions[data[0] % 4], std::vector<uint8_t>(data + 1, data + size));
    OvHeap::FlushQuarantine();
    if (MainHeap()->GetBytesInUse() != before) std::abort();
    return 0;
}
