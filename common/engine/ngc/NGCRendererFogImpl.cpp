/*
 * Derives the fog range from an intensity, remembers it with the colour and the projection planes,
 * and sends them all to the graphics processor. Both setters return early on unchanged values, so
 * a new ForceDisable setting goes out only with a real change or a direct call of UpdateFogValues.
 */
#include "common/engine/ngc/NGCRendererFogImpl.h"

namespace {

bool SameColor(const GXColor& a, const GXColor& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

}  // namespace

void NGCRendererFogImpl::SetFogValues(float intensity, const GXColor& color)
{
    if (intensity == m_intensity && SameColor(color, m_color)) return;
    m_intensity = intensity;
    m_color = color;
    // Intensity 0 gives the AtZero range and 1 the AtOne range. With the default ends, 0.5 starts
    // the fog at 5 + 0.5 x 45 = 27.5 and ends it at 50 + 0.5 x 350 = 225.
    m_startZ = m_startZAtOne + (1.0f - intensity) * (m_startZAtZero - m_startZAtOne);
    m_endZ = m_endZAtOne + (1.0f - intensity) * (m_endZAtZero - m_endZAtOne);
    UpdateFogValues();
}

void NGCRendererFogImpl::SetProjNearFarValues(float nearPlane, float farPlane)
{
    if (nearPlane == m_projNearPlane && farPlane == m_projFarPlane) return;
    m_projNearPlane = nearPlane;
    m_projFarPlane = farPlane;
    UpdateFogValues();
}

void NGCRendererFogImpl::UpdateFogValues() const
{
    if (m_forceDisabled) {
        GXSetFog(GX_FOG_NONE, 25.0f, 200.0f, 1.0f, 1000.0f, {128, 128, 128, 255});
    } else {
        GXSetFog(m_type, m_startZ, m_endZ, m_projNearPlane, m_projFarPlane, m_color);
    }
    GXSetFogRangeAdj(GX_FALSE, 0, nullptr);
}
