// The render mathematics' clip-transform stack: 4 x 4 matrices with colour
// multipliers and offsets, composed from the entry below when a walk pushes.
// One block from the record pool holds every entry, made at the runtime's
// start-up (128 entries) and freed at its shut-down; every render pushes a
// unit entry before its walk and pops it after. Entries are host structs,
// never stored.
#pragma once

#include <cstdint>

struct KelMatrix;

struct Vec4_t {
    float vx, vy, vz, vw;
};

struct Mat44_t {
    float m[4][4];
};

struct ClipTransform_t {
    Mat44_t Pos44;
    Vec4_t vColorMul4;
    Vec4_t vColorAdd4;
};
static_assert(sizeof(ClipTransform_t) == 96);

class KelMath {
public:
    // capacity entries (at most 65535), the bottom one unit and the top.
    static void ClipStackInit(unsigned capacity);
    static void ClipStackShutdown();
    // The new top; null, leaving the stack as it was, when it is full or absent.
    static ClipTransform_t* ClipStackPush();
    // The bottom entry stays.
    static void ClipStackPop();
    // Null when there is no stack.
    static ClipTransform_t* ClipStackGetTop();
    // Identity matrix, multipliers 1, offsets 0.
    static void ClipStackMakeUnit();
    static ClipTransform_t* ClipStackPushUnit();
    // Entries above the bottom one.
    static int ClipStackDepth();

    // Rows (a, b, 0, 0), (c, d, 0, 0), (0, 0, 1, 0), (tx, ty, 0, 1).
    static void MatConvert(Mat44_t* out, const KelMatrix* m);
    // The 2-D composition of the 4 x 4 forms, the child applied first, as
    // the rendering context's multMatrix; out may be either input.
    static void MatMul2d(Mat44_t* out, const Mat44_t* parent, const Mat44_t* child);

private:
    static inline void* spBlock = nullptr;
    static inline ClipTransform_t* spEntries = nullptr;
    static inline uint16_t snCapacity = 0;
    static inline uint16_t snTop = 0;
};
