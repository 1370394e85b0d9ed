// The fast particle emitter's life over resources built by the effects
// writer: bursts and the ring, the reservoir, single bursts and the finish,
// ageing, replay, the shared packet pool, the birth tint, and what it hands
// the render context.
#include "tests/common/engine/effects/EmitterFixture.h"

#include "common/base/tovalloc/FastAllocPool.h"

#include <algorithm>
#include <cmath>

namespace {

using Effects::Effect;
using Effects::FastParticleEmitter;

// Runs emitters through whole lives and checks their counters, flags, packets and the quads they
// submit. Each test fills an EmitterData, starts an emitter on it and advances it with Step, which
// draws a fresh random table before each update. Within an update particles age first and bursts
// come after, so a newborn has age 0 until the next update. The packet pool is shared by all
// tests, so an emitter must give its packets back when it is destroyed. The drawing tests go on to
// Render with a context that records what it is given.
class FastParticleEmitterTest : public EmitterWorld {};

TEST_F(FastParticleEmitterTest, ABurstNeverTakesMoreThanTheRingHasFree)
{
    // Slots come in packets of 16, so 20 rounds up to 32, but the limit on live particles stays at
    // 20. The 10 s lifetime keeps the early births alive through all three updates, so nothing
    // frees a slot for the third burst.
    EmitterData data;
    data.emitter.Set<EI::m_maxParticles>(int16_t(20));
    data.emitter.Set<EI::m_burstParticleCount>(int16_t(12));
    auto e = Start(data);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetMaxParticles(), 32) << "20 wanted, two whole packets";
    Step(*e, kPeriod);
    EXPECT_EQ(e->GetParticlesCreated(), 12);
    Step(*e, kPeriod);
    EXPECT_EQ(e->GetParticlesCreated(), 20) << "the second burst is cut to the 8 left";
    Step(*e, kPeriod);
    EXPECT_EQ(e->GetParticlesCreated(), 20);
    EXPECT_EQ(e->GetLiveParticles(), 20);
}

TEST_F(FastParticleEmitterTest, ASingleBurstEmitterFinishesWhenItsParticlesDieOrAfterStopWithAReservoirLeft)
{
    const struct {
        int16_t reservoir;
        bool finishedWithoutStop;
    } cases[] = {{-1, true}, {10, false}};
    // A negative burst period means one burst. With reservoir -1 there is no supply to wait for,
    // so the emitter finishes when its 5 particles are dead. With a reservoir of 10, 5 are still
    // unspent after the burst, and it stays unfinished until Stop.
    for (const auto& c : cases) {
        EmitterData data;
        data.emitter.Set<EI::m_burstPeriod>(-1.0f);
        data.emitter.Set<EI::m_particleLifetime>(0.5f);
        data.emitter.Set<EI::m_particleReservoir>(c.reservoir);
        data.emitter.Set<EI::m_burstParticleCount>(int16_t(5));
        auto e = Start(data);
        ASSERT_NE(e, nullptr);
        e->SetEffectFlags(Effect::kDeleteWhenFinished, true);
        // Born in the first update, the particles are 0.5 s old after the third, which is exactly
        // their lifetime, so they are still alive here. The next update takes them to 0.75 s and
        // they die.
        Step(*e, 0.25f, 3);
        EXPECT_EQ(e->GetParticlesCreated(), 5) << c.reservoir;
        EXPECT_TRUE(e->GetRuntimeFlags() & FastParticleEmitter::kNoMoreBursts);
        Step(*e, 0.25f, 2);
        EXPECT_EQ(e->GetLiveParticles(), 0);
        EXPECT_EQ(e->GetParticlesCreated(), 5) << "one burst only";
        EXPECT_EQ(bool(e->GetRuntimeFlags() & FastParticleEmitter::kFinished), c.finishedWithoutStop) << c.reservoir;
        // The removal request follows from finishing because kDeleteWhenFinished was set above;
        // the two must agree in both cases.
        EXPECT_EQ(e->GetEffectFlag(Effect::kRemoveRequested), c.finishedWithoutStop);
        e->Stop();
        Step(*e, 0.25f);
        EXPECT_TRUE(e->GetRuntimeFlags() & FastParticleEmitter::kFinished) << c.reservoir;
    }
}

