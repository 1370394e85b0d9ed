// Clocks on the console's time base, read on the stepped clock: the wrap of
// the tick counter's low word, long gaps, a float's steps, the timers on the
// system clock, and the time and thread that a full heap records.
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/QTimer.h"
#include "common/engine/ngc/ENgcClockMan.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSTestSupport.h"
#include "platform/os/OSThread.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr OSTime kLowWordWrap = OSTime(1) << 32;

class ClockTest : public testing::Test {
protected:
    ClockTest() { _pClockMan = &m_clockMan; }
    // Cleared before m_clockMan is destroyed, so the global does not outlive the member it points
    // to.
    ~ClockTest() override { _pClockMan = nullptr; }

    // Half a second before the tick counter's low word wraps.
    OSTestWorld m_world{24, kLowWordWrap - OS_TIMER_CLOCK / 2};
    ENgcClockMan m_clockMan;
    EClock m_clock;
};

TEST_F(ClockTest, ASecondAcrossTheLowWordsWrapReadsOne)
{
    m_clock.Start();
    EXPECT_EQ(m_clock.GetSec(), 0.0f);
    // Goes from half a second before the wrap to half a second after it, so the low word alone
    // would seem to run backwards.
    OSAdvanceLockstep(OS_TIMER_CLOCK);
    EXPECT_FLOAT_EQ(m_clock.GetSec(), 1.0f);
    EXPECT_EQ(m_clock.GetSec(), m_clock.GetSec()) << "two readings at one instant";
    EXPECT_DOUBLE_EQ(m_clockMan.GetSecDouble(&m_clock), double(m_clock.GetSec()));
}

TEST_F(ClockTest, ReadingsHalfTheLowWordApartCountTheWholeGap)
{
    m_clock.Start();
    OSAdvanceLockstep(OSTime(1) << 31);
    EXPECT_NEAR(m_clock.GetSec(), 35.35f, 0.01f) << "2^31 ticks, not a negative difference";
    // The gap is 2^32 ticks, 70.70 s, plus one second; its low word alone would give just the
    // second.
    OSAdvanceLockstep(kLowWordWrap + OS_TIMER_CLOCK);
    EXPECT_NEAR(m_clock.GetSec(), 35.35f + 70.70f + 1.0f, 0.01f) << "not counted modulo 2^32";
}

TEST_F(ClockTest, ATimeBaseMovedBackAddsNothing)
{
    m_clock.Start();
    OSAdvanceLockstep(OS_TIMER_CLOCK);
    ASSERT_FLOAT_EQ(m_clock.GetSec(), 1.0f);
    // The reading after this takes the earlier time as its new base. Had the base stayed at the
    // later one, the last check would read 1.5.
    OSSetTime(OSGetTime() - OS_TIMER_CLOCK / 2);
    EXPECT_FLOAT_EQ(m_clock.GetSec(), 1.0f);
    OSAdvanceLockstep(OS_TIMER_CLOCK);
    EXPECT_FLOAT_EQ(m_clock.GetSec(), 2.0f) << "counted from the reading that moved back";
}

TEST_F(ClockTest, PastAFloatsRangeOfWholeStepsTheClockMovesInEighthsOfAHundredth)
{
    m_clock.Start();
    // At 2^16 a float's neighbours lie 2^-7 = 1/128 s apart, about 7.8 ms. Adding 1 ms rounds to
    // nothing, while 6 ms is above the half step of 3.9 ms and rounds up to a whole one.
    m_clock.m_time = 65536.0f;
    OSAdvanceLockstep(OS_TIMER_CLOCK / 1000);
    EXPECT_EQ(m_clock.GetSec(), 65536.0f) << "a millisecond is lost below half a step";
    OSAdvanceLockstep(OS_TIMER_CLOCK * 6 / 1000);
    EXPECT_EQ(m_clock.GetSec(), 65536.0f + 1.0f / 128.0f);
}

TEST_F(ClockTest, TimersReadTheSystemClock)
{
    _sysclock.Start();
    OSAdvanceLockstep(OS_TIMER_CLOCK * 3);
    QTimer timer;
    EXPECT_FLOAT_EQ(timer.Time(), 3.0f) << "from 0 at construction";
    timer.Reset();
    EXPECT_EQ(timer.GetLastTime(), 0.0f);
    OSAdvanceLockstep(OS_TIMER_CLOCK / 2);
    EXPECT_FLOAT_EQ(timer.Time(), 0.5f);
    EXPECT_EQ(timer.Time(), timer.LastTime());
    EXPECT_EQ(timer.GetLastTime(), 0.0f);
    // Marks the present 0.5 as the last time: a quarter of a second later LastTime gives 0.25
    // since the mark and Time 0.75 since the reset.
    EXPECT_FLOAT_EQ(timer.SetLastTime(), 0.5f);
    OSAdvanceLockstep(OS_TIMER_CLOCK / 4);
    EXPECT_FLOAT_EQ(timer.LastTime(), 0.25f);
    EXPECT_FLOAT_EQ(timer.Time(), 0.75f);
}

TEST_F(ClockTest, AFullHeapRecordsTheSystemClockAndTheThread)
{
    ENgcClockMan::InstallHeapFullProbe();
    _sysclock.Start();
    OSAdvanceLockstep(OS_TIMER_CLOCK * 2);
    MainHeap()->WarnHeapFull(64);
    EXPECT_FLOAT_EQ(float(OvHeap::s_WarnHeapFullLastTime), 2.0f);
    EXPECT_EQ(OvHeap::s_WarnHeapFullLastThread, OSGetCurrentThread());
    EXPECT_EQ(OvHeap::s_WarnHeapFullLastSize, 64u);
    // The probe is static in OvHeap and would stay installed after this test's clock manager is
    // gone.
    OvHeap::SetWarnHeapFullProbe(nullptr);
}

}  // namespace
