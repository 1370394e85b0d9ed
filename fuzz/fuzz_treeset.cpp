// Loads arbitrary bytes as a tree-set archive entry (either form) through a
// memory EFile, then looks every tree up by index, id and name. Nothing may
// be read outside the input or the loaded block, every tree handed out must
// lie inside the block, and the directory must be in id order.
#include "common/base/core/EMemoryFile.h"
#include "common/engine/resource/OrvelTreeSet.h"
#include "fuzz/FuzzHeaps.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetUpHeaps();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1u << 20) return 0;
    EMemoryFile file(data, static_cast<uint32_t>(size));
    EROrvelTreeSet set;
    const bool loaded = set.Load(file, static_cast<uint32_t>(size));
    if (!loaded) Check(set.GetNumTrees() == 0 && set.GetData() == nullptr);
    int32_t lastId = -1;
    for (int32_t index = 1; index <= int32_t(set.GetNumTrees()); ++index) {
        const int32_t id = set.GetTreeIDByIndex(index);
        Check(id >= lastId && id <= 0xFFFF);
        lastId = id;
        uint32_t treeSize = 0;
        CheckInside(set, set.GetBehaviorTreeByIndex(index, &treeSize), treeSize);
        CheckInside(set, set.GetBehaviorTree(id, &treeSize), treeSize);
    }
    Check(set.GetTreeIDByIndex(int32_t(set.GetNumTrees()) + 1) == 0);
    set.GetTreeIDByName("main");
    return 0;
}
