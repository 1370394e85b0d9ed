/*
 * Multiplies, transposes and inverts matrices stored row after row, transforms vectors and builds
 * the orthographic projection. The products, the transpose and the inverse work in a local array
 * and write the output last, which is what lets an output share memory with an input; the vector
 * routines copy their source for the same reason.
 */
#include "platform/mtx/PSMtx.h"

void PSMTX44Concat(const float* a, const float* b, float* ab)
{
    float out[16];
    for (int i = 0; i < 4; ++i) {
        const float* row = a + 4 * i;
        for (int j = 0; j < 4; ++j) {
            out[4 * i + j] = row[0] * b[j] + row[1] * b[4 + j] + row[2] * b[8 + j] + row[3] * b[12 + j];
        }
    }
    for (int k = 0; k < 16; ++k) {
        ab[k] = out[k];
    }
}

void PSMTXIdentity(Mtx m)
{
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
    }
}

void PSMTXCopy(const Mtx src, Mtx dst)
{
    if (src == dst) return;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) dst[r][c] = src[r][c];
    }
}

void PSMTXConcat(const Mtx a, const Mtx b, Mtx ab)
{
    float out[3][4];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The unstored last row of b is (0, 0, 0, 1), so a's translation is added only in the
            // last column.
            out[r][c] = a[r][0] * b[0][c] + a[r][1] * b[1][c] + a[r][2] * b[2][c] + (c == 3 ? a[r][3] : 0.0f);
        }
    }
    PSMTXCopy(out, ab);
}

void PSMTXTranspose(const Mtx src, Mtx xPose)
{
    float out[3][4];
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out[r][c] = src[c][r];
        out[r][3] = 0.0f;
    }
    PSMTXCopy(out, xPose);
}

uint32_t PSMTXInvXpose(const Mtx src, Mtx dst)
{
    // Cofactors of the 3x3 part are its inverse transpose times the determinant.
    float cof[3][4];
    for (int r = 0; r < 3; ++r) {
        // Taking the next two indices in a circle gives each cofactor its sign: for r = 0, c = 1
        // it is src[1][2] * src[2][0] - src[1][0] * src[2][2].
        const int r1 = (r + 1) % 3, r2 = (r + 2) % 3;
        for (int c = 0; c < 3; ++c) {
            const int c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = src[r1][c1] * src[r2][c2] - src[r1][c2] * src[r2][c1];
        }
        cof[r][3] = 0.0f;
    }
    const float det = src[0][0] * cof[0][0] + src[0][1] * cof[0][1] + src[0][2] * cof[0][2];
    // Only an exact zero counts as singular; dst has not been written by then.
    if (det == 0.0f) return 0;
    const float inv = 1.0f / det;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) cof[r][c] *= inv;
    }
    PSMTXCopy(cof, dst);
    return 1;
}

void PSMTXMultVec(const Mtx m, const PSVec* src, PSVec* dst)
{
    const PSVec v = *src;
    *dst = PSVec{m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z + m[0][3],
                 m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z + m[1][3],
                 m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z + m[2][3]};
}

void PSMTXMultVecSR(const Mtx m, const PSVec* src, PSVec* dst)
{
    const PSVec v = *src;
    *dst = PSVec{m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                 m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
}

void C_MTXOrtho(Mtx44 m, float t, float b, float l, float r, float n, float f)
{
    // Each pair of bounds must differ, or a division by zero results. With l = 0 and r = 640, x =
    // 320 gives 2 * 320 / 640 - 1 = 0.
    const float w = 1.0f / (r - l), h = 1.0f / (t - b), d = 1.0f / (f - n);
    const float out[4][4] = {
        {2.0f * w, 0.0f, 0.0f, -(r + l) * w},
        {0.0f, 2.0f * h, 0.0f, -(t + b) * h},
        {0.0f, 0.0f, -d, -f * d},
        {0.0f, 0.0f, 0.0f, 1.0f},
    };
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) m[i][j] = out[i][j];
    }
}
