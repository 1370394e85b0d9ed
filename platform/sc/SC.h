// The console's system configuration on the host: the settings the player
// made in the console's own menus. They come from the host's configuration
// (a test, the program's start-up) and keep the console's defaults until set.
#pragma once

#include <cstdint>

enum : uint8_t {
    SC_LANG_JAPANESE = 0,
    SC_LANG_ENGLISH = 1,
    SC_LANG_GERMAN = 2,
    SC_LANG_FRENCH = 3,
    SC_LANG_SPANISH = 4,
    SC_LANG_ITALIAN = 5,
    SC_LANG_DUTCH = 6,
};

enum : uint8_t {
    SC_SOUND_MODE_MONO = 0,
    SC_SOUND_MODE_STEREO = 1,
    SC_SOUND_MODE_SURROUND = 2,
};

// The console's language; English until configured.
uint8_t SCGetLanguage();
void SCSetLanguageForHost(uint8_t language);
// The console's sound output; stereo until configured.
uint8_t SCGetSoundMode();
void SCSetSoundModeForHost(uint8_t mode);
enum : uint8_t {
    SC_ASPECT_RATIO_4x3 = 0,
    SC_ASPECT_RATIO_16x9 = 1,
};

// The television's shape; 4:3 until configured.
uint8_t SCGetAspectRatio();
void SCSetAspectRatioForHost(uint8_t ratio);
// Back to the defaults.
void SCResetForTest();
