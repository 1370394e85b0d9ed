// The power and reset buttons: a press runs the installed callback under the
// interrupt lock.
#include "platform/os/OSInterrupt.h"
#include "platform/os/OSPowerReset.h"

#include <gtest/gtest.h>

namespace {

int s_powerPresses = 0;
int s_resetPresses = 0;
bool s_heldTheLock = false;

void OnPower()
{
    ++s_powerPresses;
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
    EXPECT_FALSE(OSDisableInterrupts()) << "the lock was released after the press";
    OSEnableInterrupts();

    EXPECT_EQ(OSSetPowerCallback(nullptr), OnPower);
    EXPECT_EQ(OSSetResetCallback(nullptr), OnReset);
    OSPressPowerButtonForHost();
    OSPressResetButtonForHost();
    EXPECT_EQ(s_powerPresses, 1) << "no callback, nothing runs";
    EXPECT_EQ(s_resetPresses, 1);
}

}  // namespace
