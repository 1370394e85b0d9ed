// Reads arbitrary bytes as a person's saved action queue, as it comes back
// with the person's record. The first byte picks the save version (with the
// join flag in a value of its own, or in the flags alone); the rest is the
// stream, read into a queue that already holds actions, over an object module
// with no objects, so every reference resolves to none.
//
// A read never holds more than the ring's twelve, a refused one leaves the
// queue empty, ids given out afterwards stay above every id read, and a sound
// read saves, reads back and saves again to the same bytes.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (queues saved by
// their own DoStream) into <dir> and stop; fuzz/corpus/ holds it.
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/ActionQueue.h"
#include "target/game/simulator/object/ObjectModule.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kVersions[] = {100, 115, 116, 130};
constexpr int32_t kCurrent = 130;

Bytes Saved(ActionQueue& q, int32_t version, ObjectModule& module)
{
    ReconBuffer counter;
    q.DoStream(&counter, version, &module);
    Bytes bytes(size_t(counter.GetPosition()), 0);
    ReconBuffer writer(bytes.data(), counter.GetPosition(), ReconBuffer::kWriting, false);
    q.DoStream(&writer, version, &module);
    FuzzCheck(!writer.Failed(), "a queue could not write what it counted");
    return bytes;
}

bool Read(ActionQueue& q, Bytes bytes, int32_t version, ObjectModule& module)
{
    ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    return q.DoStream(&reader, version, &module) && !reader.Failed();
}

void Check(const uint8_t* data, size_t size)
{
    const int32_t version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
    ObjectModule module;
    Interaction::ResetStaticsForTest();
    ActionQueue q;
    q.Enqueue(Interaction());
    q.Enqueue(Interaction());
    const bool ok = Read(q, Bytes(data + 1, data + size), version, module);

    FuzzCheck(q.Count() <= int32_t(ActionQueue::kCapacity), "more actions than the ring holds");
    int32_t largest = 0;
    for (int32_t i = 0; i < q.Count(); ++i) {
        const Interaction& ia = q.Peek(i);
        FuzzCheck(!ia.GetPerson() && !ia.GetStackObject() && !ia.GetIconObject(), "an object came from nowhere");
        if (ia.GetID() > largest) largest = ia.GetID();
    }
    Interaction fresh;
    fresh.SetUniqueID();
    FuzzCheck(fresh.GetID() > largest || largest == INT32_MAX, "a new id fell among the loaded ones");
    if (!ok) return;

    const Bytes once = Saved(q, kCurrent, module);
    ActionQueue back;
    FuzzCheck(Read(back, once, kCurrent, module), "a sound queue did not read back");
    FuzzCheck(Saved(back, kCurrent, module) == once, "a sound queue did not save the same twice");
}

void WriteSeeds(const std::string& dir)
{
    ObjectModule module;
    ActionQueue q;
    Interaction a;
    const int16_t vars[4] = {1, 2, 3, 4};
    a.SetStackVars(vars);
    a.SetPriority(50);
    a.SetJoin(true);
    q.Enqueue(a);
    Interaction b;
    b.SetPriority(20);
    b.SetMustRun(true);
    b.SetRunAsSub(true);
    q.Enqueue(b);
    for (uint8_t pick = 0; pick < sizeof kVersions / sizeof kVersions[0]; ++pick)
        WriteFuzzSeed(dir, "queue-" + std::to_string(kVersions[pick]), pick, Saved(q, kVersions[pick], module));
    ActionQueue empty;
    WriteFuzzSeed(dir, "empty", 3, Saved(empty, kCurrent, module));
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
