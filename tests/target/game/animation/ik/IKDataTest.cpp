// Limb IK over the writer's chimp (57 nodes), boar (49) and adult (58)
// skeletons: when a limb is left alone, where the middle joint and the end
// go when it is solved, and what the nodes below the end do.
#include "target/game/animation/ik/IKData.h"

#include "common/base/core/MathUtil.h"
#include "target/game/hub/EGlobal.h"
#include "tests/common/engine/graphics/AnimControllerWorld.h"
#include "tools/DemoPersonModels.h"
#include "tools/SkeletonWriter.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Checks limb solving by comparing node matrices before and after a single solve. The fixture puts
// a skeleton into the controller and can bend a joint; Solve then runs the calls in order: name
// the three joints, enable, lock a target, capture the original bones, compute. Poses are read
// back through the controller, and the matrix handed to ComputeIK is left unread. How one node
// sits against another is taken as its matrix times the inverse of the other's, and the tolerance
// here absorbs the rounding of such products.
constexpr float kTol = 2e-4f;

// Elements 12 to 14 hold the translation, which is the node's place.
EVec3 At(const EMat4& m) { return {m.d[12], m.d[13], m.d[14]}; }

void ExpectNear(const EVec3& a, const EVec3& b, const char* what)
{
    EXPECT_NEAR(a.x, b.x, kTol) << what;
    EXPECT_NEAR(a.y, b.y, kTol) << what;
    EXPECT_NEAR(a.z, b.z, kTol) << what;
}

void ExpectNear(const EMat4& a, const EMat4& b, const char* what)
{
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.d[i], b.d[i], kTol) << what << " element " << i;
}

EMat4 Inverse(const EMat4& m)
{
    EMat4 r;
    r.Invert(m);
    return r;
}

class IKDataTest : public AnimControllerWorld {
protected:
    void SetUp() override
    {
        AnimControllerWorld::SetUp();
        // The solver obeys this global switch as well as each limb's own flag; with it off, a
        // solve leaves the pose alone.
        GetULMGlobals()->Cheats.m_enableIK = true;
    }
    void TearDown() override
    {
        // The switch is global and would otherwise carry over into later tests.
        GetULMGlobals()->Cheats.SetStartingValues();
        AnimControllerWorld::TearDown();
    }

    void Use(const CharacterFields& skeleton)
    {
        // The base id is offset by the size of m_characters, so that skeletons added one after
        // another in a loop do not share an id.
        m_skeleton = kAcSkeleton + uint32_t(m_characters.size());
        AddSkeleton(skeleton.nodes, m_skeleton);
        m_ac.Init(m_skeleton, E_AC_VOK_TYPE, 0);
        // The count shows that the controller took the skeleton just added.
        ASSERT_EQ(m_ac.GetNodeCount(), int32_t(skeleton.nodes.size()));
    }

    EMat4 Orient(uint32_t node) const
    {
        EMat4 m;
        m_ac.CalcNodeOrient(int32_t(node), m);
        return m;
    }

    // Returns a copy, so the result keeps the pose of this moment while a solve changes the
    // controller's own matrices.
    std::vector<EMat4> Nodes() const
    {
        return std::vector<EMat4>(m_ac.GetNodeMatrices(), m_ac.GetNodeMatrices() + m_ac.GetNodeCount());
    }

    // The pose turned at node by angle about the world x axis through the
    // node's bind place: the node and everything below it swing together.
    void Bend(uint32_t node, float angle)
    {
        EMat4 bind;
        m_ac.CalcNodeBindPose(int32_t(node), bind);
        const EVec3 p = At(bind);
        EMat4 there, turn, back;
        there.Translate(-p);
        turn.RotateX(angle);
        back.Translate(p);
        // Read from left to right: bring the pivot to the origin, turn, put it back. The pivot
        // itself therefore stays where it was.
        const EMat4 swing = there * turn * back;
        // Walks the subtree with an explicit stack. Each node gets the same swing multiplied on
        // the right, so the nodes below the joint keep their places relative to one another.
        std::vector<uint32_t> open{node};
        while (!open.empty()) {
            const uint32_t n = open.back();
            open.pop_back();
            m_ac.GetNodeMatrix(int32_t(n)) = m_ac.GetNodeMatrix(int32_t(n)) * swing;
            for (uint32_t k = 0; k < m_ac.GetNodeChildrenSize(n); ++k) open.push_back(m_ac.GetNodeChildNodeIdx(n, k));
        }
    }

