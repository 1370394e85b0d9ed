// The stored forms of the effects kinds, declared once for their readers
// (Effects.h, Particle.h) and the writers in tools/: the attachment nodes of
// 'EATC' entries (8 bytes, or 32 in version 1), the particle record (144
// bytes) and emitter record (208 bytes, or 240 in version 1) of 'EEMT'
// entries, and the older particle system's emitter description of 'PART'
// entries (1,420 bytes) with its table of models (132 bytes each). All are
// big-endian. Colours and vectors are runs of floats.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

// The current node. REffectsAttachment::Load walks a payload in steps of this size, so the table
// and the size must change together, along with the version that selects them.
struct AttachmentNodeLayout {
    // The enumerators run in the same order as the rows of kFields, and each row names its own.
    // Keep the two lists in step when adding a field. Being nested in the struct, names such as
    // boneId and effectId can appear again in the version-1 layout without clashing.
    enum Field : uint32_t { effectAttachmentTypeAndFlags, boneId, sortOffset, effectId };
    // The most significant byte comes first: a sortOffset stored as the bytes 01 02 is 258, not
    // 513.
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    // The last argument of each row is the byte offset in the stored record, and the template
    // argument is the stored type. The two bytes and the 16-bit value fill the first 4 bytes, so
    // effectId starts at 4 and ends at 8, the record's size.
    static constexpr EStoredField kFields[] = {
        StoredScalar<int8_t>(effectAttachmentTypeAndFlags, "effectAttachmentTypeAndFlags", 0),
        StoredScalar<int8_t>(boneId, "boneId", 1),
        StoredScalar<int16_t>(sortOffset, "sortOffset", 2),
        StoredScalar<uint32_t>(effectId, "effectId", 4),
    };
};
// A table that StoredRecordIsSound rejects stops the build, so the mistake does not wait for an
// entry to be read.
static_assert(StoredRecordIsSound<AttachmentNodeLayout>());

// The old node carries a position and a direction of three floats each, which the current node has
// no fields for, and it has no sortOffset. A conversion from it has to supply that value without
// the stored data.
struct AttachmentNodeV1Layout {
    // pad holds the two bytes after boneId, at 14 and 15, so that dir starts on a multiple of 4,
    // at 16.
    enum Field : uint32_t { pos, effectAttachmentType, boneId, pad, dir, effectId };
    static constexpr std::endian kOrder = std::endian::big;
    // Four times the current node's size, so a 32-byte payload is one node here but would pass as
    // four under the current layout. The size test cannot tell the versions apart; the header's
    // version must.
    static constexpr uint32_t kStoredSize = 32;
    static constexpr EStoredField kFields[] = {
        StoredScalarArray<float>(pos, "pos", 0, 3),
        StoredScalar<int8_t>(effectAttachmentType, "effectAttachmentType", 12),
        StoredScalar<int8_t>(boneId, "boneId", 13),
        StoredScalarArray<uint8_t>(pad, "pad", 14, 2),
        StoredScalarArray<float>(dir, "dir", 16, 3),
        StoredScalar<uint32_t>(effectId, "effectId", 28),
    };
};
static_assert(StoredRecordIsSound<AttachmentNodeV1Layout>());

