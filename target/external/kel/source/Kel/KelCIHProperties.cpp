// The procedural properties of a handle and its bounds. The constants are
// single precision as the runtime computes them.
#include "common/base/core/MathUtil.h"
#include "target/external/kel/source/Kel/Display/KelRenderingContext.h"
#include "target/external/kel/source/Kel/KelCIH.h"
#include "target/external/kel/source/Kel/VORN_PoolManager.h"

#include <algorithm>
#include <cmath>

namespace {

// The least scale a _width or _height write leaves, as a percentage on the
// axis-aligned path and as a factor otherwise.
constexpr float kKelMinSizeScale = 1.13225734f;
// Used twice on a size write: it stands in for a requested size of exactly 0, and it is the lowest
// ratio of new to old extent on the axis-aligned path.
constexpr float kKelMinSizeRatio = 0.0001f;
constexpr float kKelDegreesPerRadian = 57.2957802f;
// One unit in the last place below the float nearest pi / 180.
constexpr float kKelRadiansPerDegree = 0.0174532905f;

bool AxisAligned(const KelMatrix& m)
{
    // The test is exact, so a tiny leftover b or c sends the matrix down the rotated path, where
    // scales come from a vector length and a cosine.
    return m.b == 0.0f && m.c == 0.0f;
}

// The translate entry (alpha, red, green, blue) of a colour offset property, or -1.
int OffsetChannel(KelProceduralProperty property)
{
    switch (property) {
        case KelProp_RedOffset:
            return 1;
        case KelProp_GreenOffset:
            return 2;
        case KelProp_BlueOffset:
            return 3;
        default:
            return -1;
    }
}

// A scale read over the angle's cosine: 0 where that cosine is 0 (the x
// axis vertical), which would give 0 / 0.
float ScaleOverCos(float term, const KelMatrix& m)
{
    // With no rotation the term is the scale itself and keeps its sign: a = -1 reads as -100.
    if (AxisAligned(m)) return 100.0f * term;
    const float cos = KelCIH::GetCosAngle(&m);
    // On a rotated matrix a is the scale times the cosine, so dividing gives the scale back: a =
    // 1, b = 1 has length 1.414 and cosine 0.707, and reads as 141.4. NaN arises when a and b are
    // both 0 while c is not.
    return cos != 0.0f && !std::isnan(cos) ? 100.0f * term / cos : 0.0f;
}

float BoundsExtent(const KelCIH& h, bool height)
{
    KelRect bounds;
    h.getBoundingRect(&bounds);
    const float extent = height ? bounds.fBottom - bounds.fTop : bounds.fRight - bounds.fLeft;
    // A rectangle whose edges are inverted counts as empty, so callers only have to test for 0
    // before dividing.
    return extent < 0.0f ? 0.0f : extent;
}

}  // namespace

float KelCIH::GetVectorLength(const KelMatrix* m)
{
    // On this path the result is signed and may be negative or 0; only the square root below is a
    // true length.
    if (AxisAligned(*m)) return m->a;
    return std::sqrt(m->a * m->a + m->b * m->b);
}

float KelCIH::GetCosAngle(const KelMatrix* m)
{
    // A mirrored or zero a also answers 1, so the sign stays in the scale and is not read as a
    // half turn.
    if (AxisAligned(*m)) return 1.0f;
    return m->a / GetVectorLength(m);
}

float KelCIH::GetProceduralProperty(KelProceduralProperty property) const
{
    switch (property) {
        case KelProp_X:
            return matrix.tx;
        case KelProp_Y:
            return matrix.ty;
        case KelProp_XScale:
            return ScaleOverCos(matrix.a, matrix);
        case KelProp_YScale:
            return ScaleOverCos(matrix.d, matrix);
        case KelProp_Width:
            return BoundsExtent(*this, false);
        case KelProp_Height:
            return BoundsExtent(*this, true);
        case KelProp_Rotation: {
            // The angle last written wins over one derived from the matrix, so a script reads back
            // the number it set, after wrapping.
            if (fRot != nullptr) return *fRot;
            if (AxisAligned(matrix)) return 0.0f;
            const float degrees = MathAcosClamped(GetCosAngle(&matrix)) * kKelDegreesPerRadian;
            // The arc cosine covers only 0 to 180 degrees, so the sign of b picks the direction: a
            // = 0, b = -1 gives 90 from the cosine and -90 as the result.
            return matrix.b < 0.0f ? -degrees : degrees;
        }
        case KelProp_Alpha:
            return 100.0f * cxform.scale[0];
        case KelProp_Visible:
            return getIsVisible() ? 1.0f : 0.0f;
        default: {
            const int channel = OffsetChannel(property);
            return channel < 0 ? -1.0f : 255.0f * cxform.translate[channel];
        }
    }
}

