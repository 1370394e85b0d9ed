/*
 * Routes behaviour tree ids to the namespace that holds them and reads the trees from there.
 * GetTree is the common loader: it asks GetResFileID for the namespace, then fills or reuses the
 * caller's tree object. GetNodeRef puts a three-slot cache, shared by all behaviours and kept in
 * most-recently-used order, in front of it, while IsNodeReachable and GetCumulativeTreeVersion
 * load into a tree of their own and leave the cache alone. Init must come first, since it sets the
 * owner that supplies two of the namespaces, hands out the handle and fills the cache slots.
 */
#include "target/game/simulator/objectdata/Behavior.h"

#include "common/base/core/Array.h"
#include "target/game/simulator/objectdata/NamespaceSelector.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectDataBehaviorConstants.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/ResourceBehaviorTree.h"
#include "target/game/simulator/objectdata/SmartDataFactory.h"
#include "target/game/simulator/objectdata/XObjLang.h"

namespace {

constexpr int16_t kFirstGlobalID = 256;
constexpr int16_t kFirstPrivateID = 4096;
constexpr int16_t kFirstSemiGlobalID = 8192;
// This bound is inclusive, while the other classes end just before the next one's first id: 4095
// is global and 4096 private, 9000 semi-global and 9001 in no class.
constexpr int16_t kLastSemiGlobalID = 9000;

// A tree object loaded for one look-up and released with it.
struct LocalTree {
    ObjectDataBehaviorTree* p = nullptr;
    LocalTree() = default;
    // Copying is barred because two holders of one pointer would each release the same reference.
    LocalTree(const LocalTree&) = delete;
    LocalTree& operator=(const LocalTree&) = delete;
    ~LocalTree()
    {
        if (p) p->Release();
    }
};

}  // namespace

// Constant initialisation makes the table usable even by a behaviour set up while other statics
// are still being constructed.
constinit TArray<Behavior*> Behavior::s_handles;
ObjectDataBehaviorTree* Behavior::s_cachedTrees[kCachedTreeCount] = {};
int32_t Behavior::s_cacheTreesRefCount = 0;

Behavior::~Behavior()
{
    // The table may already be gone when a behaviour outlives the statics.
    if (m_handle != 0 && m_handle <= uint32_t(s_handles.GetSize())) s_handles[int32_t(m_handle - 1)] = nullptr;
    if (--s_cacheTreesRefCount <= 0) ReleaseTreeCache();
}

void Behavior::Init(Language* language, ObjSelector* selector)
{
    fLanguage = language;
    fOwner = selector;
    fSwizzler = language ? language->GetSwizzler() : nullptr;
    // A repeated Init keeps the first handle. The handle is given only if the array really grew:
    // with 4 entries before, this one becomes entry 4 and handle 5, and a failed Add leaves 0,
    // which resolves to null.
    if (m_handle == 0) {
        const int32_t before = s_handles.GetSize();
        s_handles.Add(this);
        if (s_handles.GetSize() == before + 1) m_handle = uint32_t(before + 1);
    }
    // Filled slots are kept, so the trees other behaviours have cached survive. Each slot owns one
    // reference, dropped in ReleaseTreeCache.
    for (ObjectDataBehaviorTree*& entry : s_cachedTrees) {
        if (entry) continue;
        entry = new ResourceBehaviorTree;
        if (entry) entry->AddRef();
    }
    ++s_cacheTreesRefCount;
}

void Behavior::ReleaseTreeCache()
{
    for (ObjectDataBehaviorTree*& entry : s_cachedTrees) {
        if (entry) entry->Release();
        // Init fills only null slots, so a pointer left here would be taken for a live tree.
        entry = nullptr;
    }
}

void Behavior::ResetTreeCacheForTest()
{
    ReleaseTreeCache();
    s_cacheTreesRefCount = 0;
}

ObjectDataBehaviorTree* Behavior::GetCachedTree(int32_t position)
{
    return position >= 0 && position < kCachedTreeCount ? s_cachedTrees[position] : nullptr;
}

uint32_t Behavior::GetNamespaceID() const
{
    // Without an owner the result is kNoNamespace, which makes GetTree refuse private ids before
    // it touches the factory.
    return fOwner ? fOwner->GetNamespaceID() : kNoNamespace;
}

uint32_t Behavior::GetSemiGlobalNamespaceID() const
{
    return fOwner ? fOwner->GetSemiNamespaceID() : kNoNamespace;
}

uint32_t Behavior::GetGlobNamespaceID()
{
    return ObjectFolder::GetGlobNamespaceID();
}

int16_t Behavior::GetBaseID(int32_t treeClass)
{
    switch (treeClass) {
    case kGlobalClass: return kFirstGlobalID;
    case kPrivateClass: return kFirstPrivateID;
    case kSemiGlobalClass: return kFirstSemiGlobalID;
    default: return 0;
    }
}

int32_t Behavior::GetTreeClass(int16_t treeID)
{
    if (treeID >= kFirstGlobalID && treeID < kFirstPrivateID) return kGlobalClass;
    if (treeID >= kFirstPrivateID && treeID < kFirstSemiGlobalID) return kPrivateClass;
    if (treeID >= kFirstSemiGlobalID && treeID <= kLastSemiGlobalID) return kSemiGlobalClass;
    return kPrimitiveClass;
}

uint32_t Behavior::GetResFileID(int16_t treeID)
{
    switch (GetTreeClass(treeID)) {
    case kGlobalClass: return GetGlobNamespaceID();
    case kPrivateClass: return GetNamespaceID();
    case kSemiGlobalClass: return GetSemiGlobalNamespaceID();
    default: return kNoNamespace;
    }
}

