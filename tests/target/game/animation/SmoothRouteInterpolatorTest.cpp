// Route smoothing on an adult walking at 28.8 sixteenths a second: near
// nodes merged, straight and cuttable middles dropped unless impassable
// rectangles of the people's collision grid block the shortcut, blocked
// sharp corners pushed outwards, the walker's turn rate, and walks that
// cannot end.
#include "tests/target/game/animation/AnimatorWorld.h"

#include "target/game/animation/SmoothRouteInterpolator.h"
#include "target/game/animation/SmoothRouteTester.h"
#include "target/game/simulator/object/CollisionGrid.h"

#include <vector>

namespace {

constexpr float kPi = SAnimator2::kPi;

FTilePt Sub(int32_t x, int32_t y)
{
    FTilePt p;
    p.x.whole = x;
    p.y.whole = y;
    return p;
}

class SmoothRouteTest : public AnimatorWorld {
protected:
    void SetUp() override
    {
        AnimatorWorld::SetUp();
        m_interp = std::make_unique<SmoothRouteInterpolator>(m_animator);
    }
    void TearDown() override
    {
        cXPerson::GetStaticCollisionGrid()->ClearAllBuckets();
        m_interp.reset();
        AnimatorWorld::TearDown();
    }
    // Impassable rectangles in sixteenths: left, top (y), right, bottom.
    void Block(std::vector<PenaltyRect> rects)
    {
        m_rects = std::move(rects);
        CCollisionGrid* const grid = cXPerson::GetStaticCollisionGrid();
        grid->ClearAllBuckets();
        grid->AddRectsToBuckets(m_rects);
    }
    static PenaltyRect Wall(int32_t l, int32_t t, int32_t r, int32_t b)
    {
        return PenaltyRect(l, t, r, b, PenaltyRect::kImpassable);
    }

