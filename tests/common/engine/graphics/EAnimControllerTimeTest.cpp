// A frame of time on the controller's tracks: ends of a clip by its end
// action either way round, marked jumps the shorter way with their event
// ranges and root motion, phase-locked slaves, fades, and the root motion
// handed to the owner.
#include "tests/common/engine/graphics/AnimControllerWorld.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kTimeClip = 0x71, kTimeShort = 0x72, kTimeSingle = 0x73, kTimeSideways = 0x74;

class EAnimControllerTimeTest : public AnimControllerWorld {
protected:
    // The base is set up first, and the skeleton is added before Init, which is given its id.
    void SetUp() override
    {
        AnimControllerWorld::SetUp();
        AddChain(2);
        m_ac.Init(kAcSkeleton, E_AC_VOK_TYPE, 0);
    }

    // A walk along y with an event at frame 1.
    EACTrack* StartWalk(uint8_t endAction = 0)
    {
        AnimFields f = AcWalkClip(2);
        f.endAction = endAction;
        f.events.resize(1);
        f.events[0].frame = 1;
        // Each walk gets a new id, because the clips of a test differ in their end action. The
        // count starts well away from the fixed ids above.
        const uint32_t id = m_nextWalkId++;
        AddClip(id, f);
        return m_ac.SetTrackAnim(E_AC_IDLE_TRACK, id, -1, -1.0f, nullptr);
    }
    uint32_t m_nextWalkId = 0x7100;

    // Copies the ranges in list order, so a comparison also checks the order in which they were
    // passed, and the result stays usable after the list is emptied.
    static std::vector<std::pair<float, float>> Ranges(const TNodeList<EACEventRange*>& list)
    {
        std::vector<std::pair<float, float>> out;
        for (auto it = list.Head(); it; it = list.Next(it)) {
            const EACEventRange* r = TNodeList<EACEventRange*>::GetData(it);
            out.emplace_back(r->start, r->end);
        }
        return out;
    }
};

TEST_F(EAnimControllerTimeTest, AClipEndsByItsEndActionForwardsAndBackwards)
{
    // The clip runs from 0 to 30 and a frame moves it by its speed. Action 0 wraps: 30.5 becomes
    // 0.5 and -0.5 becomes 29.5. Action 1 stops at the end it reached and stays active. Action 2
    // ends the track when running forwards, but backwards it stops at 0 and stays active.
    const struct {
        uint8_t endAction;
        float speed, from, to;
        bool complete, active;
    } cases[] = {
        {0, 1.0f, 29.5f, 0.5f, true, true},   {1, 1.0f, 29.5f, 30.0f, true, true},
        {2, 1.0f, 29.5f, 30.0f, true, false}, {0, -1.0f, 0.5f, 29.5f, true, true},
        {2, -1.0f, 0.5f, 0.0f, true, true},   {1, -1.0f, 0.5f, 0.0f, true, true},
        {0, 1.0f, 10.0f, 11.0f, false, true},
    };
    for (const auto& c : cases) {
        m_ac.StopAllTracks();
        EACTrack* const t = StartWalk(c.endAction);
        ASSERT_NE(t, nullptr);
        m_ac.SetTrackSpeed(t, c.speed);
        t->pos = c.from;
        Frame();
        EXPECT_FLOAT_EQ(t->pos, c.to) << int(c.endAction) << " from " << c.from;
        EXPECT_EQ(t->animComplete, c.complete) << int(c.endAction) << " from " << c.from;
        EXPECT_EQ(t->active, c.active) << int(c.endAction) << " from " << c.from;
        EXPECT_EQ(t->flags & E_AC_TRACK_NEWLY_STARTED, 0u);
    }
}

