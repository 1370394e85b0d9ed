/*
 * Turns a recipe into a flat run of 32-bit little-endian words: each record is a header word
 * followed by its data words, floor tiles before pieces. BuildHutRecipeEntry wraps that block as a
 * named archive entry, and AddDemoHutRecipes does so for the three demo layouts.
 */
#include "tools/HutRecipeWriter.h"

#include "common/base/core/ByteOrder.h"
#include "target/game/ui/targets/HutRecipeLayout.h"
#include "tools/BinaryWriter.h"
#include "tools/DemoWorld.h"

namespace {

void AppendWord(std::vector<uint8_t>& block, uint32_t word)
{
    // The old size is where the new word goes. data() is read after the resize, which may move the
    // storage.
    const size_t at = block.size();
    block.resize(at + hut_recipe::kWordBytes);
    StoreLE32(block.data() + at, word);
}

}  // namespace

WriteStatus AppendHutRecipeRecord(std::vector<uint8_t>& block, int32_t tag, const std::vector<int32_t>& words)
{
    // Checked before anything is appended, so a refused record leaves the block as it was.
    if (words.size() > hut_recipe::kMaxDataWords)
        return WriteStatus::Failure("a hut recipe record holds at most 255 data words, not " +
                                    std::to_string(words.size()));
    AppendWord(block, hut_recipe::HeaderWord(tag, uint32_t(words.size())));
    for (int32_t word : words) AppendWord(block, uint32_t(word));
    return WriteStatus::Success();
}

WriteStatus BuildHutRecipeBlock(const HutRecipeFields& recipe, std::vector<uint8_t>& block)
{
    block.clear();
    // Records store y before x, the reverse of the structs: the tile x = 3, y = 1 becomes the
    // words 1, 3.
    for (const HutRecipeTile& t : recipe.footprint)
        if (WriteStatus s = AppendHutRecipeRecord(block, hut_recipe::kObjectFloorTag, {t.y, t.x}); !s.Ok()) return s;
    for (const HutRecipePiece& p : recipe.pieces)
        if (WriteStatus s = AppendHutRecipeRecord(block, hut_recipe::kObjectTag, {p.y, p.x, p.rotation, p.guid});
            !s.Ok())
            return s;
    return WriteStatus::Success();
}

WriteStatus BuildHutRecipeEntry(const std::string& name, const HutRecipeFields& recipe, std::vector<uint8_t>& entry)
{
    std::vector<uint8_t> block;
    if (WriteStatus s = BuildHutRecipeBlock(recipe, block); !s.Ok()) return s;
    return BuildBinaryEntry(name, block, entry);
}

namespace demo_huts {

namespace {

// Lists tiles row by row, x running fastest: 5 by 4 gives 20 tiles starting (0, 0), (1, 0). A
// width or height of zero gives none.
std::vector<HutRecipeTile> Rectangle(int32_t w, int32_t h)
{
    std::vector<HutRecipeTile> tiles;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) tiles.push_back({x, y});
    return tiles;
}

constexpr int32_t kWallPiece = demo_world::kComfortObjectGUID;
constexpr int32_t kRoofPiece = demo_world::kFunObjectGUID;
constexpr int32_t kFencePiece = demo_world::kHungerObjectGUID;

}  // namespace

// Pieces read x, y, rotation, guid. The wall at y = 0 has rotation 4 and the one at y = 3 has 0,
// so 0 faces lower y, 2 higher x, 4 higher y and 6 lower x.
HutRecipeFields OneRoomHut()
{
    // Each wall's piece faces into the room.
    return {Rectangle(5, 4),
            {{2, 0, 4, kWallPiece},
             {4, 2, 6, kWallPiece},
             {2, 3, 0, kWallPiece},
             {0, 1, 2, kWallPiece},
             {2, 1, 0, kRoofPiece}}};
}

HutRecipeFields LeanTo()
{
    return {Rectangle(4, 2), {{1, 0, 4, kWallPiece}, {2, 0, 4, kWallPiece}, {0, 1, 2, kWallPiece}}};
}

HutRecipeFields FenceRing()
{
    HutRecipeFields ring;
    // Skipping the centre (1, 1) leaves eight of the nine tiles.
    for (const HutRecipeTile& t : Rectangle(3, 3))
        if (t.x != 1 || t.y != 1) ring.footprint.push_back(t);
    ring.pieces = {{0, 0, 0, kFencePiece}, {2, 0, 2, kFencePiece}, {2, 2, 4, kFencePiece}, {0, 2, 6, kFencePiece}};
    return ring;
}

}  // namespace demo_huts

WriteStatus AddDemoHutRecipes(std::vector<ResourceEntry>& entries)
{
    const struct {
        const char* name;
        uint32_t id;
        HutRecipeFields recipe;
    } huts[] = {
        {"hut-oneroom", demo_huts::kOneRoomHutRecipeId, demo_huts::OneRoomHut()},
        {"hut-leanto", demo_huts::kLeanToRecipeId, demo_huts::LeanTo()},
        {"hut-fencering", demo_huts::kFenceRingRecipeId, demo_huts::FenceRing()},
    };
    // An entry is appended once it is built, so a failure leaves the earlier huts in the list and
    // adds nothing for the failing one.
    for (const auto& h : huts) {
        std::vector<uint8_t> entry;
        if (WriteStatus s = BuildHutRecipeEntry(h.name, h.recipe, entry); !s.Ok())
            return WriteStatus::Failure(std::string(h.name) + ": " + s.Message());
        entries.push_back({"binaries", h.name, std::move(entry), h.id});
    }
    return WriteStatus::Success();
}
