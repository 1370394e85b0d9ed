// Builds hut recipes (the block of records HUTIO reads, hut_recipe layout in
// target/game/ui/targets/HutRecipeLayout.h) and their binary archive
// entries. AppendHutRecipeRecord writes any record, well formed or not, for
// the reader's tests and the fuzz seeds; BuildHutRecipeBlock writes a
// recipe's footprint tiles, then its pieces.
//
// AddDemoHutRecipes appends the demo disc's three recipes, under the
// resource ids the crafting table gives hut plans 244, 248 and 268: a
// one-room hut (four walls' pieces round a 5 x 4 floor and a piece in its
// middle for the roof), a roofless lean-to (a back of two pieces and a side
// on 4 x 2) and a fence ring (four corner pieces on the eight tiles round a
// 3 x 3 square). The demo database has no wall, roof or fence types yet:
// every piece is one of its three single-tile kinds of object.
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <string>
#include <vector>

struct HutRecipePiece {
    int32_t x = 0;
    int32_t y = 0;
    int32_t rotation = 0;
    int32_t guid = 0;
};

struct HutRecipeTile {
    int32_t x = 0;
    int32_t y = 0;
};

struct HutRecipeFields {
    std::vector<HutRecipeTile> footprint;
    std::vector<HutRecipePiece> pieces;
};

// A header word for the tag and words.size() data words, then the words.
// Fails for more than 255 data words.
WriteStatus AppendHutRecipeRecord(std::vector<uint8_t>& block, int32_t tag, const std::vector<int32_t>& words);

WriteStatus BuildHutRecipeBlock(const HutRecipeFields& recipe, std::vector<uint8_t>& block);
WriteStatus BuildHutRecipeEntry(const std::string& name, const HutRecipeFields& recipe, std::vector<uint8_t>& entry);

namespace demo_huts {
constexpr uint32_t kOneRoomHutRecipeId = 0x57F67D7A;
constexpr uint32_t kLeanToRecipeId = 0xA276DBBA;
constexpr uint32_t kFenceRingRecipeId = 0x7757668F;
HutRecipeFields OneRoomHut();
HutRecipeFields LeanTo();
HutRecipeFields FenceRing();
}  // namespace demo_huts

WriteStatus AddDemoHutRecipes(std::vector<ResourceEntry>& entries);
