// What the emitter tests share: emitter resources read by the emitter kind's
// own reader from entries the effects writer builds, a render context that
// keeps the quad submissions it is given, and the packet pool started once.
#pragma once

#include "common/base/core/EMemoryFile.h"
#include "common/engine/effects/EffectsRandom.h"
#include "common/engine/effects/FastParticleEmitter.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/Effects.h"
#include "tools/EffectsWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using EI = FastParticleEmitterInitLayout;
using PB = FastParticleBirthLayout;

// An emitter whose particles are drawn: white, alpha 64 on the 0..128 scale,
// size 1, living 10 s, one particle every kPeriod into 16 slots, no
// reservoir. An update of kPeriod takes one burst.
inline constexpr float kPeriod = 0.05f;

struct EmitterData {
    EmitterData()
    {
        emitter.Set<EI::m_particleLifetime>(10.0f);
        emitter.Set<EI::m_initialSize>(1.0f);
        emitter.Set<EI::m_burstPeriod>(kPeriod);
        emitter.Set<EI::m_particleReservoir>(int16_t(-1));
        emitter.Set<EI::m_maxParticles>(int16_t(16));
        emitter.Set<EI::m_burstParticleCount>(int16_t(1));
        for (uint32_t c = 0; c < 4; ++c) {
            particle.SetAt<PB::RGBA0>(c, c == 3 ? 64.0f : 255.0f);
            particle.SetAt<PB::RGBAmax>(c, c == 3 ? 128.0f : 255.0f);
        }
        particle.Set<PB::MaxSize>(100.0f);
        particle.Set<PB::AlphaIn0>(1000.0f);
        particle.Set<PB::offsetU>(1.0f);
        particle.Set<PB::offsetV>(1.0f);
    }
    EmitterInitRecord emitter;
    ParticleBirthRecord particle;
};

// The submissions a context is given: vertex counts and the vertices.
class QuadRecordingRC : public ERC {
public:
    void QuadList(int n, const float* positions, const float* texcoords, const uint8_t* colors, const int8_t*,
                  const short* const*, bool) override
    {
        counts.push_back(n);
        for (int i = 0; i < n; ++i) {
            verts.push_back({positions[4 * i], positions[4 * i + 1], positions[4 * i + 2]});
            uvs.push_back({texcoords[2 * i], texcoords[2 * i + 1]});
            alphas.push_back(colors[4 * i + 3]);
        }
    }
    void ModelMatrixId() override { ++modelMatrixCalls; }
    void Stencil(int write, int test, int value) override { stencils.push_back({write, test, value}); }

    std::vector<int> counts;
    std::vector<EVec3> verts;
    std::vector<EVec2> uvs;
    std::vector<uint8_t> alphas;
    std::vector<std::vector<int>> stencils;
    int modelMatrixCalls = 0;
};

class EmitterWorld : public testing::Test {
protected:
    void SetUp() override
    {
        static const bool started = (Effects::FastParticleEmitter::InitModule(), true);
        ASSERT_TRUE(started && Effects::FastParticleEmitter::GetParticlePool());
        Effects::SetSeed2(12345);
        Effects::PreComputeRand32Table();
    }
    void TearDown() override
    {
        for (REffectsEmitter* r : m_resources) r->DelRef();
        m_resources.clear();
    }

    // The resource, made with the test's one reference, which it keeps
    // until its end.
    REffectsEmitter& Resource(const EmitterData& data)
    {
        std::vector<uint8_t> entry;
        EXPECT_TRUE(BuildEffectsEmitterEntry("emitter", 3, data.particle, data.emitter, entry).Ok());
        auto* const res = new REffectsEmitter;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        res->Load(&file, uint32_t(entry.size()));
        m_resources.push_back(res);
        return *res;
    }
    // An emitter started on the data; null when Init refuses.
    std::unique_ptr<Effects::FastParticleEmitter> Start(const EmitterData& data)
    {
        auto e = std::make_unique<Effects::FastParticleEmitter>();
        if (!e->Init(Resource(data))) return nullptr;
        return e;
    }
    // n updates of dt, each with a fresh random table.
    static void Step(Effects::FastParticleEmitter& e, float dt, int n = 1)
    {
        EVec3 white(1.0f);
        for (int i = 0; i < n; ++i) {
            Effects::PreComputeRand32Table();
            e.Update(dt, white);
        }
    }

private:
    std::vector<REffectsEmitter*> m_resources;
};
