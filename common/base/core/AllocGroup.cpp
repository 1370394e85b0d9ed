#include "common/base/core/AllocGroup.h"

#include "common/base/core/ContainerAlloc.h"

namespace {

// Twice the segment size marks "no current segment", so it must fit.
constexpr int32_t kMaxSegmentSize = 0x40000000;
constexpr int32_t kSegmentAlign = 32;

}  // namespace

EAllocGroup::EAllocGroup(int32_t segmentSize)
    : m_allocHeap(ContainerMainHeap()),
      m_segmentSize(segmentSize < 1 ? 1 : segmentSize > kMaxSegmentSize ? kMaxSegmentSize : segmentSize),
      m_pos(2 * m_segmentSize)
{
}

EAllocGroup::~EAllocGroup()
{
    DeallocateAll();
}

void* EAllocGroup::Alloc(int32_t size, int32_t align)
{
    if (size < 0) return nullptr;
    if (align < 1) align = 1;
    if (align & (align - 1)) return nullptr;
    if (size >= m_segmentSize || align > kSegmentAlign) return OwnBlock(size, align);
    const int64_t pos = (int64_t(m_pos) + align - 1) & ~int64_t(align - 1);
    // A request that would end exactly at the segment's end does not fit.
    if (HasSegment() && pos + size < m_segmentSize) {
        m_pos = int32_t(pos + size);
        return static_cast<uint8_t*>(TNodeList<void*>::GetData(m_allocList.Tail())) + pos;
    }
    return NewSegment(size);
}

void* EAllocGroup::OwnBlock(int32_t size, int32_t align)
{
    void* p = ContainerHeapAlloc(m_allocHeap, size_t(size), size_t(align));
    if (!p) return nullptr;
    if (m_allocList.AddHead(p)) return p;
    // A block the group cannot list would never be given back.
    ContainerHeapFree(m_allocHeap, p);
    return nullptr;
}

void* EAllocGroup::NewSegment(int32_t size)
{
    void* p = ContainerHeapAlloc(m_allocHeap, size_t(m_segmentSize), kSegmentAlign);
    if (!p) return nullptr;
    if (!m_allocList.AddTail(p)) {
        ContainerHeapFree(m_allocHeap, p);
        return nullptr;
    }
    m_pos = size;
    return p;
}

void EAllocGroup::DeallocateAll()
{
    for (auto it = m_allocList.Tail(); it; it = ENodeList::Last(it)) {
        ContainerHeapFree(m_allocHeap, TNodeList<void*>::GetData(it));
    }
    m_allocList.RemoveAll();
    ForgetSegment();
}

void EAllocGroup::MoveContents(EAllocGroup& source)
{
    if (&source == this) return;
    DeallocateAll();
    m_pos = source.m_pos;
    m_segmentSize = source.m_segmentSize;
    m_allocHeap = source.m_allocHeap;
    source.ForgetSegment();
    m_allocList.MoveContents(source.m_allocList);
}

void EAllocGroup::RemoveAllocExternal(void* p)
{
    auto it = m_allocList.Search(p);
    if (!it) return;
    // Without this the group would go on carving from the block that now
    // precedes it in the list: an own block or an older, full segment.
    if (it == m_allocList.Tail()) ForgetSegment();
    m_allocList.Remove(it);
}

bool EAllocGroup::AddAllocExternal(void* p)
{
    return p && m_allocList.AddHead(p);
}
