/*
 * Approximates sines and cosines from a table of one quadrant in 5° steps, and builds rotation
 * matrices on top of it. SinCosf splits an angle into a quadrant and a fraction, interpolates
 * between two table steps, then swaps and negates the pair to reach the other three quadrants.
 * Mat4SetEulerAngles34 combines three such pairs, while the cross product stands on its own. The
 * table is constant data, so the functions can be called in any order.
 */
#include "common/engine/effects/EffectsMath.h"

#include "common/base/core/EMat4.h"
#include "common/base/core/EVec.h"
#include "common/base/core/Numeric.h"

#include <cstdint>

namespace Effects {

namespace {
// 18 steps of 5° span the 90° of one quadrant.
constexpr int kSegments = 18;
}  // namespace

// Sines and cosines of 5° steps as single-precision constants, with the
// difference to the next step for the interpolation.
const float kSinCosTable[kSinCosEntries][4] = {
    {0.0f, 0.0871557444f, 1.0f, -0.00380530185f},
    {0.0871557444f, 0.0864924341f, 0.99619472f, -0.0113869449f},
    {0.173648179f, 0.0851708651f, 0.98480773f, -0.0188819263f},
    {0.258819044f, 0.0832010955f, 0.965925813f, -0.0262332056f},
    {0.342020154f, 0.0805981159f, 0.939692616f, -0.0333848335f},
    {0.42261827f, 0.0773817375f, 0.906307817f, -0.0402823836f},
    {0.5f, 0.0735764354f, 0.866025388f, -0.0468733609f},
    {0.57357645f, 0.0692111701f, 0.819152057f, -0.0531076007f},
    {0.642787635f, 0.064319171f, 0.766044438f, -0.0589376613f},
    {0.707106769f, 0.0589376613f, 0.707106769f, -0.064319171f},
    {0.766044438f, 0.0531076007f, 0.642787635f, -0.0692111701f},
    {0.819152057f, 0.0468733609f, 0.57357645f, -0.0735764354f},
    {0.866025388f, 0.0402823836f, 0.5f, -0.0773817375f},
    {0.906307817f, 0.0333848335f, 0.42261827f, -0.0805981159f},
    {0.939692616f, 0.0262332056f, 0.342020154f, -0.0832010955f},
    {0.965925813f, 0.0188819263f, 0.258819044f, -0.0851708651f},
    {0.98480773f, 0.0113869449f, 0.173648179f, -0.0864924341f},
    {0.99619472f, 0.00380530185f, 0.0871557444f, -0.0871557444f},
    {1.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f},
};
const float (*s_pSinCosTable)[4] = kSinCosTable;

// Nothing to prepare: the table is filled by its own initialiser.
void InitEffectsMath() {}

void SinCosf(float x, float& s, float& c)
{
    if (x == 0.0f) {
        s = 0.0f;
        c = 1.0f;
        return;
    }
    // 0.6366197 is 2/π, so q counts quarter turns: its whole part picks the quadrant and the rest
    // the place within it.
    const float q = x * 0.6366197f;
    const int32_t n = ConsoleFloatToS32(q);
    int32_t quadrant = n & 3;
    float f = q - float(n);
    // Negative angles borrow a quadrant to bring f back above zero. For x = -0.5, q is -0.318 and
    // n is 0, so quadrant becomes -1 and f 0.682; entry 12 then gives a sine of about -0.479.
    if (f < 0.0f) {
        quadrant -= 1;
        f += 1.0f;
    }
    const float scaled = float(kSegments) * f;
    const int32_t i = ConsoleFloatToS32(scaled);
    const float g = scaled - float(i);
    // A fraction that rounds up to 1 reads entry 18; an angle too large for
    // the quadrant's integer (or not a number) reads the zero entry instead
    // of past the table.
    const float* const e = s_pSinCosTable[uint32_t(i) < uint32_t(kSinCosEntries) ? i : kSinCosEntries - 1];
    const float sp = e[0] + e[1] * g;
    const float cp = e[2] + e[3] * g;
    // Quarter-turn identities, such as sin(90° + t) = cos t. The default case takes both 3 and the
    // -1 left by the borrow above, which are the same quadrant.
    switch (quadrant) {
    case 0: s = sp, c = cp; break;
    case 1: s = cp, c = -sp; break;
    case 2: s = -sp, c = -cp; break;
    default: s = -cp, c = sp; break;
    }
}

// Vectors multiply from the left as rows, so the matrix turns first about z by r, then about x by
// p, then about y by y.
void Mat4SetEulerAngles34(float y, float p, float r, EMat4& dest)
{
    float sa = 0.0f, ca = 1.0f, sb = 0.0f, cb = 1.0f, sc = 0.0f, cc = 1.0f;
    if (y != 0.0f) SinCosf(y, sa, ca);
    if (p != 0.0f) SinCosf(p, sb, cb);
    if (r != 0.0f) SinCosf(r, sc, cc);
    SetMatRow(dest, 0, cc * ca + sc * sb * sa, sc * cb, sc * sb * ca - cc * sa, 0.0f);
    SetMatRow(dest, 1, sb * cc * sa - sc * ca, cc * cb, sc * sa + sb * cc * ca, 0.0f);
    SetMatRow(dest, 2, cb * sa, -sb, cb * ca, 0.0f);
}

void Vec3CrossProduct(const EVec3& A, const EVec3& B, EVec3& dest)
{
    // Built in a temporary so that dest may be the same vector as A or B.
    const EVec3 r(A.y * B.z - A.z * B.y, A.z * B.x - A.x * B.z, A.x * B.y - A.y * B.x);
    dest = r;
}

}  // namespace Effects
