// gMSSMusicIDs: the game's songs, one row of sixteen audio-stream ids per
// genre (row 0 is no genre), a column per song, unused slots 0. The music
// selection panel plays them by these ids; the options record and, through
// it, the track sequencer find a song's genre and switch by them.
#pragma once

#include <cstdint>

inline constexpr int32_t kMSSMusicGenres = 6;
inline constexpr int32_t kMSSSongsPerGenre = 16;

// Rows 1 to 5 fill as many leading slots as their genre has songs (5, 6, 5,
// 6, 4).
inline constexpr uint32_t gMSSMusicIDs[kMSSMusicGenres][kMSSSongsPerGenre] = {
    {},
    {0x4EAD2F85, 0xD7A47E3F, 0xA0A34EA9, 0x3EC7DB0A, 0x49C0EB9C},
    {0x824668BE, 0x1B4F3904, 0x6C480992, 0xF22C9C31, 0x852BACA7, 0x1C22FD1D},
    {0x51EA2592, 0xC8E37428, 0xBFE444BE, 0x2180D11D, 0x5687E18B},
    {0xEED0E3BD, 0x77D9B207, 0x00DE8291, 0x9EBA1732, 0xE9BD27A4, 0x70B4761E},
    {0x99C78715, 0x00CED6AF, 0x77C9E639, 0xE9AD739A},
};
