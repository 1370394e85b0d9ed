// The person the player steers: wanted facings and when a turn restarts,
// walking and running at each body's speed and the camera's zoom, the run
// stop's foot, walls and ghosts, and the impatient idle that hands the
// person back to autonomy.
#include "tests/target/game/animation/TerrainWorld.h"

#include "target/game/animation/AnimationTweaks.h"
#include "target/game/level/CollisionMap.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "tests/target/game/interactor/ToolDoubles.h"

namespace {

using S = SAnimator2;
// Speeds in the tests are in animation units per second; multiplied by this they give one frame's
// step.
constexpr float kFrame = 1.0f / 60.0f;

class FreeMoveTest : public TerrainWorld {
protected:
    void SetUp() override
    {
        TerrainWorld::SetUp();
        // These are the two run-stop clips that handleRunStopAnimation chooses between.
        for (const int32_t idx : {49, 50}) AddClip(StdClip(idx), AcStillClip(AdultVokAnimator::kNumNodes, 16));
        CollisionMap::ResetCollisionMap();
        Steer();
    }
    void TearDown() override
    {
        // The singleton may still hold a test's local tool, so it is reset before the world is
        // taken down.
        InteractorModule::InteractorManager::ResetForTest();
        TerrainWorld::TearDown();
    }
    // The player takes the person, standing in the middle of grid tile
    // (5, 4) facing +x.
    void Steer()
    {
        m_anim->SetPlayerControl(true);
        m_anim->m_AnimState = S::kAnimStateFMIdle;
        // At 16 units a tile, x 72 is 4.5 tiles and y 88 is 5.5, so the grid tile is named with y
        // first.
        m_anim->m_Pos = EVec3(72.0f, 88.0f, 0.0f);
        m_anim->m_Dir = 0.0f;
    }
    // Frames of wanting state; how far the person went along x.
    float Go(S::eAnimState state, int32_t frames)
    {
        // The state is asked for once and stays wanted over the frames. Only x is measured, which
        // is the whole distance while the person faces +x.
        const float from = m_anim->m_Pos.x;
        m_anim->SetDesiredAnimState(state);
        for (int32_t i = 0; i < frames; ++i) Frame();
        return m_anim->m_Pos.x - from;
    }
    // One frame's step along x once the gait has settled.
    float SettledStep(S::eAnimState state)
    {
        // Twelve frames let the gait reach its full speed, and the thirteenth is the one measured.
        Go(state, 12);
        return Go(state, 1);
    }
};

TEST_F(FreeMoveTest, AFacingWithinATenThousandthCompletesTheTurnAndStaysWanted)
{
    m_anim->m_Dir = 0.5f;
    // The gap is 0.00005, under the limit of 0.0001, so no turning state is entered. The wanted
    // facing is kept here, unlike at the end of a real turn, which clears it to kNoFacing.
    m_anim->SetDesiredFacing(0.50005f);
    m_anim->updateFreeMoveState();
    EXPECT_EQ(m_anim->m_AnimState, S::kAnimStateFMIdle);
    EXPECT_EQ(m_anim->m_fDesiredFacing, 0.50005f);
    EXPECT_EQ(m_anim->m_LastDir, 0.5f);
}

TEST_F(FreeMoveTest, MovingTheWantedFacingMoreThanAnEighthOfPiRestartsTheTurn)
{
    m_anim->SetDesiredFacing(1.0f);
    m_anim->updateFreeMoveState();
    ASSERT_EQ(m_anim->m_AnimState, S::kAnimStateFMTurning);
    EXPECT_EQ(m_anim->m_lastRotation, 0.0f) << "the turn started from the facing then";
    const float turned = m_anim->m_Dir;
    EXPECT_GT(turned, 0.0f);
    // An eighth of pi is about 0.393. Going from 1.0 to 1.3 changes the facing by 0.3 and keeps
    // the turn; going on to 1.8 exceeds the limit and sets m_lastRotation to kNoFacing, which
    // makes the next update take the current facing as the new start.
    m_anim->SetDesiredFacing(1.3f);
    EXPECT_EQ(m_anim->m_lastRotation, 0.0f) << "less than 22.5 degrees keeps it";
    m_anim->SetDesiredFacing(1.8f);
    EXPECT_EQ(m_anim->m_lastRotation, S::kNoFacing);
    m_anim->updateFreeMoveState();
    EXPECT_EQ(m_anim->m_lastRotation, turned) << "the facing the person had turned to";
    // The loop ends when the finished turn clears the wanted facing; the limit of 60 keeps a turn
    // that never finishes from hanging the test.
    for (int32_t i = 0; i < 60 && m_anim->m_fDesiredFacing != S::kNoFacing; ++i) m_anim->updateFreeMoveState();
    EXPECT_EQ(m_anim->m_Dir, 1.8f);
    EXPECT_EQ(m_anim->m_AnimState, S::kAnimStateFMIdle);
}

TEST_F(FreeMoveTest, EachBodyWalksAndRunsAtItsOwnSpeedAndZoomMakesItHalfAsFastAgain)
{
    // At 60 frames a second 28.8 is a step of 0.48, 72 is 1.2, and the fully zoomed 43.2 is 0.72.
    // The boar runs no faster than it walks.
    const struct {
        Body body;
        S::eAnimState state;
        float zoom, speed;
    } cases[] = {{Body::kBoar, S::kAnimStateFMWalking, 0.0f, 28.8f}, {Body::kBoar, S::kAnimStateFMRunning, 0.0f, 28.8f},
                 {Body::kChimp, S::kAnimStateFMRunning, 0.0f, 72.0f}, {Body::kAdult, S::kAnimStateFMWalking, 0.0f, 28.8f},
                 {Body::kAdult, S::kAnimStateFMWalking, 1.0f, 1.5f * 28.8f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.body) << " state " << c.state << " zoom " << c.zoom);
        Become(c.body);
        // The last case left the person further along x, so each body is put back at the start,
        // idle and facing +x.
        Steer();
        m_anim->SetCameraZoomRatio(c.zoom);
        EXPECT_NEAR(SettledStep(c.state), c.speed * kFrame, 1e-3f);
    }
}