// The particle record, `FastParticleBirthDataNgc`.
struct FastParticleBirthLayout {
    // Versions 1 to 3 of the emitter entry share this particle record: both loaders read it from
    // the start of the payload, so a change here touches old and new entries alike.
    enum Field : uint32_t {
        Acceleration, randomFirstFrameMultiplier, RGBA_delta, RGBAmin, RGBAmax, RGBA0, offsetU, offsetV,
        rotationTime, rotationDeceleration, Drag, MaxSize, size_delta, oneOverDrag, animSpeedU, animSpeedV,
        AlphaInRate, AlphaIn0, nbFramesU, nbFramesV, oneOverNbFramesU, oneOverNbFramesV
    };
    static constexpr std::endian kOrder = std::endian::big;
    // Also the offset at which the emitter record starts in the payload, for both emitter layouts.
    // The total is 80 bytes up to the end of RGBA0, then 16 single floats of 4 bytes each.
    static constexpr uint32_t kStoredSize = 144;
    // Array rows end with the number of elements, not bytes: RGBA_delta at 16 with 4 floats takes
    // 16 bytes, so RGBAmin follows at 32.
    static constexpr EStoredField kFields[] = {
        StoredScalarArray<float>(Acceleration, "Acceleration", 0, 3),
        StoredScalar<float>(randomFirstFrameMultiplier, "randomFirstFrameMultiplier", 12),
        StoredScalarArray<float>(RGBA_delta, "RGBA_delta", 16, 4),
        StoredScalarArray<float>(RGBAmin, "RGBAmin", 32, 4),
        StoredScalarArray<float>(RGBAmax, "RGBAmax", 48, 4),
        StoredScalarArray<float>(RGBA0, "RGBA0", 64, 4),
        StoredScalar<float>(offsetU, "offsetU", 80),
        StoredScalar<float>(offsetV, "offsetV", 84),
        StoredScalar<float>(rotationTime, "rotationTime", 88),
        StoredScalar<float>(rotationDeceleration, "rotationDeceleration", 92),
        StoredScalar<float>(Drag, "Drag", 96),
        StoredScalar<float>(MaxSize, "MaxSize", 100),
        StoredScalar<float>(size_delta, "size_delta", 104),
        StoredScalar<float>(oneOverDrag, "oneOverDrag", 108),
        StoredScalar<float>(animSpeedU, "animSpeedU", 112),
        StoredScalar<float>(animSpeedV, "animSpeedV", 116),
        StoredScalar<float>(AlphaInRate, "AlphaInRate", 120),
        StoredScalar<float>(AlphaIn0, "AlphaIn0", 124),
        StoredScalar<float>(nbFramesU, "nbFramesU", 128),
        StoredScalar<float>(nbFramesV, "nbFramesV", 132),
        StoredScalar<float>(oneOverNbFramesU, "oneOverNbFramesU", 136),
        StoredScalar<float>(oneOverNbFramesV, "oneOverNbFramesV", 140),
    };
};
static_assert(StoredRecordIsSound<FastParticleBirthLayout>());

