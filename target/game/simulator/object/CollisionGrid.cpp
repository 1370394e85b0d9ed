/*
 * Sorts penalty rectangles into square buckets and answers overlap queries from only the buckets a
 * query touches. Initialize must run before rectangles are added, since the constructor works out
 * a side but allocates no buckets. AddRectsToBuckets and GetIntersectingRect map coordinates
 * through the same CellRange and BucketIndex, so a rectangle is looked for where it was put.
 * Initializing, clearing and adding each take a new version from a counter shared by the grids.
 */
#include "target/game/simulator/object/CollisionGrid.h"

#include "common/base/core/Numeric.h"

#include <algorithm>
#include <bit>

int32_t g_CollisionBucketSize = 100;
int32_t g_CollisionGridSize = 1000;

namespace {

uint64_t s_LastGridVersion = 0;

// Strict comparisons: a rectangle ending at 100 and one starting at 100 only touch, and do not
// overlap.
bool GridOverlaps(const IRect& r, const IRect& q)
{
    return r.top < q.bottom && q.top < r.bottom && r.left < q.right && q.left < r.right;
}

}  // namespace

CCollisionGrid::CCollisionGrid()
    : m_WorldSize(g_CollisionGridSize), m_BucketsPerSide(SafeDiv(g_CollisionGridSize, g_CollisionBucketSize))
{
    SetBucketSize(g_CollisionBucketSize);
    Changed();
}

void CCollisionGrid::SetBucketSize(int32_t bucketSize)
{
    m_BucketSize = bucketSize;
    if (bucketSize <= 0) return;
    // The rounded-up reciprocal at 32 + ceil(log2 size) bits of precision.
    const int32_t bits = int32_t(std::bit_width(uint32_t(bucketSize - 1)));
    m_CellShift = 32 + bits;
    // For size 100 the shift is 39 and the multiplier 5497558139; coordinate 250 times that,
    // shifted, gives cell 2. The multiplier never passes 2^33, so its product with a 31-bit
    // coordinate fits 64 bits.
    m_CellMultiplier = ((uint64_t(1) << m_CellShift) + uint64_t(bucketSize) - 1) / uint64_t(bucketSize);
}

int32_t CCollisionGrid::CellOf(int32_t v) const
{
    if (m_BucketSize <= 0) return std::max(0, SafeDiv(v, m_BucketSize));
    return v <= 0 ? 0 : int32_t((uint64_t(v) * m_CellMultiplier) >> m_CellShift);
}

void CCollisionGrid::Changed()
{
    m_Version = ++s_LastGridVersion;
}

void CCollisionGrid::Initialize(int32_t bucketSize, int32_t worldSize)
{
    Changed();
    m_Buckets.clear();
    SetBucketSize(bucketSize);
    m_WorldSize = worldSize;
    // A grid whose side would not fit the index arithmetic is no grid.
    const int32_t side = SafeDiv(worldSize, bucketSize);
    // UsedBuckets squares the side in 32 bits, which 46339 still fits. A world of 1000 with
    // buckets of 100 gives side 10: 121 buckets allocated, 100 in use.
    m_BucketsPerSide = side > 0 && side < 46340 ? side : 0;
    m_Buckets.resize(size_t(m_BucketsPerSide + 1) * size_t(m_BucketsPerSide + 1));
    m_bInitialized = true;
}

void CCollisionGrid::ClearAllBuckets()
{
    Changed();
    // Before Initialize the side is already set but the vector is empty, so the smaller count
    // bounds the loop.
    const size_t used = std::min(size_t(UsedBuckets()), m_Buckets.size());
    for (size_t i = 0; i < used; ++i) m_Buckets[i].m_PenaltyRectList.clear();
}

int32_t CCollisionGrid::BucketIndex(int32_t c1, int32_t c2) const
{
    const int32_t used = UsedBuckets();
    if (used <= 0 || size_t(used) > m_Buckets.size()) return -1;
    // Computed wide: cells of a huge rectangle overflow 32 bits.
    const int64_t index = int64_t(c2) + int64_t(c1) * m_BucketsPerSide;
    return index < 0 || index >= used ? used - 1 : int32_t(index);
}

void CCollisionGrid::CellRange(const IRect& r, int32_t* c1Lo, int32_t* c1Hi, int32_t* c2Lo, int32_t* c2Hi) const
{
    *c1Lo = CellOf(r.left);
    *c1Hi = CellOf(r.right);
    *c2Lo = CellOf(r.top);
    *c2Hi = CellOf(r.bottom);
}

void CCollisionGrid::AddRectsToBuckets(const std::vector<PenaltyRect>& rects)
{
    Changed();
    if (BucketIndex(0, 0) < 0) return;
    for (const PenaltyRect& rect : rects) {
        int32_t c1Lo, c1Hi, c2Lo, c2Hi;
        CellRange(rect.bounds, &c1Lo, &c1Hi, &c2Lo, &c2Hi);
        // Cells beyond the side can share an index: with side 10, (0, 10) and (1, 0) both give 10.
        // A bucket may therefore hold one rectangle twice, or a distant one, which the overlap
        // test in the query sorts out.
        for (int32_t c1 = c1Lo; c1 <= c1Hi; ++c1)
            for (int32_t c2 = c2Lo; c2 <= c2Hi; ++c2)
                m_Buckets[size_t(BucketIndex(c1, c2))].m_PenaltyRectList.push_back(&rect);
    }
}

const PenaltyRect* CCollisionGrid::GetIntersectingRect(const IRect* r) const
{
    if (BucketIndex(0, 0) < 0) return nullptr;
    int32_t c1Lo, c1Hi, c2Lo, c2Hi;
    CellRange(*r, &c1Lo, &c1Hi, &c2Lo, &c2Hi);
    const PenaltyRect* hit = nullptr;
    for (int32_t c1 = c1Lo; c1 <= c1Hi; ++c1) {
        for (int32_t c2 = c2Lo; c2 <= c2Hi; ++c2) {
            for (const PenaltyRect* q : m_Buckets[size_t(BucketIndex(c1, c2))].m_PenaltyRectList) {
                if (!GridOverlaps(*r, q->bounds)) continue;
                if (q->IsImpassable()) return q;
                hit = q;
            }
        }
    }
    return hit;
}

bool CCollisionGrid::PointIsWithinImpassableRect(const FTilePt* p) const
{
    const int32_t first = p->x.whole;
    const int32_t second = p->y.whole;
    if (first < 0 || second < 0) return true;
    const int64_t index = int64_t(SafeDiv(second, m_BucketSize)) +
                          int64_t(SafeDiv(first, m_BucketSize)) * m_BucketsPerSide;
    // Past the used buckets, or with none allocated, the point counts as blocked, whereas
    // GetIntersectingRect finds nothing when there are no buckets.
    if (index >= UsedBuckets() || size_t(index) >= m_Buckets.size()) return true;
    for (const PenaltyRect* q : m_Buckets[size_t(index)].m_PenaltyRectList) {
        const IRect& b = q->bounds;
        if (q->IsImpassable() && b.top <= second && second < b.bottom && b.left <= first && first < b.right)
            return true;
    }
    return false;
}
