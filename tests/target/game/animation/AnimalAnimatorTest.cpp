// The chimp and the boar on their writer-built skeletons: their numbers and
// legs, their speeds, the chimp's sitting between idles and before a
// request, their turns on land, and the boar's pitch and body height on the
// sloping lot.
#include "tests/target/game/animation/TerrainWorld.h"

#include "common/base/core/Rand.h"
#include "common/engine/ngc/ENgcGraphics.h"
#include "target/game/animation/AnimalAnimators.h"
#include "target/game/animation/ik/IKData.h"
#include "target/game/simulator/object/Interaction.h"

#include <cmath>

namespace {

using S = SAnimator2;

// The speed lookup is checked on animators with no person or skeleton behind them, so it has to
// work from the style alone. The carry tables are static and shared by every animator of a kind,
// so they are filled by the explicit calls further down.
TEST(AnimalAnimatorStatics, TheStyleSpeedsAndCarryTablesOfBothAnimals)
{
    ChimpAnimator chimp;
    BoarAnimator boar;
    // The last row casts 42, a style without a speed of its own, and expects the walking speed as
    // the fallback. The boar's free-move run is 28.8, its walking speed, and not the 64 of its
    // other runs.
    const struct {
        S::eWalkRunStyle style;
        float chimp, boar;
    } cases[] = {{S::kWalkingStyle, 16.0f, 28.8f},      {S::kFreeMoveWalkStyle, 16.0f, 28.8f},
                 {S::kRunningStyle, 72.0f, 64.0f},      {S::kImmediateRunStyle, 72.0f, 64.0f},
                 {S::kFreeMoveRunStyle, 72.0f, 28.8f},  {S::kPreSidestepStyle, 0.0f, 0.0f},
                 {S::kSidestepStyle, 24.0f, 24.0f},     {S::eWalkRunStyle(42), 16.0f, 28.8f}};
    for (const auto& c : cases) {
        EXPECT_EQ(chimp.GetMovementVelocityFromStyle(c.style), c.chimp) << c.style;
        EXPECT_EQ(boar.GetMovementVelocityFromStyle(c.style), c.boar) << c.style;
    }
    // The tired walk reads its speed from the animator's own field. The 7 occurs nowhere in the
    // table above, so a match can only come from that field.
    chimp.m_TiredWalkVelocity = 7.0f;
    EXPECT_EQ(chimp.GetMovementVelocityFromStyle(S::kTiredWalkStyle), 7.0f);

    ChimpAnimator::InitStaticAnimationElements();
    BoarAnimator::InitStaticAnimationElements();
    // The marked nodes 46 to 50 are the chimp's right arm: the limb chain 47, 48, 49 and the hand
    // 50 that the skeleton test below expects. Every other node must hold exactly 0.
    for (int32_t i = 0; i < ChimpAnimator::kNumNodes; ++i)
        EXPECT_EQ(ChimpAnimator::s_RightArmCarryIndexArray[i], i >= 46 && i <= 50 ? 1.0f : 0.0f) << i;
    // For the boar the marked run is 39 to 43, from the first bone of its front right leg up to
    // the right hand bone.
    for (int32_t i = 0; i < BoarAnimator::kNumNodes; ++i)
        EXPECT_EQ(BoarAnimator::s_RightArmCarryIndexArray[i], i >= 39 && i <= 43 ? 1.0f : 0.0f) << i;
}

class AnimalAnimatorTest : public TerrainWorld {
protected:
    // The empty interaction is static and may still point at this test's person, so it is cleared
    // before the base class takes its world down. The random generator is reset because some tests
    // here seed it.
    void TearDown() override
    {
        Interaction::s_emptyCurrentInteraction.SetIconObject(nullptr);
        ResetRandForTest();
        TerrainWorld::TearDown();
    }
    // The cast gives null for a boar and the result is dereferenced at once, so a test must call
    // Become(Body::kChimp) before using this.
    ChimpAnimator& Chimp() { return *dynamic_cast<ChimpAnimator*>(m_anim); }

