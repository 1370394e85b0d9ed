/*
 * Manages the storage of command lists, checks what they refer to, and gives the length of each
 * command. List objects come from one shared pool while it has blocks and from the main heap after
 * that, and deletion sorts the two apart by address. Validation walks from a list through the
 * lists it calls, down to a fixed depth.
 */
#include "common/engine/graphics/EDL.h"

#include "common/base/tovalloc/FastAllocPool.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/EDLEntry.h"
#include "common/engine/graphics/ETexture.h"

namespace {

// Called lists nest no deeper than the executor's return stack, so a deeper
// reference can only be a cycle.
constexpr int kMaxValidateDepth = 10;

void ValidateList(const EDL& list, int depth)
{
    list.m_allocGroup.Validate();
    list.m_flushableAllocGroup.Validate();
    for (auto it = list.m_textureRefs.Head(); it; it = ENodeList::Next(it)) {
        if (ETexture* const texture = TNodeList<ETexture*>::GetData(it)) texture->Validate();
    }
    // Tested after the list's own groups and textures, so a list at the limit is still validated
    // but its called lists are not.
    if (depth >= kMaxValidateDepth) return;
    for (auto it = list.m_dlRefs.Head(); it; it = ENodeList::Next(it)) {
        if (const EDL* const called = TNodeList<EDL*>::GetData(it)) ValidateList(*called, depth + 1);
    }
}

}  // namespace

EDL::EDL(int32_t segmentSize) : m_allocGroup(segmentSize), m_flushableAllocGroup(segmentSize)
{
    m_allocGroup.SetAllocHeap(MainHeap());
    m_flushableAllocGroup.SetAllocHeap(MainHeap());
}

EDL::~EDL()
{
    m_textureRefs.RemoveAll();
    m_dlRefs.RemoveAll();
    m_allocGroup.DeallocateAll();
    m_flushableAllocGroup.DeallocateAll();
}

ProtectedAllocPool& EDL::GetPool()
{
    // Static, like the pool built over it on the first call, because live lists sit in this
    // buffer.
    alignas(64) static uint8_t buffer[sizeof(EDL) * kPoolBlocks];
    static ProtectedAllocPool pool("EDL", buffer, sizeof(EDL), kPoolBlocks);
    return pool;
}

void* EDL::operator new(size_t size) noexcept
{
    ProtectedAllocPool& pool = GetPool();
    // A derived list larger than a block skips the pool. Being noexcept, this may return null, and
    // the new expression then yields null without running the constructor.
    if (size <= pool.GetBlockSize()) {
        if (void* const p = pool.AllocProtected()) return p;
    }
    return MainHeap()->MallocWrapper(size, 0);
}

void EDL::operator delete(void* p) noexcept
{
    if (!p) return;
    ProtectedAllocPool& pool = GetPool();
    if (pool.BlockIsInPool(p)) pool.FreeProtected(p);
    else MainHeap()->Free(p);
}

void EDL::Validate() const { ValidateList(*this, 0); }

// A walker must step by this count, or it would read a command's payload as opcodes. Opcodes not
// named here count as one entry.
int EDLCommandEntries(uint8_t op)
{
    switch (op) {
    case kDLRect: return kDLEntriesRect;
    case kDLDirectRect: return kDLEntriesDirectRect;
    case kDLTriStripPacked:
    case kDLVertex:
    case kDLPointListPacked:
    case kDLSpriteListPacked:
    case kDLTriStripPackedInt: return kDLEntriesPacked;
    case kDLClipRect: return kDLEntriesClipRect;
    case kDLRectList:
    case kDLRectListRot: return kDLEntriesRectList;
    case kDLLineStreakList: return kDLEntriesLineStreak;
    case kDLCopyScreenToTexture: return kDLEntriesCopyScreen;
    default: return 1;
    }
}