bool Behavior::GetTree(int16_t treeID, ObjectDataBehaviorTree** ppTree, bool doLoad)
{
    if (!ppTree) return false;
    const uint32_t namespaceID = GetResFileID(treeID);
    if (namespaceID == kNoNamespace) return false;
    const ObjectDataID id(namespaceID, uint16_t(treeID));
    // An object passed in is loaded over instead of replaced, which lets GetNodeRef recycle a
    // cache slot and GetCumulativeTreeVersion walk many trees with one object.
    if (!*ppTree) {
        void* made = nullptr;
        if (GetSmartDataFactory()->CreateObject(IID_BehaviorTree, id, &made)) {
            *ppTree = static_cast<ObjectDataBehaviorTree*>(made);
        }
    }
    if (!*ppTree) return false;
    // If the load fails, *ppTree still holds the object, and the caller still has its reference to
    // release.
    return doLoad ? (*ppTree)->LoadFromDataID(id) : (*ppTree)->GetFromDataID(id);
}

void Behavior::MoveToFront(int32_t position)
{
    ObjectDataBehaviorTree* const entry = s_cachedTrees[position];
    // With A, B, C in the slots, position 2 gives C, A, B; position 0 changes nothing.
    for (int32_t i = position; i > 0; --i) s_cachedTrees[i] = s_cachedTrees[i - 1];
    s_cachedTrees[0] = entry;
}

bool Behavior::GetNodeRef(int16_t treeID, int32_t nodeNum, BehaviorNode* pNode)
{
    if (!pNode) return false;
    *pNode = BehaviorNode();
    // The key includes the namespace because behaviours of different types can use the same
    // private id for different trees.
    const ObjectDataID key(GetResFileID(treeID), uint16_t(treeID));
    int32_t hit = -1;
    for (int32_t i = 0; i < kCachedTreeCount && hit < 0; ++i) {
        const ObjectDataBehaviorTree* const entry = s_cachedTrees[i];
        // An entry whose reload failed keeps the id it was asked for but has
        // no record: it matches nothing, or the next read would take its
        // missing record for the tree.
        if (entry && entry->GetDataID() == key && !entry->GetData().IsNull()) hit = i;
    }
    if (hit < 0) {
        // A miss overwrites the last slot, the least recently used tree. On failure the slot stays
        // last, so it is also the next to be reused.
        if (!GetTree(treeID, &s_cachedTrees[kCachedTreeCount - 1], false)) return false;
        hit = kCachedTreeCount - 1;
    }
    // The tree moves up even when the node number then proves to be out of range.
    MoveToFront(hit);
    const BehaviorNode node = s_cachedTrees[0]->GetNode(nodeNum);
    if (node.IsNull()) return false;
    *pNode = node;
    return true;
}

bool Behavior::GetNode(int16_t treeID, int32_t nodeNum, BehaviorNodeRecord* nodeSpace)
{
    BehaviorNode node;
    // On failure nodeSpace is left as it was.
    if (!nodeSpace || !GetNodeRef(treeID, nodeNum, &node)) return false;
    *nodeSpace = BehaviorNodeRecord(node.Bytes());
    return true;
}

bool Behavior::IsNodeReachable(int16_t treeID, int32_t nodeNum)
{
    LocalTree tree;
    if (!GetTree(treeID, &tree.p, true)) return false;
    const int32_t numNodes = tree.p->GetNumNodes();
    if (nodeNum < 0 || nodeNum >= numNodes) return false;
    for (int32_t i = 0; i < numNodes; ++i) {
        // A node that leads only to itself does not count as reached. The test looks one step back
        // and does not walk from the start, so a link from a node that is itself unreached is
        // enough.
        if (i == nodeNum) continue;
        const BehaviorNode node = tree.p->GetNode(i);
        if (node.GetTrueTrans() == nodeNum || node.GetFalseTrans() == nodeNum) return true;
    }
    return false;
}

int32_t Behavior::GetCumulativeTreeVersion(int16_t inTreeID)
{
    // Trees wait on a stack and are checked against visited when popped, so repeated and recursive
    // calls end and count once. A tree of version 2 that calls one of version 3 twice sums to 5
    // and returns 2 * 65536 + 5 = 131077.
    TArray<int16_t> work;
    TArray<int16_t> visited;
    LocalTree tree;
    int32_t sum = 0;
    int32_t ownVersion = 0;
    work.Add(inTreeID);
    while (work.GetSize() > 0) {
        const int16_t id = work[work.GetSize() - 1];
        work.SetSize(work.GetSize() - 1, work.GetAllocSize());
        if (visited.Search(id) >= 0) continue;
        visited.Add(id);
        // A tree that cannot be loaded adds nothing and, being marked already, is not tried again.
        if (!GetTree(id, &tree.p, true)) continue;
        sum += tree.p->GetTreeVersion();
        if (id == inTreeID) ownVersion = tree.p->GetTreeVersion();
        for (int32_t n = 0; n < tree.p->GetNumNodes(); ++n) {
            const BehaviorNode node = tree.p->GetNode(n);
            if (!node.IsPrimitive()) work.Add(node.GetTreeID());
        }
    }
    // The sum is added whole: past 255 it carries into the own version's byte.
    return ((ownVersion * 65536) & 0x00FF0000) + sum;
}

bool Behavior::GetConstants(int16_t id, ObjectDataBehaviorConstants** bc)
{
    if (!bc) return false;
    ObjectFolder* const folder = GetObjectFolder();
    // A missing folder or selector ends as a null *bc and false, so a pointer the caller passed in
    // never survives a failed look-up.
    NamespaceSelector* const selector = folder ? folder->GetNamespaceSelector(GetResFileID(id)) : nullptr;
    *bc = selector ? selector->GetBehaviorConstants(id) : nullptr;
    if (!*bc) return false;
    (*bc)->AddRef();
    return true;
}