    // The chimp's next idle, played on the idle track as the idle handling
    // plays it.
    StdAnimIdx Choose()
    {
        const StdAnimIdx idx = Chimp().selectRandomIdle();
        // Choosing alone does not change the posture. Sitting is read from the clip on the idle
        // track, so without this call the next choice would not know that the chimp has sat down.
        AC().SetTrackAnim(E_AC_IDLE_TRACK, ChimpClip(idx), -1, -1.0f, nullptr);
        return idx;
    }
    // 'S' standing idle, 's' sitting idle, 'D' sitting down, 'U' standing up.
    std::string Choices(int32_t n)
    {
        std::string out;
        for (int32_t i = 0; i < n; ++i) {
            const StdAnimIdx idx = Choose();
            // An index outside both ranges becomes '?', so a wrong choice shows up in the compared
            // string at the place where it happened. Which idle of a group was picked is not
            // visible in the letters.
            out += idx == ChimpAnimator::kSitDown   ? 'D'
                   : idx == ChimpAnimator::kStandUp ? 'U'
                   : idx >= 61 && idx <= 64         ? 's'
                   : idx >= 58 && idx <= 60         ? 'S'
                                                    : '?';
        }
        return out;
    }
};

TEST_F(AnimalAnimatorTest, InitializeGivesEachAnimalItsSkeletonAndLegs)
{
    struct Limb {
        unsigned a, b, c;
    };
    // The limbs follow eIKBones: front left, hind left, front right, hind right. The chimp's
    // chains each end one bone before the hand or foot, as 47, 48, 49 before hand 50. The boar's
    // hind chains end on the foot itself, as 9, 10, 11 with foot 11, and its front chains stop two
    // bones before the hand.
    const struct {
        Body body;
        int32_t rightHand, leftHand, head, pelvis, torso, rightFoot, leftFoot;
        Limb limbs[4];
    } cases[] = {{Body::kChimp, 50, 19, 27, 12, 13, 10, 5, {{16, 17, 18}, {2, 3, 4}, {47, 48, 49}, {7, 8, 9}}},
                 {Body::kBoar, 43, 22, 25, 14, 15, 11, 5, {{18, 19, 20}, {3, 4, 5}, {39, 40, 41}, {9, 10, 11}}}};
    for (const auto& c : cases) {
        Become(c.body);
        const bool chimp = c.body == Body::kChimp;
        // One comparison serves both animals: the cast must succeed for the chimp and fail for the
        // boar. It is an assertion because the bone numbers mean nothing on the wrong animator.
        ASSERT_EQ(chimp, dynamic_cast<ChimpAnimator*>(m_anim) != nullptr);
        EXPECT_EQ(m_anim->GetBoneIndex(S::kRightHandBoneID), c.rightHand);
        EXPECT_EQ(m_anim->GetBoneIndex(S::kLeftHandBoneID), c.leftHand);
        EXPECT_EQ(m_anim->GetBoneIndex(S::kHeadBoneID), c.head);
        EXPECT_EQ(m_anim->GetBoneIndex(S::kPelvisBoneID), c.pelvis);
        EXPECT_EQ(m_anim->GetBoneIndex(S::kTorsoBoneID), c.torso);
        EXPECT_EQ(m_anim->GetBoneIndex(S::kRightFootBoneID), c.rightFoot);
        EXPECT_EQ(m_anim->GetBoneIndex(S::kLeftFootBoneID), c.leftFoot);
        for (int32_t i = 0; i < S::kTotalIKBones; ++i) {
            IKData* const ik = m_anim->GetIKData(S::eIKBones(i));
            ASSERT_NE(ik, nullptr);
            EXPECT_EQ(chimp, dynamic_cast<IKDataChimp*>(ik) != nullptr) << i;
            EXPECT_EQ(!chimp, dynamic_cast<IKDataBoar*>(ik) != nullptr) << i;
            EXPECT_EQ(ik->GetIKBoneIdx(0), c.limbs[i].a) << i;
            EXPECT_EQ(ik->GetIKBoneIdx(1), c.limbs[i].b) << i;
            EXPECT_EQ(ik->GetIKBoneIdx(2), c.limbs[i].c) << i;
            // The front legs take the hand slots of the person's skeleton and therefore count as
            // arms, though the animal walks on them.
            EXPECT_EQ(ik->IsArm(), i == S::kIKLeftHandBone || i == S::kIKRightHandBone) << i;
        }
        EXPECT_FALSE(m_anim->IsSmoothRouteEnabled());
    }
}

TEST_F(AnimalAnimatorTest, AFreshChimpSitsAtTheFifthChoiceAndStandsAfterFourSittingIdles)
{
    Become(Body::kChimp);
    // The fixed seed makes the run repeatable. After four standing idles the fifth choice sits
    // down, four sitting idles follow and the tenth stands up. Counted from that stand-up, the
    // next sitting down is again the fifth choice.
    Srand(7);
    EXPECT_EQ(Choices(15), "SSSSDssssUSSSDs");
}

TEST_F(AnimalAnimatorTest, AChimpWhoseActionTargetsAPersonNeitherSitsNorStaysSitting)
{
    Become(Body::kChimp);
    Srand(7);
    // These five choices bring the chimp to the point of sitting, so the target set next meets it
    // in the sitting state.
    EXPECT_EQ(Choices(5), "SSSSD");
    Interaction::s_emptyCurrentInteraction.SetIconObject(m_person);
    // The stand-up comes at the very next choice instead of after four sitting idles. The seven
    // standing idles after it run past the fifth choice, where an untargeted chimp would sit down
    // again.
    EXPECT_EQ(Choices(8), "USSSSSSS");
}

TEST_F(AnimalAnimatorTest, ARequestForASittingChimpWaitsForTheStandUpThenRuns)
{
    Become(Body::kChimp);
    // Clip 62 lies in the sitting range 61 to 64. Putting it on the idle track is enough to make
    // the chimp count as sitting, with no sitting down played first.
    AC().SetTrackAnim(E_AC_IDLE_TRACK, ChimpClip(62), -1, -1.0f, nullptr);
    ASSERT_TRUE(Chimp().IsCurrentlySitting());
    StackElem* const frame = TreeFrame(1);
    const AnimateNewParam p = Animate(kPlain);
    // The request reports kEngaged although its own clip has not begun: this first call only puts
    // the stand-up on the idle track, and the stand-up still counts as a sitting animation.
    EXPECT_EQ(m_anim->TryAnimate(frame, p), kEngaged);
    EXPECT_EQ(AC().GetTrackAnimId(E_AC_IDLE_TRACK), ChimpClip(ChimpAnimator::kStandUp));
    EXPECT_TRUE(m_anim->IsPlayingSittingAnim());
    int32_t engaged = 1;
    // The count starts at 1 for the request already made above. The request is repeated each
    // frame, as a running action would do, until the transition reports its end through the out
    // parameter. The bound of 60 turns a stand-up that does not end into a failure instead of a
    // hang.
    for (; engaged < 60; ++engaged) {
        bool complete = false;
        if (Chimp().IsInSitToStandTransition(complete) && complete) break;
        EXPECT_EQ(m_anim->TryAnimate(frame, p), kEngaged) << engaged;
        Frame();
    }
    EXPECT_LT(engaged, 60) << "the stand-up ends";
    EXPECT_FALSE(m_anim->IsPlayingSittingAnim());
    TreeReturnCode r = kEngaged;
    // The same stack element and parameters are passed again, so this continues the waiting
    // request and does not start a second one.
    for (int32_t i = 0; i < 200 && r == kEngaged; ++i, Frame()) r = m_anim->TryAnimate(frame, p);
    EXPECT_EQ(r, kTrueComplete) << "the request plays to its end";
}

TEST_F(AnimalAnimatorTest, AtDoubleSpeedEveryTurnEndsInOneStepAndTheFacingHoldsOnLand)
{
    for (const Body body : {Body::kChimp, Body::kBoar}) {
        Become(body);
        // With both multipliers at 1 the turn depends only on the 1/60 s passed in. The call takes
        // the time, the target direction and the angle still to turn, and returns whether the turn
        // is finished.
        m_anim->m_TimeMultiplier = 1.0f;
        m_anim->m_pauseMultiplier = 1.0f;
        m_anim->m_Dir = 0.0f;
        EXPECT_FALSE(m_anim->rotateAnimation(1.0f / 60.0f, 2.0f, 2.0f)) << "a turn at the animal's rate";
        EXPECT_GT(m_anim->m_Dir, 0.0f);
        m_anim->m_TimeMultiplier = 2.0f;
        // The angle left is the target less what the first step already turned. The exact
        // comparison after it shows that the direction lands on the target and does not overshoot.
        EXPECT_TRUE(m_anim->rotateAnimation(1.0f / 60.0f, 2.0f, 2.0f - m_anim->m_Dir));
        EXPECT_EQ(m_anim->m_Dir, 2.0f);

        // On land the facing follows the placed root, as only in water for
        // people.
        ASSERT_EQ(m_anim->GetLocomotionState(), S::SANIMATOR2_LOCOMOTION_LAND);
        m_anim->UpdateVokDirection(4.0f);
        // A direction of 4 exceeds pi, so it is stored one full turn lower, at about -2.28.
        EXPECT_NEAR(m_anim->m_Dir, 4.0f - 2.0f * S::kPi, 1e-6f);
        m_anim->m_LastDir = 1.0f;
        m_anim->m_Dir = 0.0f;
        m_anim->m_MotionBlendingFactor = 0.25f;
        m_anim->m_StateFlags |= S::kWalkBlendOutFlag;
        // The last direction 1 keeps the weight 1 - 0.25 and the current direction 0 takes 0.25,
        // which gives 0.75.
        EXPECT_FLOAT_EQ(m_anim->GetZRotation(), 0.75f) << "the blend out of a walk";
        m_anim->m_StateFlags &= ~S::kWalkBlendOutFlag;
    }
}

TEST_F(AnimalAnimatorTest, TheLegsOnTheHigherSideOrEndAreLiftedAndTheBoarPitchesOverTwiceTheLength)
{
    // Ground tiles 6 and 7 stand at 24 and 28 sixteenths, below the bound
    // under which a point can be the lowest.
    const struct {
        float dir;
        float lift[S::kTotalIKBones];  // by eIKBones: front left, hind left, front right, hind right
    } cases[] = {{-S::kPi / 2.0f, {0.25f, 0.0f, 0.25f, 0.0f}},  // facing uphill: the front legs
                 {0.0f, {0.0f, 0.0f, 0.25f, 0.25f}}};           // uphill on the right: the right legs
    for (const Body body : {Body::kChimp, Body::kBoar}) {
        Become(body);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (body == Body::kChimp ? "chimp " : "boar ") << c.dir);
            // Tiles are 16 units wide, so y = 112.5 is just half a unit inside tile 7. Points on
            // one side of the animal then fall on tile 7 at 28 and those on the other side on tile
            // 6 at 24. The difference of 4 sixteenths is the lift of 0.25.
            m_anim->m_Pos = EVec3(16.0f * 20.5f, 16.0f * 7.0f + 0.5f, 0.0f);
            m_anim->m_Dir = c.dir;
            m_anim->UpdateRaycastElevations();
            for (int32_t i = 0; i < S::kTotalIKBones; ++i) {
                EMat4 target;
                // Starting from the identity leaves the height in d[14] at 0, so what is read back
                // is the lift alone.
                target.Id();
                m_anim->AdjustIKTargetHeight(m_anim->GetIKData(S::eIKBones(i)), target);
                EXPECT_FLOAT_EQ(target.d[14], c.lift[i]) << "limb " << i;
            }
        }
    }
    // The boar, facing uphill, stands between its front and back points.
    m_anim->m_Dir = -S::kPi / 2.0f;
    // The elevations are stored, not worked out on reading, so each change of direction needs this
    // call before pitch or offset is asked for. The animator here is still the boar, the last body
    // of the loop.
    m_anim->UpdateRaycastElevations();
    EXPECT_EQ(m_anim->m_raycast_elevation[S::kRaycast_Front], 28.0f);
    EXPECT_EQ(m_anim->m_raycast_elevation[S::kRaycast_Back], 24.0f);
    EXPECT_FLOAT_EQ(m_anim->GetXRotation(), S::kPi / 4.0f) << "a rise of 4 over 2 x 2";
    // The midpoint of the two ends, (28 + 24) / 2.
    EXPECT_EQ(m_anim->ComputeOffset(), 26.0f);
    m_anim->m_Dir = 0.0f;
    m_anim->UpdateRaycastElevations();
    // With the slope running across the body the offset is not averaged to 26 but drops to the
    // lower ground.
    EXPECT_EQ(m_anim->ComputeOffset(), 24.0f) << "the lower side";
}

TEST_F(AnimalAnimatorTest, AnAnimalDrawsNoCensor)
{
    ENgcGraphics gfx;
    EGraphics* const kept = _pGfx;
    // The global graphics pointer is lent to a local object that counts censors, so it must be put
    // back before that object goes out of scope.
    _pGfx = &gfx;
    for (const Body body : {Body::kChimp, Body::kBoar}) {
        Become(body);
        m_person->SetPersonData(S::kPersonDataCensor, 0x1F);
        // Drawing is switched on and all five low bits of the person's censor data are set, so a
        // count of zero can only come from the animator being an animal's.
        m_anim->m_DrawCensor = true;
        m_anim->DrawCensor(nullptr);
        EXPECT_EQ(gfx.GetCensorCount(), 0) << "every flag set, as an adult would show five";
    }
    _pGfx = kept;
}

}  // namespace
