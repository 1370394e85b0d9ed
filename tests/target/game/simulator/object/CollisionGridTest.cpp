// The collision grid: which buckets a rectangle lands in, which rectangle a
// query meets, and which points lie inside an impassable rectangle.
#include "target/game/simulator/object/CollisionGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

PenaltyRect GridRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t penalty)
{
    PenaltyRect r;
    r.bounds.Set(left, top, right, bottom);
    r.penalty = penalty;
    return r;
}

bool BucketHolds(const CCollisionGrid& grid, int32_t index, const PenaltyRect* rect)
{
    const auto& list = grid.GetBucket(index)->m_PenaltyRectList;
    return std::find(list.begin(), list.end(), rect) != list.end();
}

FTilePt RawPoint(int32_t first, int32_t second)
{
    FTilePt p;
    p.x.whole = first;
    p.y.whole = second;
    return p;
}

}  // namespace

TEST(CollisionGridTest, InitializeMakesOneMoreBucketPerSideAndStartsEmpty)
{
    CCollisionGrid grid;
    EXPECT_FALSE(grid.IsInitialized());
    EXPECT_EQ(grid.GetBucketsPerSide(), 10);
    EXPECT_EQ(grid.GetBucket(0), nullptr);
    grid.Initialize(g_CollisionBucketSize, g_CollisionGridSize);
    EXPECT_TRUE(grid.IsInitialized());
    EXPECT_NE(grid.GetBucket(120), nullptr);
    EXPECT_EQ(grid.GetBucket(121), nullptr);
}

