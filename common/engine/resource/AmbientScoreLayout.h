// The stored records of an ambient-score archive entry, declared once for
// the reader (AmbientScore.h) and the writer in tools/. The entry has no
// data header of its own kind: the head's words are kept as read, then come
// the name (length bytes, its terminator counted when it has one), the
// score's counts and its sounds, each a fixed part and its sample ids
// (32-bit each). Every word is big-endian.
#pragma once

#include "common/base/core/StoredRecord.h"

#include <cstdint>

struct AmbientScoreHeadLayout {
    enum Field : uint32_t { m_version, m_sign, m_reserved, nameLength };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 16;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(m_version, "m_version", 0),
        StoredScalar<int32_t>(m_sign, "m_sign", 4),
        StoredScalar<int32_t>(m_reserved, "m_reserved", 8),
        StoredScalar<uint32_t>(nameLength, "nameLength", 12),
    };
};
static_assert(StoredRecordIsSound<AmbientScoreHeadLayout>());

struct AmbientScoreCountsLayout {
    enum Field : uint32_t { m_size, m_minSounds, m_maxSounds, m_volume, soundCount };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 11;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int32_t>(m_size, "m_size", 0),
        StoredScalar<uint8_t>(m_minSounds, "m_minSounds", 4),
        StoredScalar<uint8_t>(m_maxSounds, "m_maxSounds", 5),
        StoredScalar<uint8_t>(m_volume, "m_volume", 6),
        StoredScalar<uint32_t>(soundCount, "soundCount", 7),
    };
};
static_assert(StoredRecordIsSound<AmbientScoreCountsLayout>());

// The fixed part of one ambient sound; its sample ids follow.
struct AmbientSoundLayout {
    enum Field : uint32_t {
        point1X,
        point1Y,
        point1Z,
        point2X,
        point2Y,
        point2Z,
        m_volume,
        m_looping,
        m_positionType,
        m_probability,
        m_radius,
        m_startTime,
        m_endTime,
        m_angle,
        m_angleVariation,
        m_velocity,
        sampleCount,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 38;
    static constexpr EStoredField kFields[] = {
        StoredScalar<float>(point1X, "point1X", 0),
        StoredScalar<float>(point1Y, "point1Y", 4),
        StoredScalar<float>(point1Z, "point1Z", 8),
        StoredScalar<float>(point2X, "point2X", 12),
        StoredScalar<float>(point2Y, "point2Y", 16),
        StoredScalar<float>(point2Z, "point2Z", 20),
        StoredScalar<uint8_t>(m_volume, "m_volume", 24),
        StoredScalar<uint8_t>(m_looping, "m_looping", 25),
        StoredScalar<uint8_t>(m_positionType, "m_positionType", 26),
        StoredScalar<uint8_t>(m_probability, "m_probability", 27),
        StoredScalar<uint8_t>(m_radius, "m_radius", 28),
        StoredScalar<uint8_t>(m_startTime, "m_startTime", 29),
        StoredScalar<uint8_t>(m_endTime, "m_endTime", 30),
        StoredScalar<uint8_t>(m_angle, "m_angle", 31),
        StoredScalar<uint8_t>(m_angleVariation, "m_angleVariation", 32),
        StoredScalar<uint8_t>(m_velocity, "m_velocity", 33),
        StoredScalar<uint32_t>(sampleCount, "sampleCount", 34),
    };
};
static_assert(StoredRecordIsSound<AmbientSoundLayout>());

constexpr uint32_t kAmbientSampleIdSize = 4;