// The emitter record, `Effects::FastParticleEmitterInitData`.
struct FastParticleEmitterInitLayout {
    // Used for versions 2 and 3 alike; the layout does not tell them apart. The loader does so
    // afterwards, by setting m_nudgeTowardsCamera to 0 for version 2.
    enum Field : uint32_t {
        m_particleLifetime, m_rotationSpeed, m_initialSize, m_initialSizeRange, m_burstPeriod, m_systemLifetime,
        m_minVelocity, m_diffVelocity, m_minRadius, m_diffRadius, m_minDispersionAngle, m_diffDispersionAngle,
        m_yaw, m_pitch, m_roll, m_yawRotationSpeed, m_pitchRotationSpeed, m_particleReservoir, m_maxParticles,
        // m_systemSize ends the part shared with version 1: it starts at 80 and holds three
        // floats, so it ends at 92. Moving, resizing or inserting a field up to here breaks the
        // version-1 layout, which takes these bytes as one run.
        m_flags, m_flags2, m_systemSize, m_hardLifetime, m_burstParticleCount, m_burstParticleCountRange,
        m_RandomAlphaRange, m_initialAngle, m_arcAngle, m_offsetPosition, m_angleLimit, m_colorMixerBase,
        // From m_hardLifetime on, offsets must not be carried over from version 1. Some fields
        // stand at the same place in both, such as m_colorMixerRange at 144, while others moved:
        // m_burstPeriodRange is at 140 here and at 156 there.
        m_burstPeriodRange, m_colorMixerRange, m_seed, m_uvanimPeriod, m_uvanimOOPeriod, m_radiusSpeed,
        // m_iUVMirroring, m_uiAlphaTestValue and m_pad1 take 1, 1 and 2 bytes from 180, which puts
        // m_textureID at 184. An id of 0 means that the emitter has no texture.
        m_radiusDrag, m_useEmitterVelocity, m_iUVMirroring, m_uiAlphaTestValue, m_pad1, m_textureID,
        // m_delayBeforeStart and m_nudgeTowardsCamera have no version-1 counterpart. m_morePadding
        // fills the 12 bytes from 196 up to the record's size of 208.
        m_delayBeforeStart, m_nudgeTowardsCamera, m_morePadding
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 208;
    // Offsets count from the start of this record, not of the payload. In an entry's payload
    // m_textureID is at 144 + 184 = 328.
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(m_particleLifetime, "m_particleLifetime", 0),
        StoredScalar<float>(m_rotationSpeed, "m_rotationSpeed", 4),
        StoredScalar<float>(m_initialSize, "m_initialSize", 8),
        StoredScalar<float>(m_initialSizeRange, "m_initialSizeRange", 12),
        StoredScalar<float>(m_burstPeriod, "m_burstPeriod", 16),
        StoredScalar<float>(m_systemLifetime, "m_systemLifetime", 20),
        StoredScalar<float>(m_minVelocity, "m_minVelocity", 24),
        StoredScalar<float>(m_diffVelocity, "m_diffVelocity", 28),
        StoredScalar<float>(m_minRadius, "m_minRadius", 32),
        StoredScalar<float>(m_diffRadius, "m_diffRadius", 36),
        StoredScalar<float>(m_minDispersionAngle, "m_minDispersionAngle", 40),
        StoredScalar<float>(m_diffDispersionAngle, "m_diffDispersionAngle", 44),
        StoredScalar<float>(m_yaw, "m_yaw", 48),
        StoredScalar<float>(m_pitch, "m_pitch", 52),
        StoredScalar<float>(m_roll, "m_roll", 56),
        StoredScalar<float>(m_yawRotationSpeed, "m_yawRotationSpeed", 60),
        StoredScalar<float>(m_pitchRotationSpeed, "m_pitchRotationSpeed", 64),
        StoredScalar<int16_t>(m_particleReservoir, "m_particleReservoir", 68),
        StoredScalar<int16_t>(m_maxParticles, "m_maxParticles", 70),
        StoredScalar<uint32_t>(m_flags, "m_flags", 72),
        StoredScalar<uint32_t>(m_flags2, "m_flags2", 76),
        StoredScalarArray<float>(m_systemSize, "m_systemSize", 80, 3),
        StoredScalar<float>(m_hardLifetime, "m_hardLifetime", 92),
        StoredScalar<int16_t>(m_burstParticleCount, "m_burstParticleCount", 96),
        StoredScalar<int16_t>(m_burstParticleCountRange, "m_burstParticleCountRange", 98),
        StoredScalar<float>(m_RandomAlphaRange, "m_RandomAlphaRange", 100),
        StoredScalar<float>(m_initialAngle, "m_initialAngle", 104),
        StoredScalar<float>(m_arcAngle, "m_arcAngle", 108),
        StoredScalarArray<float>(m_offsetPosition, "m_offsetPosition", 112, 3),
        StoredScalar<float>(m_angleLimit, "m_angleLimit", 124),
        StoredScalarArray<float>(m_colorMixerBase, "m_colorMixerBase", 128, 3),
        StoredScalar<float>(m_burstPeriodRange, "m_burstPeriodRange", 140),
        StoredScalarArray<float>(m_colorMixerRange, "m_colorMixerRange", 144, 3),
        StoredScalar<uint32_t>(m_seed, "m_seed", 156),
        StoredScalar<float>(m_uvanimPeriod, "m_uvanimPeriod", 160),
        StoredScalar<float>(m_uvanimOOPeriod, "m_uvanimOOPeriod", 164),
        StoredScalar<float>(m_radiusSpeed, "m_radiusSpeed", 168),
        StoredScalar<float>(m_radiusDrag, "m_radiusDrag", 172),
        StoredScalar<float>(m_useEmitterVelocity, "m_useEmitterVelocity", 176),
        StoredScalar<int8_t>(m_iUVMirroring, "m_iUVMirroring", 180),
        StoredScalar<uint8_t>(m_uiAlphaTestValue, "m_uiAlphaTestValue", 181),
        StoredScalar<int16_t>(m_pad1, "m_pad1", 182),
        StoredScalar<uint32_t>(m_textureID, "m_textureID", 184),
        StoredScalar<float>(m_delayBeforeStart, "m_delayBeforeStart", 188),
        StoredScalar<float>(m_nudgeTowardsCamera, "m_nudgeTowardsCamera", 192),
        StoredScalarArray<float>(m_morePadding, "m_morePadding", 196, 3),
    };
};
static_assert(StoredRecordIsSound<FastParticleEmitterInitLayout>());

