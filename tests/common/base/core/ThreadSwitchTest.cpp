// Whatever makes the run token change hands, a thread comes back as itself
// and with the interrupt lock it owned, while the thread that ran meanwhile
// found the lock free and its own identity. Each way of handing over is run
// between a created thread and the attached one, and between two created
// threads.
#include "common/base/core/EMsgQueue.h"
#include "common/base/core/ESleep.h"
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSSemaphore.h"
#include "platform/os/OSThread.h"
#include "tests/platform/os/ConsoleTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// What `other` (priority 10) does to let `owner` (priority 20) have the
// token, and what `owner` does, holding the interrupt lock, to get `other`
// running again.
struct SwitchPattern {
    const char* name;
    std::function<void(struct SwitchWorld&)> otherStops;
    std::function<void(struct SwitchWorld&)> ownerHandsOver;
};

struct SwitchWorld {
    OSSemaphore go;
    EMsgQueue queue;
    OSThread* other = nullptr;
    bool stop = false;
};

const std::vector<SwitchPattern>& Patterns()
{
    static const std::vector<SwitchPattern> patterns = {
        {"wait and signal", [](SwitchWorld& w) { OSWaitSemaphore(&w.go); },
         [](SwitchWorld& w) { OSSignalSemaphore(&w.go); }},
        {"receive and send", [](SwitchWorld& w) { w.queue.Receive(nullptr, true); },
         [](SwitchWorld& w) { w.queue.Send(1, true); }},
        {"sleep", [](SwitchWorld&) { ESleep().Sleep(5); }, [](SwitchWorld&) { ESleep().Sleep(10); }},
        {"suspend and resume", [](SwitchWorld&) { OSSuspendThread(OSGetCurrentThread()); },
         [](SwitchWorld& w) { OSResumeThread(w.other); }},
        {"priority change", [](SwitchWorld&) { OSSetThreadPriority(OSGetCurrentThread(), 25); },
         [](SwitchWorld& w) { OSSetThreadPriority(w.other, 10); }},
        {"preemption point after an interrupt", [](SwitchWorld& w) { OSWaitSemaphore(&w.go); },
         [](SwitchWorld& w) {
             std::thread([&w] { OSSignalSemaphore(&w.go); }).join();
             OSPreemptionPoint();
         }},
    };
    return patterns;
}

class ThreadSwitchTest : public ConsoleTest {
protected:
    struct Seen {
        bool otherWasItself = false;
        bool otherFoundTheLockFree = false;
        bool ownerCameBackAsItself = false;
        bool ownerStillOwnsTheLock = false;
    };

    void SetUp() override
    {
        OSInitSemaphore(&m_world.go, 0);
        ASSERT_TRUE(m_world.queue.Create(4));
    }

    // `other` stops as the pattern says; `owner`, holding the interrupt lock,
    // hands over. Runs every pattern in turn.
    std::vector<Seen> RunPatterns(const std::function<void(std::function<void()>)>& runOwner)
    {
        std::vector<Seen> seen(Patterns().size());
        OSThread* otherRecord = nullptr;
        ConsoleThread other(10, [&] {
            for (size_t i = 0; i < Patterns().size(); ++i) {
                Patterns()[i].otherStops(m_world);
                seen[i].otherWasItself = OSGetCurrentThread() == otherRecord;
                seen[i].otherFoundTheLockFree = !OSDisableInterrupts();
                OSEnableInterrupts();
            }
        });
        otherRecord = m_world.other = other.Os();
        runOwner([&] {
            OSThread* const self = OSGetCurrentThread();
            const bool level = OSDisableInterrupts();
            other.Resume();
            for (size_t i = 0; i < Patterns().size(); ++i) {
                Patterns()[i].ownerHandsOver(m_world);
                seen[i].ownerCameBackAsItself = OSGetCurrentThread() == self;
                seen[i].ownerStillOwnsTheLock = OSDisableInterrupts();
            }
            OSRestoreInterrupts(level);
        });
        LetOthersRun();
        return seen;
    }

    void Check(const std::vector<Seen>& seen)
    {
        for (size_t i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(Patterns()[i].name);
            EXPECT_TRUE(seen[i].otherWasItself);
            EXPECT_TRUE(seen[i].otherFoundTheLockFree);
            EXPECT_TRUE(seen[i].ownerCameBackAsItself);
            EXPECT_TRUE(seen[i].ownerStillOwnsTheLock);
        }
    }

    SwitchWorld m_world;
};

TEST_F(ThreadSwitchTest, BetweenTheAttachedThreadAndAFiber)
{
    ASSERT_TRUE(OSSetThreadPriority(OSGetCurrentThread(), 20));
    Check(RunPatterns([](const std::function<void()>& body) { body(); }));
}

TEST_F(ThreadSwitchTest, BetweenTwoFibers)
{
    Check(RunPatterns([&](const std::function<void()>& body) {
        ConsoleThread owner(20, [&] {
            body();
            OSSignalSemaphore(&m_done);
        });
        owner.Resume();
        ASSERT_TRUE(AwaitDone(1));
        LetOthersRun();
    }));
}

}  // namespace
