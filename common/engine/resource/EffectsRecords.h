// The host-order forms of the effects records: an attachment point, the
// particle record and the emitter record of a fast particle emitter. The
// emitter and particle records are converted once, at load, from their
// stored bytes (EffectsLayout.h); the stored bytes are not kept, as nothing
// writes them back or compares them.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/resource/EffectsLayout.h"

#include <cstdint>

// What an attachment node starts; only emitters are made by the game.
enum AttachmentEffectType : int32_t { kForkEmitter = 0, kEffectEmitter = 1, kEffectSequencer = 2 };

struct AttachmentNode {
    static constexpr uint8_t kUseEmitterPosForAlphaSort = 0x80;
    static constexpr uint8_t kSendEmitterPosToForeground = 0x40;

    int8_t GetBoneId() const { return boneId; }
    bool GetFlag(uint8_t mask) const { return (uint8_t(effectAttachmentTypeAndFlags) & mask) != 0; }
    // The foreground flag stays in the type: the game tests the type with it.
    int8_t GetAttachmentType() const
    {
        return int8_t(uint8_t(effectAttachmentTypeAndFlags) & uint8_t(~kUseEmitterPosForAlphaSort));
    }

    int8_t effectAttachmentTypeAndFlags = 0;
    int8_t boneId = 0;
    int16_t sortOffset = 0;
    uint32_t effectId = 0;
};

struct FastParticleParticleInitData {
    EVec3 Acceleration{0.0f};
    float randomFirstFrameMultiplier = 0.0f;
    float RGBA_delta[4] = {};
    float RGBAmin[4] = {};
    float RGBAmax[4] = {};
    float RGBA0[4] = {};
    float offsetU = 0.0f;
    float offsetV = 0.0f;
    float rotationTime = 0.0f;
    float rotationDeceleration = 0.0f;
    float Drag = 0.0f;
    float MaxSize = 0.0f;
    float size_delta = 0.0f;
    float oneOverDrag = 0.0f;
    float animSpeedU = 0.0f;
    float animSpeedV = 0.0f;
    float AlphaInRate = 0.0f;
    float AlphaIn0 = 0.0f;
    float nbFramesU = 0.0f;
    float nbFramesV = 0.0f;
    float oneOverNbFramesU = 0.0f;
    float oneOverNbFramesV = 0.0f;
};

struct FastParticleBirthDataNgc {
    FastParticleParticleInitData m_particleInit;
};

namespace Effects {

struct FastParticleEmitterInitData {
    float m_particleLifetime = 0.0f;
    float m_rotationSpeed = 0.0f;
    float m_initialSize = 0.0f;
    float m_initialSizeRange = 0.0f;
    float m_burstPeriod = 0.0f;
    float m_systemLifetime = 0.0f;
    float m_minVelocity = 0.0f;
    float m_diffVelocity = 0.0f;
    float m_minRadius = 0.0f;
    float m_diffRadius = 0.0f;
    float m_minDispersionAngle = 0.0f;
    float m_diffDispersionAngle = 0.0f;
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    float m_roll = 0.0f;
    float m_yawRotationSpeed = 0.0f;
    float m_pitchRotationSpeed = 0.0f;
    int16_t m_particleReservoir = 0;
    int16_t m_maxParticles = 0;
    uint32_t m_flags = 0;
    uint32_t m_flags2 = 0;
    EVec3 m_systemSize{0.0f};
    float m_hardLifetime = 0.0f;
    int16_t m_burstParticleCount = 0;
    int16_t m_burstParticleCountRange = 0;
    float m_RandomAlphaRange = 0.0f;
    float m_initialAngle = 0.0f;
    float m_arcAngle = 0.0f;
    EVec3 m_offsetPosition{0.0f};
    float m_angleLimit = 0.0f;
    EVec3 m_colorMixerBase{0.0f};
    float m_burstPeriodRange = 0.0f;
    EVec3 m_colorMixerRange{0.0f};
    uint32_t m_seed = 0;
    float m_uvanimPeriod = 0.0f;
    float m_uvanimOOPeriod = 0.0f;
    float m_radiusSpeed = 0.0f;
    float m_radiusDrag = 0.0f;
    float m_useEmitterVelocity = 0.0f;
    int8_t m_iUVMirroring = 0;
    uint8_t m_uiAlphaTestValue = 0;
    int16_t m_pad1 = 0;
    uint32_t m_textureID = 0;
    float m_delayBeforeStart = 0.0f;
    float m_nudgeTowardsCamera = 0.0f;
    float m_morePadding[3] = {};
};

}  // namespace Effects

// Each reads a whole stored record at stored.
AttachmentNode ReadAttachmentNode(const uint8_t* stored);
AttachmentNode ReadAttachmentNodeV1(const uint8_t* stored);
FastParticleBirthDataNgc ReadParticleBirthData(const uint8_t* stored);
Effects::FastParticleEmitterInitData ReadEmitterInitData(const uint8_t* stored);
// The version-1 emitter record at v1 into the current form: the fields both
// have are carried over, the ones version 1 lacks are 0.
void CopyV1EmitterInitData(Effects::FastParticleEmitterInitData* pDest, const uint8_t* v1);
