// The stored records of a sound-event archive entry ('SEVT'), declared once
// for the reader (SoundEvent.h) and the writer in tools/. After the data
// header: the head; when its body flag is not 0, the body, its hit-list
// count H of hit lists (each a patch count P, then P patches) and the track
// program's resource id. Every word is big-endian; the body's fields are
// stored a byte each (the volume two) and the reader keeps their low bits.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

struct SoundEventHeadLayout {
    enum Field : uint32_t { m_eventType, hasBody };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 2;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(m_eventType, "m_eventType", 0),
        StoredScalar<uint8_t>(hasBody, "hasBody", 1),
    };
};
static_assert(StoredRecordIsSound<SoundEventHeadLayout>());

struct SoundEventBodyLayout {
    enum Field : uint32_t {
        m_argsType,
        m_duckingPri,
        m_controlGroup,
        unused,
        m_volume,
        m_prob,
        m_loop,
        m_duck,
        m_interrupt,
        m_superduck,
        m_minRange,
        m_maxRange,
        hitListCount,
    };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 17;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint8_t>(m_argsType, "m_argsType", 0),
        StoredScalar<uint8_t>(m_duckingPri, "m_duckingPri", 1),
        StoredScalar<uint8_t>(m_controlGroup, "m_controlGroup", 2),
        StoredScalar<uint8_t>(unused, "unused", 3),
        StoredScalar<uint16_t>(m_volume, "m_volume", 4),
        StoredScalar<uint8_t>(m_prob, "m_prob", 6),
        StoredScalar<uint8_t>(m_loop, "m_loop", 7),
        StoredScalar<uint8_t>(m_duck, "m_duck", 8),
        StoredScalar<uint8_t>(m_interrupt, "m_interrupt", 9),
        StoredScalar<uint8_t>(m_superduck, "m_superduck", 10),
        StoredScalar<uint8_t>(m_minRange, "m_minRange", 11),
        StoredScalar<uint8_t>(m_maxRange, "m_maxRange", 12),
        StoredScalar<uint32_t>(hitListCount, "hitListCount", 13),
    };
};
static_assert(StoredRecordIsSound<SoundEventBodyLayout>());

// One patch of a hit list: the music it belongs to and its sample (0: none).
struct SndEvtHitPatchLayout {
    enum Field : uint32_t { m_musicID, m_sampleID };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 8;
    static constexpr EStoredField kFields[] = {
        StoredScalar<uint32_t>(m_musicID, "m_musicID", 0),
        StoredScalar<uint32_t>(m_sampleID, "m_sampleID", 4),
    };
};
static_assert(StoredRecordIsSound<SndEvtHitPatchLayout>());

constexpr uint32_t kSoundEventSignature = MakeFourCC('S', 'E', 'V', 'T');
constexpr uint32_t kSoundEventVersion = 1;
// A hit list's patch count and the track id that ends the body.
constexpr uint32_t kSoundEventWordSize = 4;
