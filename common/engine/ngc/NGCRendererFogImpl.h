// NGCRendererFogImpl: the renderer's fog. It turns an intensity between 0
// and 1 and a colour into the processor's fog range and sends fog again
// whenever the intensity, the colour or the projection's planes change.
// Fog starts forced off; the renderer owns the one instance.
#pragma once

#include "platform/gx/GX.h"

class NGCRendererFogImpl {
public:
    void SetFogValues(float intensity, const GXColor& color);
    void SetProjNearFarValues(float nearPlane, float farPlane);
    // Takes effect at the next update.
    void ForceDisable(bool disabled) { m_forceDisabled = disabled; }
    void UpdateFogValues() const;

    bool m_forceDisabled = true;
    float m_intensity = 0.0f;
    float m_projNearPlane = 1.0f;
    float m_projFarPlane = 1000.0f;
    GXFogType m_type = GX_FOG_PERSP_EXP;
    float m_startZ = 25.0f;
    float m_endZ = 200.0f;
    GXColor m_color = {128, 128, 128, 255};
    float m_startZAtZero = 50.0f;
    float m_endZAtZero = 400.0f;
    float m_startZAtOne = 5.0f;
    float m_endZAtOne = 50.0f;
};