TEST_F(FastParticleEmitterTest, TheReservoirIsCheckedBeforeABurstButDoesNotCutIt)
{
    const struct {
        int16_t reservoir;
        int created[4];
    } cases[] = {{0, {0, 0, 0, 0}}, {50, {20, 40, 60, 60}}};
    // With 50 in the reservoir the checks at 0, 20 and 40 created all pass, and the third burst
    // still gives its full 20, ending at 60. The fourth check finds 60 and stops. A reservoir of 0
    // lets nothing out, unlike -1, which sets no limit.
    for (const auto& c : cases) {
        EmitterData data;
        data.emitter.Set<EI::m_particleReservoir>(c.reservoir);
        data.emitter.Set<EI::m_maxParticles>(int16_t(80));
        data.emitter.Set<EI::m_burstParticleCount>(int16_t(20));
        auto e = Start(data);
        ASSERT_NE(e, nullptr);
        for (int i = 0; i < 4; ++i) {
            Step(*e, kPeriod);
            EXPECT_EQ(e->GetParticlesCreated(), c.created[i]) << c.reservoir << " update " << i;
        }
    }
}

TEST_F(FastParticleEmitterTest, AStepLongerThanAFifteenthOfASecondTakesAtMostTwoBursts)
{
    const struct {
        float dt;
        int created;
    } cases[] = {{0.05f, 1}, {0.1f, 2}, {5.0f, 2}};
    // The period of 0.01 s is shorter than every step, so the step length alone decides. 0.05 s is
    // under 1/15 s (about 0.067) and gives one burst though five periods fit; 0.1 s is over it and
    // gives two; 5 s still gives two.
    for (const auto& c : cases) {
        EmitterData data;
        data.emitter.Set<EI::m_burstPeriod>(0.01f);
        auto e = Start(data);
        ASSERT_NE(e, nullptr);
        Step(*e, c.dt);
        EXPECT_EQ(e->GetParticlesCreated(), c.created) << c.dt;
    }
}

TEST_F(FastParticleEmitterTest, NothingHappensDuringTheStartDelay)
{
    EmitterData data;
    // The delay is 0.125 s: two updates reach 0.1 s and stay inside it, and the third reaches 0.15
    // s and lets the first burst out.
    data.emitter.Set<EI::m_delayBeforeStart>(2.5f * kPeriod);
    data.emitter.Set<EI::m_flags>(0x100000u);  // a pre-roll is skipped under a delay
    auto e = Start(data);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetParticlesCreated(), 0);
    Step(*e, kPeriod, 2);
    EXPECT_EQ(e->GetParticlesCreated(), 0);
    EXPECT_EQ(e->GetTimeToNextBurst(), 0.0f);
    Step(*e, kPeriod);
    ASSERT_EQ(e->GetParticlesCreated(), 1);
    EXPECT_EQ(e->PacketOf(0).timeAlive[0], 0.0f) << "born after the ageing of its update";
}

TEST_F(FastParticleEmitterTest, AParticleAgedExactlyItsLifetimeLives)
{
    EmitterData data;
    data.emitter.Set<EI::m_burstPeriod>(-1.0f);
    data.emitter.Set<EI::m_particleLifetime>(0.5f);
    auto e = Start(data);
    ASSERT_NE(e, nullptr);
    Step(*e, 0.25f, 3);  // born in the first, 0.5 s old after the third
    EXPECT_EQ(e->GetLiveParticles(), 1);
    Step(*e, 0.25f);
    EXPECT_EQ(e->GetLiveParticles(), 0);
    EXPECT_EQ(e->GetParticlesKilled(), 1);
    Step(*e, 0.25f);
    // A death is counted once: later updates must not count the same slot again.
    EXPECT_EQ(e->GetParticlesKilled(), 1);
}

