// TrackDataReader: a position in a track program (not owned) that reads one
// command at a time. Reading past the end gives the last command again
// without moving, so a program without an end repeats its last command;
// no program, or an empty one, reads as a single End.
#pragma once

#include "common/engine/resource/SoundTrackData.h"

#include <cstdint>

// One command in its register view; an immediate v occupies reg2 and reg3.
struct SndCommandBytes {
    int8_t m_cmd = 0;
    int8_t m_reg1 = 0;
    int8_t m_reg2 = 0;
    int8_t m_reg3 = 0;

    uint16_t Val() const { return uint16_t(uint16_t(uint8_t(m_reg2)) << 8 | uint8_t(m_reg3)); }
};

class TrackDataReader {
public:
    TrackDataReader() = default;
    TrackDataReader& operator=(const ERSoundTrackData* program)
    {
        m_trackData = program;
        m_index = 0;
        return *this;
    }
    TrackDataReader& operator+=(uint32_t n)
    {
        m_index += n;
        return *this;
    }
    TrackDataReader& operator--()
    {
        --m_index;
        return *this;
    }

    SndCommandBytes ReadCommand();
    // Where a flow error would be traced; nothing is written.
    void Trace(const char*) const {}

    uint32_t Index() const { return m_index; }

private:
    const ERSoundTrackData* m_trackData = nullptr;
    uint32_t m_index = 0;
};
