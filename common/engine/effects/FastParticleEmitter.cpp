// The emitter's life: start from its resource, the frame update (ageing,
// deaths, bursts, the finish), the emitter's matrices and its end.
#include "common/engine/effects/FastParticleEmitter.h"

#include "common/engine/effects/EffectsMath.h"
#include "common/engine/effects/EffectsVisitor.h"
#include "common/engine/effects/FastParticleRandom.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/graphics/EShader.h"
#include "common/engine/graphics/EShaderDef.h"
#include "common/engine/resource/Effects.h"
#include "common/engine/resource/ERTexture.h"
#include "common/base/core/Numeric.h"
#include "common/base/tovalloc/OvHeap.h"

#include <cmath>

namespace Effects {

namespace {

// Drag at or below this counts as none, which keeps the division by it in Update from meeting
// zero.
constexpr float kSmallestNormal = 1.175494e-38f;
constexpr float kLongStep = 0.06666667f;  // 1/15 s: such a step may take two bursts
constexpr int32_t kPreRollSteps = 1000;

EVec3 TranslationOf(const EMat4& m) { return MatRow3(m, 3); }

}  // namespace

// The resource reference taken by Init is dropped here; the shader can only be destroyed while the
// graphics object exists.
FastParticleEmitter::~FastParticleEmitter()
{
    FreeParticlePackets();
    if (m_pBinaryResource) m_pBinaryResource->DelRef();
    if (m_pEmitterShader && _pGfx) _pGfx->Destroy(m_pEmitterShader);
}

// Takes its reference before anything can fail, so the destructor's release matches on failure
// too. Meant for one call per emitter, as an earlier resource is not released.
bool FastParticleEmitter::Init(REffectsEmitter& res)
{
    m_pBinaryResource = &res;
    res.AddRef();
    m_effectToWorld.Id();
    m_combinedMatrix.Id();
    m_runtimeFlags = 0;
    m_alphaScale = 1.0f;
    ComputeCombinedMatrix();
    m_pEmitterInitData = res.GetEmitterInitData();
    m_pTexture = res.GetTexture();
    m_pParticleBirthData = res.GetParticleBirthData();
    if (!m_pEmitterInitData || !m_pParticleBirthData) return false;
    return SharedInitPart2();
}

// Copies the values that change while running from the shared record into members, places the
// emitter, then obtains the packets. Pre-rolling needs those packets, so it comes after them.
bool FastParticleEmitter::SharedInitPart2()
{
    const FastParticleEmitterInitData& d = *m_pEmitterInitData;
    if (d.m_flags & 0x8000) SetEffectFlags(kFollowParentRotation, false);
    if (d.m_flags & 0x2000) SetEffectFlags(kUseLocalTranslation, false);
    if (d.m_flags & 0x80000) SetEffectFlags(kTranslationOnlyParent, true);
    m_yaw = d.m_yaw;
    m_pitch = d.m_pitch;
    m_burstPeriod = d.m_burstPeriod;
    m_maxParticles = d.m_maxParticles;
    m_currRadius = d.m_minRadius;
    m_currRadiusSpeed = d.m_radiusSpeed;
    m_nudgeTowardsCamera = d.m_nudgeTowardsCamera;
    m_burstParticleCountScale = 1.0f;
    if (GetEffectFlag(kEmissionSuppressed)) {
        m_burstPeriod = 1.0f;
        m_runtimeFlags |= kNoMoreBursts;
    }
    // A negative period on particles with a lifetime means one burst and no more. Otherwise, an
    // emitter with neither a reservoir nor a system lifetime is marked as never ending.
    if (m_burstPeriod < 0.0f && d.m_particleLifetime > 0.0f) {
        m_runtimeFlags |= kSingleBurst;
        m_burstPeriod = 0.0f;
    } else if (d.m_particleReservoir <= 0 && d.m_systemLifetime <= 0.0f) {
        SetEffectFlags(kNeverEnds, true);
    }
    m_systemLifetimeTimer = 0.0f;
    // A step of zero just writes the starting orientation; row 3 is left alone and receives the
    // offset next.
    RotateEmitter(0.0f);
    m_effectToWorld[3][0] += d.m_offsetPosition.x;
    m_effectToWorld[3][1] += d.m_offsetPosition.y;
    m_effectToWorld[3][2] += d.m_offsetPosition.z;
    ComputeCombinedMatrix();
    // Starting from the current place keeps the first movement from being measured from the
    // origin.
    m_previousPos = EVec4(m_combinedMatrix[3][0], m_combinedMatrix[3][1], m_combinedMatrix[3][2], m_combinedMatrix[3][3]);
    m_lastDt = 0.0f;
    m_particlesCreated = m_particlesKilled = 0;
    m_timeToNextBurst = 0.0f;
    m_emitterScale = 0.0f;
    m_emitterScaleSpeed = 0.5f;
    m_terrainColor = EVec4(1.0f);
    m_terrainColorSphere.w = m_currRadius;

    FreeParticlePackets();
    // A record asking for no particle would size the packet array below
    // zero: it fails as when no packet is obtained.
    if (m_maxParticles < 1) {
        m_maxParticles = 0;
        return false;
    }
    // Rounded up, so a last packet that is only partly used is still allotted.
    const int32_t packets = (m_maxParticles + FastParticlePacket::kParticles - 1) / FastParticlePacket::kParticles;
    m_arrayOfPackets = static_cast<FastParticlePacket**>(
        MainHeap()->MallocWrapper(sizeof(FastParticlePacket*) * size_t(packets), 0));
    if (!m_arrayOfPackets || !AllocateParticlePackets(packets)) return false;
    if ((d.m_flags & 0x100000) && !GetEffectFlag(kEmissionSuppressed)) PreRollParticles();
    BuildShader();
    return true;
}

// Describes a single render pass from the record, then creates the shader the first time and
// rebuilds the same object after that.
void FastParticleEmitter::BuildShader()
{
    const FastParticleEmitterInitData& d = *m_pEmitterInitData;
    EShaderDef def;
    def.sortOffset = 0;
    def.shaderFlags = 0;
    def.geometryModes = 0;
    def.mat.vDiffuseColor = EVec4(1.0f);
    def.mat.vAmbientColor = EVec4(1.0f);
    if (def.rp.GetSize() < 1) return;
    EShaderRenderPassDef& pass = def.rp[0];
    pass.pTexture = m_pTexture ? m_pTexture->GetTexture() : nullptr;
    pass.blendSettings = (d.m_flags & 0x80) ? 0x48 : (d.m_flags & 0x100) ? 0x81 : 0x44;
    // The record's alpha-test value is not rewritten: the loaded records are
    // shared read-only by every emitter of the resource.
    pass.alphaTestThreshold = d.m_uiAlphaTestValue ? 5.0f / 255.0f : 1.0f / 255.0f;
    pass.combine = 0;
    pass.textureGen = 0;
    pass.rasterModes |= EShaderRenderPassDef::kRasterBlend;
    pass.passFlags = uint8_t(4 | ((d.m_flags2 & 0x1) ? 0 : 8) | ((d.m_flags2 & 0x10000000) ? 0x10 : 0));
    if (!m_pEmitterShader) {
        if (_pGfx) m_pEmitterShader = _pGfx->CreateShader(def);
    } else {
        m_pEmitterShader->Create(def);
    }
}

// Rewrites rows 0 to 2 of the local matrix and leaves the offset in row 3. The angles build up in
// members, so the matrix is made afresh each time and gathers no rounding drift. Without the
// rotation flag the rows become identity.
void FastParticleEmitter::RotateEmitter(float dt)
{
    const FastParticleEmitterInitData& d = *m_pEmitterInitData;
    if (d.m_flags2 & 0x80000000u) {
        m_yaw += d.m_yawRotationSpeed * dt;
        m_pitch += d.m_pitchRotationSpeed * dt;
        Mat4SetEulerAngles34(-d.m_roll, m_pitch, m_yaw, m_effectToWorld);
        return;
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) m_effectToWorld[r][c] = r == c ? 1.0f : 0.0f;
    }
}

