// Reads arbitrary bytes as the simulator's record in a lot's save, as a lot
// comes back from internal memory. The first byte picks the save version
// (130, 100, 91 or 63: each side of every version the record depends on);
// the rest is the stream.
//
// Whatever a read gives, the simulator is paused with a valid speed and no
// speed multiplier. A read that does not fail saves at the same version and
// reads back to the same record, and ticks an hour through its clock without
// a fault whatever the clock globals and the pass cursor hold.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (records saved
// by simulators at each version) into <dir> and stop; fuzz/corpus/ holds it.
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/core/cSimulator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int32_t kVersions[] = {130, 100, 91, 63};
constexpr int32_t kTicksInAnHour = 1800;

std::vector<uint8_t> Save(cSimulator& sim, int32_t version)
{
    ReconBuffer counter;
    sim.DoStream(&counter, version);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    sim.DoStream(&writer, version);
    if (writer.Failed() || writer.GetPosition() != counter.GetPosition()) std::abort();
    return bytes;
}

bool Load(cSimulator& sim, std::vector<uint8_t> bytes, int32_t version)
{
    ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    sim.DoStream(&reader, version);
    if (!sim.IsPausedAtAll() || sim.GetSpeedMultiplier() != 0.0f || !cSimulator::IsValidSpeed(sim.GetSpeed()))
        std::abort();
    return !reader.Failed();
}

void WriteSeeds(const std::string& dir)
{
    FuzzSetUpHeaps();
    for (size_t v = 0; v < std::size(kVersions); ++v) {
        cSimulator sim;
        sim.Init();
        sim.SetGameTime(2003, 12, 28, 23, 59, 58);
        sim.SetFunds(int32_t(v) * 1000 + 17);
        sim.SetArchValue(54321);
        sim.SetGlobal(cSimulator::kGlobalLoadSpeed, int16_t(-int32_t(v)));
        WriteFuzzSeed(dir, "record-" + std::to_string(kVersions[v]), uint8_t(v), Save(sim, kVersions[v]));
    }
}

void Check(int32_t version, const std::vector<uint8_t>& input)
{
    cSimulator loaded;
    if (!Load(loaded, input, version)) return;
    const std::vector<uint8_t> saved = Save(loaded, version);
    cSimulator again;
    if (!Load(again, saved, version) || Save(again, version) != saved) std::abort();

    loaded.Resume();
    for (int32_t i = 0; i < kTicksInAnHour; ++i) loaded.SimulateOneTick();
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
    if (size < 1 || size > 1 << 10) return 0;
    Check(kVersions[data[0] % std::size(kVersions)], std::vector<uint8_t>(data + 1, data + size));
    return 0;
}