    uint32_t m_skeleton = kAcSkeleton;

    // A limb over the chain, its target the end's present orientation moved
    // by lift and turned about z by turn, solved once.
    void Solve(IKData& ik, unsigned root, unsigned mid, unsigned end, const EVec3& lift, float turn = 0.0f)
    {
        ik.Init(root, mid, end);
        // Enabled before the target is set, since a limb that is switched off forgets its target.
        ik.SetEnableIK(true);
        EMat4 target;
        target.RotateZ(turn);
        // With the turn on the left the end turns about its own z axis and keeps its place; the
        // lift is then added to the translation.
        target = target * Orient(end);
        target.d[12] += lift.x;
        target.d[13] += lift.y;
        target.d[14] += lift.z;
        ik.SetTargetLockPos(target);
        // Captures the pose while it is still unsolved, before ComputeIK changes the controller's
        // matrices.
        ik.SetOriginalBonesPosOrient(&m_ac);
        EMat4 unused;
        ik.ComputeIK(&m_ac, unused);
    }
};

TEST_F(IKDataTest, ALimbStartsOffAndForgetsItsTargetWhenSwitchedOff)
{
    IKData ik;
    EXPECT_FALSE(ik.IsIKEnabled());
    // A limb has three joints, so index 5 names none and the answer is 0.
    EXPECT_EQ(ik.GetIKBoneIdx(5), 0u);
    ik.SetEnableIK(true);
    EXPECT_TRUE(ik.IsTargetPosUpdateNeeded());
    ik.SetTargetLockPos(EMat4().Id());
    EXPECT_FALSE(ik.IsTargetPosUpdateNeeded());
    ik.SetEnableIK(false);
    ik.SetEnableIK(true);
    EXPECT_TRUE(ik.IsTargetPosUpdateNeeded()) << "the old target is gone";
}

TEST_F(IKDataTest, TheBaseKeepsTheTargetAngleAndTheBoarDropsIt)
{
    // Both are held through the base type, so the calls also show that the boar's overrides are
    // reached that way.
    std::unique_ptr<IKData> base(new IKData), boar(new IKDataBoar);
    base->SetTargetAngle(0.5f);
    boar->SetTargetAngle(0.5f);
    EXPECT_EQ(base->GetTargetAngle(), 0.5f);
    EXPECT_EQ(boar->GetTargetAngle(), 0.0f);
    EVec3 p(1.0f, 2.0f, 3.0f);
    boar->AdjustTargetHeight(p, 0.25f);
    EXPECT_EQ(p, EVec3(1.0f, 2.0f, 3.25f));
}