// Local matrix first, then the parent's. It starts again from the stored matrices on each call, so
// the camera nudge at the end does not add up over frames.
void FastParticleEmitter::ComputeCombinedMatrix()
{
    EMat4 local = m_effectToWorld;
    local[3][3] = 1.0f;
    if (!GetEffectFlag(kUseLocalTranslation)) local[3][0] = local[3][1] = local[3][2] = 0.0f;
    if (!GetEffectFlag(kTranslationOnlyParent)) {
        m_combinedMatrix.Mult4x4(local, m_parentTransform);
    } else {
        m_combinedMatrix = local;
        // Only the parent's position is used, and the offset changes axes: local z goes to y and
        // local y to minus z. An offset of (1, 2, 3) on a parent at (10, 10, 10) gives (11, 13,
        // 8).
        m_combinedMatrix[3][0] = m_parentTransform[3][0] + local[3][0];
        m_combinedMatrix[3][1] = m_parentTransform[3][1] + local[3][2];
        m_combinedMatrix[3][2] = m_parentTransform[3][2] - local[3][1];
    }
    const E3DWindow* const window = EWindow::GetCurrent3DWindow();
    if (m_nudgeTowardsCamera == 0.0f || !window) return;
    EVec3 dir = window->GetLookPos() - TranslationOf(m_combinedMatrix);
    const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    // An emitter exactly at the camera keeps a zero direction instead of dividing by zero.
    if (length > 0.0f) dir = dir * (1.0f / length);
    m_combinedMatrix[3][0] += m_nudgeTowardsCamera * dir.x;
    m_combinedMatrix[3][1] += m_nudgeTowardsCamera * dir.y;
    m_combinedMatrix[3][2] += m_nudgeTowardsCamera * dir.z;
}

