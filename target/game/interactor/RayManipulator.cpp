/*
 * Each frame Update turns the cursor pixel into a world ray, keeps the point where that ray leaves
 * the lot's box as the tool's position, then moves the cursor and pans the camera from the stick
 * input. The steps share the cursor point, the stick state and the camera delta, so their order
 * matters. Object and wall picking stand apart from Update: static counters let through one
 * unforced call in five, and both write the same wall list and nearest wall. A wall generation
 * number tells when those wall pointers have gone stale.
 */
#include "target/game/hub/GameData.h"
#include "target/game/interactor/RayManipulator.h"

#include "common/base/core/EBound.h"
#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/E3DWindow.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorGeometry.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorVisualizer.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/ERLevel.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/H2DTarget.h"

#include <algorithm>
#include <cmath>

namespace InteractorModule {

namespace {

constexpr uint32_t kPickEvery = 5;
constexpr float kGroundReach = 1000.0f;
constexpr float kMinPickRadius = 1.0f;
// The object data word that keeps an object out of the player's reach.
constexpr int32_t kHiddenField = 34;

EVec3 RowOf(const EMat4& m, int row) { return EVec3(m[row][0], m[row][1], m[row][2]); }

EVec3 Flat(EVec3 v)
{
    v.z = 0.0f;
    return v;
}

}  // namespace

RayManipulator::RayManipulator()
{
    Initialize();
    ResetCursor();
}

RayManipulator::~RayManipulator() = default;

void RayManipulator::Initialize()
{
    // FindClosestWall depends on this: with multisampling off the picker collects no walls and
    // that method would answer null.
    m_RayPicker.SetMultisamplingOn(true);
    ResetCursor();
}

void RayManipulator::ResetPickCountersForTest()
{
    s_ObjectPickCount = 0;
    s_WallPickCount = 0;
}

float RayManipulator::GridHeight()
{
    const EHouse* const house = EGlobal::GetHouse();
    return InteractorVisualizer::GetGridDrawOffset(house ? house->GetLotNum() : 0);
}

void RayManipulator::Update(float dt)
{
    Interactor::Update(dt);
    if (m_bResetArrow) ResetCursor();
    // The ray uses the cursor as it stood before this frame's move, because the tracker is handed
    // the point further down.
    CastRay();
    CalculateCameraRotationPoint();
    ParseControls();
    m_bIsPanningMode = IsCmdDown(ECTRL_CMD_PAN);
    m_CursorTracker.Update(m_StickInputValueRead[0], &m_CursorPoint, &m_CameraDelta, m_bIsPanningMode,
                           m_ControllerCursorPosition);
    CURTarget::Instance()->SetCursorState(m_BaseCursorState);
    UpdateCameraPosition();
    UpdateInteractorOnFloorPosition();
}

void RayManipulator::ParseControls()
{
    const float threshold = EVoksCam::s_newControlParms.m_cursorOffVokThreshold;
    for (int32_t i = 0; i < 2; ++i) {
        const EVec2& s = m_StickInputValueRead[i];
        m_bStickCentered[i] = std::fabs(s.x) < threshold && std::fabs(s.y) < threshold;
    }
}

bool RayManipulator::PointerRay(EVec3& origin, EVec3& dir)
{
    const E3DWindow* const window = EGlobal::GetWin();
    // On false neither output is written, so callers must test the answer before they use the ray.
    if (!window) return false;
    // A point the window cannot turn into a direction keeps last frame's ray.
    window->TransformToWorld(EVec2(m_CursorPoint.x / m_ScreenWidth, m_CursorPoint.y / m_ScreenHeight),
                             m_RayDirectionLast);
    origin = window->GetLookPos();
    dir = m_RayDirectionLast;
    return true;
}

void RayManipulator::CastRay()
{
    EVec3 origin, dir;
    if (!PointerRay(origin, dir)) return;
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return;
    // World x is bounded by the grid's Y size and world y by its X size, here and in
    // ClampPosToLot. Sizes of Y 65 and X 33 give a box 64 long in x and 32 in y; its top is also
    // at 64.
    const float y = float(world->GetYSize() - 1);
    const float x = float(world->GetXSize() - 1);
    const EBound3 lot(EVec3(0.0f, 0.0f, GridHeight()), EVec3(y, x, y));
    // The start value is no limit on the ray, since a hit overwrites it. What comes back is the
    // exit point, so a ray looking down into the lot from above leaves through the box's floor at
    // grid height unless it reaches a side first.
    float distance = kGroundReach;
    // A ray that misses the lot leaves the last hit where it was.
    RayPicker::IntersectRayAABB(origin, dir, lot, distance, m_RayIntersectPos);
}

void RayManipulator::ClampPosToLot(EVec3& pos, float* scale) const
{
    const float m = scale ? *scale : m_LotScaleFactor;
    if (const cFixedWorld* const world = GetFixedWorld()) {
        const float y = float(world->GetYSize() - 1);
        const float x = float(world->GetXSize() - 1);
        // With y 64 and a margin of 0.1 the range is 7.4 to 57.6. std::clamp needs the lower bound
        // not to exceed the upper, so at that margin y must be at least 1.25.
        pos.x = std::clamp(pos.x, 1.0f + m * y, y - m * y);
        pos.y = std::clamp(pos.y, 1.0f + m * x, x - m * x);
    }
    pos.z = GridHeight();
}

EVec3 RayManipulator::GetPositionAlongCamZ(float distance) const
{
    const E3DWindow* const window = EGlobal::GetWin();
    if (!window) return EVec3(0.0f);
    // The negated view row is flattened but not made unit length again, so a tilted camera moves
    // less than the distance asked: a flat length of 0.5 turns 12 into 6. The result has height 0
    // until a caller clamps it to the lot.
    return Flat(window->GetLookPos() + Flat(-RowOf(window->m_mLookAtPos, 2)) * distance);
}

float RayManipulator::GetCameraSpeedScaledByZoom()
{
    const EVoksCam* const camera = GetAttachedCamera();
    const float ratio = camera ? camera->GetCurZoomRatio() : 0.0f;
    return m_CameraSpeedScaleFactor * 0.5f * (1.0f + ratio);
}

void RayManipulator::CalculateCameraRotationPoint()
{
    const EVoksCam* const camera = GetAttachedCamera();
    if (!camera) return;
    m_CameraRotationPoint = GetPositionAlongCamZ(2.0f * m_MinimumCameraTurnRadius / (1.0f + camera->GetCurZoomRatio()));
    ClampPosToLot(m_CameraRotationPoint);
}

void RayManipulator::UpdateCameraPosition()
{
    const E3DWindow* const window = EGlobal::GetWin();
    EVoksCam* const camera = GetAttachedCamera();
    if (!window || !camera) return;
    // The camera's own stick handling moves it then.
    if (m_bStickCentered[0] && !m_bStickCentered[1]) return;
    const float step = GetCameraSpeedScaledByZoom() * m_cameraPanningSpeed * _dt;
    // Both axes are flattened so that panning keeps to the ground plane even when the camera is
    // tilted; a positive y delta moves against the matrix's third row.
    const EVec3 offset = Flat(RowOf(window->m_mLookAtPos, 0) * (step * m_CameraDelta.x)) +
                         Flat(RowOf(window->m_mLookAtPos, 2) * -(step * m_CameraDelta.y));
    EVec3 target = camera->GetTarget().m_vLookAt + offset;
    ClampPosToLot(target);
    camera->SetTarget(target);
}

void RayManipulator::ResetCursor()
{
    // The point too, so the first ray after a reset starts at the centre.
    m_CursorPoint = EVec2(float(int32_t(m_ScreenWidth * 0.5f)), float(int32_t(m_ScreenHeight * 0.5f)));
    m_CursorTracker.SetCursor(int32_t(m_CursorPoint.x), int32_t(m_CursorPoint.y));
    m_bResetArrow = false;
    m_CursorTracker.Reset();
}

void RayManipulator::SetNewArrowPosition(const EVec2& point)
{
    m_CursorTracker.SetCursor(int32_t(point.x), int32_t(point.y));
    m_CursorPoint = point;
}

EVec2 RayManipulator::CalculateArrowPos(const EVec3& world) const
{
    const E3DWindow* const window = EGlobal::GetWin();
    if (!window) return EVec2(0.5f, 0.5f);
    EVec2 screen(0.0f, 0.0f);
    if (!window->TransformToScreen(world, screen)) return EVec2(m_ScreenWidth * 0.5f, m_ScreenHeight * 0.5f);
    // Only the right and bottom edges are capped: a projection of (1.2, 0.25) gives (640, 112),
    // while a point left of the screen keeps its negative x.
    return EVec2(std::min(screen.x * m_ScreenWidth, m_ScreenWidth), std::min(screen.y * m_ScreenHeight, m_ScreenHeight));
}

bool RayManipulator::IsCmdDown(uint32_t cmd) const
{
    const EController* const pad = _pCtrlMan ? _pCtrlMan->GetController(uint32_t(m_playerId)) : nullptr;
    InteractorInputManager* const input = InteractorManager::GetInputManager();
    const InteractorInputManager::InstanceData* const session = input ? input->GetSessionData(m_playerId) : nullptr;
    // The manager keeps a slot for every player; only an open one filters.
    if (!pad || !session || !session->GetInteractor() || session->GetControllerFilterId() < 0) return false;
    // A negative id was turned away above, as this cast would make it a huge filter number.
    return pad->GetCmdDown(cmd, uint32_t(session->GetControllerFilterId()));
}

bool RayManipulator::AllowCursorNavigate() const { return GetIsBlueprintModeEnabled() || m_bIsPanningMode; }

void RayManipulator::GetInteractorInfo(InteractorInfo& info)
{
    info.m_floorPos = EVec2(m_pos.x, m_pos.y);
    info.m_extents = m_extents;
    info.m_extents.y = m_pos.z;
}

bool RayManipulator::VokInstanceHitAABB(const EVec3& dir, const EVec3& origin, IVokInstance* inst, EVec3& hit,
                                        float& dist)
{
    EBound3 box;
    if (inst->GetIsPerson()) {
        if (!PersonTestBox(*inst, box)) return false;
    } else {
        // An object's box is lifted by the ground height found under its origin; without a house,
        // level or ground hit it stays as it is. A person's box is used as PersonTestBox gives it.
        box = *inst->GetBounds();
        EHouse* const house = EGlobal::GetHouse();
        ERLevel* const level = house ? house->GetRLevel() : nullptr;
        EMat4 orient;
        inst->GetOrient(orient);
        float ground = 0.0f;
        if (level && level->FindOuterLotIntersectionDown(RowOf(orient, 3), kGroundReach, ground,
                                                         &inst->m_lastElevationHit)) {
            box.vMin.z += ground;
            box.vMax.z += ground;
        }
    }
    EBoundSphere sphere;
    box.CalcBoundSphere(sphere);
    // The box is rebuilt from its bounding sphere, so a small or flat object is easier to hit. A
    // cube 0.4 wide has a sphere of radius about 0.35, which is raised to 1.
    sphere.radius = std::max(sphere.radius, kMinPickRadius);
    box.Compute(sphere);
    return RayPicker::IntersectRayAABB(origin, dir, box, dist, hit);
}

void RayManipulator::ClearPicks()
{
    // FindClosestWall calls this as well, so a fresh wall pick also empties the list
    // GetObjectsHitByRay answers with.
    m_RayHitObjectList.clear();
    m_FinalObjectsHitByRay.clear();
    m_vNearestWalls.clear();
    m_FinalObjectsHitByRayWithWalls.clear();
    m_NearestWall = nullptr;
}

void RayManipulator::SetNearestWall(EIWallPart* wall)
{
    m_NearestWall = wall;
    m_WallGeneration = EHouse::GetWallGeneration();
}

bool RayManipulator::RaySceneObjectsIntersectTest(EIObjectMan* objects)
{
    s_ObjectPickCount = (s_ObjectPickCount + 1) % kPickEvery;
    // A skipped call answers false but leaves the highlights and lists of the last pick, so false
    // does not mean that nothing is lit.
    if (s_ObjectPickCount != 0) return false;
    EVoksCam* const camera = GetAttachedCamera();
    EVec3 origin, dir;
    if (!camera || !PointerRay(origin, dir)) return false;
    m_RayHitObjectList.clear();
    m_FinalObjectsHitByRay.clear();
    m_vNearestWalls.clear();
    m_NearestWall = nullptr;

    TNodeList<IVokInstance*> drawables(false);
    if (objects) objects->GetObjects(drawables);
    for (auto it = drawables.Head(); it; it = drawables.Next(it)) {
        IVokInstance* const inst = drawables.GetData(it);
        if (!inst) continue;
        // Cleared before the tests, so an object that drops out of the pick, or is hidden, loses
        // its light.
        inst->SetHighlight(IVokInstance::kCursorHighlight, false);
        EVec3 hit;
        float dist = 0.0f;
        if (!VokInstanceHitAABB(dir, origin, inst, hit, dist)) continue;
        if (dist == 0.0f || dist <= camera->GetNearPlane() || inst->IsHidden()) continue;
        cXObject* const obj = inst->GetXOb();
        if (!obj || !obj->UserCanPickup() || obj->GetData(kHiddenField) != 0) continue;
        m_RayHitObjectList.push_back(inst);
    }

    const float x = float(int32_t(m_CursorPoint.x));
    const float y = float(int32_t(m_CursorPoint.y));
    float wallDistance = -1.0f;
    SetNearestWall(dynamic_cast<EIWallPart*>(
        m_RayPicker.FindClosestArchitectureHit(camera, x, y, wallDistance, m_vNearestWalls, true)));
    bool floor = false;
    bool unused = false;
    // The boxes above only nominate; the drawn picture decides which candidates really show near
    // the pointer.
    m_RayPicker.CreateImageMultiSampled(m_RayHitObjectList, x, y, m_vNearestWalls, m_FinalObjectsHitByRay, floor,
                                        unused);

    CURTarget* const cursor = CURTarget::Instance();
    m_bObjectHighlighted = false;
    if (m_FinalObjectsHitByRay.empty()) {
        cursor->SetCursorHighlight(false);
        return false;
    }
    const H2DTarget* const hud = GetGameData()->m_pH2DTarget;
    cXObject* const inMenu = hud && hud->m_pActionMenu ? hud->m_pActionMenu->GetSelectedObject() : nullptr;
    // While the action menu has an object selected, only that one is lit. m_bObjectHighlighted
    // stays false and the cursor's highlight is left as it was.
    if (inMenu) {
        if (IVokInstance* const inst = inMenu->GetIVokInstance()) inst->SetHighlight(IVokInstance::kCursorHighlight, true);
        return true;
    }
    for (IVokInstance* const inst : m_FinalObjectsHitByRay)
        if (inst) inst->SetHighlight(IVokInstance::kCursorHighlight, true);
    m_bObjectHighlighted = true;
    cursor->SetCursorHighlight(true);
    return true;
}

EIWallPart* RayManipulator::FindClosestWall(EVec3& hitPos, bool force)
{
    // A house that rebuilt its walls has freed the cached piece.
    if (m_WallGeneration != EHouse::GetWallGeneration()) {
        // The old pointers must go before the throttle below, which could otherwise return one of
        // them.
        ClearPicks();
        m_WallGeneration = EHouse::GetWallGeneration();
        force = true;
    }
    if (!force) {
        s_WallPickCount = (s_WallPickCount + 1) % kPickEvery;
        if (s_WallPickCount != 0) {
            hitPos = m_PreviousWallHitPos;
            return m_NearestWall;
        }
    }
    ClearPicks();
    EVoksCam* const camera = GetAttachedCamera();
    if (!camera) return nullptr;
    const float x = float(int32_t(m_CursorPoint.x));
    const float y = float(int32_t(m_CursorPoint.y));
    float distance = -1.0f;
    // Only the filled wall list matters here; the second pass finds the hit point, testing the
    // same unwidened boxes.
    m_RayPicker.FindClosestArchitectureHit(camera, x, y, distance, m_vNearestWalls, false);
    if (m_vNearestWalls.empty()) return nullptr;
    distance = -1.0f;
    EInstance* const nearest = m_RayPicker.FindClosestBasedOnBBox(m_vNearestWalls, camera, x, y, distance, hitPos);
    SetNearestWall(dynamic_cast<EIWallPart*>(nearest));
    m_PreviousWallHitPos = hitPos;
    return m_NearestWall;
}

EVec3 RayManipulator::GetWallCorner(EInstance* wall, const EVec3& point)
{
    const EBound3& box = *wall->GetBounds();
    const EVec3 lo(box.vMin.x, box.vMin.y, 0.0f);
    const EVec3 hi(box.vMax.x, box.vMax.y, 0.0f);
    const EVec3 p(point.x, point.y, 0.0f);
    // Only the minimum and maximum corners are weighed. For a box from (4, 2) to (5, 6) and the
    // point (4, 3) the distances are 1 and about 3.16, so (4, 2) wins; a tie gives the maximum
    // corner.
    return (p - lo).Mag() < (p - hi).Mag() ? lo : hi;
}

}  // namespace InteractorModule
