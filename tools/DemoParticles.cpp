#include "tools/DemoParticles.h"

#include "common/base/core/ResourceId.h"
#include "common/engine/resource/EffectsRecords.h"
#include "tools/EffectsWriter.h"
#include "tools/TextureWriter.h"

namespace {

constexpr const char* kEmitterName = "demo-spark";
constexpr const char* kTextureName = "demo-spark";

WriteStatus AddTexture(std::vector<ResourceEntry>& entries)
{
    constexpr int kSide = 8;
    std::vector<uint8_t> texels(size_t(kSide * kSide * 4), 255);
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildTextureEntry(kTextureName, TextureFieldsOf(kSide, kSide, 32, 1), texels, {}, bytes);
        !s.Ok()) {
        return s;
    }
    entries.push_back({"textures", kTextureName, bytes, 0});
    return WriteStatus::Success();
}

// Yellow sparks a few at a time, flung out around the bone and rising
// (their acceleration is the speed they tend to under their drag), turning
// red and fading over a second, drawn additively.
WriteStatus AddEmitter(std::vector<ResourceEntry>& entries)
{
    using PB = FastParticleBirthLayout;
    using EI = FastParticleEmitterInitLayout;
    ParticleBirthRecord particle;
    particle.Set<PB::MaxSize>(1.0f);
    particle.SetAt<PB::Acceleration>(2, 1.2f);
    const float birth[4] = {255.0f, 230.0f, 60.0f, 127.0f};
    for (uint32_t c = 0; c < 4; ++c) {
        particle.SetAt<PB::RGBA0>(c, birth[c]);
        particle.SetAt<PB::RGBAmax>(c, c == 3 ? 127.0f : 255.0f);
    }
    particle.SetAt<PB::RGBA_delta>(1, -150.0f);
    particle.SetAt<PB::RGBA_delta>(3, -110.0f);
    particle.Set<PB::AlphaIn0>(1000.0f);
    particle.Set<PB::Drag>(2.0f);
    particle.Set<PB::oneOverDrag>(0.5f);
    particle.Set<PB::offsetU>(1.0f);
    particle.Set<PB::offsetV>(1.0f);
    EmitterInitRecord emitter;
    emitter.Set<EI::m_particleLifetime>(1.1f);
    emitter.Set<EI::m_maxParticles>(96);
    emitter.Set<EI::m_textureID>(CalcResourceId(kTextureName));
    emitter.Set<EI::m_initialSize>(0.08f);
    emitter.Set<EI::m_burstPeriod>(0.04f);
    emitter.Set<EI::m_burstParticleCount>(3);
    emitter.Set<EI::m_particleReservoir>(-1);
    emitter.Set<EI::m_minVelocity>(0.6f);
    emitter.Set<EI::m_diffVelocity>(0.8f);
    emitter.Set<EI::m_arcAngle>(6.2831853f);
    emitter.Set<EI::m_flags>(0x80u | 0x8u);
    std::vector<uint8_t> bytes;
    if (WriteStatus s = BuildEffectsEmitterEntry(kEmitterName, 3, particle, emitter, bytes); !s.Ok()) return s;
    entries.push_back({"effectsEmitters", kEmitterName, bytes, 0});
    return WriteStatus::Success();
}

}  // namespace

WriteStatus AddDemoParticleEntries(std::vector<ResourceEntry>& entries)
{
    if (WriteStatus s = AddTexture(entries); !s.Ok()) return s;
    if (WriteStatus s = AddEmitter(entries); !s.Ok()) return s;
    std::vector<uint8_t> bytes;
    const AttachmentNodeRecord node =
        MakeAttachmentNode(uint8_t(kEffectEmitter), demo_particles::kHeadBone, 0, CalcResourceId(kEmitterName));
    if (WriteStatus s = BuildEffectsAttachmentEntry(demo_particles::kUseSparks, {node}, bytes); !s.Ok()) return s;
    entries.push_back({"effectsAttachments", demo_particles::kUseSparks, bytes, 0});
    return WriteStatus::Success();
}
