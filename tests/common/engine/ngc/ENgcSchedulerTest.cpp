// The console's display-list scheduler: its thread, started once by Init and
// left blocked in its first wait until the host stops it, and the record pool that a null record leaves alone.
#include "common/engine/ngc/ENgcScheduler.h"
#include "platform/os/OSTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(ENgcSchedulerTest, InitStartsOneBlockedThreadThatStopEnds)
{
    OSTestWorld world{24};
    ENgcScheduler scheduler;
    ASSERT_TRUE(scheduler.Init());
    EXPECT_TRUE(scheduler.IsRunning());
    EXPECT_STREQ(scheduler.GetName(), "Scheduler");
    const OSThread* const thread = scheduler.GetThreadId();
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->priority, ENgcScheduler::kPriority);
    EXPECT_NE(thread->queue, nullptr) << "blocked in its first wait";
    EXPECT_TRUE(scheduler.Init()) << "a running scheduler is kept";
    EXPECT_EQ(scheduler.GetThreadId(), thread);

    const uint32_t free = scheduler.CountFreeCommandsForTest();
    scheduler.FreeSchedCommand(nullptr);
    EXPECT_EQ(scheduler.CountFreeCommandsForTest(), free);
    EXPECT_EQ(scheduler.GetLastRetraceCount(), 1);

    scheduler.Stop();
    EXPECT_FALSE(scheduler.IsRunning());
    EXPECT_TRUE(world.Close()) << "the scheduler's thread outlived Stop";
}

}  // namespace
