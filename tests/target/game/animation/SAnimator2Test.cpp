// The animator's base: what a new animator holds, the time multiplier that
// freezes the tracks while a request loads or the game is paused, the land
// and water switch with its gap, the censor fields of a person's skeleton,
// and the animation state derived from the route and the tracks.
#include "tests/target/game/animation/AnimatorWorld.h"

#include "target/game/dov/DovVokDescription.h"

#include "target/game/animation/AnimatorFactory.h"

#include <memory>

namespace {

// Checks the animator's per-frame bookkeeping, mostly by setting inputs, calling Update once and
// reading the results back. The inputs are the animator's own fields, the person's data and route,
// the last elevation hit and the tracks on the skeleton. The first test needs no person and looks
// at an animator straight from the factory; the others use the initialised one of the fixture.
// Tables run on a single animator without a reset between rows, so a row starts from the state the
// previous one left.
TEST(SAnimator2Fresh, ANewAnimatorHoldsTheMeasuredDefaults)
{
    // The caller owns what the factory returns, and the unique_ptr deletes it at the end of the
    // test.
    std::unique_ptr<SAnimator2> a(AnimatorFactory::GetSingleton().CreateAnimator(0));
    ASSERT_NE(a, nullptr);
    for (const auto& row : a->m_TurnDurations)
        for (const float d : row) EXPECT_EQ(d, 0.7f);
    EXPECT_EQ(a->m_RoutingWalkVelocity, 19.84f);
    EXPECT_EQ(a->m_RoutingRunVelocity, 64.96f);
    EXPECT_EQ(a->m_RoutingTreadVelocity, 19.84f);
    EXPECT_EQ(a->m_RoutingFreeStyleSwimVelocity, 32.0f);
    EXPECT_EQ(a->m_RoutingSidestepVelocity, 24.0f);
    EXPECT_EQ(a->m_TiredWalkVelocity, 9.92f);
    EXPECT_EQ(a->m_BladderLowWalkVelocity, 9.92f);
    // Here and in the next line -10000 marks an angle not yet set, as it lies far outside the
    // range of real directions in radians.
    EXPECT_EQ(a->m_fDesiredFacing, -10000.0f);
    EXPECT_EQ(a->m_lastRotation, -10000.0f);
    // A last multiplier of -1 differs from the current one of 0, so a new animator does not look
    // as if its multiplier had already been applied.
    EXPECT_EQ(a->m_LastTimeMultiplier, -1.0f);
    EXPECT_EQ(a->m_TimeMultiplier, 0.0f);
    EXPECT_EQ(a->m_DesiredAnimState, SAnimator2::kAnimStateFMIdle);
    EXPECT_TRUE(a->m_bMustComputeAnimationThisFrame);
    for (int32_t i = 0; i < SAnimator::kBoneIDMax; ++i) EXPECT_EQ(a->GetBoneIndex(i), -1) << i;
    EXPECT_EQ(a->GetLocomotionState(), SAnimator2::SANIMATOR2_LOCOMOTION_LAND);
    EXPECT_EQ(a->GetPerson(), nullptr) << "the factory does not initialise";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a.get()) % 16, 0u);
}

class SAnimator2Test : public AnimatorWorld {};

TEST_F(SAnimator2Test, APendingLoadOffARouteOrAPauseFreezesEveryTrack)
{
    EACTrack* const track = AC().SetTrackAnim(E_AC_SKILL_TRACK, kClip, -1, -1.0f, nullptr);
    ASSERT_NE(track, nullptr);
    // A pending request freezes the tracks only while the person is not following a route; the
    // pause flag freezes them without any request.
    const struct {
        const char* what;
        int32_t pending;
        bool routing;
        int16_t pause;
        float expected;
    } cases[] = {
        {"nothing holds it", 0, false, 0, 1.0f},
        {"a request loads", 1, false, 0, 0.0f},
        {"a request loads on a route", 1, true, 0, 1.0f},
        {"paused", 0, false, 1, 0.0f},
    };
    for (const auto& c : cases) {
        m_animator->m_pendingCount = c.pending;
        m_animator->m_FollowState = c.routing ? SAnimator2::kFollowDestListState : SAnimator2::kNotFollowingDestListState;
        // The list needs entries because Update ends following when it is empty, and the routing
        // row would then no longer be on a route.
        m_person->fDestList.assign({FTilePt(10, 10), FTilePt(12, 10)});
        m_sim->SetGlobal(cSimulator::kGlobalPauseFlags, c.pause);
        m_animator->Update();
        EXPECT_EQ(m_animator->GetTimeMultiplier(), c.expected) << c.what;
        EXPECT_EQ(AC().GetTrackSpeed(E_AC_SKILL_TRACK), c.expected) << c.what;
        EXPECT_EQ(m_animator->m_LastTimeMultiplier, c.expected) << c.what;
    }
}

