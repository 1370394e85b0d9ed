// Reads arbitrary bytes as the house record of a lot's save ('HOUS'), as a
// lot comes back from internal memory. The first byte picks the save version
// (130, 90 or 89: each side of the twelve obsolete words); the rest is the
// stream.
//
// A read that does not fail saves at the same version and reads back to the
// same description, and that save reads back and saves to the same bytes.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (records saved
// by houses at each version) into <dir> and stop; fuzz/corpus/ holds it.
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/ReconBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int32_t kVersions[] = {130, 90, 89};

std::vector<uint8_t> Save(House& house, int32_t version)
{
    ReconBuffer counter;
    house.DoStream(&counter, version);
    std::vector<uint8_t> bytes(size_t(counter.GetPosition()));
    ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    house.DoStream(&writer, version);
    if (writer.Failed() || writer.GetPosition() != counter.GetPosition()) std::abort();
    return bytes;
}

bool Load(House& house, std::vector<uint8_t> bytes, int32_t version)
{
    ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    house.DoStream(&reader, version);
    return !reader.Failed();
}

void WriteSeeds(const std::string& dir)
{
    FuzzSetUpHeaps();
    for (size_t v = 0; v < std::size(kVersions); ++v) {
        House house;
        house.SetHouseDesc(v == 0 ? "" : "a hut by the bay");
        WriteFuzzSeed(dir, "record-" + std::to_string(kVersions[v]), uint8_t(v), Save(house, kVersions[v]));
    }
}

void Check(int32_t version, const std::vector<uint8_t>& input)
{
    House loaded;
    if (!Load(loaded, input, version)) return;
    const std::vector<uint8_t> saved = Save(loaded, version);
    House again;
    if (!Load(again, saved, version) || again.GetHouseDesc() != loaded.GetHouseDesc() || Save(again, version) != saved)
        std::abort();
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