// Ends emission but leaves live particles to age out. Raising the created count to the reservoir
// lets IsFinished answer true as soon as the ring is empty.
void FastParticleEmitter::Stop()
{
    SetEffectFlags(kNeverEnds, false);
    SetEffectFlags(kStopping, true);
    m_runtimeFlags |= kNoMoreBursts | kSingleBurst;
    if (m_pEmitterInitData && m_pEmitterInitData->m_particleReservoir >= 0) {
        m_particlesCreated = m_pEmitterInitData->m_particleReservoir;
    }
}

bool FastParticleEmitter::Accept(EffectsVisitor& visitor) { return visitor.Visit(*this); }

// Ageing comes before the bursts, so deaths free ring slots for this frame's births and new
// particles are not aged in the frame they appear. The matrix is refreshed in between because
// births read it.
void FastParticleEmitter::Update(float dt, EVec3& ambientColor)
{
    if (!m_pEmitterInitData || m_maxParticles < 1) return;
    const FastParticleEmitterInitData& d = *m_pEmitterInitData;
    if (GetEffectFlag(kEmissionSuppressed)) m_runtimeFlags |= kNoMoreBursts;
    m_systemLifetimeTimer += dt;
    // The timer runs through the delay, so the system and hard lifetimes include it.
    if (m_systemLifetimeTimer < d.m_delayBeforeStart) return;
    if (d.m_systemLifetime > 0.0f && !(m_runtimeFlags & (kSingleBurst | kNoMoreBursts)) &&
        m_systemLifetimeTimer >= d.m_systemLifetime) {
        m_runtimeFlags |= kNoMoreBursts;
        m_systemLifetimeTimer = d.m_systemLifetime;
        Stop();
    }
    const bool hardEnd = d.m_hardLifetime > 0.0f && m_systemLifetimeTimer >= d.m_hardLifetime;
    if (m_currRadiusSpeed != 0.0f) {
        if (d.m_radiusDrag > kSmallestNormal) {
            // m_radiusDrag is the time the radius speed takes to fall to zero: a speed of 4 with a
            // drag of 2 loses 2 a second.
            m_currRadiusSpeed -= d.m_radiusSpeed * dt / d.m_radiusDrag;
            // Stops at zero for either sign, so the radius does not start to move back.
            if (d.m_radiusSpeed > 0.0f ? m_currRadiusSpeed <= 0.0f : m_currRadiusSpeed >= 0.0f) m_currRadiusSpeed = 0.0f;
        }
        m_currRadius += m_currRadiusSpeed * dt;
    }
    if (d.m_flags & 0x800000) {
        const EVec3 at = TranslationOf(m_combinedMatrix);
        if ((m_runtimeFlags & kTerrainSpherePlaced) && (m_runtimeFlags & kTerrainColorValid)) {
            const EVec3 off = at - EVec3(m_terrainColorSphere);
            // The terrain colour holds until the emitter has moved a tenth of the sphere's radius,
            // 0.5 for a radius of 5. The sphere is then placed again and the colour returns to
            // white.
            if (std::sqrt(off.x * off.x + off.y * off.y + off.z * off.z) > 0.1f * m_terrainColorSphere.w) {
                m_runtimeFlags &= ~kTerrainSpherePlaced;
            }
        }
        if (!(m_runtimeFlags & kTerrainSpherePlaced)) {
            m_runtimeFlags |= kTerrainSpherePlaced;
            m_terrainColorSphere.x = at.x, m_terrainColorSphere.y = at.y, m_terrainColorSphere.z = at.z;
            m_terrainColor = EVec4(1.0f);
        }
    }
    AgeParticles(dt, hardEnd);
    if (d.m_flags2 & 0x80000000u) RotateEmitter(dt);
    if (GetEffectFlag(kFollowParentRotation) || (d.m_flags & 0x40000000u) || m_nudgeTowardsCamera != 0.0f) {
        ComputeCombinedMatrix();
    }
    // The timer may fall below zero, and UpdateBurst adds the period to it, so lateness is not
    // lost: at 0.01, a step of 0.02 leaves -0.01, and a period of 0.05 then gives 0.04.
    m_timeToNextBurst -= dt;
    if (dt != 0.0f && !GetEffectFlag(kStopping)) {
        const int bursts = dt > kLongStep ? 2 : 1;
        for (int i = 0; i < bursts && m_timeToNextBurst <= 0.0f; ++i) {
            int32_t added = 0;
            // A result of zero means a single burst or nothing to emit, and a second try would not
            // help.
            if (UpdateBurst(m_particlesUsedInPackets, 0.0f, &added, ambientColor) <= 0.0f) break;
        }
    }
    const bool finished = IsFinished();
    if ((m_runtimeFlags & kSingleBurst) && (m_runtimeFlags & kHasEmitted)) m_runtimeFlags |= kNoMoreBursts;
    // Must be stored before the matrix is reset below, or the next movement would be measured from
    // the origin.
    m_previousPos = EVec4(m_combinedMatrix[3][0], m_combinedMatrix[3][1], m_combinedMatrix[3][2], m_combinedMatrix[3][3]);
    m_lastDt = dt;
    if (d.m_flags & 0x40000000u) m_combinedMatrix.Id();
    // Only raises flags; the emitter does not delete itself.
    if (finished) {
        m_runtimeFlags |= kFinished;
        if (GetEffectFlag(kDeleteWhenFinished)) SetEffectFlags(kRemoveRequested, true);
    }
}