TEST_F(FastParticleEmitterTest, DeathsLeaveFromTheFrontOfTheRingAndBirthsWrapAround)
{
    EmitterData data;
    // A lifetime of 0.125 s spans ages 0, 0.05 and 0.1 but not 0.15, so with one birth per update
    // three particles are alive at a time.
    data.emitter.Set<EI::m_particleLifetime>(2.5f * kPeriod);
    auto e = Start(data);
    ASSERT_NE(e, nullptr);
    Step(*e, kPeriod, 20);
    EXPECT_EQ(e->GetLiveParticles(), 3);
    EXPECT_EQ(e->GetParticlesCreated(), 20);
    // Counting births from 0, the oldest of the three is number 17, which sits in slot 17 mod 16 =
    // 1. The births had already passed the end of the ring at number 16.
    EXPECT_EQ(e->GetFirstLiveParticle(), (20 - 3) % 16);
}

TEST_F(FastParticleEmitterTest, ReplaySlotsRepeatTheirFirstTrajectory)
{
    // The two runs differ only in the 0x1000 bit, which makes a slot keep its first trajectory.
    // The second run shows that without it the random draws really do change.
    for (const uint32_t flags : {0x1000u | 0x8u | 0x20u, 0x8u | 0x20u}) {
        EmitterData data;
        data.emitter.Set<EI::m_flags>(flags);
        data.emitter.Set<EI::m_particleLifetime>(0.5f);
        data.emitter.Set<EI::m_burstParticleCount>(int16_t(16));
        data.emitter.Set<EI::m_minVelocity>(1.0f);
        data.emitter.Set<EI::m_diffVelocity>(3.0f);
        data.emitter.Set<EI::m_diffRadius>(2.0f);
        data.emitter.Set<EI::m_arcAngle>(6.0f);
        auto e = Start(data);
        ASSERT_NE(e, nullptr);
        // 0.6 s is longer than the 0.5 s lifetime, so one more step is enough to kill this burst.
        // The burst of 16 fills the ring, leaving no room for a second one in the same step.
        Step(*e, 0.6f);
        // Copied out because the next burst writes into the same slots.
        Effects::FastParticleState first[16];
        for (int i = 0; i < 16; ++i) first[i] = e->PacketOf(i).state[i];
        Step(*e, 0.6f);  // the first burst dies and a second fills the ring again
        ASSERT_EQ(e->GetParticlesCreated(), 32);
        int same = 0;
        for (int i = 0; i < 16; ++i) {
            const Effects::FastParticleState& s = e->PacketOf(i).state[i];
            same += s.Pos0 == first[i].Pos0 && s.Velocity0 == first[i].Velocity0 ? 1 : 0;
        }
        EXPECT_EQ(same, (flags & 0x1000) ? 16 : 0) << std::hex << flags;
    }
}

TEST_F(FastParticleEmitterTest, ThePoolsLastPacketsGoToTheNextEmitterAndAnEmptyPoolRefusesOne)
{
    EmitterData hog;
    // Sized to take all but three of the pool's packets.
    hog.emitter.Set<EI::m_maxParticles>(int16_t(16 * (FastParticleEmitter::kPoolPackets - 3)));
    auto big = Start(hog);
    ASSERT_NE(big, nullptr);
    EmitterData data;
    data.emitter.Set<EI::m_maxParticles>(int16_t(100));
    data.emitter.Set<EI::m_burstParticleCount>(int16_t(100));
    // 100 particles would need seven packets. With only three left the emitter starts smaller
    // instead of failing; the refusal comes further down, once no packet is left.
    auto e = Start(data);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetPacketCount(), 3);
    EXPECT_EQ(e->GetMaxParticles(), 48);
    Step(*e, kPeriod);
    EXPECT_EQ(e->GetParticlesCreated(), 48) << "the burst of 100 fills the 48 slots";
    EXPECT_EQ(Start(data), nullptr);
    // Both emitters must be gone before the count below, which finds a lost packet because the
    // pool has to be full again.
    e.reset();
    big.reset();
    EXPECT_EQ(Effects::FastParticleEmitter::GetParticlePool()->CountFreeBlocks(),
              int32_t(FastParticleEmitter::kPoolPackets));
}

