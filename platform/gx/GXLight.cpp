// Light objects: the values the lighting equation reads, set in place.
#include "platform/gx/GX.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void GXInitLightColor(GXLightObj* light, GXColor color) { light->color = color; }

void GXInitLightPos(GXLightObj* light, float x, float y, float z)
{
    light->pos[0] = x, light->pos[1] = y, light->pos[2] = z;
}

void GXInitLightDir(GXLightObj* light, float nx, float ny, float nz)
{
    // The way the light points: a spot is brightest on this axis.
    light->dir[0] = nx, light->dir[1] = ny, light->dir[2] = nz;
}

void GXInitLightAttnA(GXLightObj* light, float a0, float a1, float a2)
{
    light->a[0] = a0, light->a[1] = a1, light->a[2] = a2;
}

void GXInitLightAttnK(GXLightObj* light, float k0, float k1, float k2)
{
    light->k[0] = k0, light->k[1] = k1, light->k[2] = k2;
}

void GXInitLightSpot(GXLightObj* light, float cutoffDegrees, GXSpotFn fn)
{
    // An out-of-range cutoff falls to the default case, leaving the factors at 1, 0, 0, a constant
    // 1 at every angle.
    if (cutoffDegrees <= 0.0f || cutoffDegrees > 90.0f) fn = GX_SP_OFF;
    const float c = std::cos(cutoffDegrees * std::numbers::pi_v<float> / 180.0f);
    float a0 = 1.0f, a1 = 0.0f, a2 = 0.0f;
    switch (fn) {
    case GX_SP_FLAT:
        // With x the cosine off the axis, this is 1000 * (x - c), a steep step that crosses zero
        // at the cutoff.
        a0 = -1000.0f * c, a1 = 1000.0f;
        break;
    case GX_SP_COS:
        // This is (x - c) / (1 - c), 0 at the cutoff and 1 on the axis; 60 degrees gives a0 = -1,
        // a1 = 2.
        a0 = -c / (1.0f - c), a1 = 1.0f / (1.0f - c);
        break;
    case GX_SP_COS2:
        a2 = 1.0f / (1.0f - c), a1 = 0.0f, a0 = -c * a2;
        break;
    case GX_SP_SHARP: {
        const float d = (1.0f - c) * (1.0f - c);
        // Expands 1 - ((1 - x) / (1 - c))^2.
        a0 = c * (c - 2.0f) / d, a1 = 2.0f / d, a2 = -1.0f / d;
        break;
    }
    case GX_SP_RING1: {
        const float d = (1.0f - c) * (1.0f - c);
        // Zero at both the cutoff and the axis, peaking at 1 midway: for c = 0.5, x = 0.75 gives
        // -8 + 18 - 9 = 1.
        a0 = -4.0f * c / d, a1 = 4.0f * (1.0f + c) / d, a2 = -4.0f / d;
        break;
    }
    case GX_SP_RING2: {
        const float d = (1.0f - c) * (1.0f - c);
        a0 = 1.0f - 2.0f * c * c / d, a1 = 4.0f * c / d, a2 = -2.0f / d;
        break;
    }
    default:
        break;
    }
    // Replaces whatever GXInitLightAttnA set earlier, so the later call wins.
    GXInitLightAttnA(light, a0, a1, a2);
}

void GXInitLightDistAttn(GXLightObj* light, float refDistance, float refBrightness, GXDistAttnFn fn)
{
    if (refDistance < 0.0f || refBrightness <= 0.0f || refBrightness >= 1.0f) fn = GX_DA_OFF;
    float k0 = 1.0f, k1 = 0.0f, k2 = 0.0f;
    switch (fn) {
    case GX_DA_GENTLE:
        // Solves 1 / (1 + k1 * d) = refBrightness at refDistance: 0.25 at 100 gives k1 = 0.03, and
        // 1 / (1 + 3) = 0.25.
        k1 = (1.0f - refBrightness) / (refBrightness * refDistance);
        break;
    case GX_DA_MEDIUM:
        // The linear and squared terms each supply half of the needed rise, 1.5 + 1.5 in that
        // example.
        k1 = 0.5f * (1.0f - refBrightness) / (refBrightness * refDistance);
        k2 = 0.5f * (1.0f - refBrightness) / (refBrightness * refDistance * refDistance);
        break;
    case GX_DA_STEEP:
        k2 = (1.0f - refBrightness) / (refBrightness * refDistance * refDistance);
        break;
    default:
        break;
    }
    GXInitLightAttnK(light, k0, k1, k2);
}
