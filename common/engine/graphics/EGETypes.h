// The records that drawing operations take and that command lists copy: the
// general vertex, the viewport transform, the packed particle and the line
// streak, with the texture-coordinate sources of a texture matrix.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

struct EGEVert {
    EVec4 vModel;  // w is 1 for points
    int32_t normal[4];  // 127 is unit length
    EVec4 tc;  // u, v and a second pair
    uint32_t color[4];  // red, green, blue, alpha
    uint32_t weights[4];
};

// Window coordinates = normalised coordinates × vScale + vOffset.
struct EViewport {
    EVec4 vScale;
    EVec4 vOffset;
};

struct EGEPackedParticle {
    float x, y, z, rot, width, height;
    uint32_t rot180, pad1;
    uint32_t r, g, b, a;
    float u1, v1, u2, v2;
};

// 32 bytes whose layout belongs to the executor.
struct EGELineStreak {
    EVec4 vStart;
    EVec4 vEnd;
};
static_assert(sizeof(EGELineStreak) == 32);

struct EGEParticleListInfo;

enum ETCTransformSource : int32_t {
    E_TCSRC_UNDEFINED = -1,
    E_TCSRC_POSITION = 0,
    E_TCSRC_NORMAL = 1,
    E_TCSRC_TC0 = 2,
    E_TCSRC_TC1 = 3,
    E_TCSRC_REFLECT = 4,
};
