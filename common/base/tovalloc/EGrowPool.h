// A free list of fixed-size objects carved from 4,096-byte segments of the
// main heap; objects above 2,044 bytes are each their own main-heap block.
// Free objects and segments are linked through their first word as window
// offsets. The pool has no lock: its owner serialises access.
#pragma once

#include <cstdint>

class EGrowPool {
public:
    static constexpr int32_t kSegmentSize = 4096;
    static constexpr int32_t kSegmentHeaderSize = 8;  // the next segment, then a scratch word
    static constexpr int32_t kLargestSegmentedBlock = 2044;

    EGrowPool();
    explicit EGrowPool(int32_t blockSize);
    ~EGrowPool();
    EGrowPool(const EGrowPool&) = delete;
    EGrowPool& operator=(const EGrowPool&) = delete;

    void Init();
    // Takes effect only while the pool holds nothing; at least one link word.
    void SetBlockSize(int32_t blockSize);
    int32_t GetBlockSize() const { return m_blockSize; }

    // A free object, a fresh segment's, or (for large objects) a new block; null when the main heap is full.
    void* Alloc();
    void Free(void* object);
    void Reset();
    void FreeUnusedSegments();

    uint32_t CountSegments() const;
    uint32_t CountFreeObjects() const;

protected:
    uint32_t m_pFreeObjHead = 0;
    uint32_t m_pSegHead = 0;
    int32_t m_blockSize = 0;

private:
    int32_t ObjectsPerSegment() const { return (kSegmentSize - kSegmentHeaderSize) / m_blockSize; }
    bool AddSegment();
};

// A grow pool sized for objects of type T.
template <class T>
class TGrowPool : public EGrowPool {
public:
    static_assert(alignof(T) <= 8, "segment objects are 8-byte aligned");
    TGrowPool() : EGrowPool(int32_t(sizeof(T))) {}
};
