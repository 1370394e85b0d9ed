// EAllocGroup: a segmented bump allocator for memory whose lifetime is a
// batch (display-list commands, a frame's scratch memory, movie buffers,
// temporary arrays while welding). Small requests are carved one after the
// other from fixed-size segments; large or strongly aligned ones get blocks
// of their own; everything goes back at once. Nothing is freed singly.
//
// The group's node list holds every block: segments at the end (the last is
// the current segment), own blocks at the front.
#pragma once

#include "common/base/core/NodeList.h"

#include <cstdint>

class OvHeap;

class EAllocGroup {
public:
    explicit EAllocGroup(int32_t segmentSize = 4096);
    ~EAllocGroup();
    EAllocGroup(const EAllocGroup&) = delete;
    EAllocGroup& operator=(const EAllocGroup&) = delete;

    // The heap for blocks taken from then on; set it only on an empty group,
    // since blocks go back to the heap current at that time.
    void SetAllocHeap(OvHeap* heap) { m_allocHeap = heap; }

    // size bytes aligned to align (a power of two), or null with the group
    // unchanged.
    void* Alloc(int32_t size, int32_t align);
    void DeallocateAll();
    // Gives this group's blocks back, then takes over source's blocks,
    // position, segment size and heap; source is left empty.
    void MoveContents(EAllocGroup& source);
    // Drops block p from the group without freeing it; unknown p is ignored.
    void RemoveAllocExternal(void* p);
    // Takes block p, from this group's heap, to be freed with the group;
    // false (p left to the caller) when it cannot be listed.
    bool AddAllocExternal(void* p);
    OvHeap* GetAllocHeap() const { return m_allocHeap; }
    void Validate() const {}

private:
    bool HasSegment() const { return m_pos != 2 * m_segmentSize; }
    void ForgetSegment() { m_pos = 2 * m_segmentSize; }
    void* OwnBlock(int32_t size, int32_t align);
    void* NewSegment(int32_t size);

    TNodeList<void*> m_allocList{true};
    OvHeap* m_allocHeap;
    int32_t m_segmentSize;
    int32_t m_pos;
};
