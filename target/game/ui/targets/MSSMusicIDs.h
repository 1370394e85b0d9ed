// gMSSMusicIDs: the music screen's song table, one row of sixteen music
// resource ids per genre (row 0 is no genre), a column per song, unused
// slots 0. Until the music screen lands this is its least stand-in, holding
// the project's own song ids; the options record and the track sequencer
// read it.
#pragma once

#include <cstdint>

inline constexpr int32_t kMSSMusicGenres = 6;
inline constexpr int32_t kMSSSongsPerGenre = 16;

// Rows 1 to 5 fill as many leading slots as their genre has songs (5, 6, 5,
// 6, 4).
inline constexpr uint32_t gMSSMusicIDs[kMSSMusicGenres][kMSSSongsPerGenre] = {
    {},
    {0x6D750100, 0x6D750101, 0x6D750102, 0x6D750103, 0x6D750104},
    {0x6D750200, 0x6D750201, 0x6D750202, 0x6D750203, 0x6D750204, 0x6D750205},
    {0x6D750300, 0x6D750301, 0x6D750302, 0x6D750303, 0x6D750304},
    {0x6D750400, 0x6D750401, 0x6D750402, 0x6D750403, 0x6D750404, 0x6D750405},
    {0x6D750500, 0x6D750501, 0x6D750502, 0x6D750503},
};
