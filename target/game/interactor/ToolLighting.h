// The light the tools' feedback models are drawn in: one directional light
// from beside the camera (its view turned a quarter about the vertical), no
// point lights, and an ambient of the colour dimmed by the marker's tuning.
// Shared by the visualiser's models and the person cursor's floor squares.
#pragma once

#include "common/base/core/EVec.h"
#include "common/engine/graphics/ELights.h"

namespace InteractorModule {

// Without a current camera the light shines along world x.
void SetToolLight(ELights& lights, const EVec3& colour);

}  // namespace InteractorModule
