// ERSoundTrackData: one track program, the flat array of 4-byte instructions
// the audio's track sequencer runs, read from a track-data archive entry
// ('STRD'). The instructions keep their stored bytes and are read through
// their two declared forms. The object and its program live in MainHeap;
// sound events share programs through g_soundtrackdataman.
#pragma once

#include "common/base/core/Array.h"
#include "common/base/core/StoredView.h"
#include "common/engine/resource/Resource.h"
#include "common/engine/resource/SoundTrackDataLayout.h"

#include <cstdint>

// One instruction as stored: a command with three registers, or a command
// with one register and a 16-bit value.
struct SndInstruction {
    uint8_t m_bytes[kSndInstructionSize];

    TStoredView<SndRegInstLayout> AsRegInst() const { return TStoredView<SndRegInstLayout>(m_bytes); }
    TStoredView<SndRegValInstLayout> AsRegValInst() const { return TStoredView<SndRegValInstLayout>(m_bytes); }
};
static_assert(sizeof(SndInstruction) == kSndInstructionSize);

class ERSoundTrackData : public EResource {
    ESTORABLE_DECLARE_WITH_DESTRUCT(ERSoundTrackData)

public:
    ERSoundTrackData() = default;
    ~ERSoundTrackData() override = default;

    using EResource::Load;
    // Reads the entry of length bytes at the file's position; nothing for a
    // null file. False, leaving no program, for a refused entry: a header
    // that does not match or runs past the entry, a payload that is not
    // whole instructions, a short read or no memory.
    bool Load(EFile* file, uint32_t length);

    const SndInstruction& GetInstruction(int32_t index) const { return m_prog[index]; }
    int32_t GetProgramSize() const { return m_prog.GetSize(); }

private:
    TArray<SndInstruction> m_prog;
};