TEST_F(IKDataTest, ALimbOutOfReachAtItsTargetStraightOrWithIKOffKeepsThePose)
{
    struct Case {
        const char* what;
        bool adult, ikOn;
        EVec3 lift;
    };
    // The lift of 0.003 is not zero: a target this close counts as reached, and the limb is not
    // solved.
    const Case cases[] = {
        {"enable_ik off", false, false, EVec3(0.0f, 0.0f, 0.1f)},
        {"beyond both bones", false, true, EVec3(0.0f, 0.0f, -1.0f)},
        {"end already there", false, true, EVec3(0.0f, 0.0f, 0.003f)},
        {"straight leg", true, true, EVec3(0.0f, 0.0f, 0.1f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Use(c.adult ? demo_people::AdultCharacter() : ChimpCharacter());
        GetULMGlobals()->Cheats.m_enableIK = c.ikOn;
        const std::vector<EMat4> before = Nodes();
        std::unique_ptr<IKData> ik(c.adult ? new IKData : new IKDataChimp);
        // The leg is 4, 5, 6 in the adult but 2, 3, 4 in the chimp, so the joint numbers must go
        // with the skeleton chosen above.
        if (c.adult) Solve(*ik, 4, 5, 6, c.lift);
        else Solve(*ik, 2, 3, 4, c.lift);
        const std::vector<EMat4> after = Nodes();
        // Compared exactly and not within kTol: a limb left alone must not even be rewritten with
        // a rounded result.
        for (size_t i = 0; i < before.size(); ++i)
            for (int k = 0; k < 16; ++k) ASSERT_EQ(after[i].d[k], before[i].d[k]) << "node " << i;
        m_ac.Shutdown();
    }
}

TEST_F(IKDataTest, AChimpFootTakesTheTargetAndTheKneeKeepsBothBoneLengths)
{
    Use(ChimpCharacter());
    const EVec3 hip = At(Orient(2));
    const float l0 = (At(Orient(3)) - hip).Mag(), l1 = (At(Orient(4)) - At(Orient(3))).Mag();
    // One target above the foot and one slightly below it. The downward one has to be small, as a
    // foot soon runs out of reach that way.
    for (const float lift : {0.08f, -0.01f}) {
        SCOPED_TRACE(lift);
        // Brings back the starting pose, so the second target is not solved from the first one's
        // result and the hip and lengths measured before the loop still hold.
        m_ac.Init(m_skeleton, E_AC_VOK_TYPE, 0);
        // Both are needed from before the solve: toe times inverse foot is the toe's place against
        // the foot, which must come out the same afterwards.
        const EMat4 toeBefore = Orient(5), footBefore = Orient(4);
        IKDataChimp ik;
        Solve(ik, 2, 3, 4, EVec3(0.0f, 0.0f, lift), 0.3f);
        ExpectNear(Orient(4), ik.GetTargetLockPos(), "the foot is the captured target, turned as it");
        ExpectNear(At(Orient(2)), hip, "the hip stays");
        EXPECT_NEAR((At(Orient(3)) - hip).Mag(), l0, kTol);
        EXPECT_NEAR((At(Orient(4)) - At(Orient(3))).Mag(), l1, kTol) << "the knee lands where the shin reaches the foot";
        ExpectNear(Orient(5), toeBefore * Inverse(footBefore) * Orient(4), "the toe follows the foot");
    }
}

TEST_F(IKDataTest, AnAdultHandReachesTheTargetKeepingItsTurnAgainstTheForearm)
{
    Use(demo_people::AdultCharacter());
    Bend(41, -0.8f);  // the left elbow bent forward
    const EMat4 handInForearm = Orient(42) * Inverse(Orient(41));
    const EMat4 fingersBefore = Orient(46), wristBefore = Orient(42);
    IKData ik;
    Solve(ik, 40, 41, 42, EVec3(0.0f, 0.05f, 0.06f), 0.4f);
    // Only the place is compared, unlike the chimp's foot: the hand keeps its turn against the
    // forearm and so does not take on the target's 0.4.
    ExpectNear(At(Orient(42)), At(ik.GetTargetLockPos()), "the hand reaches the target");
    ExpectNear(Orient(42) * Inverse(Orient(41)), handInForearm, "its turn against the forearm is the animated one");
    ExpectNear(Orient(46), fingersBefore * Inverse(wristBefore) * Orient(42), "the fingers follow the hand");
}

TEST_F(IKDataTest, ABoarFootTakesTheTargetAndATargetInsideBothBonesGivesFiniteMatrices)
{
    Use(BoarCharacter());
    IKDataBoar ik;
    Solve(ik, 3, 4, 5, EVec3(0.0f, 0.0f, 0.05f));
    ExpectNear(Orient(5), ik.GetTargetLockPos(), "the hoof is the captured target");

    // Half of |L0 - L1| from the hip: no bend reaches it.
    m_ac.Init(m_skeleton, E_AC_VOK_TYPE, 0);
    const EVec3 hip = At(Orient(3)), knee = At(Orient(4)), hoof = At(Orient(5));
    // The end can come no nearer to the hip than the difference of the bone lengths. With bones of
    // 0.5 and 0.3 that is 0.2, and this target would lie at 0.1, where the triangle cannot close.
    const float half = 0.5f * std::fabs((knee - hip).Mag() - (hoof - knee).Mag());
    IKDataBoar near;
    // Solve adds the lift to the hoof's place, so subtracting the hoof cancels it and leaves a
    // target straight below the hip.
    Solve(near, 3, 4, 5, hip + EVec3(0.0f, 0.0f, -half) - hoof);
    const std::vector<EMat4> after = Nodes();
    for (size_t i = 0; i < after.size(); ++i)
        for (int k = 0; k < 16; ++k) ASSERT_TRUE(std::isfinite(after[i].d[k])) << "node " << i;
    // Finite matrices would also be found on an untouched limb; the moved knee shows that the
    // solve ran.
    EXPECT_NE(At(Orient(4)).z, knee.z) << "the knee was turned";
}

}  // namespace