// The version-1 emitter record, `FastParticleEmitterInitDataV1`. Its first
// 92 bytes are the current record's first 92.
struct FastParticleEmitterInitV1Layout {
    // This layout has fields without a counterpart in the current record, among them m_soundNum,
    // m_GlowWidth, the m_glow fields, m_particleType and m_lod_end.
    enum Field : uint32_t {
        // m_head stands for all the fields of the shared head. m_soundNum and m_GlowWidth take the
        // 4 bytes after it, which is why m_hardLifetime is at 96 here and at 92 in the current
        // record.
        m_head, m_soundNum, m_GlowWidth, m_hardLifetime, m_burstParticleCount, m_burstParticleCountRange,
        m_RandomAlphaRange, m_initialAngle, m_offsetPosition, m_arcAngle, m_colorMixerBase, m_angleLimit,
        m_colorMixerRange, m_burstPeriodRange, m_seed, m_useEmitterVelocity, m_particleType, m_particleBounce,
        m_particleFriction, m_rotationAxis, m_particleFlags, m_iUVMirroring, m_uiAlphaTestValue, m_glowKind,
        // m_pad takes the 12 bytes from 196 to 208, so m_glowRGB starts on a multiple of 16.
        m_uvanimPeriod, m_uvanimOOPeriod, m_radiusSpeed, m_radiusDrag, m_textureID, m_pad, m_glowRGB, m_glowAlpha,
        m_lod_end, m_lod_fade, m_useme_1, m_useme_2
    };
    static constexpr std::endian kOrder = std::endian::big;
    // 32 bytes more than the current record. With the particle record before it, a version-1
    // payload needs 144 + 240 = 384 bytes.
    static constexpr uint32_t kStoredSize = 240;
    // The offset where m_systemSize ends in the current layout, 80 + 3 * 4. It holds only while
    // both records begin alike.
    static constexpr uint32_t kSharedHead = 92;
    // The head is declared as plain bytes, so the big-endian order has no effect on it as a whole.
    // Its floats, shorts and flags get their types and byte order from the first rows of
    // FastParticleEmitterInitLayout.
    static constexpr EStoredField kFields[] = {
        StoredScalarArray<uint8_t>(m_head, "m_particleLifetime..m_systemSize", 0, kSharedHead),
        StoredScalar<int16_t>(m_soundNum, "m_soundNum", 92),
        StoredScalar<int16_t>(m_GlowWidth, "m_GlowWidth", 94),
        StoredScalar<float>(m_hardLifetime, "m_hardLifetime", 96),
        StoredScalar<int16_t>(m_burstParticleCount, "m_burstParticleCount", 100),
        StoredScalar<int16_t>(m_burstParticleCountRange, "m_burstParticleCountRange", 102),
        StoredScalar<float>(m_RandomAlphaRange, "m_RandomAlphaRange", 104),
        StoredScalar<float>(m_initialAngle, "m_initialAngle", 108),
        StoredScalarArray<float>(m_offsetPosition, "m_offsetPosition", 112, 3),
        StoredScalar<float>(m_arcAngle, "m_arcAngle", 124),
        StoredScalarArray<float>(m_colorMixerBase, "m_colorMixerBase", 128, 3),
        StoredScalar<float>(m_angleLimit, "m_angleLimit", 140),
        StoredScalarArray<float>(m_colorMixerRange, "m_colorMixerRange", 144, 3),
        StoredScalar<float>(m_burstPeriodRange, "m_burstPeriodRange", 156),
        StoredScalar<uint32_t>(m_seed, "m_seed", 160),
        StoredScalar<float>(m_useEmitterVelocity, "m_useEmitterVelocity", 164),
        StoredScalar<int8_t>(m_particleType, "m_particleType", 168),
        StoredScalar<int8_t>(m_particleBounce, "m_particleBounce", 169),
        StoredScalar<int8_t>(m_particleFriction, "m_particleFriction", 170),
        StoredScalar<int8_t>(m_rotationAxis, "m_rotationAxis", 171),
        StoredScalar<uint8_t>(m_particleFlags, "m_particleFlags", 172),
        StoredScalar<int8_t>(m_iUVMirroring, "m_iUVMirroring", 173),
        StoredScalar<uint8_t>(m_uiAlphaTestValue, "m_uiAlphaTestValue", 174),
        StoredScalar<int8_t>(m_glowKind, "m_glowKind", 175),
        StoredScalar<float>(m_uvanimPeriod, "m_uvanimPeriod", 176),
        StoredScalar<float>(m_uvanimOOPeriod, "m_uvanimOOPeriod", 180),
        StoredScalar<float>(m_radiusSpeed, "m_radiusSpeed", 184),
        StoredScalar<float>(m_radiusDrag, "m_radiusDrag", 188),
        StoredScalar<uint32_t>(m_textureID, "m_textureID", 192),
        StoredScalarArray<uint8_t>(m_pad, "m_pad", 196, 12),
        StoredScalarArray<float>(m_glowRGB, "m_glowRGB", 208, 3),
        StoredScalar<float>(m_glowAlpha, "m_glowAlpha", 220),
        StoredScalar<float>(m_lod_end, "m_lod_end", 224),
        StoredScalar<float>(m_lod_fade, "m_lod_fade", 228),
        StoredScalar<float>(m_useme_1, "m_useme_1", 232),
        StoredScalar<float>(m_useme_2, "m_useme_2", 236),
    };
};
static_assert(StoredRecordIsSound<FastParticleEmitterInitV1Layout>());

