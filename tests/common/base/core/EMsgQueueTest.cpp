// EMsgQueue: a bounded FIFO of pointer-wide messages between threads.
#include "common/base/core/EMsgQueue.h"
#include "platform/os/OSInterrupt.h"
#include "tests/platform/os/ConsoleTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using EMsgQueueTest = ConsoleTest;

TEST_F(EMsgQueueTest, CapacityFourTakesFourAndRefusesTheFifthWithoutWaiting)
{
    EMsgQueue q;
    ASSERT_TRUE(q.Create(4));
    for (uintptr_t m = 1; m <= 4; ++m) EXPECT_TRUE(q.Send(m, false));
    // An unchanged clock shows that the refused send came back without waiting.
    const OSTime before = OSGetTime();
    EXPECT_FALSE(q.Send(5, false));
    EXPECT_EQ(OSGetTime(), before);
    uintptr_t out = 0;
    ASSERT_TRUE(q.Receive(&out, false));
    EXPECT_EQ(out, 1u);
    EXPECT_TRUE(q.Send(5, false));
    EXPECT_EQ(q.GetCount(), 4);
}

TEST_F(EMsgQueueTest, KeepsOrderAndCountsRightAcrossTheWrap)
{
    EMsgQueue q;
    ASSERT_TRUE(q.Create(4));
    uintptr_t next = 0, expected = 0;
    // Fill and drain by turns so both indices go round the 5-slot ring several times.
    for (int round = 0; round < 7; ++round) {
        // The fills are 1, 2, 3, 4, 1, 2, 3, so 16 messages pass through the five slots and the
        // indices wrap three times.
        const int fill = 1 + round % 4;
        for (int i = 0; i < fill; ++i) {
            ASSERT_TRUE(q.Send(next++, false));
            EXPECT_EQ(q.GetCount(), i + 1);
        }
        for (int i = fill; i > 0; --i) {
            // Starts from a value that is not expected, since the first message is 0 and an
            // unwritten output would otherwise pass.
            uintptr_t out = ~uintptr_t(0);
            ASSERT_TRUE(q.Receive(&out, false));
            EXPECT_EQ(out, expected++);
            EXPECT_EQ(q.GetCount(), i - 1);
        }
    }
    EXPECT_FALSE(q.Receive(nullptr, false)) << "empty";
    EXPECT_EQ(q.GetTotalSent(), uint32_t(next));
    // The fullest the queue got, in the fourth round, as opposed to the 16 messages sent in total.
    EXPECT_EQ(q.GetMaxSent(), 4);
}

TEST_F(EMsgQueueTest, ReceiveWithoutAnOutputStillRemovesTheOldest)
{
    EMsgQueue q;
    ASSERT_TRUE(q.Create(2));
    q.Send(10, false);
    q.Send(20, false);
    EXPECT_TRUE(q.Receive(nullptr, false));
    uintptr_t out = 0;
    EXPECT_TRUE(q.Receive(&out, false));
    EXPECT_EQ(out, 20u);
}

TEST_F(EMsgQueueTest, MessagesArePointerWide)
{
    EMsgQueue q;
    ASSERT_TRUE(q.Create(1));
    int target = 0;
    // The address of a local needs the full pointer width; a message cut to 32 bits would not
    // compare equal on a 64-bit host.
    ASSERT_TRUE(q.Send(reinterpret_cast<uintptr_t>(&target), false));
    uintptr_t out = 0;
    ASSERT_TRUE(q.Receive(&out, false));
    EXPECT_EQ(reinterpret_cast<int*>(out), &target);
}

TEST_F(EMsgQueueTest, CreateRefusesCapacitiesBelowOneAndAnUncreatedQueueRefusesAll)
{
    EMsgQueue q;
    // Even with waiting allowed, these calls must return: no thread could wake a waiter on a queue
    // that was not created.
    EXPECT_FALSE(q.Send(1, true));
    EXPECT_FALSE(q.Receive(nullptr, true));
    for (int capacity : {0, -1, -100}) EXPECT_FALSE(q.Create(capacity)) << capacity;
    EXPECT_FALSE(q.IsCreated());
    // The refused attempts must leave the queue fit for a proper Create.
    ASSERT_TRUE(q.Create(3));
    q.Destroy();
    EXPECT_FALSE(q.Send(1, false));
    EXPECT_EQ(q.GetCount(), 0);
}

TEST_F(EMsgQueueTest, TheCallersInterruptLevelIsRestoredNotEnabled)
{
    EMsgQueue q;
    ASSERT_TRUE(q.Create(2));
    // Here the call returns true when interrupts were already disabled, and that value is what the
    // restore takes back. A queue that simply enabled interrupts on leaving would fail the first
    // check below.
    const bool level = OSDisableInterrupts();
    q.Send(1, false);
    q.GetCount();
    q.Receive(nullptr, false);
    EXPECT_TRUE(OSDisableInterrupts()) << "still disabled after the queue's own sections";
    OSRestoreInterrupts(level);
    q.Send(2, false);
    EXPECT_FALSE(OSDisableInterrupts()) << "and still enabled when they were";
    // The check above left interrupts disabled.
    OSEnableInterrupts();
}

TEST_F(EMsgQueueTest, WaitingSendersAndReceiversAreWoken)
{
    EMsgQueue q;
    // With room for one message and three to pass, the sender has to wait for space and the
    // receiver for data.
    ASSERT_TRUE(q.Create(1));
    std::vector<uintptr_t> received;
    ConsoleThread receiver(10, [&] {
        for (int i = 0; i < 3; ++i) {
            uintptr_t m = 0;
            q.Receive(&m, true);
            received.push_back(m);
        }
        OSSignalSemaphore(&m_done);
    });
    ConsoleThread sender(12, [&] {
        for (uintptr_t m = 1; m <= 3; ++m) q.Send(m, true);
        OSSignalSemaphore(&m_done);
    });
    receiver.Resume();
    sender.Resume();
    // One signal comes from each thread, so the vector is read after both have finished with the
    // queue.
    ASSERT_TRUE(AwaitDone(2));
    EXPECT_EQ(received, (std::vector<uintptr_t>{1, 2, 3}));
}

}  // namespace