// Ages the live particles from the oldest on. Deaths are only counted and the front of the ring
// moved on by that number, which relies on the dead being the oldest ones.
void FastParticleEmitter::AgeParticles(float dt, bool hardEnd)
{
    const FastParticleEmitterInitData& d = *m_pEmitterInitData;
    int32_t dead = 0;
    int32_t index = m_firstUsedParticleInPackets;
    for (int32_t k = 0; k < m_particlesUsedInPackets; ++k) {
        FastParticlePacket& packet = PacketOf(index);
        const uint32_t slot = uint32_t(index % FastParticlePacket::kParticles);
        const float age = packet.timeAlive[slot] + dt;
        const float lifetime = (d.m_flags & 0x40) ? DieOnLastFrame_Lifetime(&packet, slot) : d.m_particleLifetime;
        // A negative lifetime means no death by age; only the hard end removes such particles.
        if ((lifetime >= 0.0f && age > lifetime) || hardEnd) {
            packet.timeAlive[slot] = lifetime;
            ++dead;
        } else {
            packet.timeAlive[slot] = age;
        }
        if (++index == m_maxParticles) index = 0;
    }
    // Wraps round the ring: with 100 slots, a front of 98 and 3 deaths, the new front is 1.
    m_firstUsedParticleInPackets = uint16_t((m_firstUsedParticleInPackets + dead) % m_maxParticles);
    m_particlesUsedInPackets = uint16_t(m_particlesUsedInPackets - dead);
    m_particlesKilled += dead;
}