// One entry of the older particle system's table of models, `_ptableinfo`.
struct PTableInfoLayout {
    // Declared ahead of PEmitterInfoLayout, which uses this record's size to work out the length
    // of its own table. The spelling of fProbablitity is repeated in the row's name string, so
    // change both or neither.
    enum Field : uint32_t { sName, fProbablitity, sEmitters };
    static constexpr std::endian kOrder = std::endian::big;
    // 32 bytes of sName, 4 of fProbablitity and 96 of sEmitters. A change here also changes the
    // size of the emitter description, which holds eight of these.
    static constexpr uint32_t kStoredSize = 132;
    static constexpr EStoredField kFields[] = {
        StoredScalarArray<uint8_t>(sName, "sName", 0, 32),
        StoredScalar<float>(fProbablitity, "fProbablitity", 32),
        StoredScalarArray<uint8_t>(sEmitters, "sEmitters", 36, 96),
    };
};
static_assert(StoredRecordIsSound<PTableInfoLayout>());

// The older particle system's emitter description, `pemitterinfo`.
struct PEmitterInfoLayout {
    // Unlike the emitter records above, this description names its texture by text, in sTexName,
    // and not by an id. Its models follow inside the same record.
    enum Field : uint32_t {
        LcsWcs, Turbulence, IColor, TColor1, TColor2, FColor, fClrRatio, fClrRatio2, fLifeMin, fLifeVar, fVelMin,
        fVelVar, fMassVar, fIScale, fTScale, fFScale, fSclRatio, fSpinVar, fDrag, fELife, fERate, fGravity, fPlaneW,
        // The prefix does not give the stored type: nMaxParticles is stored as a float, while
        // nEVol is a signed and nFlags an unsigned 32-bit integer.
        fPlaneH, fConeRad, sTexName, nMaxParticles, nEVol, DataSetMax, nFlags, fScaleMulX, fScaleMulY, fScaleMulZ,
        fRot, fCellU, fCellV, fDataSetRate, fCellOrgU, fCellOrgV, fOOCR, fOOCR2MinusCR, fOOOneMinusCR2, fOOSR,
        fOOOneMinusSR, fEInterval, AABBMin, AABBMax, nTableInfo, TableInfo
    };
    static constexpr std::endian kOrder = std::endian::big;
    // The table ends the record: 364 + 8 * 132 = 1420. Changing the table's offset, its number of
    // entries or the size of one means changing this number too.
    static constexpr uint32_t kStoredSize = 1420;
    // The record has room for eight models whatever nTableInfo says, so its size never varies. An
    // index taken from stored data has to stay below this.
    static constexpr uint32_t kTableSize = 8;
    // Just after nTableInfo, the 32-bit word at 360. Model i starts at 364 + 132 * i, so model 3
    // is at 760.
    static constexpr uint32_t kTableOffset = 364;
    // Gives the length of sTexName, which runs from 220 to 252. PTableInfoLayout writes the 32 of
    // its sName as a plain number, so changing this constant does not change that one.
    static constexpr uint32_t kNameSize = 32;
    // TableInfo is declared as plain bytes, so the floats inside it stay big-endian until each
    // entry is read through PTableInfoLayout.
    static constexpr EStoredField kFields[] = {
        StoredScalarArray<float>(LcsWcs, "LcsWcs", 0, 16),
        StoredScalarArray<float>(Turbulence, "Turbulence", 64, 4),
        StoredScalarArray<float>(IColor, "IColor", 80, 4),
        StoredScalarArray<float>(TColor1, "TColor1", 96, 4),
        StoredScalarArray<float>(TColor2, "TColor2", 112, 4),
        StoredScalarArray<float>(FColor, "FColor", 128, 4),
        StoredScalar<float>(fClrRatio, "fClrRatio", 144),
        StoredScalar<float>(fClrRatio2, "fClrRatio2", 148),
        StoredScalar<float>(fLifeMin, "fLifeMin", 152),
        StoredScalar<float>(fLifeVar, "fLifeVar", 156),
        StoredScalar<float>(fVelMin, "fVelMin", 160),
        StoredScalar<float>(fVelVar, "fVelVar", 164),
        StoredScalar<float>(fMassVar, "fMassVar", 168),
        StoredScalar<float>(fIScale, "fIScale", 172),
        StoredScalar<float>(fTScale, "fTScale", 176),
        StoredScalar<float>(fFScale, "fFScale", 180),
        StoredScalar<float>(fSclRatio, "fSclRatio", 184),
        StoredScalar<float>(fSpinVar, "fSpinVar", 188),
        StoredScalar<float>(fDrag, "fDrag", 192),
        StoredScalar<float>(fELife, "fELife", 196),
        StoredScalar<float>(fERate, "fERate", 200),
        StoredScalar<float>(fGravity, "fGravity", 204),
        StoredScalar<float>(fPlaneW, "fPlaneW", 208),
        StoredScalar<float>(fPlaneH, "fPlaneH", 212),
        StoredScalar<float>(fConeRad, "fConeRad", 216),
        StoredScalarArray<uint8_t>(sTexName, "sTexName", 220, kNameSize),
        StoredScalar<float>(nMaxParticles, "nMaxParticles", 252),
        StoredScalar<int32_t>(nEVol, "nEVol", 256),
        StoredScalar<uint32_t>(DataSetMax, "DataSetMax", 260),
        StoredScalar<uint32_t>(nFlags, "nFlags", 264),
        StoredScalar<float>(fScaleMulX, "fScaleMulX", 268),
        StoredScalar<float>(fScaleMulY, "fScaleMulY", 272),
        StoredScalar<float>(fScaleMulZ, "fScaleMulZ", 276),
        StoredScalar<float>(fRot, "fRot", 280),
        StoredScalar<float>(fCellU, "fCellU", 284),
        StoredScalar<float>(fCellV, "fCellV", 288),
        StoredScalar<float>(fDataSetRate, "fDataSetRate", 292),
        StoredScalar<float>(fCellOrgU, "fCellOrgU", 296),
        StoredScalar<float>(fCellOrgV, "fCellOrgV", 300),
        StoredScalar<float>(fOOCR, "fOOCR", 304),
        StoredScalar<float>(fOOCR2MinusCR, "fOOCR2MinusCR", 308),
        StoredScalar<float>(fOOOneMinusCR2, "fOOOneMinusCR2", 312),
        StoredScalar<float>(fOOSR, "fOOSR", 316),
        StoredScalar<float>(fOOOneMinusSR, "fOOOneMinusSR", 320),
        StoredScalar<float>(fEInterval, "fEInterval", 324),
        StoredScalarArray<float>(AABBMin, "AABBMin", 328, 4),
        StoredScalarArray<float>(AABBMax, "AABBMax", 344, 4),
        StoredScalar<uint32_t>(nTableInfo, "nTableInfo", 360),
        StoredScalarArray<uint8_t>(TableInfo, "TableInfo", kTableOffset, kTableSize * PTableInfoLayout::kStoredSize),
    };
};
static_assert(StoredRecordIsSound<PEmitterInfoLayout>());

