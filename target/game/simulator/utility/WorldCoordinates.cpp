/*
 * Scales positions between lot and world with two reciprocal factors; WorldToIso rounds, which
 * absorbs small float errors on the way back. Altitude takes its own path, AltToIso and then a
 * factor of three. Directions go through a table one way and through angle sectors the other.
 */
#include "target/game/simulator/utility/WorldCoordinates.h"

#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"

#include <cmath>

namespace {

constexpr float kWorldPerSixteenth = 0.1875f;
// 16 / 3, the reciprocal of the factor above: 3 world units are 16 sixteenths.
constexpr float kSixteenthsPerWorld = 5.3333335f;
// The diagonal is this constant, not the exact root of one half.
constexpr float kDiagonal = 0.7071f;
constexpr float kPi = 3.14159265f;

constexpr EVec3 kDirectionVectors[8] = {
    {0.0f, 1.0f, 0.0f},       {-kDiagonal, kDiagonal, 0.0f}, {-1.0f, 0.0f, 0.0f},      {-kDiagonal, -kDiagonal, 0.0f},
    {0.0f, -1.0f, 0.0f},      {kDiagonal, -kDiagonal, 0.0f}, {1.0f, 0.0f, 0.0f},       {kDiagonal, kDiagonal, 0.0f},
};

// Halves go away from zero.
int32_t Nearest(float v)
{
    return ConsoleFloatToS32(v >= 0.0f ? std::floor(v + 0.5f) : std::ceil(v - 0.5f));
}

}  // namespace

float AltToIso(float inAlt)
{
    static const float k = 1.0f / (2.0f * fastsqrtf(6.0f));
    return inAlt * k;
}

float AltToWorld(float alt) { return 3.0f * AltToIso(alt); }

EVec3 IsoToWorld(const FTilePt& inLoc, const float& alt)
{
    return EVec3(kWorldPerSixteenth * float(inLoc.y.whole), AltToWorld(alt), kWorldPerSixteenth * float(inLoc.x.whole));
}

EVec3 IsoFracsToWorld(float x, float y, float alt)
{
    return EVec3(kWorldPerSixteenth * y, AltToWorld(alt), kWorldPerSixteenth * x);
}

FTilePt WorldToIso(const EVec3& inLoc)
{
    FTilePt p;
    p.x.whole = Nearest(inLoc.z * kSixteenthsPerWorld);
    p.y.whole = Nearest(inLoc.x * kSixteenthsPerWorld);
    return p;
}

void RotationTf(EMat4& result, RotationAxis inAxis, float inAngle)
{
    switch (inAxis) {
    case kXAxis:
        result.RotateX(inAngle);
        break;
    case kYAxis:
        result.RotateY(inAngle);
        break;
    case kZAxis:
        result.RotateZ(inAngle);
        break;
    default:
        result.Id();
        break;
    }
}

EMat4 ObjectRotationTf(int dir)
{
    EMat4 m;
    // An eighth of a turn per step: dir 2 gives a quarter turn, pi / 2. dir is not limited to
    // 0..7; 8 gives a full turn.
    RotationTf(m, kYAxis, kPi * 2.0f * (float(dir) * 0.125f));
    return m;
}

EVec3 GetWorldDirectionVectorFromObjectDirection(int dir)
{
    if (dir < 0 || dir > 7) return EVec3(0.0f, 0.0f, 0.0f);
    return kDirectionVectors[dir];
}

// A unit vector rounded just past 1 would make acos and asin NaN, and every
// comparison below false: the clamp keeps it on its direction.
int GetObjectDirectionFromWorldDirectionVector(const EVec3& v3Direction)
{
    // The x angle picks one of five bands, and the y angle splits the middle three. For (-0.7071,
    // -0.7071, 0) a is 135 and b is -45, which gives 3, matching the table. A zero vector has a 90
    // and b 0, hence 0.
    const float a = ANGLE_RTOD(MathAcosClamped(v3Direction.x));
    const float b = ANGLE_RTOD(MathAsinClamped(v3Direction.y));
    if (a < 22.5f) return 6;
    if (a < 67.5f) return b < -22.5f ? 5 : 7;
    if (a < 112.5f) return b < 0.0f ? 4 : 0;
    if (a < 157.5f) return b < -22.5f ? 3 : 1;
    return 2;
}
