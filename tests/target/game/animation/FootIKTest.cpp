// Feet on the sloping lot: the four rays around a person and when they are
// cast, the body's height from them or from the centre ray, the notes that
// switch limbs, and where a limb's target is locked.
#include "tests/target/game/animation/TerrainWorld.h"

#include "target/game/animation/ik/IKData.h"

namespace {

constexpr int32_t kIKLeftFootNote = 21;
constexpr int32_t kIKRightFootNote = 22;
constexpr int32_t kIKRightHandNote = 20;

class FootIKTest : public TerrainWorld {
protected:
    // Facing +x in animation units, the left ray on ground tile 9 (2.25
    // high) and the others on tile 10 (2.5).
    void Place()
    {
        // One tile is 16 animation units, so x 328 is the middle of tile 20 and y 160.5 lies half
        // a unit past the edge between tiles 9 and 10. That small offset is what lets the left ray
        // fall across the step while the others stay on tile 10.
        m_anim->m_Pos = EVec3(16.0f * 20.5f, 16.0f * 10.0f + 0.5f, 0.0f);
        m_anim->m_Dir = 0.0f;
    }
    // The count is a running total, so later checks compare against an earlier reading.
    int32_t Casts() { return m_house.GetRLevel()->CountOuterLotCasts(); }
    // Reads the limb's end bone through its own IKData, giving a matrix that can be compared
    // element by element with the locked target.
    EMat4 EndOf(SAnimator2::eIKBones limb)
    {
        EMat4 m;
        AC().CalcNodeOrient(int32_t(m_anim->GetIKData(limb)->GetIKBoneIdx(IKData::kEnd)), m);
        return m;
    }
};

TEST_F(FootIKTest, TheRaysLandOnBothSidesOfTheStep)
{
    Place();
    m_anim->UpdateRaycastElevations();
    EXPECT_EQ(m_anim->m_raycast_elevation[SAnimator2::kRaycast_Left], 16.0f * 2.25f);
    for (const auto loc : {SAnimator2::kRaycast_Front, SAnimator2::kRaycast_Back, SAnimator2::kRaycast_Right})
        EXPECT_EQ(m_anim->m_raycast_elevation[loc], 16.0f * 2.5f) << loc;
    EXPECT_TRUE(m_anim->IsFrontBackLower()) << "no point lies below the bound of 30, which counts as the front";
    EXPECT_TRUE(m_anim->IsLeftBoneLower());
    // The left ray reads 36 and the right one 40, a difference of 4.
    EXPECT_EQ(m_anim->GetIKLeftRightDelta(), 4.0f);
}

TEST_F(FootIKTest, APersonStandingStillCastsNoRayAndAMoveCastsAllFiveAgain)
{
    Place();
    Frame();
    const int32_t first = Casts();
    EXPECT_EQ(first, 5) << "four around the person and the centre";
    Frame();
    EXPECT_EQ(Casts(), first);
    // From x 328 the two moves reach 331 and 334, still inside tile 20 (320 to 336), so it is the
    // change of position and not of ground that makes the rays be cast again.
    m_anim->m_Pos.x += 3.0f;
    Frame();
    EXPECT_EQ(Casts(), first + 5);

    GetULMGlobals()->Cheats.m_disableAdditionalRayCasting = true;
    m_anim->m_Pos.x += 3.0f;
    Frame();
    EXPECT_EQ(Casts(), first + 6) << "the centre ray alone";
}

TEST_F(FootIKTest, WithIKOffNotesStillSwitchLimbsAndTheBodyStandsOnTheCentreRay)
{
    m_anim->HandleIKEvent(MakeNote(kIKLeftFootNote, "1"));
    EXPECT_TRUE(m_anim->GetIKData(SAnimator2::kIKLeftFootBone)->IsIKEnabled());
    m_anim->HandleIKEvent(MakeNote(kIKLeftFootNote, "0"));
    EXPECT_FALSE(m_anim->GetIKData(SAnimator2::kIKLeftFootBone)->IsIKEnabled());

    // Without IK the body takes the centre ray's 40; with it, the lowest of the surrounding rays,
    // the left one's 36.
    const struct {
        bool ik;
        float elevation;
    } cases[] = {{false, 16.0f * 2.5f}, {true, 16.0f * 2.25f}};
    for (const auto& c : cases) {
        GetULMGlobals()->Cheats.m_enableIK = c.ik;
        // Place returns to x 328, then the cases add 2 and 1, giving 330 and 329. The spots must
        // differ, because a person who has not moved keeps the old elevations.
        Place();
        m_anim->m_Pos.x += c.ik ? 1.0f : 2.0f;  // a fresh spot on the same tiles
        Frame();
        EXPECT_EQ(m_person->GetElevation(), c.elevation) << c.ik;
        EXPECT_EQ(m_anim->m_RenderPosZ, c.elevation) << c.ik;
    }
}

TEST_F(FootIKTest, ALimbWhoseClipChangesBeforeItIsSolvedIsSwitchedOff)
{
    IKData* const foot = m_anim->GetIKData(SAnimator2::kIKLeftFootBone);
    m_anim->HandleIKEvent(MakeNote(kIKLeftFootNote, "1"));
    AC().SetTrackAnim(E_AC_IDLE_TRACK, kClip, -1, -1.0f, nullptr);
    // The first update after the note locks the target and records the playing clip's id, which
    // later updates compare with the track's clip.
    m_anim->updateIKAnimation();
    ASSERT_FALSE(foot->IsTargetPosUpdateNeeded()) << "locked on the clip that played";
    EXPECT_EQ(foot->GetAnimationResID(), kClip);
    m_anim->updateIKAnimation();
    EXPECT_TRUE(foot->IsIKEnabled()) << "the same clip keeps it";

    AC().SetTrackAnim(E_AC_IDLE_TRACK, kClip2, -1, -1.0f, nullptr);
    m_anim->updateIKAnimation();
    EXPECT_FALSE(foot->IsIKEnabled());
}

TEST_F(FootIKTest, OnASlopeRisingToTheRightOnlyTheRightFootIsRaised)
{
    GetULMGlobals()->Cheats.m_enableIK = true;
    Place();
    m_anim->UpdateRaycastElevations();
    for (const int32_t note : {kIKLeftFootNote, kIKRightFootNote, kIKRightHandNote})
        m_anim->HandleIKEvent(MakeNote(note, "1"));
    AC().SetTrackAnim(E_AC_IDLE_TRACK, kClip, -1, -1.0f, nullptr);
    // The right foot's raise is (40 - 36) / 16 = 0.25: the height above the lower side, divided by
    // 16 to match the bone matrices' units. The hand is switched on too, yet gets no raise.
    const struct {
        SAnimator2::eIKBones limb;
        float raise;
    } cases[] = {{SAnimator2::kIKLeftFootBone, 0.0f},
                 {SAnimator2::kIKRightFootBone, (16.0f * 2.5f - 16.0f * 2.25f) / 16.0f},
                 {SAnimator2::kIKRightHandBone, 0.0f}};
    // The end bones are read before the update so that the targets are measured against the pose
    // as animated.
    EMat4 before[3];
    for (int i = 0; i < 3; ++i) before[i] = EndOf(cases[i].limb);
    m_anim->updateIKAnimation();
    for (int i = 0; i < 3; ++i) {
        const EMat4& target = m_anim->GetIKData(cases[i].limb)->GetTargetLockPos();
        // Element 14 is the height and takes the raise; element 12 is a sideways coordinate and
        // must come through unchanged.
        EXPECT_FLOAT_EQ(target.d[14], before[i].d[14] + cases[i].raise) << cases[i].limb;
        EXPECT_EQ(target.d[12], before[i].d[12]) << cases[i].limb;
    }
    EXPECT_EQ(m_anim->GetIKData(SAnimator2::kIKRightFootBone)->GetTargetAngle(), m_anim->GetFootOrientation());
}

}  // namespace
