/*
 * Turns the stored bytes of attachment, particle and emitter records into host-order structs, one
 * field at a time, with each position looked up in the record's layout. Attachment nodes and
 * emitters come in two stored versions, and both end in the same struct, so code past this point
 * handles one form. The two emitter readers share one helper for the head of the record and then
 * go on with their own layout. Nothing here keeps state or takes a length, so the caller must make
 * sure a whole record lies behind the pointer.
 */
#include "common/engine/resource/EffectsRecords.h"

namespace {

// Builds the vector from elements 0, 1 and 2 of a single array field. Layout and F are template
// arguments, so the field is chosen at compile time.
template <class Layout, auto F>
EVec3 GetVec3(const uint8_t* stored)
{
    return EVec3(StoredGetAt<Layout, F>(stored, 0), StoredGetAt<Layout, F>(stored, 1),
                 StoredGetAt<Layout, F>(stored, 2));
}

// The destination is a reference to an array of exactly four floats, so passing an array of
// another length does not compile.
template <class Layout, auto F>
void GetVec4(const uint8_t* stored, float (&out)[4])
{
    for (uint32_t i = 0; i < 4; ++i) out[i] = StoredGetAt<Layout, F>(stored, i);
}

}  // namespace

// The type and its flags share one byte, which is copied whole and taken apart later by the node's
// getters. A stored 0x81 answers true to GetFlag(0x80), and GetAttachmentType gives 0x81 & 0x7F =
// 1, kEffectEmitter. A stored 0x41 keeps its 0x40 bit and comes back as 0x41.
AttachmentNode ReadAttachmentNode(const uint8_t* stored)
{
    using L = AttachmentNodeLayout;
    AttachmentNode node;
    node.effectAttachmentTypeAndFlags = StoredGet<L, L::effectAttachmentTypeAndFlags>(stored);
    node.boneId = StoredGet<L, L::boneId>(stored);
    node.sortOffset = StoredGet<L, L::sortOffset>(stored);
    node.effectId = StoredGet<L, L::effectId>(stored);
    return node;
}

// Version 1 nodes end in the current struct, so their users need not know the version. The type
// byte goes unmasked into the field that also carries the flags, so GetFlag tests its upper bits
// just as it does for a current node.
AttachmentNode ReadAttachmentNodeV1(const uint8_t* stored)
{
    using L = AttachmentNodeV1Layout;
    AttachmentNode node;
    node.effectAttachmentTypeAndFlags = StoredGet<L, L::effectAttachmentType>(stored);
    node.boneId = StoredGet<L, L::boneId>(stored);
    // No sort offset is read from a version 1 record; 0 stands in for it.
    node.sortOffset = 0;
    node.effectId = StoredGet<L, L::effectId>(stored);
    return node;
}

// Each value is taken as stored and none is worked out from another.
FastParticleBirthDataNgc ReadParticleBirthData(const uint8_t* s)
{
    using L = FastParticleBirthLayout;
    FastParticleBirthDataNgc data;
    // An alias into data, so filling p fills the struct that is returned.
    FastParticleParticleInitData& p = data.m_particleInit;
    p.Acceleration = GetVec3<L, L::Acceleration>(s);
    p.randomFirstFrameMultiplier = StoredGet<L, L::randomFirstFrameMultiplier>(s);
    GetVec4<L, L::RGBA_delta>(s, p.RGBA_delta);
    GetVec4<L, L::RGBAmin>(s, p.RGBAmin);
    GetVec4<L, L::RGBAmax>(s, p.RGBAmax);
    GetVec4<L, L::RGBA0>(s, p.RGBA0);
    p.offsetU = StoredGet<L, L::offsetU>(s);
    p.offsetV = StoredGet<L, L::offsetV>(s);
    p.rotationTime = StoredGet<L, L::rotationTime>(s);
    p.rotationDeceleration = StoredGet<L, L::rotationDeceleration>(s);
    p.Drag = StoredGet<L, L::Drag>(s);
    p.MaxSize = StoredGet<L, L::MaxSize>(s);
    p.size_delta = StoredGet<L, L::size_delta>(s);
    // The reciprocal comes from the record and is not computed from Drag, so a Drag of 0 causes no
    // division here. Code that changes Drag afterwards has to update this field too; the same goes
    // for the frame counts and their reciprocals below.
    p.oneOverDrag = StoredGet<L, L::oneOverDrag>(s);
    p.animSpeedU = StoredGet<L, L::animSpeedU>(s);
    p.animSpeedV = StoredGet<L, L::animSpeedV>(s);
    p.AlphaInRate = StoredGet<L, L::AlphaInRate>(s);
    p.AlphaIn0 = StoredGet<L, L::AlphaIn0>(s);
    p.nbFramesU = StoredGet<L, L::nbFramesU>(s);
    p.nbFramesV = StoredGet<L, L::nbFramesV>(s);
    p.oneOverNbFramesU = StoredGet<L, L::oneOverNbFramesU>(s);
    p.oneOverNbFramesV = StoredGet<L, L::oneOverNbFramesV>(s);
    return data;
}