TEST_F(FastParticleEmitterTest, ARecordAskingForNoParticleIsRefusedWithoutTakingAPacket)
{
    // -32768 is the lowest 16-bit value; taking 1 from it in 16 bits would wrap to a large
    // positive count.
    for (const int16_t wanted : {int16_t(0), int16_t(-5), int16_t(-32768)}) {
        EmitterData data;
        data.emitter.Set<EI::m_maxParticles>(wanted);
        EXPECT_EQ(Start(data), nullptr) << wanted;
        EXPECT_EQ(Effects::FastParticleEmitter::GetParticlePool()->CountFreeBlocks(),
                  int32_t(FastParticleEmitter::kPoolPackets));
    }
}

TEST_F(FastParticleEmitterTest, TheBirthTintSpillsOverAndTheTerrainColourStaysWhite)
{
    const struct {
        uint32_t flags;
        float base[3], range[3];
        // Five bits each for red, green and blue from the low end, with 1.0 stored as 16. White is
        // 16 in all three, 0x4210. The ranges 1, 0.5 and 0.25 give 16, 8 and 4, packed as 0x1110.
        // A red of 2.5 gives 40, which leaves 8 in red and sets green's lowest bit.
        uint16_t tint;
    } cases[] = {
        {0, {0, 0, 0}, {0, 0, 0}, 0x4210},              // no tint: white
        {0x800000, {0, 0, 0}, {1, 0.5f, 0.25f}, 0x1110}, // range x white terrain
        {0x8000000, {2.5f, 0, 0}, {0, 0, 0}, 40},       // 40 spills a bit into green
    };
    for (const auto& c : cases) {
        EmitterData data;
        data.emitter.Set<EI::m_flags>(c.flags);
        for (uint32_t i = 0; i < 3; ++i) {
            data.emitter.SetAt<EI::m_colorMixerBase>(i, c.base[i]);
            data.emitter.SetAt<EI::m_colorMixerRange>(i, c.range[i]);
        }
        auto e = Start(data);
        ASSERT_NE(e, nullptr);
        Step(*e, kPeriod);
        EXPECT_EQ(e->PacketOf(0).ABGR1555[0], c.tint) << std::hex << c.flags;
    }
}

class FastParticleDrawTest : public EmitterWorld {
protected:
    // n particles born in one burst, drawn once.
    void Draw(QuadRecordingRC& rc, EmitterData data, int n, float alphaScale = 1.0f)
    {
        // A record asking for 0 particles is refused at start, so the empty case keeps one slot
        // and gets its zero from the burst count.
        data.emitter.Set<EI::m_maxParticles>(int16_t(std::max(n, 1)));
        data.emitter.Set<EI::m_burstParticleCount>(int16_t(n));
        auto e = Start(data);
        ASSERT_NE(e, nullptr);
        Step(*e, kPeriod);
        EXPECT_EQ(e->GetLiveParticles(), n);
        e->SetAlphaScale(alphaScale);
        e->Render(&rc);
    }
};

TEST_F(FastParticleDrawTest, QuadsGoToTheContextSixtyFourAtATimeThenTheRest)
{
    // Each particle is four vertices, so a full batch of 64 is 256. Exactly 64 must not be
    // followed by an empty submission, and no particles means no call.
    const struct {
        int particles;
        std::vector<int> counts;
    } cases[] = {{65, {256, 4}}, {64, {256}}, {0, {}}};
    for (const auto& c : cases) {
        QuadRecordingRC rc;
        Draw(rc, EmitterData(), c.particles);
        EXPECT_EQ(rc.counts, c.counts) << c.particles;
    }
}

