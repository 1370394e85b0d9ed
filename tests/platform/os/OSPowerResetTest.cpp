// The power and reset buttons: a press runs the installed callback under the
// interrupt lock. The three ways out end the process with their statuses,
// or call a test's hook instead.
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSPowerReset.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The callbacks are plain functions without arguments, so what they see is passed to the test
// through these statics.
int s_powerPresses = 0;
int s_resetPresses = 0;
bool s_heldTheLock = false;

void OnPower()
{
    ++s_powerPresses;
    // The returned level tells whether the lock was already owned; restoring that same level
    // leaves it as the press set it up.
    s_heldTheLock = OSDisableInterrupts();
    OSRestoreInterrupts(s_heldTheLock);
}

void OnReset() { ++s_resetPresses; }

TEST(OSPowerResetTest, APressRunsItsOwnCallbackUnderTheInterruptLock)
{
    s_powerPresses = s_resetPresses = 0;
    EXPECT_EQ(OSSetPowerCallback(OnPower), nullptr);
    EXPECT_EQ(OSSetResetCallback(OnReset), nullptr);
    OSPressPowerButtonForHost();
    EXPECT_EQ(s_powerPresses, 1);
    EXPECT_EQ(s_resetPresses, 0);
    EXPECT_TRUE(s_heldTheLock);
    OSPressResetButtonForHost();
    EXPECT_EQ(s_resetPresses, 1);
    // A false return shows that the lock was free. The call itself takes it, so the enable that
    // follows is needed to give it back.
    EXPECT_FALSE(OSDisableInterrupts()) << "the lock was released after the press";
    OSEnableInterrupts();

    // Setting a callback returns the one it replaces, so passing null both removes OnPower and
    // proves that it was installed.
    EXPECT_EQ(OSSetPowerCallback(nullptr), OnPower);
    EXPECT_EQ(OSSetResetCallback(nullptr), OnReset);
    OSPressPowerButtonForHost();
    OSPressResetButtonForHost();
    EXPECT_EQ(s_powerPresses, 1) << "no callback, nothing runs";
    EXPECT_EQ(s_resetPresses, 1);
}

// Each call runs in a child process, and its exit status is checked there. The empty pattern
// accepts any output. The restart's status is a fixed constant, separate from the code passed to
// it.
TEST(OSPowerResetTest, EachWayOutEndsTheProcessWithItsStatus)
{
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_EXIT(OSShutdownSystem(), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(OSReturnToMenu(), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(OSRestart(0), testing::ExitedWithCode(OS_RESTART_EXIT_STATUS), "");
}

struct EndSeen {
    OSEndKind kind;
    uint32_t code;
};
// Global because the hook is a lambda without captures, passed as a plain function.
std::vector<EndSeen> s_ends;

TEST(OSPowerResetTest, AHookedWayOutIsReportedAndReturns)
{
    s_ends.clear();
    EXPECT_EQ(OSSetEndHookForTest([](OSEndKind kind, uint32_t code) { s_ends.push_back({kind, code}); }), nullptr);
    OSShutdownSystem();
    OSRestart(7);
    OSReturnToMenu();
    // Removed before the size is asserted, so a failed assertion cannot leave the hook in place
    // for later tests.
    OSSetEndHookForTest(nullptr);
    ASSERT_EQ(s_ends.size(), 3u);
    EXPECT_EQ(s_ends[0].kind, OSEndKind::PowerOff);
    EXPECT_EQ(s_ends[1].kind, OSEndKind::Restart);
    EXPECT_EQ(s_ends[1].code, 7u);
    EXPECT_EQ(s_ends[2].kind, OSEndKind::ReturnToMenu);
}

}  // namespace
