// Behavior: an object type's view of its three tree namespaces: its own
// private trees (ids 4096..8191), the semi-global trees it shares with
// related types (8192..9000) and the global trees (256..4095). It maps a tree
// id to its namespace, loads trees through the smart-data factory, serves the
// interpreter's node reads through a cache of the three most recently used
// trees that every behaviour shares, finds trees by index and by name, finds
// behaviour-constant tables, and sums the tree versions against which saved
// objects are checked. The object folder makes one per type; ResourceBehavior
// is the running game's form.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/IConsoleUnknown.h"
#include "target/game/simulator/qdata/OrvelBehaviorTree.h"
#include "target/game/simulator/qdata/iResFile.h"

#include <cstdint>

class Language;
class ObjSelector;
class ObjectDataBehaviorConstants;
class ObjectDataBehaviorTree;

class Behavior : public IConsoleUnknown {
public:
    enum TreeClass : int32_t { kPrimitiveClass = 0, kGlobalClass = 1, kPrivateClass = 2, kSemiGlobalClass = 3 };
    static constexpr int32_t kCachedTreeCount = 3;
    static constexpr uint32_t kNoNamespace = 0xFFFFFFFF;

    // Releases the tree cache once no initialised behaviour is left; the
    // behaviour's handle reads as none from then on.
    ~Behavior() override;

    // Takes the type's language and selector; the first behaviour fills the
    // tree cache.
    virtual void Init(Language* language, ObjSelector* selector);
    // The namespace of a tree id's class; kNoNamespace for ids that name no
    // tree (primitives, 9001 and up, negative ids).
    virtual uint32_t GetResFileID(int16_t treeID);
    // The number of trees of a class; 0 for another class or a missing set.
    virtual int32_t CountTrees(int32_t treeClass) = 0;
    // Loads (fully) the tree at 1-based position index of the class's set.
    virtual bool GetTreeByIndex(int32_t index, int32_t treeClass, ObjectDataBehaviorTree** ppTree) = 0;
    // The id of the tree of that name (case ignored), private first, then
    // semi-global, then global; 0 when none.
    virtual int16_t GetTreeIDByName(const char* name) = 0;

    uint32_t GetNamespaceID() const;
    uint32_t GetSemiGlobalNamespaceID() const;
    static uint32_t GetGlobNamespaceID();
    Language* GetLanguage() const { return fLanguage; }
    ObjSelector* GetOwner() const { return fOwner; }

    // 256, 4096, 8192 for the classes 1, 2, 3; 0 for any other.
    static int16_t GetBaseID(int32_t treeClass);
    // 1, 2 or 3 by the id's range; 0 for any other id.
    static int32_t GetTreeClass(int16_t treeID);

    // Loads tree treeID into *ppTree, which the smart-data factory fills
    // first when it holds nothing (the caller owns its reference): doLoad a
    // full load, else a quick one.
    bool GetTree(int16_t treeID, ObjectDataBehaviorTree** ppTree, bool doLoad);
    // Node nodeNum of tree treeID through the tree cache; false (and *pNode
    // null) when the tree is not found or the node is outside 0..numNodes-1.
    // The view stays valid while the set that holds the tree stays loaded.
    bool GetNodeRef(int16_t treeID, int32_t nodeNum, BehaviorNode* pNode);
    // The same, the node copied into nodeSpace.
    bool GetNode(int16_t treeID, int32_t nodeNum, BehaviorNodeRecord* nodeSpace);
    // Some other node of the tree leads to nodeNum (so node 0 only when one
    // does).
    bool IsNodeReachable(int16_t treeID, int32_t nodeNum);
    // The tree's version times 65536 plus the sum of the versions of every
    // tree its calls reach, itself included, each counted once.
    int32_t GetCumulativeTreeVersion(int16_t inTreeID);
    // The behaviour-constant table id of the id's namespace, through its
    // namespace selector; *bc gets one reference. False when not found.
    bool GetConstants(int16_t id, ObjectDataBehaviorConstants** bc);
    int16_t GetTreeIDByNameFast(const char* name) { return GetTreeIDByName(name); }
    static bool IsDefaultParam(const BehaviorNode& node) { return node.IsDefaultParam(); }

    // The 32-bit handle that tree frames keep in place of a pointer, so a
    // frame's header keeps its stored size: numbered from 1 in Init order,
    // 0 before the first Init. A handle of a destroyed behaviour, and 0,
    // resolve to null.
    uint32_t GetHandle() const { return m_handle; }
    static Behavior* FromHandle(uint32_t handle)
    {
        // Every node the machine runs resolves its frame's handle: kept inline.
        const Behavior* const* const entries = s_handles;
        return handle - 1 < uint32_t(s_handles.GetSize()) ? const_cast<Behavior*>(entries[handle - 1]) : nullptr;
    }

    // The tree cache, most recently used first; entries may be null.
    static ObjectDataBehaviorTree* GetCachedTree(int32_t position);
    static int32_t GetCacheTreesRefCount() { return s_cacheTreesRefCount; }
    // Releases the cached trees and zeroes the count. Test fixtures only.
    static void ResetTreeCacheForTest();

protected:
    ObjSelector* fOwner = nullptr;
    Language* fLanguage = nullptr;
    iResFile::Swizzler fSwizzler = nullptr;

private:
    static void ReleaseTreeCache();
    // Moves the entry at position to the front, the ones before it down.
    static void MoveToFront(int32_t position);

    static ObjectDataBehaviorTree* s_cachedTrees[kCachedTreeCount];
    static int32_t s_cacheTreesRefCount;

    // Handle n names entry n - 1; a destroyed behaviour leaves its entry
    // null, so handles are never reused.
    static TArray<Behavior*> s_handles;
    uint32_t m_handle = 0;
};