TEST_F(FreeMoveTest, ALowMotiveTurnsARunIntoAWalk)
{
    m_person->SetMotive(5, -90.0f);  // energy
    m_anim->SetDesiredAnimState(S::kAnimStateFMRunning);
    m_anim->updateFreeMoveState();
    EXPECT_EQ(m_anim->m_AnimState, S::kAnimStateFMWalking);
}

TEST_F(FreeMoveTest, TheRunStopStartsOnTheFootThatIsUp)
{
    // Positions from 0.25 up to but not including 0.75 give clip 50, the rest clip 49. Both limits
    // are among the cases.
    const struct {
        float pos;
        int32_t clip;
    } cases[] = {{0.1f, 49}, {0.25f, 50}, {0.5f, 50}, {0.75f, 49}, {0.9f, 49}};
    for (const auto& c : cases) {
        AC().SetTrackAnim(E_AC_WALK_TRACK, StdClip(21), -1, -1.0f, nullptr);
        AC().SetTrackPos(E_AC_MAIN_TRACK, c.pos, false);
        // The flag marks a stop already begun, so it is cleared to make each case choose its clip
        // afresh.
        m_anim->m_StateFlags &= ~S::kRunStopStartedFlag;
        m_anim->handleRunStopAnimation();
        EXPECT_EQ(AC().GetTrackAnimId(E_AC_IDLE_TRACK), StdClip(c.clip)) << c.pos;
        EXPECT_NE(m_anim->m_StateFlags & S::kRunStopStartedFlag, 0u);
    }
}

TEST_F(FreeMoveTest, AWallStopsTheWalkerWhereTheMapSaysAndAGhostWalksThrough)
{
    // A wall across grid x 5, which the walker meets at animation x 80.
    TileWalls w = cFixedWorld::GetTheWorld()->GetWall(CTilePt(5, 5, 0));
    w.AddWall(kTopLeft);
    w.SetStyle(kNormalStyle, kTopLeft);
    // The walls were changed in a local copy, which has to be written back to take effect.
    cFixedWorld::GetTheWorld()->SetWall(CTilePt(5, 5, 0), w);
    // Unhindered, 60 frames at 0.48 would carry the person 28.8 units from x 72 to about 100, well
    // past the wall at 80.
    Go(S::kAnimStateFMWalking, 60);
    EXPECT_NEAR(m_anim->m_Pos.x, 16.0f * (5.0f - DirectControlTweakTool::s_vokRadius), 0.5f);
    // The object's location follows the animation position, rounded to the nearest whole unit.
    EXPECT_EQ(m_person->GetLocation().x.whole, int32_t(m_anim->m_Pos.x + 0.5f)) << "placed where it stands";

    m_neighbor.SetIsGhost(true);
    m_person->SetNeighbor(&m_neighbor);
    m_person->SetNeighborID(7);
    ASSERT_TRUE(m_person->IsGhost());
    Go(S::kAnimStateFMWalking, 30);
    // The ghost starts short of the wall at 80, so passing 90 means it went through.
    EXPECT_GT(m_anim->m_Pos.x, 90.0f);
    m_person->SetNeighbor(nullptr);
}

TEST_F(FreeMoveTest, TheImpatientIdleEndsByHandingTheSelectedPersonBackToAutonomy)
{
    RecordingTool<> tool;
    InteractorModule::InteractorManager::GetSingleton()->SetPlayerInteractorForTest(
        0, InteractorModule::DIRECT_INTERACTOR, &tool);
    // The unselected case comes first because both share one tool: once the selected case has made
    // it autonomous, the check for false could no longer hold.
    for (const bool selected : {false, true}) {
        m_person->SetMiscFlag(0x2, selected);
        // The state, the wanted state and the started flag together stand for an impatient idle
        // already under way, so a single update can end it. Both cases return to the plain idle,
        // but only the selected person's reaches the tool.
        m_anim->m_AnimState = S::kAnimStateFMImpatientIdle;
        m_anim->SetDesiredAnimState(S::kAnimStateFMImpatientIdle);
        m_anim->m_StateFlags |= S::kImpatientStartedFlag;
        m_anim->updateFreeMoveState();
        EXPECT_EQ(m_anim->m_AnimState, S::kAnimStateFMIdle);
        EXPECT_EQ(m_anim->m_StateFlags & S::kImpatientStartedFlag, 0u);
        EXPECT_EQ(tool.IsAutonomous(), selected);
    }
}

}  // namespace