bool FastParticleEmitter::IsFinished() const
{
    if (m_particlesUsedInPackets != 0) return false;
    // An emitter still waiting for its first burst is also empty but not finished.
    if (!(m_runtimeFlags & kHasEmitted) && !GetEffectFlag(kStopping)) return false;
    const int16_t reservoir = m_pEmitterInitData->m_particleReservoir;
    if (reservoir >= 0) return m_particlesCreated >= reservoir;
    return !GetEffectFlag(kNeverEnds);
}

// Returns the period when the caller may go on, and zero when there is nothing more to do now.
float FastParticleEmitter::UpdateBurst(int32_t used, float age, int32_t* nbAddedParticles, const EVec3& ambientColor)
{
    const FastParticleEmitterInitData& d = *m_pEmitterInitData;
    *nbAddedParticles = 0;
    if (m_burstPeriod < 0.0f && (m_runtimeFlags & kHasEmitted)) return 0.0f;
    // The random factor runs from m_burstPeriodRange to 1 above it: a period of 2 with a range of
    // 0.5 gives 1 to 3.
    const float period = (d.m_flags & 0x40000) ? m_burstPeriod * (d.m_burstPeriodRange + Rand2f()) : m_burstPeriod;
    // Charged before the checks below, so a burst that finds the ring full also waits a period
    // before the next try.
    m_timeToNextBurst += period;
    int32_t n = ConsoleFloatToS32(m_burstParticleCountScale *
                                  (float(d.m_burstParticleCount) + float(d.m_burstParticleCountRange) * Rand2f()));
    if (n > d.m_maxParticles - used) n = d.m_maxParticles - used;
    if (n <= 0) return 0.0f;
    // Tested once per burst, not per particle, so the last burst can go past the reservoir.
    if (d.m_particleReservoir >= 0 && m_particlesCreated >= d.m_particleReservoir) return 0.0f;
    if (m_runtimeFlags & kNoMoreBursts) return period;
    *nbAddedParticles = AddBurst(n, age, ambientColor);
    return period;
}

// Fills the ring as if the emitter had already been running, by making bursts with ready-made
// ages. The oldest comes first, the order AgeParticles relies on.
void FastParticleEmitter::PreRollParticles()
{
    const FastParticleEmitterInitData& d = *m_pEmitterInitData;
    m_firstUsedParticleInPackets = m_particlesUsedInPackets = 0;
    ComputeCombinedMatrix();
    const EVec3 white(1.0f);
    int32_t steps = 0;
    bool hasBudget = false;
    float budget = 0.0f;
    if (d.m_delayBeforeStart > 0.0f) {
        steps = 0;
    } else if (m_burstPeriod <= 0.0f) {
        steps = 1;
    } else if (d.m_particleLifetime > 0.0f) {
        // The lifetime is the real limit here and the step count only a ceiling. A lifetime of 2
        // and a period of 0.5 make four bursts, aged 2, 1.5, 1 and 0.5.
        steps = kPreRollSteps;
        hasBudget = true;
        budget = d.m_particleLifetime;
    } else if (d.m_particleReservoir > 0) {
        const int32_t n = ConsoleFloatToS32(
            m_burstParticleCountScale * (float(d.m_burstParticleCount) + float(d.m_burstParticleCountRange) * Rand2f()));
        // Rounded up: a reservoir of 10 in bursts of 4 takes 3 steps.
        steps = n > 0 ? (d.m_particleReservoir + n - 1) / n : 0;
    }
    while (steps > 0 && (!hasBudget || budget > 0.001f)) {
        int32_t added = 0;
        const float period = UpdateBurst(m_particlesUsedInPackets, hasBudget ? budget : 0.0f, &added, white);
        // Undoes the period UpdateBurst added, which would otherwise hold back the first burst of
        // the real run.
        m_timeToNextBurst = 0.0f;
        if (period <= 0.0f) break;
        if (hasBudget) budget -= period;
        --steps;
    }
    m_lastDt = 0.0f;
    m_timeToNextBurst = 0.0f;
}

}  // namespace Effects