TEST_F(EAnimControllerTimeTest, AMarkedJumpGoesTheShorterWayRoundWithItsRangesAndRootMotion)
{
    // From 28 to 2 the way through the end is 4 frames against 26 back, so it is split into 28 to
    // 30 and 0 to 2 and moves the root by +4. The opposite jump gives the same stretch with start
    // above end, and -4.
    const struct {
        float from, to;
        std::vector<std::pair<float, float>> ranges;
        float rootY;
    } cases[] = {{28.0f, 2.0f, {{28.0f, 30.0f}, {0.0f, 2.0f}}, 4.0f},
                 {2.0f, 28.0f, {{2.0f, 0.0f}, {30.0f, 28.0f}}, -4.0f},
                 {10.0f, 14.0f, {{10.0f, 14.0f}}, 4.0f}};
    for (const auto& c : cases) {
        m_ac.StopAllTracks();
        EACTrack* const t = StartWalk();
        // At speed 0 the jump alone moves the track, so ranges and root motion hold nothing from
        // ordinary playing.
        m_ac.SetTrackSpeed(t, 0.0f);
        // This first placing is not marked and is used up by a frame, so the marked jump starts
        // cleanly from there.
        m_ac.SetTrackFrame(E_AC_MAIN_TRACK, c.from, false);
        Frame();
        NextFrame();
        m_ac.SetTrackFrame(E_AC_MAIN_TRACK, c.to, true);
        EVec3 root(0.0f), rot(0.0f);
        TNodeList<EACEventRange*> ranges(true);
        // Called directly instead of through Frame, because the ranges and the step of this one
        // track are then in the test's hands.
        m_ac.UpdateTrack(t, root, rot, ranges);
        EXPECT_EQ(Ranges(ranges), c.ranges) << c.from << " to " << c.to;
        EXPECT_FLOAT_EQ(root.y, c.rootY) << c.from << " to " << c.to;
        EXPECT_EQ(root.x, 0.0f);
        EXPECT_EQ(t->pos, c.to);
        ranges.DeleteAll();
    }
    // The frame's events are gathered and dropped, never listed to run.
    EXPECT_TRUE(m_ac.GetEventsToRun().IsEmpty());
}

TEST_F(EAnimControllerTimeTest, ASlaveRunsAtItsMastersPhasePlusItsOffset)
{
    AddClip(kTimeClip, AcStillClip(2));
    AddClip(kTimeShort, AcStillClip(2, 11));
    EACTrack* const master = m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kTimeClip, -1, -1.0f, nullptr);
    EACTrack* const slave = m_ac.SetTrackAnim(E_AC_FX_TRACK, kTimeShort, -1, -1.0f, nullptr);
    m_ac.SetTrackIntensity(slave, 1.0f, true);
    m_ac.SetTrackSpeed(master, 0.0f);
    m_ac.SetTrackFrame(E_AC_MAIN_TRACK, 15.0f, false);
    // The master stands at 15 of 30, phase 0.5, and the slave's clip of 11 frames runs from 0 to
    // 10. An offset of 0.25 gives 0.75 * 10 = 7.5. With 0.75 the phase is 1.25, which wraps to
    // 0.25 and gives 2.5.
    const struct {
        float offset, pos;
    } cases[] = {{0.25f, 7.5f}, {0.75f, 2.5f}, {0.0f, 5.0f}};
    for (const auto& c : cases) {
        m_ac.SetTrackPhaseLock(slave, master, c.offset);
        Frame();
        EXPECT_FLOAT_EQ(slave->pos, c.pos) << c.offset;
        EXPECT_FLOAT_EQ(m_ac.GetSlavePos(slave, master), c.pos) << c.offset;
    }
    // Locking the slave to the same master three times must leave it listed once.
    EXPECT_EQ(master->slaveTracks.GetSize(), 1);
    m_ac.DeactivateTrack(master);
    // When the master goes, the slave is released, and -1 stands for no master.
    EXPECT_EQ(slave->phaseLockMaster, -1);
}

TEST_F(EAnimControllerTimeTest, ASmoothFadeEndsAtExactlyZeroAndAHermiteFadeFollowsItsCurve)
{
    AddClip(kTimeClip, AcStillClip(2));
    EACTrack* const t = m_ac.SetTrackAnim(E_AC_FX_TRACK, kTimeClip, -1, -1.0f, nullptr);
    m_ac.SetTrackIntensity(t, 1.0f, true);
    m_ac.SetTrackBlendSmooth(t, 0.0f, 0.5f, 0.01f);
    int frames = 0;
    float before = 1.0f;
    // The limit ends the loop if the fade never gets to zero. The value before the last frame is
    // kept to show that the final step to exactly 0 is a small one, not a visible jump.
    while (t->active && frames < 120) {
        before = t->intensity;
        Frame();
        ++frames;
    }
    EXPECT_FALSE(t->active);
    EXPECT_EQ(t->intensity, 0.0f);
    EXPECT_LT(before, 0.02f);
    EXPECT_LT(frames, 30);

    m_ac.SetTrackAnim(E_AC_FX_TRACK, kTimeClip, -1, -1.0f, nullptr);
    m_ac.SetTrackIntensity(t, 1.0f, true);
    m_ac.SetTrackBlendHermite(t, 0.0f, 0.5f, 0.0f, 0.0f);
    for (int k = 1; k < 30; ++k) {
        Frame();
        // Half a second is 30 frames. With both slopes zero the curve is 1 - (3u^2 - 2u^3), which
        // is 0.5 at frame 15. The loop stops one frame short, since the 30th ends the track.
        const float u = float(k) / 30.0f;
        EXPECT_NEAR(t->intensity, 1.0f - (3.0f * u * u - 2.0f * u * u * u), 1e-4f) << k;
    }
    Frame();
    EXPECT_FALSE(t->active);
}

