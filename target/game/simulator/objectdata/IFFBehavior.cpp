/*
 * Answers questions about a type's trees by turning a tree class into its namespace's file and
 * querying that file's tree resources. FileOfClass does this step for the other methods, and a
 * null from it becomes 0 or false. The file only supplies an id; loading is left to GetTree.
 */
#include "target/game/simulator/objectdata/IFFBehavior.h"

#include "target/game/simulator/objectdata/IFFBehaviorTree.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/utility/StringBuffer.h"

iResFile* IFFBehavior::FileOfClass(int32_t treeClass)
{
    const int16_t base = GetBaseID(treeClass);
    if (base == 0) return nullptr;
    const uint32_t ns = GetResFileID(base);
    return ns == kNoNamespace ? nullptr : GetNamespaceFile(ns);
}

int32_t IFFBehavior::CountTrees(int32_t treeClass)
{
    iResFile* const file = FileOfClass(treeClass);
    return file ? file->Count(IFFBehaviorTree::kResType) : 0;
}

bool IFFBehavior::GetTreeByIndex(int32_t index, int32_t treeClass, ObjectDataBehaviorTree** ppTree)
{
    iResFile* const file = FileOfClass(treeClass);
    // The file takes a 16-bit position, so larger values are refused before the cast: 65537 would
    // narrow to 1 and fetch the first tree.
    if (!file || index < 1 || index > INT16_MAX) return false;
    Memory::HandleNode* const h = file->GetByIndex(IFFBehaviorTree::kResType, int16_t(index), nullptr);
    if (!h) return false;
    int16_t id = 0;
    file->GetID(h, id);
    return GetTree(id, ppTree, true);
}

int16_t IFFBehavior::GetTreeIDByName(const char* name)
{
    StackString<64> wanted(name);
    // The order decides between equal names: a private tree hides a semi-global one, which hides a
    // global one.
    for (const int32_t treeClass : {kPrivateClass, kSemiGlobalClass, kGlobalClass}) {
        iResFile* const file = FileOfClass(treeClass);
        if (!file) continue;
        Memory::HandleNode* const h = file->GetByName(IFFBehaviorTree::kResType, wanted, nullptr);
        if (!h) continue;
        int16_t id = 0;
        file->GetID(h, id);
        return id;
    }
    return 0;
}
