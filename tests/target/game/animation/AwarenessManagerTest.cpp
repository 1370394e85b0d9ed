// The awareness manager on a real controller with writer-built clips: the
// animals that never look, the look that follows its target while the
// simulator stands still, the limits of yaw and pitch, how the look splits
// between head and torso, which memory gives which reaction, when a pending
// reaction clip starts, the released look taken over by a new target, and
// when a person runs of its own accord.
#include "tests/target/game/animation/AwarenessWorld.h"

#include "common/base/core/MathUtil.h"
#include "target/game/animation/AnimationTweaks.h"
#include "target/game/simulator/qdata/VokNPC.h"

#include <cmath>
#include <vector>

namespace {

// Exercises how a person's awareness picks a target, turns towards it and reacts to it. Some tests
// run whole frames with Step; others call one stage at a time, in the order target,
// UpdateAwarenessAngle for the goal direction, handleAwarenessTurningAnimation for the track, and
// then the static callback that turns m_faceRot towards the goal and spreads it over head and
// torso. The stages share the manager's m_stateFlags, whose active, released and install bits
// decide when the look track is started or stopped. Memory reactions take a separate path, from a
// memory value to an action and then a pending clip.
class AwarenessManagerTest : public AwarenessWorld {
protected:
    // The node states a controller hands its callbacks, every node at rest.
    static std::vector<EACNodeState> RestingNodes()
    {
        std::vector<EACNodeState> nodes(static_cast<size_t>(AdultVokAnimator::kNumNodes));
        for (EACNodeState& n : nodes) n.SetDefault();
        return nodes;
    }
    // Builds the expected quaternion from Euler angles and compares component by component, so a
    // quaternion of opposite sign would fail although it is the same rotation.
    static void ExpectRotation(const EQuat& q, const EVec3& euler, const char* what)
    {
        const EQuat expected(euler.x, euler.y, euler.z);
        EXPECT_NEAR(q.x, expected.x, 1e-5f) << what;
        EXPECT_NEAR(q.y, expected.y, 1e-5f) << what;
        EXPECT_NEAR(q.z, expected.z, 1e-5f) << what;
        EXPECT_NEAR(q.w, expected.w, 1e-5f) << what;
    }
    bool LookTrackInstalled() const { return AC().IsTrackValid(E_AC_AWARENESS_PROCEDURAL_TRACK); }
    // Const so that LookTrackInstalled can call it; m_vok is a pointer, so the controller it
    // returns can still be changed.
    EAnimController& AC() const { return m_vok->m_AC; }
    // Indices into the node states, used to pick the two nodes between which a look is split.
    static constexpr int32_t kHead = 16;
    static constexpr int32_t kTorso = 12;
};

TEST_F(AwarenessManagerTest, AChimpToldToBeAwareOfSomethingNeverTurnsItsHead)
{
    TStoredRecord<VokNPCLayout> npc;
    npc.Set<VokNPCLayout::age>(Neighbor::kChimp);
    m_folder.GetSelectorByGUID(kPersonGUID)->SetServiceNPC(Vok::NPC(npc.Bytes()));
    // Without this check the test could pass on an ordinary person who merely had no reason to
    // look.
    ASSERT_TRUE(m_person->IsChimp());
    m_animator->SetAwareOfObject(m_other);
    for (int32_t i = 0; i < 10; ++i) Step();
    EXPECT_EQ(m_aware->m_stateFlags & AwarenessManager::kLookActiveBit, 0u);
    EXPECT_FALSE(LookTrackInstalled());
    EXPECT_EQ(m_aware->m_faceRot.z, 0.0f);
    // Puts a default NPC back on the selector before the local record goes out of scope.
    m_folder.GetSelectorByGUID(kPersonGUID)->SetServiceNPC(Vok::NPC());
}

TEST_F(AwarenessManagerTest, AStillSimulatorChecksNothingButTheLookFollowsAMovingTarget)
{
    // Gives the influence check something it could find, so that the null target below means the
    // check was skipped.
    InfluenceHere(2);
    m_sim->Pause();
    ASSERT_EQ(m_sim->GetSpeedMultiplier(), 0.0f);
    const float phase = m_aware->m_timeFromLastAwarenessCheck;
    Step();
    EXPECT_EQ(m_aware->m_timeFromLastAwarenessCheck, phase) << "no memory check";
    EXPECT_EQ(m_aware->GetAwareOfObject(), nullptr) << "no influence check";

    // The target is set directly, since the checks that would find one stand still while the
    // simulator is paused.
    m_animator->SetAwareOfObject(m_other);
    Step();
    const float before = m_aware->m_GoalAwarenessDirection.z;
    EXPECT_NE(m_aware->m_stateFlags & AwarenessManager::kLookActiveBit, 0u);
    m_other->SetLocation(FTilePt(12, 12), 1);
    Step();
    EXPECT_NE(m_aware->m_GoalAwarenessDirection.z, before) << "the goal follows the target";
}

TEST_F(AwarenessManagerTest, TheLimitsOfYawAndPitchAreTakenAndAPitchPastItsLimitIsDropped)
{
    // Straight along +x the wanted heading is 0, so the facing alone sets
    // the yaw.
    const float yawLimit = AwarenessTweakTool::kAwarenessMaxAllowableAngle;
    const float pitchLimit = AwarenessTweakTool::kAwarenessMaxAllowableLookupAngle;
    const float d = m_person->CalcShortDistance(m_other);
    // With the target's head at 0 the person's own head height is the whole difference, and the
    // pitch becomes atan2(height, d).
    m_other->GetSAnimator()->m_HeadPos = EVec3(0.0f);
    // The head height whose pitch is exactly the limit.
    float height = std::tan(pitchLimit) * d;
    // The tangent and arctangent need not round-trip in float, so the height is nudged one
    // representable value at a time, up from below the limit and down from above, until the pitch
    // equals the limit bit for bit. The first case needs that to show the limit itself is still
    // accepted.
    for (int32_t i = 0; i < 64 && MathAtan2(height, d) != pitchLimit; ++i)
        height = std::nextafter(height, MathAtan2(height, d) < pitchLimit ? 100.0f : 0.0f);
    ASSERT_EQ(MathAtan2(height, d), pitchLimit);

    // The two limits act differently: a pitch past its limit becomes 0 and the target is still
    // taken, while a yaw past its limit refuses the target.
    const struct {
        const char* what;
        float facing;
        float head;
        bool taken;
        float yaw;
        float pitch;
    } cases[] = {
        {"both at their limit", -yawLimit, height, true, yawLimit, pitchLimit},
        {"a pitch of 51 degrees", -yawLimit, std::tan(51.0f * kDegree) * d, true, yawLimit, 0.0f},
        {"a yaw past its limit keeps the pitch", -yawLimit - 0.01f, height, false, 0.0f, pitchLimit},
    };
    for (const auto& c : cases) {
        // The yaw is the wanted heading less the facing, so facing -yawLimit with a heading of 0
        // gives exactly +yawLimit.
        m_animator->m_Dir = c.facing;
        m_animator->m_HeadPos = EVec3(0.0f, 0.0f, c.head);
        EXPECT_EQ(m_aware->SetAwarenessTargetAngle(m_other), c.taken) << c.what;
        // The goal is written even on refusal. The second case leaves yawLimit and a pitch of 0
        // behind, and the third has to turn them into 0 and pitchLimit.
        EXPECT_EQ(m_aware->m_GoalAwarenessDirection.z, c.yaw) << c.what;
        EXPECT_EQ(m_aware->m_GoalAwarenessDirection.x, c.pitch) << c.what;
    }
    m_other->SetLocation(FTilePt(26, 10), 1);
    EXPECT_FALSE(m_aware->SetAwarenessTargetAngle(m_other)) << "16 tiles away";
}

TEST_F(AwarenessManagerTest, AHeldObjectIsLookedForInTheHandRelativeToTheFacing)
{
    cXPerson* const held = Make<cXPerson>(kPersonGUID);
    // Far from the hand on purpose: an angle taken from the object's own tile would not match the
    // expected one.
    held->SetLocation(FTilePt(20, 30), 1);
    held->SetData(26, m_person->GetID());
    ASSERT_TRUE(held->IsContained());
    // The hand lies at heading 0, so facing 0.5 makes the relative angle 0 - 0.5 = -0.5.
    m_animator->m_Dir = 0.5f;
    // The hand two tiles along +x of the person, in engine axes.
    m_animator->m_CarryPos = EVec3(10.0f, 12.0f, 1.0f);
    EXPECT_FLOAT_EQ(m_aware->GetDeltaAngleToTargetObject(held), -0.5f);
    // Ends the containment again before the fixture tears both persons down.
    held->SetData(26, 0);
}

TEST_F(AwarenessManagerTest, TheLookSplitsBetweenHeadAndTorsoByWhichLeads)
{
    // Of a goal of 100 degrees a head turn gives the head 70 and leaves 30 to the torso, while an
    // upper-body reaction gives 50 to each. The pitch of 0.3 stays wholly with the head.
    const struct {
        const char* what;
        AwarenessManager::eAwarenessAction action;
        EVec3 goal;
        EVec3 head;
        EVec3 torso;
    } cases[] = {
        {"a head turn", AwarenessManager::kAwarenessHeadTurn, EVec3(0.0f, 0.0f, 100.0f * kDegree),
         EVec3(0.0f, 0.0f, 70.0f * kDegree), EVec3(0.0f, 0.0f, 30.0f * kDegree)},
        {"an upper-body reaction", AwarenessManager::kAwarenessUpperBodyAction,
         EVec3(0.3f, 0.0f, 100.0f * kDegree), EVec3(0.3f, 0.0f, 50.0f * kDegree),
         EVec3(0.0f, 0.0f, 50.0f * kDegree)},
    };
    _dt = 1.0f;  // a second turns past any goal
    EACTrack track;
    for (const auto& c : cases) {
        // The callback turns on from m_faceRot, so each case has to begin at rest or it would
        // inherit the previous look.
        m_aware->m_faceRot = EVec3(0.0f);
        m_aware->m_GoalAwarenessDirection = c.goal;
        m_aware->m_stateFlags |= AwarenessManager::kLookActiveBit;
        std::vector<EACNodeState> nodes = RestingNodes();
        const auto callback = c.action == AwarenessManager::kAwarenessHeadTurn
                                  ? AwarenessManager::AwarenessAnimateHeadLeadsMotion
                                  : AwarenessManager::AwarenessAnimateTorsoLeadsMotion;
        // Called as the controller would call it: the callback is static and receives the manager
        // as an integer in its first argument.
        callback(uintptr_t(m_aware), &track, EMat4().Id(), nullptr, nodes.data());
        // Exact equality holds because the turn stops at the goal: one second would allow 180
        // degrees, and 100 are wanted.
        EXPECT_EQ(m_aware->m_faceRot.z, c.goal.z) << c.what;
        ExpectRotation(nodes[kHead].qRot, c.head, c.what);
        ExpectRotation(nodes[kTorso].qRot, c.torso, c.what);
        EXPECT_NE(nodes[kHead].flags & EACNodeState::kTransformAnimated, 0u) << c.what;
    }

    // A turn moves at pi radians a second.
    _dt = 0.1f;
    m_aware->m_faceRot = EVec3(0.0f);
    m_aware->m_GoalAwarenessDirection = EVec3(0.0f, 0.0f, -1.0f);
    m_aware->GetFirstNodeRotation(0.1f, AwarenessTweakTool::kMaxTorsoNodeAwarenessAngle());
    // A tenth of a second allows pi / 10, about 0.314 radians, so the look stops well short of -1
    // and keeps the goal's sign.
    EXPECT_FLOAT_EQ(m_aware->m_faceRot.z, -0.31415927f);
}

TEST_F(AwarenessManagerTest, TheMemoryValueChoosesTheReaction)
{
    const struct {
        int32_t value;
        int16_t idleState;
        AwarenessManager::eAwarenessAction action;
    } cases[] = {
        {1, 1, AwarenessManager::kAwarenessNumAwarenessActions},  // left as it was
        {2, 1, AwarenessManager::kAwarenessHeadTurn},
        {5, 1, AwarenessManager::kAwarenessUpperBodyAction},
        {6, 0, AwarenessManager::kAwarenessWholeBodyAction},
        {7, 1, AwarenessManager::kAwarenessUpperBodyAction},
        {8, 0, AwarenessManager::kAwarenessNone},
    };
    for (const auto& c : cases) {
        m_module->SetMemoryReadForTest(c.value);
        m_person->SetPersonData(cXPerson::kPD_IdleState, c.idleState);
        // A marker that is no real reaction. It separates the value 1, which leaves the field
        // untouched, from the value 8, which writes kAwarenessNone.
        m_aware->m_awarenessAction = AwarenessManager::kAwarenessNumAwarenessActions;
        m_aware->SetMemoryAwarenessActionToTry(m_other);
        EXPECT_EQ(m_aware->m_awarenessAction, c.action) << c.value;
        // A category is expected even for the values 1 and 8, which lead to no reaction.
        EXPECT_NE(m_aware->m_activeMemoryCategory, -1) << c.value;
    }
}

TEST_F(AwarenessManagerTest, APendingReactionClipWaitsWhileIdlingAndStartsInTheListedStates)
{
    constexpr int32_t kCategory = 0;
    // The reaction's clip is mapped up front, so whether it starts depends on the animation state
    // and not on loading.
    MapMisc(AwarenessManager::MemoryAnimIndex(kCategory));
    const struct {
        SAnimator2::eAnimState state;
        bool starts;
    } cases[] = {
        {SAnimator2::kAnimStateSMIdle, false},       {SAnimator2::kAnimStateFMIdle, false},
        {SAnimator2::kAnimStateSMWalkRun, true},     {SAnimator2::kAnimStateSMStartShuffle, true},
        {SAnimator2::kAnimStateSMEndShuffle, true},  {SAnimator2::kAnimStateSMSidestep, true},
        {SAnimator2::kAnimStateSMSkillIdle, true},   {SAnimator2::kAnimStateAWMiddle, true},
    };
    for (const auto& c : cases) {
        // Clears the track of the case before; otherwise a clip started there would pass for one
        // started here.
        AC().StopTrack(E_AC_AWARENESS_ANIM_TRACK);
        m_aware->m_awarenessAction = AwarenessManager::kAwarenessUpperBodyAction;
        m_aware->m_activeMemoryCategory = kCategory;
        // A clip that starts is no longer pending, so each case has to set its own anew.
        ASSERT_TRUE(m_aware->SetPendingMemoryAwarenessAnim(m_aware->m_awarenessAction, kCategory));
        m_aware->handleMemoryAwarenessAnimation(uint32_t(c.state));
        EXPECT_EQ(AC().IsTrackValid(E_AC_AWARENESS_ANIM_TRACK), c.starts) << c.state;
        EXPECT_EQ(m_aware->IsMemoryAwarenessAnimPending(), !c.starts) << c.state;
        if (c.starts) {
            EXPECT_EQ(AC().GetTrackAnimId(E_AC_AWARENESS_ANIM_TRACK), MiscClip(309)) << c.state;
            EXPECT_EQ(m_person->GetSpriteSlot(0u)->GetSpriteID(), 903) << "the thought with it";
        }
        // The idle cases leave a clip pending and the others leave a thought in slot 0, so both
        // are cleared before the next state.
        m_aware->ClearPendingMemoryAwarenessAnim();
        m_person->GetSpriteSlot(0u)->Deactivate();
    }
}

TEST_F(AwarenessManagerTest, ANewTargetWhileTheReleasedLookTurnsBackReinstallsTheTrackOnceItIsReached)
{
    EACTrack track;
    std::vector<EACNodeState> nodes = RestingNodes();
    // Stands in for the controller's evaluation of the track: each call turns the look by one _dt
    // without running a whole frame.
    const auto look = [&] {
        AwarenessManager::AwarenessAnimateHeadLeadsMotion(uintptr_t(m_aware), &track, EMat4().Id(), nullptr,
                                                          nodes.data());
    };
    m_animator->m_Dir = 0.5f;  // both targets in front
    ASSERT_TRUE(m_aware->SetAwareOfObject(m_other));
    // The order matters: the update computes the goal and asks for the track, and the next call
    // installs it.
    m_aware->UpdateAwarenessAngle(SAnimator2::kAnimStateSMIdle);
    m_aware->handleAwarenessTurningAnimation();
    ASSERT_TRUE(LookTrackInstalled());
    _dt = 0.1f;
    look();
    ASSERT_NE(m_aware->m_faceRot.z, 0.0f);
    // The look has turned by up to 0.314 radians in 0.1 s. A step of 0.01 s takes back at most
    // 0.031, so the release is caught half way.
    _dt = 0.01f;

    // Releasing the target does not remove the track at once; the released bit lets the look turn
    // back first.
    ASSERT_TRUE(m_aware->ClearAwareOfObject(m_other));
    ASSERT_NE(m_aware->m_stateFlags & AwarenessManager::kLookReleasedBit, 0u);
    look();  // turning back
    ASSERT_NE(m_aware->m_faceRot.z, 0.0f) << "still on the way";
    cXPerson* const next = Make<cXPerson>(kPersonGUID);
    next->SetLocation(FTilePt(11, 11), 1);
    // The new target replaces the goal during the turn back, but the release already under way
    // continues, so no new track is asked for yet.
    ASSERT_TRUE(m_aware->SetAwareOfObject(next));
    m_aware->UpdateAwarenessAngle(SAnimator2::kAnimStateSMIdle);
    ASSERT_EQ(m_aware->GetAwareOfObject(), next);
    ASSERT_NE(m_aware->m_GoalAwarenessDirection.z, 0.0f);
    EXPECT_NE(m_aware->m_stateFlags & AwarenessManager::kLookReleasedBit, 0u) << "the release stays";
    EXPECT_EQ(m_aware->m_stateFlags & AwarenessManager::kInstallTrackBit, 0u);

    // Two seconds allow a full turn, enough to reach any goal in a single call.
    _dt = 2.0f;
    look();  // reaches the new goal
    EXPECT_EQ(m_aware->m_faceRot.z, m_aware->m_GoalAwarenessDirection.z);
    // Arriving ends the released look even though it arrived at the new target and not at rest, so
    // the active bit drops here.
    EXPECT_EQ(m_aware->m_stateFlags & AwarenessManager::kLookActiveBit, 0u);
    m_aware->handleAwarenessTurningAnimation();
    EXPECT_FALSE(LookTrackInstalled()) << "stopped at the render step";
    // The target is still set and no look is active any more, so this update begins a fresh one:
    // it clears the released bit and asks for the track that the next call installs.
    m_aware->UpdateAwarenessAngle(SAnimator2::kAnimStateSMIdle);
    m_aware->handleAwarenessTurningAnimation();
    EXPECT_TRUE(LookTrackInstalled()) << "and installed again a frame later";
    EXPECT_EQ(m_aware->m_stateFlags & AwarenessManager::kLookReleasedBit, 0u);
}

TEST_F(AwarenessManagerTest, APlayersPersonRunsFromFourTilesAndEveryoneFromFiveInTheRain)
{
    // Both distances are inclusive: 4.0 and 5.0 run, 3.9 and 4.9 do not. With neither reason even
    // 50 tiles start no run, and a player's person in the rain keeps the shorter distance of 4.
    const struct {
        bool player;
        bool raining;
        float distance;
        bool runs;
    } cases[] = {{true, false, 4.0f, true},  {true, false, 3.9f, false}, {false, true, 5.0f, true},
                 {false, true, 4.9f, false}, {false, false, 50.0f, false}, {true, true, 4.0f, true}};
    for (const auto& c : cases) {
        m_animator->SetPlayerControl(c.player);
        SAnimator2::SetIsRaining(c.raining);
        // The rain is stored in the simulator's global 2 as 1 or 0, so the setter is checked
        // through that as well.
        EXPECT_EQ(m_sim->GetGlobal(2), c.raining ? 1 : 0);
        EXPECT_EQ(m_aware->AwarenessAutoRunCheck(c.distance), c.runs) << c.player << c.raining << c.distance;
    }
    // The setter is static and no field of this fixture, so the rain is switched off explicitly at
    // the end.
    SAnimator2::SetIsRaining(false);
}

}  // namespace
