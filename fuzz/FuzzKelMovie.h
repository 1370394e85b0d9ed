// The input the movie targets read: a little-endian word (the image's size),
// the image, then the ".const" file; written from the movie writer's output
// for their seeds.
#pragma once

#include "tools/KelMovieWriter/KelMovieWriter.h"

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> FuzzKelMovieInput(const KelWrittenMovie& movie)
{
    std::vector<uint8_t> input;
    for (int shift = 0; shift < 32; shift += 8) input.push_back(uint8_t(movie.image.size() >> shift));
    input.insert(input.end(), movie.image.begin(), movie.image.end());
    input.insert(input.end(), movie.constFile.begin(), movie.constFile.end());
    return input;
}
