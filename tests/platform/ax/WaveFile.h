// Reads back the audio sink's file: a 44-byte header of 16-bit stereo at
// 32 kHz and its pairs; and the measures the audio tests hear sound by.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct WaveFile {
    bool ok = false;
    uint32_t channels = 0;
    uint32_t rate = 0;
    uint32_t bits = 0;
    std::vector<int16_t> left;
    std::vector<int16_t> right;
};

inline uint32_t WaveLE(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

inline WaveFile ReadWave(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    WaveFile w;
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(&b[8], "WAVEfmt ", 8) != 0 ||
        std::memcmp(&b[36], "data", 4) != 0) {
        return w;
    }
    w.channels = WaveLE(&b[22], 2);
    w.rate = WaveLE(&b[24], 4);
    w.bits = WaveLE(&b[34], 2);
    const uint32_t dataBytes = WaveLE(&b[40], 4);
    if (w.channels != 2 || w.bits != 16 || dataBytes != b.size() - 44 || WaveLE(&b[4], 4) != b.size() - 8) return w;
    for (size_t at = 44; at + 4 <= b.size(); at += 4) {
        w.left.push_back(int16_t(WaveLE(&b[at], 2)));
        w.right.push_back(int16_t(WaveLE(&b[at + 2], 2)));
    }
    w.ok = true;
    return w;
}

// Root mean square of samples [from, from + count).
inline double Rms(const std::vector<int16_t>& s, size_t from, size_t count)
{
    double sum = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i) sum += double(s[i]) * s[i];
    return count ? std::sqrt(sum / double(count)) : 0.0;
}

// The frequency that the sign changes in [from, from + count) give, at rate.
inline double ZeroCrossingHz(const std::vector<int16_t>& s, size_t from, size_t count, double rate)
{
    uint32_t crossings = 0;
    for (size_t i = from + 1; i < from + count && i < s.size(); ++i) {
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    }
    return crossings * rate / (2.0 * double(count));
}
