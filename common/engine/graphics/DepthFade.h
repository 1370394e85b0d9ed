// DepthFade: the camera and plane the depth fade of a frame is computed
// from; render contexts hold the plane. One record, g_depthFade, serves the
// run, zeroed at start.
#pragma once

#include "common/base/core/EVec.h"

#include <cstdint>

struct DepthFade {
    EVec3 m_camPos{0.0f};
    EVec3 m_camDir{0.0f};
    float m_depth = 0.0f;
    float m_radius = 0.0f;
    float m_attenuation = 0.0f;
    uint8_t m_changed = 0;
    EVec4 m_fadePlane{0.0f};
};

extern DepthFade g_depthFade;
