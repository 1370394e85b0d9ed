// The stored records of an animation clip's archive entry ('ANIM', versions
// 18 to 22), declared once for the reader (Anim.h) and the writer in tools/.
// After the data header the payload runs, packed and big-endian: frames,
// accumulation factors, nodes, morph channels (from version 20), radius,
// constants, the bit stream, the playback definition, notes and events.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

// A node's eight channel positions.
struct AnimNodeLayout {
    enum Field : uint32_t {
        rot,
        scale,
        trans,
        visibility,
        lightColor,
        lightIntensity,
        lightAttenuationStart,
        cameraFOV,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 32;
    static constexpr uint32_t kChannels = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(rot, "rot", 0),
        StoredScalar<int32_t>(scale, "scale", 4),
        StoredScalar<int32_t>(trans, "trans", 8),
        StoredScalar<int32_t>(visibility, "visibility", 12),
        StoredScalar<int32_t>(lightColor, "lightColor", 16),
        StoredScalar<int32_t>(lightIntensity, "lightIntensity", 20),
        StoredScalar<int32_t>(lightAttenuationStart, "lightAttenuationStart", 24),
        StoredScalar<int32_t>(cameraFOV, "cameraFOV", 28),
    };
};
static_assert(StoredRecordIsSound<AnimNodeLayout>());

// The orientation matrix's 16 floats from mOrient, then the rest.
struct AnimEventLayout {
    enum Field : uint32_t { mOrient, nNode, frame, data, type };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 80;
    static constexpr uint32_t kMatrixFloats = 16;
    static constexpr EStoredField kFields[] = {
        StoredScalarArray<float>(mOrient, "mOrient", 0, kMatrixFloats),
        StoredScalar<int32_t>(nNode, "nNode", 64),
        StoredScalar<int32_t>(frame, "frame", 68),
        StoredScalar<uint32_t>(data, "data", 72),
        StoredScalar<int32_t>(type, "type", 76),
    };
};
static_assert(StoredRecordIsSound<AnimEventLayout>());

// The playback definition as it follows the stream words.
struct AnimDefLayout {
    enum Field : uint32_t {
        fps,
        intensity,
        flags,
        blendType,
        blendM1,
        blendM2,
        blendDuration,
        blendSpeed,
        rotAccum,
        endAction,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 31;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(fps, "fps", 0),
        StoredScalar<float>(intensity, "intensity", 4),
        StoredScalar<uint32_t>(flags, "flags", 8),
        StoredScalar<uint8_t>(blendType, "blendType", 12),
        StoredScalar<float>(blendM1, "blendM1", 13),
        StoredScalar<float>(blendM2, "blendM2", 17),
        StoredScalar<float>(blendDuration, "blendDuration", 21),
        StoredScalar<float>(blendSpeed, "blendSpeed", 25),
        StoredScalar<uint8_t>(rotAccum, "rotAccum", 29),
        StoredScalar<uint8_t>(endAction, "endAction", 30),
    };
};
static_assert(StoredRecordIsSound<AnimDefLayout>());

constexpr uint32_t kAnimSignature = MakeFourCC('A', 'N', 'I', 'M');
constexpr uint32_t kAnimFirstVersion = 18;
constexpr uint32_t kAnimLastVersion = 22;
constexpr uint32_t kAnimMorphVersion = 20;  // the first with morph channels
constexpr uint32_t kAnimOldLoadVersion = 21;
// A note's time and kind, then its zero-terminated text.
constexpr uint32_t kAnimNoteHeadSize = 8;
constexpr uint32_t kAnimNoteLongest = 511;
