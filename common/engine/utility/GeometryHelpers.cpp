#include "common/engine/utility/GeometryHelpers.h"

#include "common/base/core/MathUtil.h"

#include <bit>
#include <cstdint>

int log2down(int n)
{
    // Shifting a negative mask arithmetically never reaches 0; as unsigned it
    // ends after 32 steps.
    return std::bit_width(static_cast<uint32_t>(n) >> 1);
}

namespace {

float Cross(const EVec2& u, const EVec2& v) { return u.x * v.y - u.y * v.x; }

}  // namespace

bool IsRectTouchingArc(EVec2 eye, EVec2 target, float angleRadians, EVec2 rectMin, EVec2 rectMax)
{
    if (rectMin.x <= eye.x && eye.x <= rectMax.x && rectMin.y <= eye.y && eye.y <= rectMax.y) return true;

    const EVec2 corners[4] = {
        {rectMin.x, rectMin.y}, {rectMax.x, rectMax.y}, {rectMin.x, rectMax.y}, {rectMax.x, rectMin.y}};

    const float c = MathCos(angleRadians);
    const float s = MathSin(angleRadians);
    const EVec2 edgeMax{c * target.x - s * target.y, s * target.x + c * target.y};
    const EVec2 edgeMin{c * target.x + s * target.y, c * target.y - s * target.x};
    const EVec2 edgeMinPoint = eye + edgeMin;

    // The two sides may be met by different corners: a rectangle wider than
    // the wedge touches it with no corner inside.
    bool correctSideOfMax = false;
    bool correctSideOfMin = false;
    for (const EVec2& p : corners) {
        const EVec2 d = p - eye;
        if (target * d <= 0.0f) continue;
        if (!correctSideOfMax) correctSideOfMax = Cross(edgeMax, d) < 0.0f;
        if (!correctSideOfMin) correctSideOfMin = Cross(eye - edgeMinPoint, p - edgeMinPoint) < 0.0f;
    }
    return correctSideOfMax && correctSideOfMin;
}
