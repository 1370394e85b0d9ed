// The OS semaphore: counts, the try-once wait, and who a signal wakes.
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSSemaphore.h"
#include "tests/platform/os/ConsoleTest.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using OSSemaphoreTest = ConsoleTest;

TEST_F(OSSemaphoreTest, CallsReturnTheCountBefore)
{
    OSSemaphore s;
    OSInitSemaphore(&s, 0);
    EXPECT_EQ(OSTryWaitSemaphore(&s), 0) << "nothing to take";
    EXPECT_EQ(OSGetSemaphoreCount(&s), 0);
    EXPECT_EQ(OSSignalSemaphore(&s), 0);
    EXPECT_EQ(OSSignalSemaphore(&s), 1);
    EXPECT_EQ(OSTryWaitSemaphore(&s), 2);
    EXPECT_EQ(OSWaitSemaphore(&s), 1);
    EXPECT_EQ(OSGetSemaphoreCount(&s), 0);
}

TEST_F(OSSemaphoreTest, ASignalServesTheMostUrgentWaiterFirst)
{
    OSSemaphore s;
    OSInitSemaphore(&s, 0);
    const auto taker = [&](const char* name) {
        return [&, name] {
            OSWaitSemaphore(&s);
            m_log.push_back(name);
            OSSignalSemaphore(&m_done);
        };
    };
    ConsoleThread later(12, taker("12")), urgent(8, taker("8"));
    later.Resume();
    urgent.Resume();
    LetOthersRun();
    OSSignalSemaphore(&s);
    ASSERT_TRUE(AwaitDone(1));
    EXPECT_EQ(m_log, (Log{"8"}));
    OSSignalSemaphore(&s);
    ASSERT_TRUE(AwaitDone(1));
    EXPECT_EQ(m_log, (Log{"8", "12"}));
}

// An engine semaphore's release: it stops at the limit, takes no lock
// where nobody waits (whether the caller holds the interrupt lock or not),
// and wakes a waiter as a signal does.
TEST_F(OSSemaphoreTest, ABoundedSignalStopsAtItsLimitAndWakesAsASignalDoes)
{
    OSSemaphore s;
    OSInitSemaphore(&s, 0);
    const uint64_t before = OSTestLockedEntries();
    EXPECT_EQ(OSSignalSemaphoreBelow(&s, 2), 0);
    const bool level = OSDisableInterrupts();
    EXPECT_EQ(OSSignalSemaphoreBelow(&s, 2), 1) << "under the caller's own interrupt lock";
    EXPECT_EQ(OSSignalSemaphoreBelow(&s, 2), 2) << "at the limit nothing is added";
    OSRestoreInterrupts(level);
    EXPECT_EQ(OSGetSemaphoreCount(&s), 2);
    EXPECT_FALSE(OSDisableInterrupts()) << "the interrupt lock was given back";
    OSEnableInterrupts();
    EXPECT_EQ(OSTestLockedEntries(), before) << "nobody waited";

    OSSemaphore empty;
    OSInitSemaphore(&empty, 0);
    ConsoleThread urgent(3, [&] {
        OSWaitSemaphore(&empty);
        m_log.push_back("urgent");
    });
    urgent.Resume();
    OSSignalSemaphoreBelow(&empty, 1);
    m_log.push_back("signaller");
    EXPECT_EQ(m_log, (Log{"urgent", "signaller"})) << "the more urgent waiter runs first";
    EXPECT_EQ(OSGetSemaphoreCount(&empty), 0) << "the waiter took the one added";
}

TEST_F(OSSemaphoreTest, AForeignWaiterIsWokenByAConsoleSignal)
{
    // Lockstep time would jump past a foreign thread: it is no console thread.
    OSSetClockMode(OSClockMode::RealTime);
    OSSemaphore s;
    OSInitSemaphore(&s, 0);
    std::thread foreign([&] {
        OSWaitSemaphore(&s);
        OSSignalSemaphore(&m_done);
    });
    OSSignalSemaphore(&s);
    const bool done = AwaitDone(1);
    foreign.join();
    EXPECT_TRUE(done);
}

}  // namespace