TEST_F(FastParticleDrawTest, TinyOrFaintParticlesAreNotDrawn)
{
    // Each pair closes in on one limit while the other value stays well clear of its own.
    const struct {
        float size, alpha;
        bool drawn;
    } cases[] = {{0.005f, 64.0f, false}, {0.006f, 64.0f, true}, {1.0f, 0.49f, false}, {1.0f, 0.5f, true}};
    for (const auto& c : cases) {
        EmitterData data;
        data.emitter.Set<EI::m_initialSize>(c.size);
        data.particle.SetAt<PB::RGBA0>(3, c.alpha);
        QuadRecordingRC rc;
        Draw(rc, data, 1);
        EXPECT_EQ(!rc.counts.empty(), c.drawn) << c.size << " " << c.alpha;
    }
}

TEST_F(FastParticleDrawTest, TheAlphaScaleHidesBelowOne256thScalesBelow099AndIsIgnoredAbove)
{
    // 1/256 is 0.00390625, just above 0.0039, so that draw stops before the matrix call. At 0.5,
    // alpha 64 becomes 32 and doubles to 64. At 0.99 the scale is left out: 128, where applying it
    // would give about 126.
    const struct {
        float scale;
        int calls;
        int alpha;  // the doubled byte of alpha 64
    } cases[] = {{0.0039f, 0, 0}, {0.5f, 1, 64}, {0.99f, 1, 128}};
    for (const auto& c : cases) {
        QuadRecordingRC rc;
        Draw(rc, EmitterData(), 1, c.scale);
        EXPECT_EQ(rc.modelMatrixCalls, c.calls) << c.scale;
        ASSERT_EQ(rc.alphas.size(), c.calls ? 4u : 0u) << c.scale;
        if (c.calls) {
            EXPECT_EQ(rc.alphas[0], c.alpha) << c.scale;
        }
    }
}

TEST_F(FastParticleDrawTest, AnUprightQuadPutsTheFirstColumnAtMinusR0AndTheFirstRowAtPlusR1)
{
    EmitterData data;
    // Size is the full width, so each corner lies 1 from the centre on both axes.
    data.emitter.Set<EI::m_initialSize>(2.0f);
    data.emitter.Set<EI::m_flags2>(0x80000u);  // identity orientation: R0 is x, R1 is y
    QuadRecordingRC rc;
        Draw(rc, data, 1);
    ASSERT_EQ(rc.verts.size(), 4u);
    // Each vertex is judged by its own texture coordinate, so the order of the corners is free.
    for (int i = 0; i < 4; ++i) {
        const EVec2 uv = rc.uvs[size_t(i)];
        const EVec3 v = rc.verts[size_t(i)];
        EXPECT_NEAR(std::fabs(v.x), 1.0f, 1e-2f);
        EXPECT_NEAR(std::fabs(v.y), 1.0f, 1e-2f);
        EXPECT_EQ(uv.x == 0.0f, v.x < 0.0f) << "vertex " << i;
        EXPECT_EQ(uv.y == 0.0f, v.y > 0.0f) << "vertex " << i;
    }
}

TEST_F(FastParticleDrawTest, TheStencilIsSetAroundTheDrawWhenAsked)
{
    EmitterData data;
    data.emitter.Set<EI::m_flags2>(0x8u);
    QuadRecordingRC rc;
        Draw(rc, data, 1);
    // Each entry is write, test and value in call order. The closing zeros keep the setting from
    // reaching later draws.
    EXPECT_EQ(rc.stencils, (std::vector<std::vector<int>>{{1, 2, 1}, {0, 0, 0}}));
}

}  // namespace
