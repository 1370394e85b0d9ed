// The console's matrix routines as plain single-precision arithmetic.
// 4x4 products take 16 floats stored row after row (EMat4 passes its
// elements); the 3x4 matrices the graphics processor loads are Mtx, column
// vectors with the translation in the last column. Any output may be an input.
#pragma once

#include "platform/mtx/PSVec.h"

#include <cstdint>

using Mtx = float[3][4];
using Mtx44 = float[4][4];

// ab = a x b (row i of ab is row i of a times b). ab may be a or b.
void PSMTX44Concat(const float* a, const float* b, float* ab);

void PSMTXIdentity(Mtx m);
void PSMTXCopy(const Mtx src, Mtx dst);
// ab = a x b, each taken as 4x4 with a last row of (0, 0, 0, 1).
void PSMTXConcat(const Mtx a, const Mtx b, Mtx ab);
// The 3x3 part transposed; the translation column becomes 0.
void PSMTXTranspose(const Mtx src, Mtx xPose);
// The inverse transpose of the 3x3 part (translation 0): 0 and dst
// untouched when the part is singular, else 1.
uint32_t PSMTXInvXpose(const Mtx src, Mtx dst);
// m x (v, 1); SR: m's rotation and scale only, m x (v, 0).
void PSMTXMultVec(const Mtx m, const PSVec* src, PSVec* dst);
void PSMTXMultVecSR(const Mtx m, const PSVec* src, PSVec* dst);

// The processor's orthographic projection: x from l..r and y from b..t to
// -1..1, and depth from -n..-f to -1..0 of clip space.
void C_MTXOrtho(Mtx44 m, float t, float b, float l, float r, float n, float f);
