// The headless animator's following: it walks the person's path at a fixed
// pace up to the second-last point, turns the person towards the last one,
// keeps answering "arrived" until stopped, and copes with a path that is cut
// under it while it walks.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

constexpr int32_t kWalkerGUID = 0xB00;

class FollowTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        ObjDefinitionRecord row = TypeRow(160, kWalkerGUID);
        row.Set<DL::type>(2);
        Load({row});
        m_person = Make<cXPerson>(kWalkerGUID);
        m_person->SetLocation(FTilePt(10, 10), 1);
        m_animator = m_person->GetSAnimator();
        ASSERT_NE(m_animator, nullptr);
    }

    // Steps until the animator stops answering "still walking"; the answer
    // that ended it and the number of steps before it.
    std::pair<int32_t, int32_t> WalkToEnd()
    {
        int32_t steps = 0;
        int32_t r = m_animator->FollowOneStep();
        for (; r == 2 && steps < 1000; r = m_animator->FollowOneStep()) ++steps;
        return {r, steps};
    }

    void SetPath(std::initializer_list<FTilePt> points) { m_person->fDestList.assign(points); }

    cXPerson* m_person = nullptr;
    SAnimator2* m_animator = nullptr;
};

TEST_F(FollowTest, WalksAThreePointPathAndFacesTheLastPoint)
{
    SetPath({FTilePt(10, 10), FTilePt(12, 10), FTilePt(12, 13)});
    EXPECT_EQ(m_animator->GetFollowMode(), SAnimator2::kFollowModeNone);
    ASSERT_TRUE(m_animator->BeginFollow(2.0f));
    EXPECT_TRUE(m_animator->IsFollowing());
    EXPECT_EQ(m_animator->GetFollowMode(), SAnimator2::kFollowMiddle);

    // Two tiles are 32 sixteenths: four steps of 8, the last of which arrives.
    for (int32_t i = 1; i <= 3; ++i) {
        ASSERT_EQ(m_animator->FollowOneStep(), 2) << i;
        EXPECT_EQ(m_person->GetLocation().x.whole, 160 + 8 * i);
        EXPECT_EQ(m_person->GetLocation().y.whole, 160);
        EXPECT_EQ(m_animator->GetCurDestNode(), 1);
    }
    EXPECT_EQ(m_animator->FollowOneStep(), 1);
    EXPECT_EQ(m_person->GetLocation(), FTilePt(12, 10));
    EXPECT_EQ(m_person->GetData(1), 4) << "turned towards +y, the point only looked at";
    EXPECT_EQ(m_animator->FollowOneStep(), 1) << "arrived stays arrived";
    EXPECT_EQ(m_person->GetLocation(), FTilePt(12, 10));

    EXPECT_TRUE(m_animator->EndFollow());
    EXPECT_FALSE(m_animator->IsFollowing());
    EXPECT_EQ(m_animator->FollowOneStep(), 0) << "a stopped animator walks nowhere";
}

TEST_F(FollowTest, KeepsItsPaceAcrossCornersAndDiagonals)
{
    // 1 tile in +x, then 3 x 4 tiles diagonally (5 tiles): 96 sixteenths in
    // all, 12 steps of 8; the corner does not cost a step of its own.
    SetPath({FTilePt(10, 10), FTilePt(11, 10), FTilePt(14, 14), FTilePt(20, 20)});
    ASSERT_TRUE(m_animator->BeginFollow(6.0f));
    const auto [r, steps] = WalkToEnd();
    EXPECT_EQ(r, 1);
    // Rounding each step to a sixteenth may leave a sliver for one more.
    EXPECT_GE(steps, 11);
    EXPECT_LE(steps, 12);
    EXPECT_EQ(m_person->GetLocation(), FTilePt(14, 14));
    EXPECT_EQ(m_person->GetData(1), 3) << "turned along the diagonal to the last point";
}

TEST_F(FollowTest, PathsThatLeaveNothingToWalk)
{
    m_person->SetData(1, 6);
    struct Case {
        const char* what;
        std::vector<FTilePt> path;
        bool begins;
        int32_t answer;
        int16_t facing;
    };
    const Case cases[] = {
        {"empty path", {}, false, 0, 6},
        {"only the point to face", {FTilePt(10, 12)}, true, 1, 6},
        // A look: stand where it is and turn to the third point.
        {"a look towards -x", {FTilePt(10, 10), FTilePt(10, 10), FTilePt(6, 10)}, true, 1, 6},
        {"a look towards -y", {FTilePt(10, 10), FTilePt(10, 10), FTilePt(10, 7)}, true, 1, 0},
    };
    for (const Case& c : cases) {
        m_person->fDestList.assign(c.path.begin(), c.path.end());
        EXPECT_EQ(m_animator->BeginFollow(0.0f), c.begins) << c.what;
        EXPECT_EQ(m_animator->FollowOneStep(), c.answer) << c.what;
        EXPECT_EQ(m_person->GetLocation(), FTilePt(10, 10)) << c.what;
        EXPECT_EQ(m_person->GetData(1), c.facing) << c.what;
        m_animator->EndFollow();
    }
}

TEST_F(FollowTest, APathCutWhileWalkingEndsAtItsNewSecondLastPoint)
{
    SetPath({FTilePt(10, 10), FTilePt(10, 14), FTilePt(10, 20), FTilePt(10, 21)});
    ASSERT_TRUE(m_animator->BeginFollow(10.0f));
    for (int32_t i = 0; i < 5; ++i) ASSERT_EQ(m_animator->FollowOneStep(), 2);
    ASSERT_EQ(m_animator->GetCurDestNode(), 1);
    // Cut at the current node, then where the person is and a point to face.
    const FTilePt here = m_person->GetLocation();
    EXPECT_EQ(here.y.whole, 160 + 40);
    FTilePt ahead = here;
    ahead.x.whole += 48;
    m_person->fDestList.resize(1);
    m_person->fDestList.push_back(here);
    m_person->fDestList.push_back(ahead);
    EXPECT_EQ(m_animator->FollowOneStep(), 1);
    EXPECT_EQ(m_person->GetLocation(), here);
    EXPECT_EQ(m_person->GetData(1), 2);
}

}  // namespace
