// Reads arbitrary bytes as an object's saved data fields, as a lot's objects
// come back from a save. The first byte picks the object's type kind (low
// five bits, beyond the 18 kinds included) and whether the stream is
// bit-compressed (bit 7).
//
// A read either fails or gives a set that saves, loads into a new object of
// the same kind and reads back field for field. Every input leaves the main
// heap holding what it held before once the shared defaults are forgotten.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (records built
// by tools/VariableSetRecord.h) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/tovalloc/OvHeap.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/OrvelVariableSet.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "tools/VariableSetRecord.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

OrvelVariableSet NewSet(uint8_t category)
{
    OrvelVariableSet s;
    s.Initialize(category, 7, 3);
    return s;
}

std::vector<uint8_t> Save(OrvelVariableSet& s, bool compressed)
{
    ReconBuffer counter;
    if (compressed) counter.EnableCompression();
    s.ReconStream(&counter, 0);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()) + 1);
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    if (compressed) writer.EnableCompression();
    s.ReconStream(&writer, 0);
    if (writer.Failed()) std::abort();
    return bytes;
}

bool Load(OrvelVariableSet& s, std::vector<uint8_t> bytes, bool compressed)
{
    ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    if (compressed) reader.EnableCompression();
    s.ReconStream(&reader, 0);
    return !reader.Failed();
}

void WriteSeeds(const std::string& dir)
{
    FuzzSetUpHeaps();
    const VariableSetRecord records[] = {
        {},
        {{{1, 3}, {3, -1}, {8, 0x0201}, {11, 7}, {14, 0}, {45, 1999}, {49, 70}, {67, 2}}},
        {{{0, 4}, {22, 9}, {25, 1}, {39, 2}, {66, -3}, {71, 5}}},
    };
    // Kinds 0, 5 and 17 (bit-compressed).
    const uint8_t modes[] = {0x00, 0x05, 0x91};
    for (int i = 0; i < 3; ++i) WriteFuzzSeed(dir, "fields-" + std::to_string(i), modes[i], records[i].Bytes((modes[i] & 0x80) != 0));
}

void RoundTrip(uint8_t category, bool compressed, const std::vector<uint8_t>& input)
{
    OrvelVariableSet loaded = NewSet(category);
    if (!Load(loaded, input, compressed)) return;
    const std::vector<uint8_t> saved = Save(loaded, compressed);
    OrvelVariableSet again = NewSet(category);
    if (!Load(again, saved, compressed)) std::abort();
    for (int f = -1; f <= OrvelVariableSet::kNumVariables; ++f)
        if (again[f] != loaded[f]) std::abort();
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
    if (size < 1 || size > 1 << 12) return 0;
    OvHeap::FlushQuarantine();
    const size_t before = MainHeap()->GetBytesInUse();
    RoundTrip(uint8_t(data[0] & 0x1F), (data[0] & 0x80) != 0, std::vector<uint8_t>(data + 1, data + size));
    OrvelVariableSet::ResetStaticsForTest();
    OvHeap::FlushQuarantine();
    if (MainHeap()->GetBytesInUse() != before) std::abort();
    return 0;
}
