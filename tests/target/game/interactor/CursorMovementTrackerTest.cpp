/*
 * Drives the cursor tracker frame by frame and checks the pixel it lands on. A pointer that moves
 * places the cursor directly, while a resting or off-screen one leaves it to the stick, which
 * accelerates, is capped and is damped near the edges. Update can also fill a position and a
 * panning delta through its pointer arguments. The frame length comes from the global _dt, so a
 * test sets it before its first Update.
 */
#include "target/game/interactor/CursorMovementTracker.h"

#include "common/engine/core/FrameGlobals.h"

#include <gtest/gtest.h>

using InteractorModule::CursorMovementTracker;

namespace {

// Tests passing this expect the stick to move the cursor from the first update, without the
// sixteen-update wait.
const EVec2 kNoPointer{0.0f, 0.0f};
const EVec2 kStickRight{1.0f, 0.0f};

// _dt is shared by the whole program, so it is saved and put back around each test.
class CursorTrackerTest : public ::testing::Test {
protected:
    void SetUp() override { m_savedDt = _dt; }
    void TearDown() override { _dt = m_savedDt; }

    // A 640 x 448 area: its middle is (320, 224).
    CursorMovementTracker m_tracker{0, 640, 0, 448};
    float m_savedDt = 0.0f;
};

TEST_F(CursorTrackerTest, StillPointerHandsTheCursorToTheStickAfterSixteenUpdatesAndAMoveTakesItBack)
{
    _dt = 0.1f;
    const EVec2 pointer{0.5f, 0.0f};
    // Pointer x runs from the middle: 320 + 0.5 * 320 = 480. The stick is pushed throughout but
    // must not count yet.
    for (int frame = 1; frame <= 16; ++frame) {
        m_tracker.Update(kStickRight, nullptr, nullptr, false, pointer);
        ASSERT_EQ(m_tracker.GetPixelX(), 480) << frame;
    }
    // From rest a 0.1 s frame averages 40 pixels per second: 4 pixels.
    m_tracker.Update(kStickRight, nullptr, nullptr, false, pointer);
    EXPECT_EQ(m_tracker.GetPixelX(), 484);
    // The moved pointer wins at once: 320 + 0.25 * 320 = 400 and 224 + 0.5 * 224 = 336.
    m_tracker.Update(kStickRight, nullptr, nullptr, false, EVec2{0.25f, 0.5f});
    EXPECT_EQ(m_tracker.GetPixelX(), 400);
    EXPECT_EQ(m_tracker.GetPixelY(), 336);
}

TEST_F(CursorTrackerTest, PointerReportedInvalidIsOffScreenAndLeavesTheCursorToTheStick)
{
    _dt = 0.1f;
    m_tracker.SetCursor(100, 100);
    EVec2 position{0.0f, 0.0f};
    m_tracker.Update(kStickRight, &position, nullptr, false, EVec2{-1000.0f, -1000.0f});
    EXPECT_EQ(m_tracker.GetPixelX(), 104);
    EXPECT_EQ(m_tracker.GetPixelY(), 100);
    EXPECT_EQ(position, (EVec2{104.0f, 100.0f}));
}

TEST_F(CursorTrackerTest, StickSpeedGrowsByTheAccelerationEachFrameUpToTheTopSpeed)
{
    _dt = 1.0f / 60.0f;
    m_tracker.SetCursor(100, 200);
    // Speed gains 800 / 60 per frame, so 15 frames give 200 and 30 reach the cap of 400. The frame
    // counts are cumulative.
    const struct {
        int frames;
        float speed;
    } cases[] = {{1, 800.0f / 60.0f}, {15, 200.0f}, {29, 800.0f * 29.0f / 60.0f}, {30, 400.0f}, {45, 400.0f}};
    int done = 0;
    for (const auto& c : cases) {
        for (; done < c.frames; ++done) m_tracker.Update(kStickRight, nullptr, nullptr, false, kNoPointer);
        EXPECT_NEAR(m_tracker.GetCurrentCursorSpeed(), c.speed, 1e-3f) << c.frames;
    }
    // At the top speed a 0.2 s frame would go 80 pixels; the step stops at 50.
    const int32_t before = m_tracker.GetPixelX();
    _dt = 0.2f;
    m_tracker.Update(kStickRight, nullptr, nullptr, false, kNoPointer);
    EXPECT_EQ(m_tracker.GetPixelX() - before, 50);
}

TEST_F(CursorTrackerTest, FuzzyEdgeDampsOnlyMovesIntoTheEdge)
{
    _dt = 0.1f;  // a 4-pixel step from rest
    // At 630 the edge is 10 pixels away and the 4-pixel step shrinks to 2, but only when heading
    // for that edge.
    const struct {
        int32_t x;
        EVec2 stick;
        int32_t expectedX;
    } cases[] = {
        {300, kStickRight, 304},          // far from every edge
        {630, kStickRight, 632},          // halfway into the right zone: halved
        {630, EVec2{-1.0f, 0.0f}, 626},   // moving out of it
        {10, kStickRight, 14},            // the left zone, moving away
        {10, EVec2{-1.0f, 0.0f}, 8},      // the left zone, moving into it
    };
    for (const auto& c : cases) {
        CursorMovementTracker tracker{0, 640, 0, 448};
        tracker.SetCursor(c.x, 200);
        tracker.Update(c.stick, nullptr, nullptr, false, kNoPointer);
        EXPECT_EQ(tracker.GetPixelX(), c.expectedX) << c.x << " " << c.stick.x;
    }
}

TEST_F(CursorTrackerTest, PanningDeltaIsTheStickScaledByTheEdgeInfluenceUnlessForced)
{
    _dt = 0.1f;
    m_tracker.SetCursor(630, 200);
    // The starting 9s show that Update overwrites the delta.
    EVec2 delta{9.0f, 9.0f};
    m_tracker.Update(kStickRight, nullptr, &delta, false, kNoPointer);
    EXPECT_NEAR(delta.x, 0.5f, 1e-6f);
    m_tracker.Update(kStickRight, nullptr, &delta, true, kNoPointer);
    EXPECT_EQ(delta, kStickRight);
}

}  // namespace