    std::unique_ptr<SmoothRouteInterpolator> m_interp;
    std::vector<PenaltyRect> m_rects;
};

TEST_F(SmoothRouteTest, NearNodesMidRouteMergeAtTheirMidpoint)
{
    // Two sixteenths apart, with equal legs on a straight line either side,
    // so the outward push has no direction and the midpoint stands.
    TileList list;
    list.assign({Sub(160, 160), Sub(224, 160), Sub(226, 160), Sub(290, 160), Sub(290, 240)});
    m_interp->TrimNearPoints(0, &list);
    const TileList expected{{Sub(160, 160), Sub(225, 160), Sub(290, 160), Sub(290, 240)}};
    EXPECT_EQ(list, expected);
}

TEST_F(SmoothRouteTest, AThreeNodeRouteKeepsEveryNodeAndHasNothingToSimulateFromOne)
{
    TileList list;
    list.assign({Sub(160, 160), Sub(162, 160), Sub(240, 160)});
    const TileList before = list;
    std::vector<int32_t> noSmooth{7};
    EXPECT_FALSE(m_interp->SmoothRouteList(&list, noSmooth, 1));
    EXPECT_EQ(list, before);
    EXPECT_TRUE(noSmooth.empty()) << "every pass starts a fresh list";
    m_interp->TrimTileList(0, &list);
    EXPECT_EQ(list, before);
}

TEST_F(SmoothRouteTest, ACollinearMiddleGoesUnlessBothShortcutTestsAreBlocked)
{
    // a (10, 10), m (12, 10), e (14, 10) tiles, then a last node to face.
    struct Case {
        const char* what;
        std::vector<PenaltyRect> rects;
        size_t size;
    };
    const Case cases[] = {
        {"nothing in the way", {}, 3},
        {"a wall across the window and the samples", {Wall(188, 150, 196, 170)}, 4},
        // 193..194 lies between the samples at 192 and 196.
        {"a sliver only the window meets", {Wall(193, 150, 195, 170)}, 3},
    };
    for (const Case& c : cases) {
        Block(c.rects);
        TileList list;
        list.assign({Sub(160, 160), Sub(192, 160), Sub(224, 160), Sub(224, 192)});
        m_interp->TrimNearLinearSegments(0, &list);
        EXPECT_EQ(list.size(), c.size) << c.what;
        if (c.size == 4) {
            EXPECT_EQ(list[1], Sub(192, 160)) << c.what << ": a straight middle is never pushed";
        }
    }
}

TEST_F(SmoothRouteTest, ARightAngleCornerIsCutOrPushedOutwardsWhenItsShortcutIsBlocked)
{
    // a (10, 10), m (14, 10), e (14, 14) tiles; the shortcut a-e crosses
    // (12, 12). Outwards is (1, -1) / sqrt 2: 0.1 tile moves m by 1.13
    // sixteenths each way, truncated towards zero.
    const PenaltyRect diagonal = Wall(184, 184, 200, 200);
    struct Case {
        const char* what;
        std::vector<PenaltyRect> rects;
        std::vector<FTilePt> expected;
    };
    const Case cases[] = {
        {"shortcut clear", {}, {Sub(160, 160), Sub(224, 224), Sub(224, 256)}},
        {"shortcut blocked", {diagonal}, {Sub(160, 160), Sub(225, 158), Sub(224, 224), Sub(224, 256)}},
        {"half a tile outwards blocked", {diagonal, Wall(228, 150, 234, 156)},
         {Sub(160, 160), Sub(224, 160), Sub(224, 224), Sub(224, 256)}},
        {"a tile on along the way in blocked", {diagonal, Wall(238, 156, 244, 164)},
         {Sub(160, 160), Sub(224, 160), Sub(224, 224), Sub(224, 256)}},
    };
    for (const Case& c : cases) {
        Block(c.rects);
        TileList list;
        list.assign({Sub(160, 160), Sub(224, 160), Sub(224, 224), Sub(224, 256)});
        m_interp->TrimNearLinearSegments(0, &list);
        EXPECT_EQ(list, TileList{c.expected}) << c.what;
    }
}

TEST(SmoothRouteTester, TheTurnRateOfTheArcToTheEnd)
{
    struct Case {
        const char* what;
        float speed, distance, delta;
        float rate;
        bool ok;
    };
    const Case cases[] = {
        // 1 - cos 2d <= 0.01 whatever the speed.
        {"nearly straight ahead", 1000.0f, 0.01f, 0.05f, 2.0f * kPi, true},
        {"nearly straight behind", 1000.0f, 0.01f, kPi - 0.05f, 2.0f * kPi, true},
        // A quarter turn: rate = 2 speed / distance.
        {"slow turns at least pi", 1.0f, 2.0f, kPi / 2.0f, kPi, true},
        {"between pi and 2 pi gains 0.1", 2.0f, 1.0f, kPi / 2.0f, 4.1f, true},
        {"above 2 pi is too sharp", 4.0f, 1.0f, kPi / 2.0f, 8.0f, false},
    };
    for (const Case& c : cases) {
        bool ok = true;
        EXPECT_NEAR(SmoothRouteTester::GetAngularVelocity(c.speed, c.distance, c.delta, ok), c.rate, 1e-4f) << c.what;
        EXPECT_EQ(ok, c.ok) << c.what;
    }
}

TEST_F(SmoothRouteTest, AWalkerWithoutSpeedFailsAndOneWithSpeedArrives)
{
    SmoothRouteTester tester(m_animator);
    bool ok = true;
    tester.SimulateWalk(EVec2(10.0f, 10.0f), EVec2(14.0f, 14.0f), 0.0f, ok, 0.1f);
    EXPECT_TRUE(ok) << "walking, a 45-degree start is easily rounded";
    m_animator->SetWalkRunStyle(SAnimator2::kPreSidestepStyle);
    ok = true;
    tester.SimulateWalk(EVec2(10.0f, 10.0f), EVec2(14.0f, 14.0f), 0.0f, ok, 0.1f);
    EXPECT_FALSE(ok) << "a style that does not move never arrives";
}

TEST_F(SmoothRouteTest, MomentumMarksOnlyTheCornerARunCannotRound)
{
    // A quarter turn into a one-tile segment is too sharp at a run; the
    // corners after it are wide enough.
    TileList list;
    list.assign({Sub(160, 160), Sub(320, 160), Sub(320, 176), Sub(160, 176), Sub(160, 320), Sub(160, 336)});
    m_animator->SetWalkRunStyle(SAnimator2::kRunningStyle);
    std::vector<int32_t> noSmooth;
    ASSERT_TRUE(m_interp->m_pRouteTester->MomentumSmooth(&list, noSmooth, 0));
    EXPECT_EQ(noSmooth, (std::vector<int32_t>{0}));
}

}  // namespace