// Shared by both attachment versions, so the signature alone does not settle which node layout
// applies.
constexpr uint32_t kEffectsAttachmentSignature = MakeFourCC('E', 'A', 'T', 'C');
// Passed as both the lowest and the highest version accepted, so Load takes exactly this one and
// leaves any other to OldLoad.
constexpr uint32_t kEffectsAttachmentVersion = 2;
constexpr uint32_t kEffectsAttachmentV1Version = 1;
constexpr uint32_t kEffectsEmitterSignature = MakeFourCC('E', 'E', 'M', 'T');
// Has a second use in REffectsEmitter::Load, which compares the entry's version with it to decide
// whether to clear m_nudgeTowardsCamera. Raising it would move that rule to another version and
// leave version 2 with no reader.
constexpr uint32_t kEffectsEmitterMinVersion = 2;
constexpr uint32_t kEffectsEmitterMaxVersion = 3;
// Lies below the range 2 to 3, so no entry matches both loaders.
constexpr uint32_t kEffectsEmitterV1Version = 1;
// The stored record pair: particle record, then emitter record.
constexpr uint32_t kEffectsEmitterPayloadSize = FastParticleBirthLayout::kStoredSize + FastParticleEmitterInitLayout::kStoredSize;
// 144 + 240 = 384 bytes, the least that OldLoad accepts. A shorter version-1 payload gives no
// emitter, whereas a short payload of versions 2-3 is filled up with zeros.
constexpr uint32_t kEffectsEmitterV1PayloadSize = FastParticleBirthLayout::kStoredSize + FastParticleEmitterInitV1Layout::kStoredSize;
// Of a sequencer entry, the loader uses the header alone: signature, version and payload size.
// That is why no record layout goes with it.
constexpr uint32_t kEffectsSequencerSignature = MakeFourCC('E', 'S', 'E', 'Q');
constexpr uint32_t kEffectsSequencerVersion = 1;
constexpr uint32_t kParticleSignature = MakeFourCC('P', 'A', 'R', 'T');
constexpr uint32_t kParticleVersion = 14;
// The legacy particle form opens with 20 bytes whose last word is the length
// of what follows: a terminated name, then the record's bytes.
constexpr uint32_t kParticleLegacyPrefixSize = 20;
// The length is the 4 bytes from 16 to 19, so it ends exactly where the 20-byte prefix does. The
// two constants must change together.
constexpr uint32_t kParticleLegacyLengthOffset = 16;
// Bit 21 alone. The next constant is bit 25 and looks much the same, one hexadecimal digit further
// left.
constexpr uint32_t kParticleOneModel = 0x00200000u;
constexpr uint32_t kParticleModelTable = 0x02000000u;
