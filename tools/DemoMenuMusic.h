// The demo disc's music: short tunes of one steady tone each, a different
// pitch for every piece, so a recording tells which one played. The menus'
// are named ("music_menu_theme_loop" is the theme the start screen starts);
// the songs of the music selection are under their ids, one second each.
#pragma once

#include "tools/ResourceTreeWriter.h"
#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

struct DemoTune {
    const char* name;
    float hz;
};

inline constexpr DemoTune kDemoMenuTunes[] = {
    {"music_menu_theme_loop", 330.0f}, {"music_menu_BB_loop1", 392.0f},  {"music_menu_BB_loop2", 440.0f},
    {"music_menu_BB_loop3", 494.0f},   {"music_menu_BB_loop4", 523.0f},  {"music_menu_CAF_loop1", 587.0f},
    {"music_menu_CAF_loop2", 659.0f},  {"music_menu_CAF_loop3", 698.0f}, {"music_menu_CAF_loop4", 784.0f},
};
// Long enough that the theme sounds unbroken from the start screen's press
// through the main menu to the new game (a looped stream pauses at its loop
// point).
inline constexpr float kDemoTuneSeconds = 4.0f;

// Song n (0 to 25, genre by genre in the order of gMSSMusicIDs) is a tone
// of 4,000 + 40 n Hz, above every other sound of the disc.
inline constexpr float kDemoSongSeconds = 1.0f;
inline constexpr float DemoSongHz(int32_t n) { return 4000.0f + 40.0f * float(n); }

// The tune's sound at the demo rate: a sine at half level, 5 ms ramps.
std::vector<int16_t> DemoTunePcm(float hz, float seconds = kDemoTuneSeconds);
WriteStatus BuildMenuMusicEntries(std::vector<ResourceEntry>& entries);
