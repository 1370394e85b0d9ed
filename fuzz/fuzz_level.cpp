// Loads arbitrary bytes as a level's archive entry through a memory file,
// writes the level it gives to a stream, reads that back and writes it again:
// the second level must hold what the first did (but the sorted group, which
// is not written) and write the same bytes. A refused file leaves nothing
// behind.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (levels of the
// stored versions 2, 5, 6 and 7 made by the level writer) into <dir> and
// stop; fuzz/corpus/ holds it.
#include "common/base/core/ByteStream.h"
#include "common/base/core/EMemoryStreams.h"
#include "target/game/level/ERLevel.h"
#include "tools/LevelWriter.h"
#include "common/base/core/EMemoryFile.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

LevelFields SeedLevel(uint16_t tv, int32_t dv)
{
    LevelFields f;
    f.levelVersion = tv;
    f.dataVersion = dv;
    for (uint32_t id = 1; id <= 5; ++id) {
        LevelInstanceFields o;
        o.instanceId = id;
        o.bounds = {0, 0, 0, float(id), float(id), 1};
        o.subModelId = id - 1;
        o.kind = id == 3 ? LevelInstanceFields::Kind::StaticModel : LevelInstanceFields::Kind::SubModel;
        f.objects.push_back(o);
    }
    f.instances = {0, 1, 2};
    f.queue = {{50, 2}, {10, 0}};
    if (tv >= 3) f.roofs = {3};
    if (tv == 5) f.sorted = {4};
    if (tv == 7) f.collisions = {4};
    if (tv == 6) f.wets = {4};
    if (tv >= 6) f.skyCount = 1;
    MidLotObject m;
    m.modelID = 7;
    f.midLots = {m};
    for (LevelBitArrayFields& a : f.bitArrays) {
        a.xOffset = 1;
        a.xSize = 12;
        a.ySize = 3;
        a.bytes = {0xA5, 0x0F, 0x33};
    }
    return f;
}

void WriteSeeds(const std::string& dir)
{
    const struct {
        uint16_t tv;
        int32_t dv;
    } seeds[] = {{2, 47}, {5, 47}, {6, 39}, {7, 47}};
    for (const auto& s : seeds) {
        EByteWriter out;
        if (!WriteLevelData(out, SeedLevel(s.tv, s.dv)).Ok()) FuzzFail("the level writer refused");
        WriteFuzzSeed(dir, "level-" + std::to_string(s.tv) + "-" + std::to_string(s.dv), out.Take());
    }
}

std::vector<uint8_t> Written(const ERLevel& level)
{
    EMemoryWriteStream out;
    out << &level;
    FuzzCheck(!out.HasError(), "a read level could not be written");
    std::vector<uint8_t> bytes(out.GetLength());
    out.CopyOut(bytes.data(), 0, out.GetLength());
    return bytes;
}

void CheckSame(const ERLevel& a, const ERLevel& b)
{
    FuzzCheck(a.GetNumInstances() == b.GetNumInstances(), "the instances changed");
    FuzzCheck(a.m_numRoofs == b.m_numRoofs && a.m_numWets == b.m_numWets && a.m_numCollisions == b.m_numCollisions,
              "a sub-model group changed");
    FuzzCheck(b.m_numSorted == 0, "the sorted group was written");
    FuzzCheck(a.m_midLotObj.size() == b.m_midLotObj.size(), "the mid-lot records changed");
    FuzzCheck(a.m_numSkySubModels == b.m_numSkySubModels, "the sky count changed");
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
    if (size > 1u << 16) return 0;
    EMemoryFile file(data, uint32_t(size));
    ERLevel* const level = ERLevel::AllocAndLoadLevel(file);
    if (!level) return 0;
    const std::vector<uint8_t> first = Written(*level);
    EMemoryReadStream in(first.data(), uint32_t(first.size()));
    ERLevel* again = nullptr;
    in >> again;
    FuzzCheck(again != nullptr && !in.HasError(), "a written level could not be read back");
    CheckSame(*level, *again);
    FuzzCheck(Written(*again) == first, "a level read back wrote other bytes");
    again->SafeDelete();
    level->SafeDelete();
    return 0;
}
