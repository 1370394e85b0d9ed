// The trunk manager: when its springs step, and how their bend reaches the
// nodes of mid-lot trees and of tree objects.
#include "tests/target/game/animation/SwayWorld.h"

#include <cmath>

namespace {

// Keys for the two skeletons that SetUp builds. They differ in what matters to the sway: the
// four-node chain has nodes past the second, which can bend, and the two-node chain has none.
constexpr uint32_t kTrunk = 0x7700;
constexpr uint32_t kShortTrunk = 0x7701;

class TreeSwayTest : public SwayWorld {
protected:
    void SetUp() override
    {
        // The base goes first because it starts the character manager that holds the chains; its
        // TearDown later releases each one listed in m_characters.
        SwayWorld::SetUp();
        AddChain(kTrunk, 4, EVec3(0.0f, 0.0f, 2.0f));
        AddChain(kShortTrunk, 2, EVec3(0.0f, 0.0f, 5.0f));
    }

    // Every trunk spring displaced, so a bend shows without stepping.
    static void Displace(const EVec3& pos)
    {
        // The range stops at kTotalTreeTypes because the result is dereferenced unchecked, and a
        // type such as kErrorTree yields a null spring.
        for (int32_t t = 0; t < WindTree::kTotalTreeTypes; ++t)
            TreeManager::GetManager()->GetTreeTrunkSpring(WindTree::eTreeType(t))->m_pos = pos;
    }
};

TEST_F(TreeSwayTest, TheSpringsStepUnlessSwayIsOffOrTheSimulatorPausesWithoutForcedRain)
{
    struct Case {
        bool suspended;
        bool forceRain;
        bool paused;
        bool moves;
        const char* what;
    };
    const Case cases[] = {
        {false, false, false, true, "a running lot"},
        {true, false, false, false, "trunk sway off: the springs keep their state"},
        {true, true, false, false, "trunk sway off outranks forced rain"},
        {false, false, true, false, "a paused simulator"},
        {false, true, true, true, "forced rain moves the trees through a pause"},
    };
    // Each case gets a new trunk manager and a new weather manager, so a suspension or a moved
    // spring can't leak into the next row.
    for (const Case& c : cases) {
        TreeManager::ResetForTest();
        m_weather = std::make_unique<WeatherManager>();
        // The assignment above destroyed the previous manager, so the global must be pointed at
        // the new one before anything reads it. The wind set in SetUp went with the old one and is
        // set again below.
        Globs::pWeatherManager = m_weather.get();
        m_weather->SetWindDirection(EVec3(1.0f, 0.0f, 0.0f));
        m_weather->SetWindSpeed(20.0f);
        if (c.suspended) m_weather->Suspend();
        m_weather->SetForceRain(c.forceRain);
        m_sim.SetGlobal(cSimulator::kGlobalPauseFlags, c.paused ? 1 : 0);
        ASSERT_EQ(m_sim.IsPausedAtAll(), c.paused) << c.what;
        Displace(EVec3(0.1f, 0.0f, 0.0f));
        TreeManager::GetManager()->Update();
        for (int32_t t = 0; t < WindTree::kTotalTreeTypes; ++t) {
            const LinearSpring2D* const s = TreeManager::GetManager()->GetTreeTrunkSpring(WindTree::eTreeType(t));
            // The comparison is exact: after one Update, any change from 0.1 counts as a step, and
            // a held spring must keep the very same value.
            EXPECT_EQ(s->m_pos != EVec3(0.1f, 0.0f, 0.0f), c.moves) << c.what << ", type " << t;
        }
    }
}

TEST_F(TreeSwayTest, EachTrunkNodeFromTheThirdTakesAThirdOfTheTipAngle)
{
    m_weather->Suspend();  // the bend stays frozen where it was left
    Displace(EVec3(0.4f, 0.0f, 0.0f));
    TreeInstance* const tree = AddTree(WindTree::kPalmTree, kTrunk);
    ASSERT_EQ(tree->GetAnimController()->GetNodeCount(), 4);
    TreeManager::GetManager()->Update();
    const std::vector<EACNodeState> nodes = Pose(&TreeManager::AnimateTree, reinterpret_cast<uintptr_t>(tree), 4);
    EXPECT_TRUE(IsIdentity(nodes[0]));
    EXPECT_TRUE(IsIdentity(nodes[1])) << "the trunk's base stays put";
    // With x at 0.4 the tip angle is atan(1.2 / 13), about 0.0920 radians, and a third of it is
    // about 0.0307. The half angle in the quaternion then gives a y of about -0.0153 for both
    // nodes.
    const float angle = std::atan(3.0f * 0.4f / 13.0f) / 3.0f;
    for (int i : {2, 3}) {
        EXPECT_NEAR(nodes[i].qRot.y, -std::sin(0.5f * angle), 1e-6f) << i;
        EXPECT_EQ(nodes[i].vTrans, EVec3(0.0f)) << i;
        EXPECT_NE(nodes[i].flags & EACNodeState::kTransformAnimated, 0u) << i;
    }
}

TEST_F(TreeSwayTest, TreesWithoutBendableNodesOrWithoutASpringAreLeftAlone)
{
    Displace(EVec3(0.4f, 0.0f, 0.0f));
    TreeInstance* const shortTree = AddTree(WindTree::kPalmTree, kShortTrunk);
    ObjectTree shortObject(WindTree::kPalmTree, kShortTrunk);
    // These two stand on the four-node chain, so only their type can be what keeps them still.
    ObjectTree notATree(WindTree::kErrorTree, kTrunk);
    ObjectTree beyond(WindTree::eTreeType(7), kTrunk);
    struct Case {
        EACComputeCallback callback;
        uintptr_t cookie;
        const char* what;
    };
    const Case cases[] = {
        {&TreeManager::AnimateTree, reinterpret_cast<uintptr_t>(shortTree), "a two-node tree"},
        {&TreeManager::AnimateOrvelTree, reinterpret_cast<uintptr_t>(static_cast<IVokInstance*>(&shortObject)),
         "a two-node object tree"},
        {&TreeManager::AnimateOrvelTree, reinterpret_cast<uintptr_t>(static_cast<IVokInstance*>(&notATree)),
         "an object tree of no tree type"},
        {&TreeManager::AnimateOrvelTree, reinterpret_cast<uintptr_t>(static_cast<IVokInstance*>(&beyond)),
         "an object tree beyond the types"},
        {&TreeManager::AnimateTree, 0, "no cookie"},
    };
    // Four states are passed even for the two-node skeletons, so a write past their second node
    // would show too.
    for (const Case& c : cases)
        for (const EACNodeState& s : Pose(c.callback, c.cookie, 4)) EXPECT_TRUE(IsIdentity(s)) << c.what;
}

TEST_F(TreeSwayTest, ATreeOfUnitScaleBendsExactlyAsAnObjectTreeOfItsType)
{
    // Displacing both axes makes the pose depend on x and y together. No Update follows, so the
    // springs aren't stepped between the poses compared.
    Displace(EVec3(0.3f, -0.2f, 0.0f));
    ObjectTree object(WindTree::kDateTree, kTrunk);
    const std::vector<EACNodeState> objectPose =
        Pose(&TreeManager::AnimateOrvelTree, reinterpret_cast<uintptr_t>(static_cast<IVokInstance*>(&object)), 4);
    // Two unbent poses would match trivially, so the reference must really bend.
    ASSERT_FALSE(IsIdentity(objectPose[2]));
    struct Case {
        EVec3 scale;
        bool same;
    };
    const Case cases[] = {{EVec3(1.0f), true}, {EVec3(1.0f, 1.0f, 1.2f), false}, {EVec3(1.1f, 1.0f, 1.0f), false}};
    for (const Case& c : cases) {
        TreeInstance* const tree = AddTree(WindTree::kDateTree, kTrunk, EVec3(0.0f), c.scale);
        const std::vector<EACNodeState> treePose =
            Pose(&TreeManager::AnimateTree, reinterpret_cast<uintptr_t>(tree), 4);
        for (int i = 2; i < 4; ++i) {
            // Equality is exact, and it is checked per node: a scaled tree has to differ at both
            // nodes, not just one.
            const bool same = treePose[i].qRot.x == objectPose[i].qRot.x &&
                              treePose[i].qRot.y == objectPose[i].qRot.y && treePose[i].qRot.w == objectPose[i].qRot.w;
            EXPECT_EQ(same, c.same) << c.scale.x << " " << c.scale.y << " " << c.scale.z << ", node " << i;
        }
    }
}

TEST_F(TreeSwayTest, ResetReturnsEveryTrunkToRest)
{
    Displace(EVec3(0.3f, 0.1f, 0.0f));
    TreeManager::GetManager()->Reset();
    for (int32_t t = 0; t < WindTree::kTotalTreeTypes; ++t)
        EXPECT_EQ(TreeManager::GetManager()->GetTreeTrunkSpring(WindTree::eTreeType(t))->m_pos, EVec3(0.0f)) << t;
    EXPECT_EQ(TreeManager::GetManager()->GetTreeTrunkSpring(WindTree::kErrorTree), nullptr);
}

}  // namespace
