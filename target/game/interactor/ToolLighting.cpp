/*
 * Fills a light set with one directional light and an ambient, both derived from a single colour
 * and the current camera.
 */
#include "target/game/interactor/ToolLighting.h"

#include "target/game/animation/Halomark.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/EGlobal.h"

namespace InteractorModule {

void SetToolLight(ELights& lights, const EVec3& colour)
{
    lights.numDir = 1;
    lights.numPoint = 0;
    EVec3 direction(1.0f, 0.0f, 0.0f);
    if (const EVoksCam* const camera = GetULMGlobals()->GetCam()) {
        EVec3 eye, target, up;
        camera->GetPos(eye, target, up);
        const EVec3 view = target - eye;
        // A quarter turn in the ground plane that keeps z: a view along (1, 0, 0) gives (0, 1, 0).
        direction = EVec3(-view.y, view.x, view.z);
        direction.Normalize();
    }
    lights.dir[0].vDir = direction;
    lights.dir[0].vColor = colour;
    lights.amb.vColor = colour * Halomark::s_halomarkParms.m_ambScale;
}

}  // namespace InteractorModule
