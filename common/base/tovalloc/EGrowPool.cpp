/*
 * Hands out objects of one size from segments taken from the main heap, and keeps freed ones on a
 * list for reuse. Links are window offsets held in the first word of each free object or segment,
 * with 0 as the end, so the lists need no memory of their own. Blocks too large for a segment come
 * from the heap singly but join the same free list once freed. Unless host heaps are in use,
 * memory goes back to the heap only in Reset and FreeUnusedSegments.
 */
#include "common/base/tovalloc/EGrowPool.h"

#include "common/base/tovalloc/HostHeaps.h"
#include "common/base/tovalloc/OvHeap.h"
#include "platform/os/OSMemory.h"

#include <cstring>
#include <initializer_list>

namespace {

uint32_t Word(uint32_t offset, int32_t at)
{
    uint32_t value;
    std::memcpy(&value, static_cast<uint8_t*>(OSWindowPointer(offset)) + at, 4);
    return value;
}

void SetWord(uint32_t offset, int32_t at, uint32_t value)
{
    std::memcpy(static_cast<uint8_t*>(OSWindowPointer(offset)) + at, &value, 4);
}

uint32_t Off(const void* p)
{
    return p ? OSWindowOffset(p) : 0;
}

uint32_t ListLength(uint32_t head)
{
    uint32_t count = 0;
    for (; head; head = Word(head, 0)) ++count;
    return count;
}

}  // namespace

EGrowPool::EGrowPool()
{
    Init();
}

EGrowPool::EGrowPool(int32_t blockSize)
{
    Init();
    SetBlockSize(blockSize);
}

EGrowPool::~EGrowPool()
{
    Reset();
}

void EGrowPool::Init()
{
    m_pFreeObjHead = 0;
    m_pSegHead = 0;
    m_blockSize = 0;
}

void EGrowPool::SetBlockSize(int32_t blockSize)
{
    // Changing the size while objects or segments exist would mix sizes on one list, so the call
    // is then ignored.
    if (m_pFreeObjHead || m_pSegHead) return;
    // A free object must hold a 4-byte link, so a request for 1 becomes 4.
    m_blockSize = blockSize < 4 ? 4 : blockSize;
}

bool EGrowPool::AddSegment()
{
    auto* segment = static_cast<uint8_t*>(MainHeap()->MallocWrapper(kSegmentSize, 0));
    if (!segment) return false;
    const uint32_t offset = Off(segment);
    SetWord(offset, 0, m_pSegHead);
    SetWord(offset, 4, 0);
    m_pSegHead = offset;
    // Going from the last object down leaves the lowest at the head, so a fresh segment is handed
    // out in rising address order.
    for (int32_t i = ObjectsPerSegment() - 1; i >= 0; --i) {
        const uint32_t object = offset + uint32_t(kSegmentHeaderSize + i * m_blockSize);
        SetWord(object, 0, m_pFreeObjHead);
        m_pFreeObjHead = object;
    }
    return true;
}

void* EGrowPool::Alloc()
{
    if (m_blockSize <= 0) return nullptr;
    // The leak-hunting build keeps no free objects: each is a host block of its own.
    if constexpr (Ov::Allocator::kHostHeaps) return MainHeap()->MallocWrapper(size_t(m_blockSize), 0);
    if (!m_pFreeObjHead) {
        if (m_blockSize > kLargestSegmentedBlock) return MainHeap()->MallocWrapper(size_t(m_blockSize), 0);
        if (!AddSegment()) return nullptr;
    }
    const uint32_t object = m_pFreeObjHead;
    m_pFreeObjHead = Word(object, 0);
    return OSWindowPointer(object);
}

void EGrowPool::Free(void* object)
{
    if (!object) return;
    if constexpr (Ov::Allocator::kHostHeaps) return MainHeap()->Free(object);
    const uint32_t offset = Off(object);
    // The link overwrites the object's first 4 bytes. An object must be freed only once, or the
    // list would loop back on itself.
    SetWord(offset, 0, m_pFreeObjHead);
    m_pFreeObjHead = offset;
}