void KelCIH::setProceduralProperty(KelProceduralProperty property, float value, bool byScript)
{
    // Relies on the enum order from KelProp_X to KelProp_Alpha. The mark is set before the value
    // is looked at, so a write that is ignored further down still counts as a change.
    if (property >= KelProp_X && property <= KelProp_Alpha) setASChanged(byScript);
    switch (property) {
        case KelProp_X:
            matrix.tx = value;
            break;
        case KelProp_Y:
            matrix.ty = value;
            break;
        case KelProp_XScale:
        case KelProp_YScale: {
            const float s = value / 100.0f;
            const bool x = property == KelProp_XScale;
            if (AxisAligned(matrix)) {
                (x ? matrix.a : matrix.d) = s;
                break;
            }
            const float len = GetVectorLength(&matrix);
            // Without a length there is no direction to scale along, and the division below would
            // give NaN.
            if (len == 0.0f) break;
            if (x) {
                matrix.a = s * matrix.a / len;
                matrix.b = s * matrix.b / len;
            } else {
                // The y axis is rebuilt at a right angle to the x axis instead of stretching the
                // old c and d, so skew is lost. With a = 0, b = 2 and a value of 150, c becomes
                // -1.5 and d becomes 0.
                matrix.c = -s * matrix.b / len;
                matrix.d = s * matrix.a / len;
            }
            break;
        }
        case KelProp_Width:
        case KelProp_Height: {
            if (value < 0.0f) break;
            if (value == 0.0f) value = kKelMinSizeRatio;
            const bool height = property == KelProp_Height;
            const float extent = BoundsExtent(*this, height);
            // Something with no extent cannot be stretched to a size, and the ratio below would
            // divide by 0.
            if (extent == 0.0f) break;
            if (AxisAligned(matrix)) {
                const float r = std::max(value / extent, kKelMinSizeRatio);
                const float p = std::max(100.0f * (height ? matrix.d : matrix.a) * r, kKelMinSizeScale);
                // Goes through the scale property, which takes a percentage: extent 50, a = 1 and
                // value 100 give r = 2 and p = 200, and a becomes 2.
                setProceduralProperty(height ? KelProp_YScale : KelProp_XScale, p, true);
                break;
            }
            const float len = GetVectorLength(&matrix);
            const float cos = matrix.a / len;
            if (len == 0.0f || cos == 0.0f) break;
            const float sin = matrix.b / len;
            const float s = (height ? matrix.d : matrix.a) / cos;
            // The relative change is added to the current scale: extent 50 and value 75 take a
            // scale of 2 to 2.5.
            const float scaled = std::max(s + (value - extent) / extent, kKelMinSizeScale);
            if (height) {
                matrix.c = -scaled * sin;
                matrix.d = scaled * cos;
            } else {
                matrix.a = scaled * cos;
                matrix.b = scaled * sin;
            }
            break;
        }
        case KelProp_Rotation: {
            const float k = GetCosAngle(&matrix);
            // The axis lengths are recovered by dividing by this cosine, so without a usable one
            // both the matrix and the stored angle stay as they were.
            if (k == 0.0f || std::isnan(k)) break;
            if (value > 180.0f || value < -180.0f) value = std::fmod(value, 360.0f);
            // 270 is stored as -90, and 450 becomes 90 through the fmod above.
            if (value > 180.0f) value -= 360.0f;
            if (fRot == nullptr) fRot = static_cast<float*>(gpNonGCPoolManager->Allocate(sizeof(float)));
            // When the pool gives no memory the matrix is still turned, and later reads derive the
            // angle from it.
            if (fRot != nullptr) *fRot = value;
            const float theta = value * kKelRadiansPerDegree;
            const float sx = matrix.a / k;
            const float sy = matrix.d / k;
            const float sinT = MathSin(theta);
            const float cosT = MathCos(theta);
            // Both axes are laid out anew from their lengths and the new angle, so turns do not
            // add up and skew is dropped: a = 2, d = 3 at 90 degrees gives b = 2, c = -3, with a
            // and d about 0.
            matrix.a = sx * cosT;
            matrix.b = sx * sinT;
            matrix.c = -sy * sinT;
            matrix.d = sy * cosT;
            break;
        }
        case KelProp_Alpha:
            // Only the lower end is clamped; 150 is kept as 1.5.
            cxform.scale[0] = value < 0.0f ? 0.0f : value / 100.0f;
            break;
        case KelProp_Visible:
            setState(kVisible, value > 0.5f);
            break;
        default: {
            const int channel = OffsetChannel(property);
            if (channel >= 0) cxform.translate[channel] = value / 255.0f;
            break;
        }
    }
}

void KelCIH::getBoundingRect(KelRect* out) const
{
    *out = KelRect{1e9f, 1e9f, -1e9f, -1e9f};
    // The rectangle starts inside out so that the first box added replaces every edge. If nothing
    // is added, the untouched start values are recognised below and turned into an empty rectangle
    // at the origin.
    if (gpRenderingContext != nullptr) _getBoundingRect(gpRenderingContext, out);
    if (out->fLeft == 1e9f && out->fTop == 1e9f && out->fRight == -1e9f && out->fBottom == -1e9f) {
        *out = KelRect{0.0f, 0.0f, 0.0f, 0.0f};
    }
}