TEST_F(SAnimator2Test, DeepGroundTurnsLandToWaterAndBackWithAGapBetween)
{
    // The position must be away from the origin, where Update does not switch the state at all.
    m_animator->m_Pos = EVec3(160.0f, 160.0f, 0.0f);
    // The order of the rows matters, because the same ground of -1.6 gives water after -1.8 but
    // land after -1.5. Water begins between -1.7 and -1.8 and ends between -1.6 and -1.5, so a
    // person at the shoreline does not flicker between the two.
    const struct {
        float ground;
        int16_t expected;
    } steps[] = {{-1.7f, 0}, {-1.8f, 1}, {-1.6f, 1}, {-1.5f, 0}, {-1.6f, 0}};
    for (const auto& s : steps) {
        m_vok->m_lastElevationHit.lastPos.z = s.ground;
        m_animator->Update();
        EXPECT_EQ(m_animator->GetLocomotionState(), s.expected) << s.ground;
        EXPECT_EQ(m_person->GetPersonData(SAnimator2::kPersonDataLocomotion), s.expected) << s.ground;
    }
}

TEST_F(SAnimator2Test, APersonAtTheOriginNeverSwitches)
{
    m_animator->m_Pos = EVec3(0.0f);
    // A pending reset would make Update move the person to its tile, away from the origin, and the
    // case would be lost.
    m_animator->m_ResetPos = false;
    // The value 7 is neither land nor water, so any write by Update would show.
    m_person->SetPersonData(SAnimator2::kPersonDataLocomotion, 7);
    m_vok->m_lastElevationHit.lastPos.z = -5.0f;
    m_animator->Update();
    EXPECT_EQ(m_animator->GetLocomotionState(), SAnimator2::SANIMATOR2_LOCOMOTION_LAND);
    EXPECT_EQ(m_person->GetPersonData(SAnimator2::kPersonDataLocomotion), 7) << "the state is not even written";
}

TEST_F(SAnimator2Test, ThePersonsCensorBitsSetTheCensorAndTheInterestFade)
{
    // Bits 0x4 and 0x80 turn on both the censor and a fade of 2. Bit 0x100 raises the fade alone,
    // and with no bits the fade is 1.
    const struct {
        int16_t bits;
        bool censor;
        int32_t fade;
    } cases[] = {{0x4, true, 2}, {0, false, 1}, {0x100, false, 2}, {0x80, true, 2}};
    for (const auto& c : cases) {
        m_person->SetPersonData(SAnimator2::kPersonDataCensor, c.bits);
        // Set again for each row, so that every pass shows Update clearing it.
        m_vok->m_bVokIsHidden = true;
        m_animator->Update();
        EXPECT_EQ(m_animator->m_DrawCensor, c.censor) << c.bits;
        EXPECT_EQ(m_vok->m_shouldInterestFade, c.fade) << c.bits;
        EXPECT_FALSE(m_vok->m_bVokIsHidden) << c.bits;
    }
}

TEST_F(SAnimator2Test, AnAnimalSkeletonLeavesTheCensorAlone)
{
    // The skeleton type is what decides here: the person keeps a censor bit that gives censor on
    // and fade 2 on an adult. The fade of 7 is a value that branch does not produce, so it reveals
    // any write.
    AC().Init(kAnimalSkeleton, E_AC_VOK_TYPE, 0);
    m_person->SetPersonData(SAnimator2::kPersonDataCensor, 0x4);
    m_animator->m_DrawCensor = false;
    m_vok->m_shouldInterestFade = 7;
    m_animator->Update();
    EXPECT_FALSE(m_animator->m_DrawCensor);
    EXPECT_EQ(m_vok->m_shouldInterestFade, 7);
}

TEST_F(SAnimator2Test, TheRouteModeGivesTheWalkingStates)
{
    m_person->fDestList.assign({FTilePt(10, 10), FTilePt(12, 10)});
    const struct {
        SAnimator2::eFollowMode mode;
        SAnimator2::eAnimState state;
    } cases[] = {{SAnimator2::kFollowStart, SAnimator2::kAnimStateSMStartShuffle},
                 {SAnimator2::kFollowMiddle, SAnimator2::kAnimStateSMWalkRun},
                 {SAnimator2::kFollowEnd, SAnimator2::kAnimStateSMEndShuffle},
                 {SAnimator2::kAwarenessFollowMiddle, SAnimator2::kAnimStateAWMiddle}};
    for (const auto& c : cases) {
        m_animator->m_FollowState = SAnimator2::kFollowDestListState;
        m_animator->m_FollowMode = c.mode;
        // The derivation is called directly instead of through Update, which could also advance
        // the route and change the mode under test.
        m_animator->setAnimationState();
        EXPECT_EQ(m_animator->GetAnimState(), c.state) << c.mode;
    }
    // An empty list ends following at once.
    m_person->fDestList.clear();
    // The follow state is still the one set in the loop, so the animator counts as following when
    // Update meets the empty list.
    m_animator->m_FollowMode = SAnimator2::kFollowMiddle;
    m_animator->Update();
    EXPECT_FALSE(m_animator->IsFollowing());
    EXPECT_EQ(m_animator->GetFollowMode(), SAnimator2::kFollowModeNone);
}

