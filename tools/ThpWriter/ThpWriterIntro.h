// The demo disc's "intro" movie: two seconds of colour bars moving right
// across a 320 × 240 picture at 25 frames a second, with a 1 kHz tone at
// half level in both channels at 32,000 pairs a second.
#pragma once

#include <cstdint>
#include <vector>

inline constexpr uint32_t kIntroWidth = 320;
inline constexpr uint32_t kIntroHeight = 240;
inline constexpr uint32_t kIntroFrames = 50;
inline constexpr float kIntroFrameRate = 25.0f;
inline constexpr uint32_t kIntroToneHz = 1000;
inline constexpr uint32_t kIntroRate = 32000;
// How far the bars move each frame, in pixels.
inline constexpr uint32_t kIntroStep = 8;

// The bar colour (RGB) at column x of frame n.
void IntroBarColour(uint32_t n, uint32_t x, uint8_t rgb[3]);

// The movie file, its tone silenced when asked; empty only if the writer
// refused it.
std::vector<uint8_t> DemoIntroMovie(bool silent = false);
