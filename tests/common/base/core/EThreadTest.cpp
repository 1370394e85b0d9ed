// EThread: creation suspended, start, the thread list, attach and destroy.
#include "common/base/core/ESemaphore.h"
#include "common/base/core/EThread.h"
#include "tests/platform/os/ConsoleTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

class LambdaThread : public EThread {
public:
    explicit LambdaThread(std::function<void()> body) : m_body(std::move(body)) {}
    // Destroy has to be called in this destructor. By the time the base destructor runs, m_body is
    // gone and Main no longer resolves to this class, so a thread still running would use dead
    // members.
    ~LambdaThread() override { Destroy(); }
    void Main() override { m_body(); }

private:
    std::function<void()> m_body;
};

std::vector<EThread*> ThreadList()
{
    // The first call, with no buffer, returns the number of threads and the second fills the list.
    // The set of threads must not change between the two calls.
    std::vector<EThread*> list(size_t(EThread::GetThreadList(nullptr, 0)));
    EThread::GetThreadList(list.data(), int(list.size()));
    return list;
}

class EThreadTest : public ConsoleTest {
protected:
    void TearDown() override
    {
        // Threads local to a test body are gone before TearDown runs, so the list has to be empty
        // by now. The reset at the end keeps an entry left by a failing test out of the next one.
        EXPECT_TRUE(ThreadList().empty()) << "a destroyed thread is still listed";
        ConsoleTest::TearDown();
        EThread::ResetThreadListForTest();
    }
};

TEST_F(EThreadTest, CreateLeavesItSuspendedAndStartRunsMainAtItsPriority)
{
    LambdaThread low(Logger("low")), high(Logger("high"));
    ASSERT_TRUE(low.Create(20, 32 * 1024, nullptr));
    ASSERT_TRUE(high.Create(10, 32 * 1024, nullptr));
    LetOthersRun();
    EXPECT_TRUE(m_log.empty());
    // The less urgent thread is started first on purpose. The log must still begin with "high",
    // because priority 10 goes before 20: the lower number wins, not the order of the starts.
    low.Start();
    high.Start();
    ASSERT_TRUE(AwaitDone(2));
    EXPECT_EQ(m_log, (Log{"high", "low"}));
}

TEST_F(EThreadTest, TheListHoldsCreatedAndAttachedThreadsInOrderAdded)
{
    LambdaThread a([] {}), b([] {});
    // Never created: it stands for the thread running the test, which is already alive, so it is
    // attached instead.
    EThread self;
    ASSERT_TRUE(a.Create(20, 0, nullptr));
    self.AttachToCallingThread();
    ASSERT_TRUE(b.Create(20, 0, nullptr));
    EXPECT_EQ(ThreadList(), (std::vector<EThread*>{&a, &self, &b}));
    EXPECT_TRUE(self.IsCallingThread());
    EXPECT_FALSE(a.IsCallingThread());
    EXPECT_EQ(EThread::GetCurrentThreadId(), OSGetCurrentThread());

    a.Destroy();
    EXPECT_EQ(ThreadList(), (std::vector<EThread*>{&self, &b}));
    b.Destroy();
    // The object is already attached to this same thread. The second call must keep the one entry
    // rather than add another.
    self.Attach(OSGetCurrentThread());
    EXPECT_EQ(ThreadList(), (std::vector<EThread*>{&self})) << "attaching twice lists it once";
}

TEST_F(EThreadTest, DestroyingABlockedThreadEndsItAtItsWait)
{
    ESemaphore never;
    // Starts with nothing to take, so the thread's Acquire blocks until someone calls Release.
    never.Create(1, 0);
    LambdaThread blocked([&] {
        m_log.push_back("waiting");
        never.Acquire(ESyncObject::kWaitForever);
        m_log.push_back("woke");
    });
    ASSERT_TRUE(blocked.Create(10, 0, nullptr));
    // Kept from before the destroy, because GetThreadId returns null afterwards and the end of the
    // OS thread could no longer be checked.
    OSThread* const os = blocked.GetThreadId();
    blocked.Start();
    LetOthersRun();
    blocked.Destroy();
    EXPECT_TRUE(OSIsThreadTerminated(os));
    EXPECT_EQ(blocked.GetThreadId(), nullptr);
    // Would wake the thread if it were still waiting. The missing "woke" in the log shows that it
    // ended inside Acquire.
    never.Release();
    LetOthersRun();
    EXPECT_EQ(m_log, (Log{"waiting"}));
    EXPECT_TRUE(ThreadList().empty());
}

