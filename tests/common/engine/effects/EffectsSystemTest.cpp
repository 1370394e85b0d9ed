// The effects system starts once per run and stops only when started.
#include "common/engine/effects/EffectsSystem.h"

#include <gtest/gtest.h>

namespace {

TEST(EffectsSystemTest, StartsOncePerRunAndStopsOnlyWhenStarted)
{
    EXPECT_FALSE(Effects::ShutdownEffectsSystem()) << "not started";
    EXPECT_TRUE(Effects::InitializeEffectsSystem());
    EXPECT_FALSE(Effects::InitializeEffectsSystem()) << "started already";
    EXPECT_TRUE(Effects::ShutdownEffectsSystem());
    EXPECT_FALSE(Effects::ShutdownEffectsSystem());
    EXPECT_FALSE(Effects::InitializeEffectsSystem()) << "the effects manager stays started";
}

}  // namespace
