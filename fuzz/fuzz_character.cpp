// Loads arbitrary bytes as a character archive entry ('CHRC', with its data
// header or without) through a memory file. Nothing may be read past the
// entry, a refused character must be empty, and a loaded one must hold no
// more than its entry has room for, with every parent an earlier node and
// every child a node, as the animation controller indexes them.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (entries of both
// forms made by the character writer) into <dir> and stop; fuzz/corpus/
// holds it.
#include "common/engine/resource/Character.h"
#include "common/engine/resource/CharacterLayout.h"
#include "tools/CharacterWriter.h"
#include "fuzz/FuzzEntry.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

void CheckLoaded(const ERCharacter& character, uint32_t length)
{
    const int32_t count = character.m_nodes.GetSize();
    uint64_t stored = kCharacterWordSize + CharacterBoundsLayout::kStoredSize;
    for (int32_t i = 0; i < count; ++i) {
        const ECharacterNode& node = character.m_nodes[i];
        FuzzCheck(i == 0 || (node.nParentIndex >= 0 && node.nParentIndex < i), "a parent is not an earlier node");
        for (int32_t c = 0; c < node.childIndices.GetSize(); ++c) {
            FuzzCheck(node.childIndices[c] >= 0 && node.childIndices[c] < count, "a child is not a node");
        }
        FuzzCheck(node.localRotIsIdentity <= 1, "the identity flag is not 0 or 1");
        stored += kCharacterNodeLeastSize + uint64_t(node.childIndices.GetSize()) * kCharacterWordSize +
                  uint64_t(node.name.GetLength());
    }
    FuzzCheck(stored <= length, "more nodes than the entry holds");
}

void WriteSeeds(const std::string& dir)
{
    CharacterFields f;
    f.nodes.resize(4);
    f.nodes[0].children = {1, 2};
    f.nodes[0].name = "Root";
    f.nodes[1].parent = 0;
    f.nodes[1].name = "Spine";
    f.nodes[1].identity = 0;
    f.nodes[2].parent = 0;
    f.nodes[2].children = {3};
    f.nodes[3].parent = 2;
    f.nodes[3].name = "Jaw";
    f.radius = 2.0f;
    std::vector<uint8_t> entry;
    if (!BuildCharacterEntry("vok", f, entry).Ok()) FuzzFail("the character writer refused");
    WriteFuzzSeed(dir, "character", 0, entry);
    WriteFuzzSeed(dir, "character-cut", 21, entry);
    if (!BuildHeaderlessCharacterEntry("vok", f, entry).Ok()) FuzzFail("the character writer refused");
    WriteFuzzSeed(dir, "headerless", 0, entry);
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
    if (size > 1u << 20) return 0;
    FuzzEntryFile file(data, size);
    auto* const character = new ERCharacter();
    FuzzCheck(character != nullptr, "no memory for a character");
    if (character->Load(file, file.Length())) CheckLoaded(*character, file.Length());
    else FuzzCheck(character->m_nodes.GetSize() == 0 && character->m_radius == 0.0f, "a refused character kept nodes");
    FuzzCheck(file.StayedInside(), "a read went past the entry");
    character->SafeDelete();
    return 0;
}
