// The stored form of a track program ('STRD'), declared once for the reader
// (SoundTrackData.h) and the writer in tools/: after the data header, the
// payload is the program's 4-byte instructions one after another. An
// instruction reads either as a command with three registers or as a
// command with one register and a big-endian 16-bit value.
#pragma once

#include "common/base/core/ByteOrder.h"
#include "common/base/core/StoredRecord.h"

#include <cstdint>

struct SndRegInstLayout {
    enum Field : uint32_t { m_cmd, m_reg1, m_reg2, m_reg3 };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int8_t>(m_cmd, "m_cmd", 0),
        StoredScalar<int8_t>(m_reg1, "m_reg1", 1),
        StoredScalar<int8_t>(m_reg2, "m_reg2", 2),
        StoredScalar<int8_t>(m_reg3, "m_reg3", 3),
    };
};
static_assert(StoredRecordIsSound<SndRegInstLayout>());

struct SndRegValInstLayout {
    enum Field : uint32_t { m_cmd, m_reg1, m_val };
    static constexpr std::endian kOrder = std::endian::big;
    static constexpr uint32_t kStoredSize = 4;
    static constexpr EStoredField kFields[] = {
        StoredScalar<int8_t>(m_cmd, "m_cmd", 0),
        StoredScalar<int8_t>(m_reg1, "m_reg1", 1),
        StoredScalar<uint16_t>(m_val, "m_val", 2),
    };
};
static_assert(StoredRecordIsSound<SndRegValInstLayout>());
static_assert(SndRegInstLayout::kStoredSize == SndRegValInstLayout::kStoredSize);

constexpr uint32_t kSoundTrackDataSignature = MakeFourCC('S', 'T', 'R', 'D');
constexpr uint32_t kSoundTrackDataVersion = 1;
constexpr uint32_t kSndInstructionSize = SndRegInstLayout::kStoredSize;
