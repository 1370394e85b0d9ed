// What the tests of console threads share: a fixture that sets up a known
// world (lockstep clock, the test thread attached at priority 5) with bounded
// waits and a log, and a console thread running a test's lambda.
#pragma once

#include "platform/os/OSSemaphore.h"
#include "platform/os/OSTestSupport.h"
#include "platform/os/OSThread.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Created suspended at a priority. Destroying it ends a thread that is still
// alive, so a failing test cannot leave the scheduler holding a dead record.

class ConsoleThread {
public:
    ConsoleThread(int32_t priority, std::function<void()> body, uint16_t attr = OS_THREAD_ATTR_DETACH)
        : m_body(std::move(body))
    {
        m_created = OSCreateThread(&m_thread, &Entry, this, nullptr, 0, priority, attr);
    }
    ~ConsoleThread() { OSCancelThread(&m_thread); }
    ConsoleThread(const ConsoleThread&) = delete;
    ConsoleThread& operator=(const ConsoleThread&) = delete;

    bool Created() const { return m_created; }
    OSThread* Os() { return &m_thread; }
    int32_t Resume() { return OSResumeThread(&m_thread); }

private:
    static void* Entry(void* self)
    {
        static_cast<ConsoleThread*>(self)->m_body();
        return nullptr;
    }

    std::function<void()> m_body;
    OSThread m_thread;
    bool m_created = false;
};

inline constexpr int32_t kTestPriority = 5;
inline constexpr OSTime kLimit = OSSecondsToTicks(1);  // of clock time, for any wait of a test

class ConsoleTest : public ::testing::Test {
protected:
    using Log = std::vector<std::string>;

    ConsoleTest() { OSInitSemaphore(&m_done, 0); }
    void TearDown() override { EXPECT_TRUE(m_world.Close()) << "a console thread outlived the test"; }

    // Waits for `n` signals of m_done, each within the limit of clock time.
    bool AwaitDone(int n)
    {
        for (int i = 0; i < n; ++i) {
            if (!OSTestWaitSemaphore(&m_done, kLimit)) return false;
        }
        return true;
    }

    // Lets every other console thread run until all of them block.
    static void LetOthersRun()
    {
        OSSemaphore never;
        OSInitSemaphore(&never, 0);
        OSTestWaitSemaphore(&never, 1);
    }

    // A body that logs its name and signals m_done.
    std::function<void()> Logger(const std::string& name)
    {
        return [this, name] {
            m_log.push_back(name);
            OSSignalSemaphore(&m_done);
        };
    }

    OSTestWorld m_world{kTestPriority};
    OSSemaphore m_done;
    Log m_log;
};
