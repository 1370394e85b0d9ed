// CCollisionGrid: a uniform bucket grid over the lot that indexes the route
// planner's penalty rectangles, so a route step can ask quickly whether a
// rectangle or a point meets one. Buckets hold pointers into the caller's
// rectangle vector, which must not change while the grid is filled; the path
// search fills the grid before it searches and clears it afterwards.
#pragma once

#include "target/game/simulator/utility/FTilePt.h"
#include "target/game/simulator/utility/IRect.h"

#include <cstdint>
#include <vector>

struct PenaltyRect {
    static constexpr int32_t kImpassable = 0x7FFFFFFF;

    PenaltyRect() = default;
    PenaltyRect(const IRect& r, int32_t p) : bounds(r), penalty(p) {}
    // The bounds in the order (left, top, right, bottom) that IRect::Set takes.
    PenaltyRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t p) : penalty(p)
    {
        bounds.Set(left, top, right, bottom);
    }

    IRect bounds;
    int32_t penalty = 0;

    bool IsImpassable() const { return penalty == kImpassable; }
};

struct CBucket {
    std::vector<const PenaltyRect*> m_PenaltyRectList;
};

extern int32_t g_CollisionBucketSize;
extern int32_t g_CollisionGridSize;

class CCollisionGrid {
public:
    CCollisionGrid();
    CCollisionGrid(const CCollisionGrid&) = delete;
    CCollisionGrid& operator=(const CCollisionGrid&) = delete;

    void Initialize(int32_t bucketSize, int32_t worldSize);
    bool IsInitialized() const { return m_bInitialized; }
    void ClearAllBuckets();
    void AddRectsToBuckets(const std::vector<PenaltyRect>& rects);
    // The first impassable rectangle overlapping r, else the last overlapping
    // one met, else null.
    const PenaltyRect* GetIntersectingRect(const IRect* r) const;
    bool PointIsWithinImpassableRect(const FTilePt* p) const;

    // Changes with every change of the buckets and is never given to two
    // states of any grids, so a reader can keep what it built from one.
    uint64_t GetVersion() const { return m_Version; }

    int32_t GetBucketsPerSide() const { return m_BucketsPerSide; }
    const CBucket* GetBucket(int32_t index) const
    {
        return index >= 0 && index < int32_t(m_Buckets.size()) ? &m_Buckets[size_t(index)] : nullptr;
    }
    // The bucket index of a cell, out-of-range indices folded into the last
    // used bucket; -1 while the grid has no used bucket.
    int32_t BucketIndex(int32_t c1, int32_t c2) const;

private:
    int32_t UsedBuckets() const { return m_BucketsPerSide * m_BucketsPerSide; }
    void Changed();
    void SetBucketSize(int32_t bucketSize);
    // A coordinate's cell, raised to 0.
    int32_t CellOf(int32_t v) const;
    // The cell range of a rectangle, each lower bound raised to 0.
    void CellRange(const IRect& r, int32_t* c1Lo, int32_t* c1Hi, int32_t* c2Lo, int32_t* c2Hi) const;

    int32_t m_BucketSize = 0;
    // A positive bucket size divides as a multiply and a shift, exact for
    // every coordinate from 0 to INT32_MAX.
    uint64_t m_CellMultiplier = 0;
    int32_t m_CellShift = 0;
    int32_t m_WorldSize = 0;
    int32_t m_BucketsPerSide = 0;
    std::vector<CBucket> m_Buckets;
    bool m_bInitialized = false;
    uint64_t m_Version = 0;
};
