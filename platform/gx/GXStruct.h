// The graphics processor's small value types: colours, the light object
// the lighting equation fills in place, and the command FIFO's handle.
#pragma once

#include <cstdint>

struct _GXColor {
    uint8_t r, g, b, a;
};

// A colour register's signed 10-bit components (-1024..1023).
struct _GXColorS10 {
    int16_t r, g, b, a;
};

// 64 bytes, as the console's object; the renderer copies base objects and
// writes colour, position and direction in place.
struct _GXLightObj {
    uint32_t reserved[3];
    _GXColor color;
    float a[3];    // angular attenuation a0 + a1 cos + a2 cos^2
    float k[3];    // distance attenuation k0 + k1 d + k2 d^2
    float pos[3];  // view space
    float dir[3];  // view space, for the angle of a spot light
};
static_assert(sizeof(_GXLightObj) == 64);

// The command FIFO. The host executes every call as it is made, so there
// are no bytes in flight; the object only remembers the memory it was given.
struct _GXFifoObj {
    uint8_t* base = nullptr;
    uint32_t size = 0;
};

// A texture as the processor samples it: where its levels are and how to
// read them. The image stays where its owner put it and is read at each
// draw, so it must outlive every draw that samples it.
struct _GXTexObj {
    const uint8_t* image = nullptr;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t format = 0;
    uint8_t wrapS = 0;
    uint8_t wrapT = 0;
    uint8_t mipmap = 0;
    uint8_t colorIndex = 0;  // format is a palette index
    uint8_t minFilt = 1;
    uint8_t magFilt = 1;
    uint8_t biasClamp = 0;
    uint8_t edgeLod = 0;
    uint8_t maxAniso = 0;
    float minLod = 0.0f;
    float maxLod = 0.0f;
    float lodBias = 0.0f;
    uint32_t tlutName = 0;
};

// A palette in memory: big-endian 16-bit entries.
struct _GXTlutObj {
    const uint8_t* lut = nullptr;
    uint8_t format = 0;
    uint16_t entries = 0;
};

using GXColor = _GXColor;
using GXColorS10 = _GXColorS10;
using GXLightObj = _GXLightObj;
using GXFifoObj = _GXFifoObj;
using GXTexObj = _GXTexObj;
using GXTlutObj = _GXTlutObj;
