// The movie writer: frames given as Y, U and V planes (4:2:0) and their
// sound as stereo pairs become a movie file as the console's player reads it
// (ENgcMovieFile.h): the header, the component table and descriptions, the
// frame offset table and the frames, each frame's picture one baseline JPEG
// image encoded with libjpeg-turbo and every frame padded to 32 bytes.
#pragma once

#include "tools/WriteStatus.h"

#include <cstdint>
#include <vector>

struct ThpWriterFrame {
    std::vector<uint8_t> y;  // width × height
    std::vector<uint8_t> u;  // width / 2 × height / 2
    std::vector<uint8_t> v;
    // One list of interleaved stereo pairs (left first) per audio track;
    // every frame of a movie with sound has the movie's track count.
    std::vector<std::vector<int16_t>> tracks;
};

struct ThpWriterMovie {
    uint32_t width = 0;  // whole multiples of 16
    uint32_t height = 0;
    float frameRate = 30.0f;
    uint32_t videoType = 0;
    bool audio = false;
    uint32_t sndFrequency = 32000;
    bool offsetTable = true;
    int quality = 90;
    std::vector<ThpWriterFrame> frames;
};

WriteStatus WriteThpMovie(const ThpWriterMovie& movie, std::vector<uint8_t>& out);

// One frame's picture: a baseline 4:2:0 JPEG image of width × height.
WriteStatus EncodeThpPicture(const ThpWriterFrame& frame, uint32_t width, uint32_t height, int quality,
                             std::vector<uint8_t>& out);

// Colour of an RGB triple as the player's planes hold it (full-range
// YCbCr, as the JPEG images store it).
struct ThpYuv {
    uint8_t y, u, v;
};
ThpYuv ThpYuvOf(uint8_t r, uint8_t g, uint8_t b);