// Under the address sanitizer, an object freed while its thread still runs
// shows as a use after free.
TEST_F(EThreadTest, DestroyingARunningThreadFromAHostThreadWaitsUntilItHasLeft)
{
    struct Busy : EThread {
        ~Busy() override { Destroy(); }
        void Main() override
        {
            running = true;
            while (!destroying) std::this_thread::yield();
            // Runs on in the object, with no OS call, while the destroyer goes on.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            // The writes to steps sit on both sides of an OS call, so a destroyer that frees the
            // object too early is caught whether the thread leaves at that call or runs past it.
            ++steps;
            OSPreemptionPoint();
            ++steps;
        }
        // The two flags are atomic because the host thread and the console thread share them. The
        // counter is plain, as only Main touches it.
        std::atomic<bool> running{false};
        std::atomic<bool> destroying{false};
        int steps = 0;
    };
    // Lockstep time would jump past the destroying host thread: it is no console thread.
    OSSetClockMode(OSClockMode::RealTime);
    auto* const t = new Busy;
    ASSERT_TRUE(t->Create(10, 0, nullptr));
    // Waits for running so that the delete meets a thread inside Main, not one still suspended.
    // Setting destroying first lets Main enter its 20 ms sleep while the delete is under way.
    std::thread host([&] {
        while (!t->running) std::this_thread::yield();
        t->destroying = true;
        delete t;
        OSSignalSemaphore(&m_done);
    });
    t->Start();
    // The result is kept and checked only after the join. An ASSERT here would leave the test with
    // the host thread still joinable, and destroying such a std::thread ends the whole program.
    const bool destroyed = AwaitDone(1);
    host.join();
    EXPECT_TRUE(destroyed);
}

TEST_F(EThreadTest, DestroyFromTheThreadItselfEndsIt)
{
    LambdaThread* self = nullptr;
    LambdaThread t([&] {
        m_log.push_back("destroys itself");
        // Signalled before Destroy, since nothing after that call runs. AwaitDone therefore proves
        // only that the thread got this far, and LetOthersRun below gives it time to end before
        // the check.
        OSSignalSemaphore(&m_done);
        self->Destroy();
        m_log.push_back("after destroy");
    });
    // Must be set before Start, because the body reads the pointer as soon as it runs.
    self = &t;
    ASSERT_TRUE(t.Create(10, 0, nullptr));
    OSThread* const os = t.GetThreadId();
    t.Start();
    ASSERT_TRUE(AwaitDone(1));
    LetOthersRun();
    EXPECT_TRUE(OSIsThreadTerminated(os));
    EXPECT_EQ(m_log, (Log{"destroys itself"}));
}

TEST_F(EThreadTest, AGivenStackIsRecordedAndFilledButNotOwned)
{
    std::vector<unsigned char> stack(4096, 0);
    {
        // The inner block ends the thread object before the buffer is read again. The buffer is
        // declared outside it and so outlives the thread that was given it.
        LambdaThread t([] {});
        ASSERT_TRUE(t.Create(20, int(stack.size()), stack.data()));
        EXPECT_EQ(t.GetStack(), stack.data());
        EXPECT_EQ(t.GetStackSize(), 4096);
        EXPECT_TRUE(t.IsStackFilledWithDebugValue());
    }
    // The buffer began as zeros and the thread was never started, so each 0xDB was written by the
    // fill. Reading it here also shows that destroying the thread left the memory to its owner.
    for (unsigned char b : stack) ASSERT_EQ(b, 0xDB);
}

TEST_F(EThreadTest, WithoutAGivenStackOnlyTheSizeIsRecorded)
{
    LambdaThread t([] {});
    ASSERT_TRUE(t.Create(20, 8192, nullptr));
    EXPECT_EQ(t.GetStack(), nullptr) << "the thread runs on a host stack";
    EXPECT_EQ(t.GetStackSize(), 8192);
    void* low = nullptr;
    uint64_t size = 0;
    ASSERT_TRUE(OSGetThreadHostStack(t.GetThreadId(), &low, &size));
    // At least 1 MiB although 8192 bytes were asked for: the requested size is recorded but does
    // not limit the host stack.
    EXPECT_GE(size, 1u << 20);

    LambdaThread application([] {});
    // Called before Create, where the host stack is made. The same request of 8192 bytes then gets
    // at least 8 MiB.
    application.UseLargeHostStack();
    ASSERT_TRUE(application.Create(24, 8192, nullptr));
    ASSERT_TRUE(OSGetThreadHostStack(application.GetThreadId(), &low, &size));
    EXPECT_GE(size, 8u << 20);
}

TEST_F(EThreadTest, CreateFailsAndLeavesTheObjectAsItWas)
{
    LambdaThread t([] {});
    // Priority 40 is refused. The id stays null and nothing is listed, so the same object can
    // still be created properly below.
    EXPECT_FALSE(t.Create(40, 0, nullptr));
    EXPECT_EQ(t.GetThreadId(), nullptr);
    EXPECT_TRUE(ThreadList().empty());
    ASSERT_TRUE(t.Create(20, 1024, nullptr));
    OSThread* const os = t.GetThreadId();
    // A second Create on a live thread must not replace it: the id and the recorded size of 1024
    // both stay.
    EXPECT_FALSE(t.Create(20, 2048, nullptr)) << "already live";
    EXPECT_EQ(t.GetThreadId(), os);
    EXPECT_EQ(t.GetStackSize(), 1024);
}

TEST_F(EThreadTest, SetPriorityChangesTheOsPriority)
{
    LambdaThread t([] {});
    ASSERT_TRUE(t.Create(20, 0, nullptr));
    t.SetPriority(7);
    EXPECT_EQ(OSGetThreadPriority(t.GetThreadId()), 7);
}

}  // namespace