TEST_F(EAnimControllerTimeTest, TheRootStepIsTurnedByTheMidFrameHeadingAndScaled)
{
    // The walk steps (0, 1, 0) in a frame. A heading of a quarter turn makes that (-1, 0, 0), and
    // a scale of 3 on y makes it (0, 3, 0). The start at x = 10 shows that the step is added to
    // the owner's position.
    const struct {
        float heading;
        EVec3 scale, step;
    } cases[] = {{0.0f, EVec3(1.0f), EVec3(0.0f, 1.0f, 0.0f)},
                 {float(M_PI / 2), EVec3(1.0f), EVec3(-1.0f, 0.0f, 0.0f)},
                 {0.0f, EVec3(1.0f, 3.0f, 1.0f), EVec3(0.0f, 3.0f, 0.0f)}};
    for (const auto& c : cases) {
        m_ac.StopAllTracks();
        StartWalk();
        EVec3 pos(10.0f, 0.0f, 0.0f), rot(0.0f, 0.0f, c.heading);
        NextFrame();
        m_ac.Update(&pos, &rot, c.scale);
        EXPECT_NEAR(pos.x, 10.0f + c.step.x, 1e-5f) << c.heading;
        EXPECT_NEAR(pos.y, c.step.y, 1e-5f) << c.heading;
        EXPECT_NEAR(pos.z, 0.0f, 1e-5f);
        EXPECT_EQ(rot.z, c.heading);
    }
}

TEST_F(EAnimControllerTimeTest, AnAxisMissingFromTheFullWeightTrackPullsThatAxisToZero)
{
    AddClip(kTimeClip, AcWalkClip(2));
    AnimFields sideways = AcWalkClip(2);
    sideways.flags = kAnimDefRootX;
    AddClip(kTimeSideways, sideways);
    EACTrack* const walk = m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kTimeClip, -1, -1.0f, nullptr);
    // One frame has to pass before the step is measured and before a successor starts, so that the
    // walk is no longer newly started.
    Frame();
    EVec3 pos(0.0f);
    Frame(&pos);
    EXPECT_GT(pos.y, 0.5f);  // the walk alone moves along y
    m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kTimeSideways, -1, -1.0f, nullptr);
    // The walk must still carry more than half its weight, or the zero below could come from its
    // fading out. The new clip has x as its root axis but moves along y only, so x is zero as
    // well.
    ASSERT_GT(walk->intensity, 0.5f);
    pos.Set(0.0f);
    Frame(&pos);
    EXPECT_EQ(pos.y, 0.0f);
    EXPECT_EQ(pos.x, 0.0f);
}

TEST_F(EAnimControllerTimeTest, AOneFrameLoopingClipAndItsSlavesStayAtZero)
{
    AddClip(kTimeSingle, AcStillClip(2, 1));
    AddClip(kTimeClip, AcStillClip(2));
    EACTrack* const single = m_ac.SetTrackAnim(E_AC_IDLE_TRACK, kTimeSingle, -1, -1.0f, nullptr);
    EACTrack* const slave = m_ac.SetTrackAnim(E_AC_FX_TRACK, kTimeClip, -1, -1.0f, nullptr);
    m_ac.SetTrackIntensity(slave, 1.0f, true);
    m_ac.SetTrackPhaseLock(slave, single, 0.5f);
    // The clip has a length of zero, so neither a phase nor a wrap can divide by it or step
    // through it, however large the speed. The slave's offset of 0.5 would put it half way into
    // its own clip, but it stays at 0 with its master.
    for (const float speed : {1.0f, -1.0f, 1e30f}) {
        m_ac.SetTrackSpeed(single, speed);
        Frame();
        EXPECT_EQ(single->pos, 0.0f) << speed;
        EXPECT_EQ(slave->pos, 0.0f) << speed;
        EXPECT_TRUE(single->animComplete);
    }
}

}  // namespace
