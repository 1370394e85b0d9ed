// Loads arbitrary bytes as a tree-set archive entry (either form) through a
// memory EFile, then looks every tree up by index, id and name. Nothing may
// be read outside the input or the loaded block, every tree handed out must
// lie inside the block, the directory must be in id order, a lookup by id or
// name must find a tree of that id or name, and the stream forms must move
// nothing and mark the stream failed.
//
// Run with OV_FUZZ_SEEDS_DIR=<dir> to write the seed corpus (entries of both
// forms made by the tree-set writer) into <dir> and stop; fuzz/corpus/ holds it.
#include "common/base/core/CharClass.h"
#include "common/base/core/EMemoryFile.h"
#include "common/base/core/EMemoryStreams.h"
#include "common/engine/resource/OrvelTreeSet.h"
#include "tools/TreeSetWriter.h"
#include "fuzz/FuzzHeaps.h"
#include "fuzz/FuzzSeeds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void Check(bool ok)
{
    if (!ok) std::abort();
}

void CheckInside(const EROrvelTreeSet& set, const uint8_t* tree, uint32_t size)
{
    Check(tree != nullptr);
    Check(tree >= set.GetData() && size <= set.GetDataSize() && tree - set.GetData() <= set.GetDataSize() - size);
}

// The stored name of a tree: its block header's name field ends just before the record.
const char* StoredName(const uint8_t* tree)
{
    return reinterpret_cast<const char*>(tree - IffBlockHeader::kStoredSize + IffBlockHeader::kNameOffset);
}

bool SameIgnoringCase(const char* a, const char* b)
{
    for (; AsciiToLower(*a) == AsciiToLower(*b); ++a, ++b) {
        if (*a == '\0') return true;
    }
    return false;
}

// The id of the first tree in id order whose name matches, found by index; 0 if none.
int32_t FirstIdNamed(const EROrvelTreeSet& set, const char* name)
{
    for (int32_t index = 1; index <= int32_t(set.GetNumTrees()); ++index) {
        if (SameIgnoringCase(StoredName(set.GetBehaviorTreeByIndex(index)), name)) return set.GetTreeIDByIndex(index);
    }
    return 0;
}

void CheckLookups(const EROrvelTreeSet& set)
{
    int32_t lastId = -1;
    for (int32_t index = 1; index <= int32_t(set.GetNumTrees()); ++index) {
        const int32_t id = set.GetTreeIDByIndex(index);
        Check(id >= lastId && id <= 0xFFFF);
        lastId = id;
        uint32_t treeSize = 0;
        const uint8_t* tree = set.GetBehaviorTreeByIndex(index, &treeSize);
        CheckInside(set, tree, treeSize);
        const uint8_t* byId = set.GetBehaviorTree(id, &treeSize);
        CheckInside(set, byId, treeSize);
        Check(StoredGet<IffBlockHeader, IffBlockHeader::fID>(byId - IffBlockHeader::kStoredSize) == id);
        Check(set.GetTreeIDByName(StoredName(tree)) == FirstIdNamed(set, StoredName(tree)));
    }
    uint32_t treeSize = 1;
    Check(set.GetTreeIDByIndex(int32_t(set.GetNumTrees()) + 1) == 0 && set.GetTreeIDByIndex(0) == 0);
    Check(set.GetBehaviorTreeByIndex(int32_t(set.GetNumTrees()) + 1, &treeSize) == nullptr && treeSize == 0);
    Check(set.GetBehaviorTree(0x10000, &treeSize) == nullptr && treeSize == 0);
    Check(set.GetTreeIDByName(nullptr) == 0);
    Check(set.GetTreeIDByName("main") == FirstIdNamed(set, "main"));
}

// Tree sets have no stream form: reading or writing one moves nothing and
// marks the stream failed.
void CheckNoStreamForm(EROrvelTreeSet& set, const uint8_t* data, size_t size)
{
    EMemoryReadStream in(data, static_cast<uint32_t>(size));
    set.Read(in);
    Check(in.GetPos() == 0 && in.HasError());
    EMemoryWriteStream out;
    set.Write(out);
    Check(out.GetLength() == 0 && out.HasError());
}

std::vector<TreeSetBlock> SeedBlocks()
{
    std::vector<TreeSetBlock> blocks;
    blocks.push_back({7, "Main", {1, 2, 3, 4}});
    blocks.push_back({2, "walk", {5, 6}});
    blocks.push_back({9, "", {}, MakeFourCC('S', 'T', 'R', '#')});
    blocks.push_back({2, "MAIN", {7, 8, 9}});
    blocks.push_back({0xFFFF, std::string(63, 'z'), std::vector<uint8_t>(40, 0xEE)});
    return blocks;
}

void WriteSeeds(const std::string& dir)
{
    std::vector<uint8_t> entry;
    Check(BuildTreeSetEntry("trees", SeedBlocks(), entry).Ok());
    WriteFuzzSeed(dir, "entry", entry);
    Check(BuildOlderTreeSetEntry("older", SeedBlocks(), entry).Ok());
    WriteFuzzSeed(dir, "older-entry", entry);
    Check(BuildTreeSetEntry("", {{1, "one", {0}}}, entry).Ok());
    WriteFuzzSeed(dir, "one-tree", entry);
    Check(BuildTreeSetEntry("none", {}, entry).Ok());
    WriteFuzzSeed(dir, "no-trees", entry);
    // The older form's mark of a set without trees.
    WriteFuzzSeed(dir, "older-empty", {0x20, 0x46, 0x46, 0x49});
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
    EMemoryFile file(data, static_cast<uint32_t>(size));
    EROrvelTreeSet set;
    const bool loaded = set.Load(file, static_cast<uint32_t>(size));
    if (!loaded) Check(set.GetNumTrees() == 0 && set.GetData() == nullptr);
    CheckLookups(set);
    CheckNoStreamForm(set, data, size);
    return 0;
}
