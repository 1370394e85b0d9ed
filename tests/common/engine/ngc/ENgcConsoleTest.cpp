// The console start-up: the event thread's 10-ms alarm and the audio warm-up
// it counts down, the buttons' requests, the index it opens once, and the
// bound on opening an index that is not there.
#include "common/engine/ngc/ENgcEngine.h"
#include "common/engine/ngc/ENgcEventThread.h"
#include "common/engine/ngc/ENgcReset.h"
#include "platform/os/OSAlarm.h"
#include "platform/os/OSPowerReset.h"
#include "platform/os/OSTestSupport.h"
#include "tests/common/base/ngc/TraceCapture.h"
#include "tests/platform/dvd/DiscFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr OSTime kTenMs = OS_TIMER_CLOCK / 100;

class ConsoleStartTest : public DiscTest {
protected:
    void SetUp() override
    {
        DiscTest::SetUp();
        s_RequestedReset = RESET_NONE;
        gWarmupMilliCount = 0;
        m_disc.Add("DATA/INDEX.IND", DiscPattern(64, 3));
    }
    void TearDown() override
    {
        ENgcEngine::ShutdownConsole();
        ENgcEngine::SetIndexOpenTries(ENgcEngine::kDefaultIndexOpenTries);
        s_RequestedReset = RESET_NONE;
        EXPECT_TRUE(m_world.Close()) << "a console thread outlived the test";
        DiscTest::TearDown();
    }

    OSTestWorld m_world{24};
};

TEST_F(ConsoleStartTest, TheEventAlarmTakesTheWarmUpDownBy10EveryTenMilliseconds)
{
    Mount();
    ASSERT_TRUE(ENgcEngine::InitConsole());
    ASSERT_TRUE(IsEventThreadRunning());
    gWarmupMilliCount = 25;
    OSAdvanceLockstep(kTenMs / 2);
    EXPECT_EQ(gWarmupMilliCount, 25);
    const int32_t expected[] = {15, 5, 0, 0};
    for (const int32_t warmup : expected) {
        OSAdvanceLockstep(kTenMs);
        EXPECT_EQ(gWarmupMilliCount, warmup) << "the event thread re-arms its one-shot alarm at every wake";
    }
}

TEST_F(ConsoleStartTest, TheButtonsRecordTheirRequestsOnceTheEventThreadRuns)
{
    OSPressPowerButtonForHost();
    EXPECT_EQ(s_RequestedReset, RESET_NONE) << "no callbacks before the event thread";
    Mount();
    ASSERT_TRUE(ENgcEngine::InitConsole());
    OSPressResetButtonForHost();
    EXPECT_EQ(s_RequestedReset, RESET_RESTART_GAME);
    OSPressPowerButtonForHost();
    EXPECT_EQ(s_RequestedReset, RESET_POWER_OFF);
    // No time passes here: at its next wake the event thread would carry the
    // power-off out and end the program (the reset tests see that, through
    // the end hook).
    ENgcEngine::ShutdownConsole();
    EXPECT_FALSE(IsEventThreadRunning());
    s_RequestedReset = RESET_NONE;
    OSPressPowerButtonForHost();
    EXPECT_EQ(s_RequestedReset, RESET_NONE) << "the callbacks left with the event thread";
}

TEST_F(ConsoleStartTest, ASecondStartChangesNothing)
{
    Mount();
    ASSERT_TRUE(ENgcEngine::InitConsole());
    const DVDFileInfo index = s_forceRead;
    EXPECT_NE(index.hostEntry, 0u);
    EXPECT_EQ(index.length, 64u);
    DVDStartReadLogForTest();
    EXPECT_TRUE(ENgcEngine::InitConsole());
    EXPECT_EQ(s_forceRead.hostEntry, index.hostEntry);
    EXPECT_TRUE(IsEventThreadRunning());
    EXPECT_TRUE(DVDGetReadLogForTest().empty());
}

TEST_F(ConsoleStartTest, AMissingIndexStopsStartUpAfterTheConfiguredTriesNamingIt)
{
    DiscFolder empty;
    DVDSetRootForHost(empty.Root().c_str());
    DVDInit();
    ENgcEngine::SetIndexOpenTries(3);
    TraceCapture trace;
    EXPECT_FALSE(ENgcEngine::InitConsole());
    const std::vector<std::string> lines = trace.Take();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "InitConsole: \"data/index.ind\" did not open in 3 tries\n");
    EXPECT_EQ(s_forceRead.hostEntry, 0u);
}

}  // namespace