void EGrowPool::Reset()
{
    if (m_blockSize > kLargestSegmentedBlock) {
        // Blocks of this size have no segment to reach them by, so those still in use stay with
        // their holders and only the freed ones go back.
        FreeUnusedSegments();
        return;
    }
    // The segments go whether or not objects in them are in use, so pointers from Alloc must no
    // longer be used.
    m_pFreeObjHead = 0;
    while (m_pSegHead) {
        const uint32_t segment = m_pSegHead;
        m_pSegHead = Word(segment, 0);
        MainHeap()->Free(OSWindowPointer(segment));
    }
}

void EGrowPool::FreeUnusedSegments()
{
    if (m_blockSize == 0) return;
    if (m_blockSize > kLargestSegmentedBlock) {
        while (m_pFreeObjHead) {
            const uint32_t object = m_pFreeObjHead;
            m_pFreeObjHead = Word(object, 0);
            MainHeap()->Free(OSWindowPointer(object));
        }
        return;
    }

    // Segments at or above the limit are all page-aligned, so an object finds
    // its segment by rounding down; below it, by a search.
    uint32_t limit = kSegmentSize;
    for (uint32_t s = m_pSegHead; s; s = Word(s, 0)) {
        // The second header word heads a list of the segment's own free objects, built below.
        SetWord(s, 4, 0);
        const uintptr_t address = reinterpret_cast<uintptr_t>(OSWindowPointer(s));
        if (address % kSegmentSize && s + kSegmentSize > limit) limit = s + kSegmentSize;
    }
    const uintptr_t limitAddress = reinterpret_cast<uintptr_t>(OSGetWindowBase()) + limit;
    uint32_t below = 0;
    uint32_t above = 0;
    for (uint32_t s = m_pSegHead; s;) {
        const uint32_t next = Word(s, 0);
        uint32_t& list = reinterpret_cast<uintptr_t>(OSWindowPointer(s)) >= limitAddress ? above : below;
        SetWord(s, 0, list);
        list = s;
        s = next;
    }

    uint32_t strays = 0;  // objects of no segment stay on the free list
    for (uint32_t object = m_pFreeObjHead; object;) {
        const uint32_t next = Word(object, 0);
        const uintptr_t address = reinterpret_cast<uintptr_t>(OSWindowPointer(object));
        uint32_t segment = 0;
        if (address >= limitAddress) {
            // The mask works only while kSegmentSize is a power of two.
            segment = Off(reinterpret_cast<void*>(address & ~uintptr_t(kSegmentSize - 1)));
        } else {
            for (uint32_t s = below; s && !segment; s = Word(s, 0)) {
                if (s <= object && object < s + kSegmentSize) segment = s;
            }
        }
        if (segment) {
            SetWord(object, 0, Word(segment, 4));
            SetWord(segment, 4, object);
        } else {
            SetWord(object, 0, strays);
            strays = object;
        }
        object = next;
    }

    m_pFreeObjHead = strays;
    m_pSegHead = 0;
    const uint32_t perSegment = uint32_t(ObjectsPerSegment());
    for (uint32_t list : {below, above}) {
        for (uint32_t s = list; s;) {
            const uint32_t next = Word(s, 0);
            const uint32_t freeObjects = Word(s, 4);
            // A segment is idle when all its objects are free: with 100 per segment, 100 free
            // returns it to the heap, while 99 keeps it and puts those 99 back on the pool's list.
            if (ListLength(freeObjects) == perSegment) {
                MainHeap()->Free(OSWindowPointer(s));
            } else {
                for (uint32_t object = freeObjects; object;) {
                    const uint32_t following = Word(object, 0);
                    SetWord(object, 0, m_pFreeObjHead);
                    m_pFreeObjHead = object;
                    object = following;
                }
                SetWord(s, 0, m_pSegHead);
                m_pSegHead = s;
            }
            s = next;
        }
    }
}

uint32_t EGrowPool::CountSegments() const
{
    return ListLength(m_pSegHead);
}

uint32_t EGrowPool::CountFreeObjects() const
{
    // Objects in use are on no list, so only those waiting for reuse are counted.
    return ListLength(m_pFreeObjHead);
}
