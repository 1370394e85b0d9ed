// Reads arbitrary bytes as a saved neighbour record, as records come back
// with the neighbourhood. The first byte picks the save version (one with
// both retired values and the fixed old relationship block, one with the
// block's counts stored, the last with a block, and today's, where a chimp
// carries its name); the rest is the stream.
//
// A read never runs longer than its input and a sound read saves, reads back
// and saves again to the same bytes; nothing leaks.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (records saved by
// their own DoStream, with the old block a reader of each version expects)
// into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/ByteOrder.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/RelMatrix.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int32_t kVersions[] = {100, 110, 127, 130};
constexpr int32_t kCurrent = 130;

Bytes Saved(Neighbor& n, int32_t version)
{
    ReconBuffer counter;
    n.DoStream(&counter, version);
    Bytes bytes(size_t(counter.GetPosition()), 0);
    ReconBuffer writer(bytes.data(), counter.GetPosition(), ReconBuffer::kWriting, false);
    n.DoStream(&writer, version);
    FuzzCheck(!writer.Failed(), "a record could not write what it counted");
    return bytes;
}

void Check(const uint8_t* data, size_t size)
{
    const int32_t version = kVersions[data[0] % (sizeof kVersions / sizeof kVersions[0])];
    Bytes stream(data + 1, data + size);
    Neighbor n;
    ReconBuffer reader(stream.data(), int32_t(stream.size()), ReconBuffer::kReading, false);
    n.DoStream(&reader, version);
    if (reader.Failed()) return;
    const Bytes saved = Saved(n, kCurrent);
    Neighbor back;
    ReconBuffer rereader(const_cast<uint8_t*>(saved.data()), int32_t(saved.size()), ReconBuffer::kReading, false);
    back.DoStream(&rereader, kCurrent);
    FuzzCheck(!rereader.Failed() && Saved(back, kCurrent) == saved, "a sound record did not read back as saved");
}

void AppendLE32(Bytes& bytes, int32_t v)
{
    bytes.resize(bytes.size() + 4);
    StoreLE32(bytes.data() + bytes.size() - 4, uint32_t(v));
}

void WriteSeeds(const std::string& dir)
{
    Neighbor n;
    n.m_ID = 3;
    n.m_GUID = 0x1234;
    n.SetPersonDataVersion(Neighbor::GetLatestPersDataVersion());
    for (int32_t i = 0; i < Neighbor::kNumPersonData; ++i) n.SetNeighborPersonData(i, int16_t(i * 5));
    n.SetVokType(Neighbor::kChimp);
    n.GetRelations()->SetValue(2, 0, 40);
    n.GetRelations()->SetValue(5, 2, 0x8000);
    for (uint8_t pick = 0; pick < sizeof kVersions / sizeof kVersions[0]; ++pick) {
        const int32_t version = kVersions[pick];
        Bytes bytes = Saved(n, version);
        // A writer leaves the old block out; readers of these versions expect one.
        if (version < 106) {
            bytes.resize(bytes.size() + 20 * 4 * 2, 0);
            for (int32_t i = 0; i < 7; ++i) AppendLE32(bytes, i);
        } else if (version < 128) {
            AppendLE32(bytes, 1);
            AppendLE32(bytes, 1);
            bytes.resize(bytes.size() + 5 * 2, 0);
            AppendLE32(bytes, 9);
        }
        WriteFuzzSeed(dir, "record-" + std::to_string(version), pick, bytes);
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
