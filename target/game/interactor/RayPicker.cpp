#include "target/game/interactor/RayPicker.h"

#include "common/base/core/Numeric.h"
#include "common/engine/graphics/E3DWindow.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/EInstance.h"
#include "target/game/level/ERLevel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kFloatMax = 3.4028235e38f;
constexpr float kParallel = 0.0001f;
// Ids are 4i + 2: the low bits absorb a surface's rounding either way, and
// 64 ids fit in the green byte.
constexpr size_t kLastCandidateId = 63;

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

uint8_t RayPicker::CandidateGreen(size_t index)
{
    return uint8_t(4 * std::min(index, kLastCandidateId) + 2);
}

void RayPicker::ReadPickWindow(const uint8_t* rgba, float screenX, float screenY, size_t candidateCount,
                               std::vector<size_t>& hits, bool& floor) const
{
    const int32_t width = m_FinalRenderTargetWidth;
    const int32_t height = m_FinalRenderTargetHeight;
    if (!rgba || width <= 0 || height <= 0) return;
    const int32_t bx = ConsoleFloatToS32(double(screenX / m_ScreenWidth * float(width)));
    const int32_t by = ConsoleFloatToS32(double(screenY / m_ScreenHeight * float(height)));
    const int32_t x0 = std::max(bx - m_SamplingValue, 0);
    const int32_t x1 = std::min(bx + m_SamplingValue, width - 1);
    const int32_t y0 = std::max(by - m_SamplingValue, 0);
    const int32_t y1 = std::min(by + m_SamplingValue, height - 1);
    int32_t pixels = 0;
    int32_t floorPixels = 0;
    for (int32_t x = x0; x <= x1; ++x) {
        for (int32_t y = y0; y <= y1; ++y) {
            ++pixels;
            const uint8_t green = rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 1];
            if (green == 0) {
                ++floorPixels;
                continue;
            }
            const size_t candidate = size_t(green >> 2);
            if (candidate >= candidateCount) continue;
            if (std::find(hits.begin(), hits.end(), candidate) == hits.end()) hits.push_back(candidate);
        }
    }
    if (floorPixels * 2 > pixels) floor = true;
}