namespace {

// The first 92 bytes are laid out alike in both versions of the emitter
// record, so both read them here, from the current declaration.
void ReadEmitterHead(const uint8_t* s, Effects::FastParticleEmitterInitData& e)
{
    using L = FastParticleEmitterInitLayout;
    // Only the fields up to m_systemSize are set here. The later ones keep the zeros of their
    // declaration until the caller fills them.
    e.m_particleLifetime = StoredGet<L, L::m_particleLifetime>(s);
    e.m_rotationSpeed = StoredGet<L, L::m_rotationSpeed>(s);
    e.m_initialSize = StoredGet<L, L::m_initialSize>(s);
    e.m_initialSizeRange = StoredGet<L, L::m_initialSizeRange>(s);
    e.m_burstPeriod = StoredGet<L, L::m_burstPeriod>(s);
    e.m_systemLifetime = StoredGet<L, L::m_systemLifetime>(s);
    e.m_minVelocity = StoredGet<L, L::m_minVelocity>(s);
    e.m_diffVelocity = StoredGet<L, L::m_diffVelocity>(s);
    e.m_minRadius = StoredGet<L, L::m_minRadius>(s);
    e.m_diffRadius = StoredGet<L, L::m_diffRadius>(s);
    e.m_minDispersionAngle = StoredGet<L, L::m_minDispersionAngle>(s);
    e.m_diffDispersionAngle = StoredGet<L, L::m_diffDispersionAngle>(s);
    e.m_yaw = StoredGet<L, L::m_yaw>(s);
    e.m_pitch = StoredGet<L, L::m_pitch>(s);
    e.m_roll = StoredGet<L, L::m_roll>(s);
    e.m_yawRotationSpeed = StoredGet<L, L::m_yawRotationSpeed>(s);
    e.m_pitchRotationSpeed = StoredGet<L, L::m_pitchRotationSpeed>(s);
    e.m_particleReservoir = StoredGet<L, L::m_particleReservoir>(s);
    e.m_maxParticles = StoredGet<L, L::m_maxParticles>(s);
    e.m_flags = StoredGet<L, L::m_flags>(s);
    e.m_flags2 = StoredGet<L, L::m_flags2>(s);
    // Last field of the shared head: 17 floats (68 bytes), two 16-bit counts (4), two flag words
    // (8) and this vector (12) make the 92 bytes.
    e.m_systemSize = GetVec3<L, L::m_systemSize>(s);
}
// m_hardLifetime is the first field after the head, so its offset is the head's size. If the
// current layout's head grows or shrinks, the build stops here instead of version 1 records being
// read at shifted places. The check covers where the head ends, not the order of the fields inside
// it.
static_assert(kStoredFieldOf<FastParticleEmitterInitLayout, FastParticleEmitterInitLayout::m_hardLifetime>.offset ==
              FastParticleEmitterInitV1Layout::kSharedHead);

}  // namespace