TEST(CollisionGridTest, RectanglesLandInTheBucketsOfTheirCells)
{
    CCollisionGrid grid;
    grid.Initialize(100, 1000);
    const std::vector<PenaltyRect> rects = {
        GridRect(-50, 150, 120, 180, 1),      // negative left: cells 0..1 by 1
        GridRect(950, 950, 1150, 960, 1),     // first coordinate runs past the grid
        GridRect(310, 420, 330, 1050, 1),     // second cell 10 spills into the next row
    };
    grid.AddRectsToBuckets(rects);

    struct Case {
        size_t rect;
        int32_t bucket;
        bool holds;
    };
    const Case cases[] = {
        {0, 1, true},    // (0, 1)
        {0, 11, true},   // (1, 1)
        {0, 0, false},
        {0, 12, false},
        {1, 99, true},   // (9, 9): the last bucket
        {2, 34, true},   // (3, 4)
        {2, 39, true},   // (3, 9)
        {2, 40, true},   // (3, 10) is bucket 40, the first cell of row 4
        {2, 30, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BucketHolds(grid, c.bucket, &rects[c.rect]), c.holds) << "rect " << c.rect << " bucket " << c.bucket;
    // Cells (9, 9), (10, 9) and (11, 9) all fold into the last bucket, one
    // entry each.
    const auto& last = grid.GetBucket(99)->m_PenaltyRectList;
    EXPECT_EQ(std::count(last.begin(), last.end(), &rects[1]), 3);

    grid.ClearAllBuckets();
    for (int32_t i = 0; i < 100; ++i) EXPECT_TRUE(grid.GetBucket(i)->m_PenaltyRectList.empty()) << i;
}

TEST(CollisionGridTest, CellsAreTheCoordinatesDividedByTheBucketSizeForEverySize)
{
    // Coordinates on, just before and just after bucket edges, near the
    // grid's far end, for bucket sizes from 1 to ones whose grid spans most
    // of the number range.
    constexpr int32_t kSide = 40;
    for (const int32_t size : {1, 3, 7, 100, 641, 65537, 1000003, 53687091}) {
        CCollisionGrid grid;
        grid.Initialize(size, size * kSide);
        ASSERT_EQ(grid.GetBucketsPerSide(), kSide) << size;
        for (const int32_t k : {1, 2, 17, kSide - 3}) {
            for (const int32_t offset : {-1, 0, 1}) {
                const int32_t v = k * size + offset;
                const std::vector<PenaltyRect> rects = {GridRect(v, v, v + 1, v + 1, 1)};
                grid.ClearAllBuckets();
                grid.AddRectsToBuckets(rects);
                std::vector<int32_t> holding;
                for (int32_t i = 0; i < kSide * kSide; ++i)
                    if (BucketHolds(grid, i, &rects[0])) holding.push_back(i);
                std::vector<int32_t> expected;
                for (int32_t c1 = v / size; c1 <= (v + 1) / size; ++c1)
                    for (int32_t c2 = v / size; c2 <= (v + 1) / size; ++c2) expected.push_back(c2 + c1 * kSide);
                std::sort(expected.begin(), expected.end());
                EXPECT_EQ(holding, expected) << "size " << size << " at " << v;
            }
        }
    }
}

TEST(CollisionGridTest, IntersectionIsStrictOnEverySide)
{
    CCollisionGrid grid;
    grid.Initialize(100, 1000);
    const std::vector<PenaltyRect> rects = {GridRect(200, 200, 300, 300, 5)};
    grid.AddRectsToBuckets(rects);
    struct Case {
        IRect query;
        bool hit;
    };
    auto q = [](int32_t l, int32_t t, int32_t r, int32_t b) {
        IRect rect;
        rect.Set(l, t, r, b);
        return rect;
    };
    const Case cases[] = {
        {q(100, 200, 200, 300), false},  // touches the left edge
        {q(300, 200, 400, 300), false},  // touches the right edge
        {q(200, 100, 300, 200), false},  // touches the top edge
        {q(200, 300, 300, 400), false},  // touches the bottom edge
        {q(199, 199, 201, 201), true},
        {q(299, 299, 301, 301), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(grid.GetIntersectingRect(&c.query) != nullptr, c.hit)
            << c.query.left << "," << c.query.top << "," << c.query.right << "," << c.query.bottom;
}

TEST(CollisionGridTest, AnImpassableHitWinsWhateverTheOrder)
{
    const PenaltyRect passableA = GridRect(100, 100, 200, 200, 3);
    const PenaltyRect passableB = GridRect(120, 120, 220, 220, 4);
    const PenaltyRect wall = GridRect(150, 150, 160, 160, PenaltyRect::kImpassable);
    IRect query;
    query.Set(140, 140, 170, 170);
    const std::vector<std::vector<PenaltyRect>> orders = {
        {passableA, passableB, wall}, {wall, passableA, passableB}, {passableA, wall, passableB}};
    for (size_t i = 0; i < orders.size(); ++i) {
        CCollisionGrid grid;
        grid.Initialize(100, 1000);
        grid.AddRectsToBuckets(orders[i]);
        const PenaltyRect* hit = grid.GetIntersectingRect(&query);
        ASSERT_NE(hit, nullptr) << i;
        EXPECT_TRUE(hit->IsImpassable()) << i;
    }

    // Without an impassable one, the last hit met in bucket order.
    CCollisionGrid grid;
    grid.Initialize(100, 1000);
    const std::vector<PenaltyRect> passables = {passableA, passableB};
    grid.AddRectsToBuckets(passables);
    EXPECT_EQ(grid.GetIntersectingRect(&query), &passables[1]);
}

TEST(CollisionGridTest, PointsOnTheLeftAndTopEdgesAreInsideAndOnRightAndBottomOutside)
{
    CCollisionGrid grid;
    grid.Initialize(100, 1000);
    const std::vector<PenaltyRect> rects = {GridRect(200, 300, 250, 350, PenaltyRect::kImpassable),
                                            GridRect(500, 500, 600, 600, 9)};
    grid.AddRectsToBuckets(rects);
    struct Case {
        int32_t first, second;
        bool blocked;
    };
    const Case cases[] = {
        {200, 300, true},    // left and top edges
        {249, 349, true},
        {250, 320, false},   // right edge
        {220, 350, false},   // bottom edge
        {550, 550, false},   // inside a passable rectangle
        {-1, 10, true},      // negative coordinates are off the grid
        {10, -1, true},
        {1000, 0, true},     // bucket 100 is beyond the used ones
        {999, 999, false},
    };
    for (const Case& c : cases) {
        const FTilePt p = RawPoint(c.first, c.second);
        EXPECT_EQ(grid.PointIsWithinImpassableRect(&p), c.blocked) << c.first << "," << c.second;
    }
}

TEST(CollisionGridTest, AGridWithoutBucketsAnswersWithoutTouchingMemory)
{
    CCollisionGrid grid;
    const std::vector<PenaltyRect> rects = {GridRect(0, 0, 50, 50, PenaltyRect::kImpassable)};
    grid.AddRectsToBuckets(rects);
    IRect query;
    query.Set(0, 0, 10, 10);
    EXPECT_EQ(grid.GetIntersectingRect(&query), nullptr);
    const FTilePt p = RawPoint(5, 5);
    EXPECT_TRUE(grid.PointIsWithinImpassableRect(&p));
    grid.Initialize(0, 1000);
    grid.AddRectsToBuckets(rects);
    EXPECT_EQ(grid.GetIntersectingRect(&query), nullptr);
    grid.ClearAllBuckets();
}
