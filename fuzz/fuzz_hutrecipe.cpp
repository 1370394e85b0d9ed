// Reads arbitrary bytes as a hut recipe: the block of a binary resource held
// by the binary manager, read by the hut reader as the hut tool reads it.
//
// The footprint must lie in its box and hold each tile once, with the box's
// sizes those of an empty footprint exactly when it is empty; no record may
// be made from fewer bytes than it takes; and the reader must hand the
// resource back, so that releasing the last reference frees it.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (the demo disc's
// recipes and short, cut and unknown records, all through the recipe
// writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/Binary.h"
#include "common/engine/resource/KindManagers.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"
#include "target/game/ui/targets/HUTIO.h"
#include "target/game/ui/targets/HutRecipe.h"
#include "target/game/ui/targets/HutRecipeLayout.h"
#include "tools/BinaryWriter.h"
#include "tools/HutRecipeWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kRecipeId = 0x57F67D7A;
// An empty footprint keeps the box a search starts from.
constexpr int32_t kEmptySize = -127;

Bytes Block(const HutRecipeFields& recipe)
{
    Bytes block;
    if (!BuildHutRecipeBlock(recipe, block).Ok()) FuzzFail("a seed recipe was refused");
    return block;
}

void WriteSeeds(const std::string& dir)
{
    WriteFuzzSeed(dir, "one-room", Block(demo_huts::OneRoomHut()));
    WriteFuzzSeed(dir, "lean-to", Block(demo_huts::LeanTo()));
    WriteFuzzSeed(dir, "fence-ring", Block(demo_huts::FenceRing()));
    Bytes odd;
    const bool written = AppendHutRecipeRecord(odd, 101, {9, 9, 9, 9}).Ok() &&
                         AppendHutRecipeRecord(odd, -1, {}).Ok() &&
                         AppendHutRecipeRecord(odd, hut_recipe::kObjectFloorTag, {-5, 127}).Ok() &&
                         AppendHutRecipeRecord(odd, 119, {200, -200, 7, 1}).Ok() &&
                         AppendHutRecipeRecord(odd, hut_recipe::kObjectTag, {1, 2}).Ok() &&
                         AppendHutRecipeRecord(odd, hut_recipe::kObjectFloorTag, {3}).Ok();
    if (!written) FuzzFail("a seed record was refused");
    WriteFuzzSeed(dir, "odd-records", odd);
    Bytes cut = Block(demo_huts::LeanTo());
    cut.resize(cut.size() - 7);
    WriteFuzzSeed(dir, "cut", cut);
}

// The largest count of records of words data words each the bytes can hold.
size_t MostRecords(size_t size, uint32_t words)
{
    return size / (hut_recipe::kWordBytes * (words + 1));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    WriteFuzzSeedsIfAsked(WriteSeeds);
    _binaryman.Init("binaries");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSetUpHeaps();
    if (size > 1 << 16) return 0;
    Bytes entry;
    if (!BuildBinaryEntry("hut", Bytes(data, data + size), entry).Ok()) return 0;
    EMemoryFile file(entry.data(), uint32_t(entry.size()));
    auto* const binary = new ERBinary;
    FuzzCheck(binary->Load(file, uint32_t(entry.size())), "the entry did not load");
    FuzzCheck(_binaryman.AddResource(binary, kRecipeId), "the recipe was not held");

    HUTIO io;
    HutRecipe recipe;
    FuzzCheck(io.ReadHutRecipe(&recipe, kRecipeId), "a held recipe was not read");
    FuzzCheck(recipe.IsInitialized(), "a read recipe is not marked read");
    const std::vector<CTilePt>& footprint = recipe.m_footprintList;
    if (footprint.empty()) {
        FuzzCheck(recipe.m_sizeX == kEmptySize && recipe.m_sizeY == kEmptySize, "an empty footprint has a box");
    } else {
        FuzzCheck(recipe.m_sizeX >= 1 && recipe.m_sizeX <= 256 && recipe.m_sizeY >= 1 && recipe.m_sizeY <= 256,
                  "the box is not the footprint's");
        for (size_t i = 0; i < footprint.size(); ++i) {
            const CTilePt& t = footprint[i];
            FuzzCheck(t.GetX() >= 0 && t.GetX() < recipe.m_sizeX && t.GetY() >= 0 && t.GetY() < recipe.m_sizeY,
                      "a footprint tile lies outside the box");
            FuzzCheck(
                std::find(footprint.begin(), footprint.begin() + ptrdiff_t(i), t) == footprint.begin() + ptrdiff_t(i),
                "a footprint tile is there twice");
        }
    }
    FuzzCheck(footprint.size() <= MostRecords(size, hut_recipe::object_floor_record::kWords),
              "more footprint tiles than records");
    FuzzCheck(size_t(recipe.m_objectList.GetSize()) <= MostRecords(size, hut_recipe::object_record::kWords),
              "more pieces than records");
    FuzzCheck(recipe.m_objectFloorList.IsEmpty() && recipe.m_floorList.IsEmpty() && recipe.m_wallList.IsEmpty(),
              "a list the reader never fills has records");

    _binaryman.DelRef(binary, DISABLE_CACHING);
    FuzzCheck(!_binaryman.IsLoaded(kRecipeId), "the reader kept a reference");
    return 0;
}
