/*
 * Draws each frame of the demo movie as planes, adds its share of a continuous sine tone and
 * passes the whole to WriteThpMovie. The bar colour depends only on frame and column, so one
 * lookup fills a full column.
 */
#include "tools/ThpWriter/ThpWriterIntro.h"

#include "tools/ThpWriter/ThpWriter.h"

#include <cmath>
#include <numbers>

namespace {

// Eight bars of the classic test pattern, 40 pixels each.
constexpr uint8_t kIntroBars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                      {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
constexpr uint32_t kIntroBarWidth = kIntroWidth / 8;

}  // namespace

void IntroBarColour(uint32_t n, uint32_t x, uint8_t rgb[3])
{
    // Adding the width before subtracting keeps the unsigned value from wrapping below zero. In
    // frame 1, column 0 gives 312, bar 7 (black), and column 8 gives 0, bar 0 (white).
    const uint32_t shifted = (x + kIntroWidth - (n * kIntroStep) % kIntroWidth) % kIntroWidth;
    const uint8_t* const bar = kIntroBars[shifted / kIntroBarWidth];
    for (int c = 0; c < 3; ++c) rgb[c] = bar[c];
}

std::vector<uint8_t> DemoIntroMovie(bool silent)
{
    ThpWriterMovie movie;
    movie.width = kIntroWidth;
    movie.height = kIntroHeight;
    movie.frameRate = kIntroFrameRate;
    movie.audio = true;
    movie.sndFrequency = kIntroRate;
    const uint32_t pairs = uint32_t(kIntroRate / kIntroFrameRate);
    uint64_t sample = 0;
    for (uint32_t n = 0; n < kIntroFrames; ++n) {
        ThpWriterFrame& f = movie.frames.emplace_back();
        f.y.resize(kIntroWidth * kIntroHeight);
        f.u.resize(kIntroWidth * kIntroHeight / 4);
        f.v.resize(kIntroWidth * kIntroHeight / 4);
        for (uint32_t x = 0; x < kIntroWidth; ++x) {
            uint8_t rgb[3];
            IntroBarColour(n, x, rgb);
            const ThpYuv c = ThpYuvOf(rgb[0], rgb[1], rgb[2]);
            for (uint32_t y = 0; y < kIntroHeight; ++y) f.y[y * kIntroWidth + x] = c.y;
            for (uint32_t y = 0; y < kIntroHeight / 2; ++y) {
                // Two neighbouring columns write the same chroma sample; bar width and step are
                // both even, so they agree.
                f.u[y * (kIntroWidth / 2) + x / 2] = c.u;
                f.v[y * (kIntroWidth / 2) + x / 2] = c.v;
            }
        }
        std::vector<int16_t>& track = f.tracks.emplace_back(2 * pairs);
        // sample runs on across frames, so the tone has no jump at a frame border. A silent movie
        // still gets its track, filled with zeros.
        for (uint32_t i = 0; i < pairs; ++i, ++sample) {
            const double phase = 2.0 * std::numbers::pi * double(kIntroToneHz) * double(sample) / kIntroRate;
            track[2 * i] = track[2 * i + 1] = int16_t(std::lround((silent ? 0.0 : 16000.0) * std::sin(phase)));
        }
    }
    std::vector<uint8_t> out;
    if (!WriteThpMovie(movie, out).Ok()) out.clear();
    return out;
}
