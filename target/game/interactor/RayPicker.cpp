#include "target/game/interactor/RayPicker.h"

#include "common/engine/graphics/E3DWindow.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/EInstance.h"
#include "target/game/level/ERLevel.h"

#include <cmath>

namespace {

constexpr float kFloatMax = 3.4028235e38f;
constexpr float kParallel = 0.0001f;

// A hit counts when it is not at the origin and lies beyond the near plane.
bool CountsBeyondNearPlane(float distance, const EVoksCam* cam)
{
    return distance != 0.0f && (!cam || distance > cam->GetNearPlane());
}

}  // namespace

bool RayPicker::IntersectRayAABB(EVec3 origin, const EVec3& dir, const EBound3& box, float& distance, EVec3& point)
{
    float nearT = -kFloatMax;
    float farT = kFloatMax;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = origin[axis];
        const float d = dir[axis];
        const float lo = box.vMin[axis];
        const float hi = box.vMax[axis];
        if (std::fabs(d) < kParallel) {
            if (o < lo || o > hi) return false;
            continue;
        }
        float t1 = (lo - o) / d;
        float t2 = (hi - o) / d;
        if (t1 > t2) {
            const float t = t1;
            t1 = t2;
            t2 = t;
        }
        if (t1 > nearT) nearT = t1;
        if (t2 < farT) farT = t2;
        if (farT < 0.0f || nearT > farT) return false;
    }
    distance = farT;
    point = origin + dir * farT;
    return true;
}

EBound3 RayPicker::WidenWallBox(const EBound3& box)
{
    EBound3 wide = box;
    if (box.vMax.x - box.vMin.x == 1.0f) {
        wide.vMin.x -= 1.0f;
        wide.vMax.x += 1.0f;
    } else if (box.vMax.y - box.vMin.y == 1.0f) {
        wide.vMin.y -= 1.0f;
        wide.vMax.y += 1.0f;
    }
    return wide;
}

bool RayPicker::PointerRay(float screenX, float screenY, EVec3& origin, EVec3& dir) const
{
    const E3DWindow* const window = EGlobal::GetWin();
    if (!window) return false;
    origin = window->GetLookPos();
    dir = EVec3(0.0f);
    EGlobal::TransformToWorld(EVec2(screenX / m_ScreenWidth, screenY / m_ScreenHeight), dir);
    return true;
}

EInstance* RayPicker::FindClosestArchitectureHit(EVoksCam* cam, float screenX, float screenY, float& distance,
                                                 std::vector<EInstance*>& walls, bool widen) const
{
    EVec3 origin, dir;
    if (!PointerRay(screenX, screenY, origin, dir)) return nullptr;
    EHouse* const house = EGlobal::GetHouse();
    ERLevel* const level = house ? house->GetRLevel() : nullptr;
    if (!level) return nullptr;
    EInstance* closest = nullptr;
    float best = kFloatMax;
    for (int32_t i = 0; i < level->GetNumInstances(); ++i) {
        EInstance* const instance = level->GetInstance(i);
        if (!instance || !instance->IsWall() || instance->IsShadow()) continue;
        const EBound3& box = *instance->GetBounds();
        const EBound3 tested = m_bUseMultisampling && widen ? WidenWallBox(box) : box;
        float hit = 0.0f;
        EVec3 point;
        if (!IntersectRayAABB(origin, dir, tested, hit, point)) continue;
        if (!CountsBeyondNearPlane(hit, cam) || instance->IsHidden()) continue;
        const auto* const piece = dynamic_cast<const EIWallPart*>(instance);
        if (piece && piece->IsDown()) continue;
        if (m_bUseMultisampling) walls.push_back(instance);
        if (hit < best) {
            best = hit;
            closest = instance;
        }
    }
    if (closest) distance = best;
    return closest;
}

EInstance* RayPicker::FindClosestBasedOnBBox(const std::vector<EInstance*>& candidates, EVoksCam* cam, float screenX,
                                             float screenY, float& distance, EVec3& point) const
{
    EVec3 origin, dir;
    if (!PointerRay(screenX, screenY, origin, dir)) return nullptr;
    EInstance* closest = nullptr;
    float best = kFloatMax;
    EVec3 bestPoint;
    for (EInstance* const instance : candidates) {
        if (!instance) continue;
        float hit = 0.0f;
        EVec3 at;
        if (!IntersectRayAABB(origin, dir, *instance->GetBounds(), hit, at)) continue;
        if (!CountsBeyondNearPlane(hit, cam) || hit >= best) continue;
        best = hit;
        bestPoint = at;
        closest = instance;
    }
    if (closest) {
        distance = best;
        point = bestPoint;
    }
    return closest;
}
