// The console's movie decoder on the host. A frame's video component is one
// baseline JPEG image with 4:2:0 sampling, decoded with libjpeg-turbo into
// the three 8-bit planes the player draws (Y of the movie's size, U and V of
// half its width and height); its audio component's tracks are interleaved
// big-endian 16-bit stereo samples. Neither call trusts its input: anything
// else, or a picture of another size, is a decode error.
#pragma once

#include <cstdint>

inline constexpr uint32_t THP_WORK_AREA_BYTES = 4096;
// The sizes the planes come in: whole 16-pixel blocks of luminance.
inline constexpr uint32_t THP_SIZE_ALIGNMENT = 16;
inline constexpr uint32_t THP_SIZE_MAX = 1024;

enum : int32_t {
    THP_VIDEO_OK = 0,
    THP_VIDEO_NOT_INITIALISED = 1,
    THP_VIDEO_BAD_SIZE = 2,
    THP_VIDEO_BAD_STREAM = 3,
};

// True once the decoder is ready; later calls change nothing.
bool THPInit();

// Decodes the size bytes of a video component into y (xSize × ySize), u and v
// (xSize / 2 × ySize / 2), each in the graphics processor's 8-bit intensity
// texture layout (8 × 4 pixel tiles of 32 bytes, row by row), as drawn. xSize and ySize must be whole
// multiples of THP_SIZE_ALIGNMENT up to THP_SIZE_MAX. work is the console's
// 4,096-byte work area, kept for its calls' shape. Returns THP_VIDEO_OK or an
// error, the planes then holding what was decoded so far.
int32_t THPVideoDecode(const uint8_t* data, uint32_t size, uint8_t* y, uint8_t* u, uint8_t* v, uint32_t xSize,
                       uint32_t ySize, void* work);

// Decodes one audio track of size bytes into destination as host-order
// stereo pairs, left first; a trailing partial pair is ignored. Returns the
// pairs decoded: 0 when they would be more than maxSamples. flag is the
// console's, always 0.
uint32_t THPAudioDecode(int16_t* destination, const uint8_t* data, uint32_t size, uint32_t maxSamples,
                        int32_t flag);
