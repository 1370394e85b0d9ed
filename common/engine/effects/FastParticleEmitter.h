// Effects::FastParticleEmitter: the one concrete effect. It emits particles
// in bursts from an emitter resource, keeps only each particle's birth state
// and age in packets of 16 taken from one shared pool, and evaluates
// position, size, colour, angle and texture frame from the age when it draws
// camera-facing quads, 64 at a time, through the render context.
#pragma once

#include "common/engine/effects/Effect.h"

#include <cstdint>

class EShader;
class ERTexture;
class FastAllocPool;
class REffectsEmitter;
struct FastParticleBirthDataNgc;
struct FastParticleParticleInitData;

namespace Effects {

struct FastParticleEmitterInitData;

struct FastParticleState {
    EVec3 Pos0;
    float Angle0;
    EVec3 Velocity0;
    float AngleDelta;
};

// Structure of arrays: 16 particles.
struct FastParticlePacket {
    static constexpr int kParticles = 16;
    float timeAlive[kParticles];
    float size0[kParticles];
    float alphaDelta[kParticles];
    FastParticleState state[kParticles];
    // Bits 0-4 red, 5-9 green, 10-14 blue (16 is 1.0), bit 15 mirrors.
    uint16_t ABGR1555[kParticles];
};

struct FastParticleQuad {
    EVec4 m_texCoords;  // U0, U1, V0, V1
    uint32_t m_quadIndex;
};

class FastParticleEmitter : public Effect {
public:
    // Bits of m_runtimeFlags.
    static constexpr int32_t kSingleBurst = 0x4;
    static constexpr int32_t kHasEmitted = 0x10;
    static constexpr int32_t kTerrainColorValid = 0x20;
    static constexpr int32_t kNoMoreBursts = 0x800;
    static constexpr int32_t kFinished = 0x8000;
    static constexpr int32_t kTerrainSpherePlaced = 0x10000;

    static constexpr uint32_t kPoolPackets = 1424;
    static constexpr int kBufferQuads = 64;
    static constexpr int kBufferVerts = 4 * kBufferQuads;
    // A replay slot whose birth state has not been computed yet.
    static constexpr float kReplayMark = 1024.0f;

    // The packet pool and the vertex buffer, once.
    static void InitModule();
    static void InitParticlePool();
    static FastAllocPool* GetParticlePool();

    FastParticleEmitter() = default;
    explicit FastParticleEmitter(const ClientParams& params) : Effect(params) {}
    ~FastParticleEmitter() override;

    // False when the resource has no emitter or particle record, asks for no
    // particle, or no packet is free.
    bool Init(REffectsEmitter& res);
    void Update(float currentDT, EVec3& ambientColor) override;
    void Render(ERC* rc) override { DoSimulationAndRender(rc); }
    void Stop() override;
    bool Accept(EffectsVisitor& visitor) override;
    void SetAlphaScale(float scale) { m_alphaScale = scale; }
    float GetAlphaScale() const { return m_alphaScale; }

    int32_t GetRuntimeFlags() const { return m_runtimeFlags; }
    int32_t GetParticlesCreated() const { return m_particlesCreated; }
    int32_t GetParticlesKilled() const { return m_particlesKilled; }
    int32_t GetLiveParticles() const { return m_particlesUsedInPackets; }
    int32_t GetFirstLiveParticle() const { return m_firstUsedParticleInPackets; }
    int32_t GetMaxParticles() const { return m_maxParticles; }
    int32_t GetPacketCount() const { return m_nbPackets; }
    float GetTimeToNextBurst() const { return m_timeToNextBurst; }
    EShader* GetShader() const { return m_pEmitterShader; }
    // The packet and slot of ring index i (i below the capacity).
    FastParticlePacket& PacketOf(int32_t i) const { return *m_arrayOfPackets[i / FastParticlePacket::kParticles]; }

private:
    bool SharedInitPart2();
    bool AllocateParticlePackets(int32_t n);
    void FreeParticlePackets();
    void PreRollParticles();
    float UpdateBurst(int32_t used, float age, int32_t* nbAddedParticles, const EVec3& ambientColor);
    int32_t AddBurst(int32_t nbParticles, float T0, const EVec3& ambientColor);
    void ComputeDispersionPositionAndVelocity(FastParticleState* pState, float P, float dP, float age);
    void RotateEmitter(float dt);
    void ComputeCombinedMatrix();
    float DieOnLastFrame_Lifetime(const FastParticlePacket* packet, uint32_t slot) const;
    void DoSimulationAndRender(ERC* rc);
    void RenderQuad(ERC* rc, FastParticleQuad& quad, float angle, const EVec4& color, float size, const EVec4& pos,
                    const FastParticleParticleInitData& data, const EMat4& orientation);
    void AgeParticles(float dt, bool hardEnd);
    bool IsFinished() const;
    uint16_t BirthTint(float f, const EVec3& color, uint16_t mirror) const;
    void BuildShader();

    int32_t m_runtimeFlags = 0;
    float m_alphaScale = 1.0f;
    float m_lastDt = 0.0f;
    float m_timeToNextBurst = 0.0f;
    float m_systemLifetimeTimer = 0.0f;
    int32_t m_particlesCreated = 0;
    int32_t m_particlesKilled = 0;
    int16_t m_nbPackets = 0;
    int16_t m_maxParticles = 0;
    float m_emitterScale = 0.0f;
    float m_emitterScaleSpeed = 0.0f;
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    float m_burstPeriod = 0.0f;
    float m_burstParticleCountScale = 1.0f;
    float m_currRadius = 0.0f;
    float m_currRadiusSpeed = 0.0f;
    const FastParticleEmitterInitData* m_pEmitterInitData = nullptr;
    const FastParticleBirthDataNgc* m_pParticleBirthData = nullptr;
    ERTexture* m_pTexture = nullptr;
    uint16_t m_particlesUsedInPackets = 0;
    uint16_t m_firstUsedParticleInPackets = 0;
    FastParticlePacket** m_arrayOfPackets = nullptr;
    REffectsEmitter* m_pBinaryResource = nullptr;
    float m_nudgeTowardsCamera = 0.0f;
    EShader* m_pEmitterShader = nullptr;
};

}  // namespace Effects
