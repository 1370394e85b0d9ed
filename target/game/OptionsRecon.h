// OptionsRecon: the player's options. Until the options land this is its
// least stand-in: only the music genres switched on, all of them unless a
// test turns one off; a genre outside the list is off.
#pragma once

#include <cstdint>

class OptionsRecon {
public:
    static constexpr int32_t kNumMusicGenres = 8;

    bool GetIsMusicGenreEnabled(int32_t genre) const
    {
        return genre >= 0 && genre < kNumMusicGenres && m_MusicGenres[genre];
    }
    void SetMusicGenreEnabledForTest(int32_t genre, bool on)
    {
        if (genre >= 0 && genre < kNumMusicGenres) m_MusicGenres[genre] = on;
    }

private:
    bool m_MusicGenres[kNumMusicGenres] = {true, true, true, true, true, true, true, true};
};
