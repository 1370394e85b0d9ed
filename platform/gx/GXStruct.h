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

using GXColor = _GXColor;
using GXColorS10 = _GXColorS10;
using GXLightObj = _GXLightObj;
using GXFifoObj = _GXFifoObj;