TEST_F(SAnimator2Test, TheExecutingTrackGivesTheStandingStates)
{
    // A stale skill state is planted first, to show that Update replaces it when no track is there
    // to support it.
    m_animator->m_AnimState = SAnimator2::kAnimStateSMSkill;
    m_animator->Update();
    EXPECT_EQ(m_animator->GetAnimState(), SAnimator2::kAnimStateSMIdle) << "no main track";
    EXPECT_FALSE(AC().GetExecutingTrack()) << "nothing to compute";

    // From here the tracks are added without stopping the earlier ones. The expected state moves
    // with each addition: skill over skill idle, then idle over skill.
    ASSERT_NE(AC().SetTrackAnim(E_AC_SKILL_IDLE_TRACK, kClip, -1, -1.0f, nullptr), nullptr);
    m_animator->Update();
    EXPECT_EQ(m_animator->GetAnimState(), SAnimator2::kAnimStateSMSkillIdle);

    ASSERT_NE(AC().SetTrackAnim(E_AC_SKILL_TRACK, kClip2, -1, -1.0f, nullptr), nullptr);
    m_animator->Update();
    EXPECT_EQ(m_animator->GetAnimState(), SAnimator2::kAnimStateSMSkill);

    ASSERT_NE(AC().SetTrackAnim(E_AC_IDLE_TRACK, kClip3, -1, -1.0f, nullptr), nullptr);
    m_animator->Update();
    EXPECT_EQ(m_animator->GetAnimState(), SAnimator2::kAnimStateSMIdle) << "an idle track is idle";

    // The tracks stay as they are; player control alone turns the standing idle state into the
    // free move one.
    m_animator->SetPlayerControl(true);
    m_animator->Update();
    EXPECT_EQ(m_animator->GetAnimState(), SAnimator2::kAnimStateFMIdle) << "the player's person stands in free move";
}

TEST_F(SAnimator2Test, ASnapPutsTheDrawnPersonWhereThePersonStands)
{
    // SnapToGrid only asks for the move, and the next Update carries it out and clears m_ResetPos.
    // Tile 10 at 16 units a tile gives 160, and the engine format divides by 16 again, giving 10.
    m_animator->SnapToGrid();
    m_animator->Update();
    EXPECT_FALSE(m_animator->m_ResetPos);
    EXPECT_EQ(m_animator->m_Pos.x, 160.0f);
    EXPECT_EQ(m_animator->m_Pos.y, 160.0f);
    EXPECT_EQ(m_animator->m_RenderPosX, 160.0f);
    EXPECT_EQ(m_animator->GetEngineFormatPos().x, 10.0f);
}

TEST_F(SAnimator2Test, ResetKeepsOnlyThePlayersControl)
{
    // Setting every bit proves that Reset masks the flags down to player control and does not
    // merely leave that one untouched.
    m_animator->m_StateFlags = 0xFFFFFFFFu;
    m_animator->m_Dir = 2.0f;
    m_animator->SetLastCostume(4);
    m_animator->m_eventQueue = {1, 2};
    m_animator->Reset();
    EXPECT_EQ(m_animator->m_StateFlags, SAnimator2::kPlayerControlFlag);
    EXPECT_EQ(m_animator->GetRealDir(), 0.0f);
    EXPECT_EQ(m_animator->GetLastCostume(), 0);
    int32_t event = 0;
    EXPECT_FALSE(m_animator->DequeueAnimEvent(&event));
}

TEST_F(SAnimator2Test, ASuitChangeWaitsForTheSkinChange)
{
    m_folder.GetSelectorByGUID(kPersonGUID)->SetVokDescription(new DovVokDescription(false));
    m_person->SetPersonData(SAnimator2::kPersonDataOutfit, 3);
    m_vok->m_SkinChangeStage = 0;
    m_animator->Update();
    // TryChangeSuit is meant to be called repeatedly: the first call starts the change and answers
    // kEngaged, and a later one completes it.
    EXPECT_EQ(m_animator->TryChangeSuit(), kEngaged);
    EXPECT_TRUE(m_vok->m_bCurrentlyChangingOutfit);
    // A stage of -1 means that no skin change is running. The Update that follows has to come
    // before the next TryChangeSuit, which then reports completion with the person's outfit, 3, as
    // the last costume.
    m_vok->m_SkinChangeStage = -1;
    m_animator->Update();  // the costume update of the frame
    EXPECT_EQ(m_animator->TryChangeSuit(), kTrueComplete);
    EXPECT_FALSE(m_vok->m_bCurrentlyChangingOutfit);
    EXPECT_EQ(m_animator->GetLastCostume(), 3);
}

}  // namespace
