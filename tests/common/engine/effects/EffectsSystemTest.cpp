// The effects system starts once per run and stops only when started; its
// stop leaves the manager and the packet pool in place.
#include "common/engine/effects/EffectsManager.h"
#include "common/engine/effects/EffectsSystem.h"
#include "common/engine/effects/FastParticleEmitter.h"

#include <gtest/gtest.h>

namespace {

TEST(EffectsSystemTest, StartsOncePerRunAndStopsOnlyWhenStarted)
{
    EXPECT_FALSE(Effects::ShutdownEffectsSystem()) << "not started";
    EXPECT_TRUE(Effects::InitializeEffectsSystem());
    EXPECT_FALSE(Effects::InitializeEffectsSystem()) << "started already";
    EXPECT_TRUE(Effects::ShutdownEffectsSystem());
    EXPECT_TRUE(Effects::EffectsManager::GetSingleton()->IsInitialized());
    EXPECT_NE(Effects::FastParticleEmitter::GetParticlePool(), nullptr);
    EXPECT_FALSE(Effects::ShutdownEffectsSystem());
    EXPECT_FALSE(Effects::InitializeEffectsSystem()) << "the effects manager stays started";
}

}  // namespace
