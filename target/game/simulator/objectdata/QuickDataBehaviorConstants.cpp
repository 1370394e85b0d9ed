/*
 * Selects one behaviour-constant set from a namespace's BCON table, by resource id or by position,
 * and reads values from it in place. Both loaders drop the earlier set and zero the flags before
 * they look anything up, so a failed load leaves no old values behind. Objects live in a small
 * static pool, with the main heap as overflow.
 */
#include "target/game/simulator/objectdata/QuickDataBehaviorConstants.h"

#include "common/base/tovalloc/FastAllocPool.h"
#include "common/base/tovalloc/OvHeap.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/FindRes.h"
#include "target/game/simulator/qdata/iResFile.h"

namespace {

constexpr uint32_t kBlockSize = sizeof(QuickDataBehaviorConstants);
alignas(64) uint8_t g_qdBconBuffer[kBlockSize * QuickDataBehaviorConstants::kPoolBlocks];

}  // namespace

FastAllocPool& QuickDataBehaviorConstants::GetPool()
{
    // Built on first use, whatever order the translation units start in.
    static FastAllocPool pool("QdBcon", g_qdBconBuffer, kBlockSize, kPoolBlocks);
    return pool;
}

void* QuickDataBehaviorConstants::operator new(size_t size) noexcept
{
    // Pool blocks are exactly kBlockSize, so a request of another size, such as for a larger
    // derived class, goes straight to the heap.
    if (size == kBlockSize) {
        if (void* const p = GetPool().Alloc()) return p;
    }
    return MainHeap()->MallocWrapper(size, 0);
}

void QuickDataBehaviorConstants::operator delete(void* p) noexcept
{
    if (!p) return;
    // An object may have come from either source, so its address decides which one gets it back.
    if (GetPool().BlockIsInPool(p)) GetPool().Free(p);
    else MainHeap()->Free(p);
}

bool QuickDataBehaviorConstants::LoadFromDataID(const ObjectDataID& id)
{
    m_objDataID = id;
    m_qdConsts = BehaviorConstants();
    flags = 0;
    const iResFile* const file = GetNamespaceFile(id.GetNamespaceID());
    if (!file || file->GetResFileData().IsNull()) return false;
    m_qdConsts = FindRes(file->GetResFileData().BCON(), id.GetResourceID());
    if (m_qdConsts.IsNull()) return false;
    flags = int16_t(m_qdConsts.values().size() & kCountMask);
    return true;
}

bool QuickDataBehaviorConstants::LoadFromIndex(uint32_t namespaceID, int32_t index)
{
    m_qdConsts = BehaviorConstants();
    flags = 0;
    const iResFile* const file = GetNamespaceFile(namespaceID);
    if (!file || file->GetResFileData().IsNull()) return false;
    const VECTOR<BehaviorConstants> sets = file->GetResFileData().BCON();
    // Positions start at 1: with 3 sets, index 3 reads sets[2], while 0 and 4 are refused.
    if (index < 1 || uint32_t(index) > sets.size()) return false;
    m_qdConsts = sets[uint32_t(index) - 1];
    flags = int16_t(m_qdConsts.values().size() & kCountMask);
    // The id is taken from the set found, so a failed load by index keeps the earlier id.
    m_objDataID = ObjectDataID(namespaceID, uint16_t(m_qdConsts.resID()));
    return true;
}

int16_t QuickDataBehaviorConstants::GetValue(int32_t index) const
{
    // A negative index would become a huge unsigned one in the cast below. Unlike set positions,
    // value indexes start at 0.
    if (index < 0) return 0;
    return m_qdConsts.values()[uint32_t(index)].value();
}