Effects::FastParticleEmitterInitData ReadEmitterInitData(const uint8_t* s)
{
    using L = FastParticleEmitterInitLayout;
    Effects::FastParticleEmitterInitData e;
    ReadEmitterHead(s, e);
    // Offsets count from the start of the record, not from the end of the head, so s is passed on
    // unchanged.
    e.m_hardLifetime = StoredGet<L, L::m_hardLifetime>(s);
    e.m_burstParticleCount = StoredGet<L, L::m_burstParticleCount>(s);
    e.m_burstParticleCountRange = StoredGet<L, L::m_burstParticleCountRange>(s);
    e.m_RandomAlphaRange = StoredGet<L, L::m_RandomAlphaRange>(s);
    e.m_initialAngle = StoredGet<L, L::m_initialAngle>(s);
    e.m_arcAngle = StoredGet<L, L::m_arcAngle>(s);
    e.m_offsetPosition = GetVec3<L, L::m_offsetPosition>(s);
    e.m_angleLimit = StoredGet<L, L::m_angleLimit>(s);
    e.m_colorMixerBase = GetVec3<L, L::m_colorMixerBase>(s);
    e.m_burstPeriodRange = StoredGet<L, L::m_burstPeriodRange>(s);
    e.m_colorMixerRange = GetVec3<L, L::m_colorMixerRange>(s);
    e.m_seed = StoredGet<L, L::m_seed>(s);
    e.m_uvanimPeriod = StoredGet<L, L::m_uvanimPeriod>(s);
    e.m_uvanimOOPeriod = StoredGet<L, L::m_uvanimOOPeriod>(s);
    e.m_radiusSpeed = StoredGet<L, L::m_radiusSpeed>(s);
    e.m_radiusDrag = StoredGet<L, L::m_radiusDrag>(s);
    e.m_useEmitterVelocity = StoredGet<L, L::m_useEmitterVelocity>(s);
    e.m_iUVMirroring = StoredGet<L, L::m_iUVMirroring>(s);
    e.m_uiAlphaTestValue = StoredGet<L, L::m_uiAlphaTestValue>(s);
    // The padding is carried over like any other field, here and in m_morePadding below.
    e.m_pad1 = StoredGet<L, L::m_pad1>(s);
    e.m_textureID = StoredGet<L, L::m_textureID>(s);
    e.m_delayBeforeStart = StoredGet<L, L::m_delayBeforeStart>(s);
    e.m_nudgeTowardsCamera = StoredGet<L, L::m_nudgeTowardsCamera>(s);
    for (uint32_t i = 0; i < 3; ++i) e.m_morePadding[i] = StoredGetAt<L, L::m_morePadding>(s, i);
    return e;
}

// The record is gathered in a local and assigned at the end, so every field of *pDest is replaced
// and nothing from its earlier contents survives. m_pad1, m_delayBeforeStart, m_nudgeTowardsCamera
// and m_morePadding are not set below and arrive as 0 from their initializers. pDest must not be
// null.
void CopyV1EmitterInitData(Effects::FastParticleEmitterInitData* pDest, const uint8_t* v1)
{
    using L = FastParticleEmitterInitV1Layout;
    Effects::FastParticleEmitterInitData e;
    ReadEmitterHead(v1, e);
    // From here on the version 1 layout supplies the positions. Each read names its field, so the
    // order of these statements has no effect on the result.
    e.m_hardLifetime = StoredGet<L, L::m_hardLifetime>(v1);
    e.m_burstParticleCount = StoredGet<L, L::m_burstParticleCount>(v1);
    e.m_burstParticleCountRange = StoredGet<L, L::m_burstParticleCountRange>(v1);
    e.m_RandomAlphaRange = StoredGet<L, L::m_RandomAlphaRange>(v1);
    e.m_initialAngle = StoredGet<L, L::m_initialAngle>(v1);
    e.m_offsetPosition = GetVec3<L, L::m_offsetPosition>(v1);
    e.m_arcAngle = StoredGet<L, L::m_arcAngle>(v1);
    e.m_colorMixerBase = GetVec3<L, L::m_colorMixerBase>(v1);
    e.m_angleLimit = StoredGet<L, L::m_angleLimit>(v1);
    e.m_colorMixerRange = GetVec3<L, L::m_colorMixerRange>(v1);
    e.m_burstPeriodRange = StoredGet<L, L::m_burstPeriodRange>(v1);
    e.m_seed = StoredGet<L, L::m_seed>(v1);
    e.m_useEmitterVelocity = StoredGet<L, L::m_useEmitterVelocity>(v1);
    e.m_iUVMirroring = StoredGet<L, L::m_iUVMirroring>(v1);
    e.m_uiAlphaTestValue = StoredGet<L, L::m_uiAlphaTestValue>(v1);
    e.m_uvanimPeriod = StoredGet<L, L::m_uvanimPeriod>(v1);
    e.m_uvanimOOPeriod = StoredGet<L, L::m_uvanimOOPeriod>(v1);
    e.m_radiusSpeed = StoredGet<L, L::m_radiusSpeed>(v1);
    e.m_radiusDrag = StoredGet<L, L::m_radiusDrag>(v1);
    e.m_textureID = StoredGet<L, L::m_textureID>(v1);
    *pDest = e;
}
