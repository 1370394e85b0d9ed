/*
 * Turns stick input into cursor moves and wall lines into tiles, and answers small questions about
 * cameras, rooms and people. A cursor move snaps or scales the stick's vector, turns it from the
 * camera's frame into the lot's, adds it to the position and lets the camera validate the result.
 * Wall lines go from world corners to end tiles, which can then be put into one canonical order
 * and moved to the neighbouring tile. The functions keep no state of their own; they work on the
 * caller's references and look up the camera, world, rooms and input session when called.
 */
#include "target/game/interactor/InteractorGeometry.h"

#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/base/core/EBound.h"
#include "common/base/core/EMat4.h"
#include "common/engine/graphics/EAnimController.h"
#include "target/game/animation/EVok.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/camera/CameraManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorInputManager.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorUtils.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXPerson.h"

#include <algorithm>
#include <utility>

namespace InteractorModule {

namespace {

constexpr float kStickPi = 3.14159265f;
constexpr float kStickTwoPi = 6.28318531f;
// Sixteenths of a tile, as the simulator's fixed-point positions count.
constexpr int32_t kSnapSubTiles = 16;
constexpr int32_t kSnapHalfTile = 8;
// The sine of 22.5 degrees: a stick within that of an axis moves along it only.
constexpr float kOneTileStickCut = 0.3827f;
// Reaches the diagonal neighbour's centre from a tile's centre.
constexpr float kOneTileCentreStep = 1.42f;
// Below this the animator's bones are not posed yet.
constexpr float kUnposedBoneMagSq = 0.5f;

// A positive angle turns x towards y: (1, 0) turned by 90 degrees becomes (0, 1). The height
// passes through unchanged.
EVec3 RotateCursorMove(const EVec3& v, float angle)
{
    float s = 0.0f;
    float c = 0.0f;
    SinCos(angle, s, c);
    return EVec3(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}

bool InBlueprintMode(const EVoksCam& camera) { return camera.GetMode() == EVoksCam::CAM_MODE_BLUEPRINT_MODE; }

// The stick's move turned from the camera's frame into the lot's.
EVec3 RotateToCamera(const EVec3& v, const EVoksCam& camera)
{
    // The 90 degrees are the offset between the two frames: at a camera rotation of 90 the move is
    // not turned at all.
    if (InBlueprintMode(camera)) return RotateCursorMove(v, ANGLE_DTOR(camera.GetRotAng() - 90.0f));
    EVec3 e = camera.GetTarget().m_vLookAt - camera.GetEye();
    e.Normalize();
    // The arguments are x then y, so the angle is measured from the y axis. A move of (0, 1)
    // therefore ends up along the view: looking towards (1, 0) gives 90 degrees, and turning by
    // -90 yields (1, 0).
    return RotateCursorMove(v, -MathAtan2(e.x, e.y));
}

EVoksCam* FilterCamera()
{
    CameraManager* const manager = CameraManager::GetSingleton();
    return manager ? manager->GetCamera() : nullptr;
}

// A session without an attached tool is treated like no session, so callers need just one null
// test.
InteractorInputManager::InstanceData* OpenToolSession(int32_t player)
{
    InteractorInputManager* const input = InteractorManager::GetInputManager();
    InteractorInputManager::InstanceData* const session = input ? input->GetSessionData(player) : nullptr;
    return session && session->GetInteractor() ? session : nullptr;
}

// Puts the end with the smaller key first; true when they were swapped.
template <typename Key>
bool OrderWallEnds(CTilePt& c0, CTilePt& c1, Key key)
{
    // Equal keys keep their order and report no swap, so the caller does not shift the tiles
    // either.
    if (key(c1) >= key(c0)) return false;
    std::swap(c0, c1);
    return true;
}

void ShiftWallEnds(CTilePt& c0, CTilePt& c1, int32_t dx, int32_t dy)
{
    c0.Set(c0.GetX() + dx, c0.GetY() + dy);
    c1.Set(c1.GetX() + dx, c1.GetY() + dy);
}

}  // namespace

void GetPersonPosition(EVec3* out, const cXPerson* person, bool in2d, bool useMaxZ)
{
    if (!out || !person) return;
    // The animator's reader is not const, though it only hands the pointer out.
    SAnimator2* const animator = const_cast<cXPerson*>(person)->GetSAnimator();
    // Stays zero without an animator, which makes the height of the tile fallback below zero as
    // well.
    EVec3 head(0.0f);
    if (animator) {
        animator->GetBonePos(SAnimator::kHeadBoneID, head);
        if (head.MagSq() >= kUnposedBoneMagSq) {
            *out = head;
            // The flat request wins over useMaxZ when both are set.
            if (in2d) {
                out->z = 0.0f;
            } else if (useMaxZ) {
                // The head can be lower than the pelvis, so the higher of the two bones gives the
                // height.
                EVec3 pelvis(0.0f);
                animator->GetBonePos(SAnimator::kPelvisBoneID, pelvis);
                out->z = std::max(pelvis.z, head.z);
            }
            return;
        }
    }
    // Headless or not yet posed: the centre of the person's tile.
    const EVec3 tile = person->GetCTilePt().GetEVec3M();
    *out = EVec3(tile.x + 0.5f, tile.y + 0.5f, in2d ? 0.0f : head.z);
}

void SnapPositionToTile(const EVec3& in, EVec3& out, IMSnapType type)
{
    // Everything needed from in is read before out is written, which is what lets a caller pass
    // one vector for both.
    const float z = in.z;
    if (type == IM_SNAP_NONE) {
        out = EVec3(in.x, in.y, z);
        return;
    }
    // For x = 3.7 this gives 48 sixteenths. The centre snap adds 8, and 56 / 16 is 3.5; the corner
    // snap rounds to the nearest whole instead, through 4.2 to 4.0.
    int32_t x = ConsoleFloatToS32(in.x) * kSnapSubTiles;
    int32_t y = ConsoleFloatToS32(in.y) * kSnapSubTiles;
    switch (type) {
    case IM_SNAP_CENTER:
        x += kSnapHalfTile;
        y += kSnapHalfTile;
        break;
    case IM_SNAP_CORNER:
        x = ConsoleFloatToS32(in.x + 0.5f) * kSnapSubTiles;
        y = ConsoleFloatToS32(in.y + 0.5f) * kSnapSubTiles;
        break;
    case IM_SNAP_X_EDGE: y += kSnapHalfTile; break;
    case IM_SNAP_Y_EDGE: x += kSnapHalfTile; break;
    default: break;
    }
    out = EVec3(float(x) / float(kSnapSubTiles), float(y) / float(kSnapSubTiles), z);
}

float GetCameraRelativeStickAngle(EVec2& stick, EVoksCam* camera, float* rawAngle)
{
    EVec3 d(0.0f);
    if (camera) {
        d = camera->GetTarget().m_vLookAt - camera->GetEye();
        d.z = 0.0f;
        d.Normalize();
    }
    const float cameraAngle = MathAtan2(d.y, d.x);
    EVec3 s(stick.x, stick.y, 0.0f);
    s.Normalize();
    // Both components are negated, so the angle points opposite to the push: a stick at (0, 1)
    // gives minus half pi. The raw angle handed out does not include the camera's turn.
    const float stickAngle = MathAtan2(-s.y, -s.x);
    if (rawAngle) *rawAngle = stickAngle;
    // Two angles within pi of zero add up to at most two pi either way, so one turn brings the sum
    // back in range: 3 + 2 = 5 becomes about -1.28.
    float angle = stickAngle + cameraAngle;
    while (angle < -kStickPi) angle += kStickTwoPi;
    while (angle > kStickPi) angle -= kStickTwoPi;
    return angle;
}

void MoveCursorAlongCameraTargetVector(EVec3& position, EVec2& stick, EVoksCam* camera, float velocity)
{
    if (!camera) return;
    // A stick of -0.5 leaves here as -0.25, and the caller sees that change. Passing the same
    // vector again without reading fresh input would square it twice.
    if (!InBlueprintMode(*camera)) {
        // A squared response: fine moves near the stick's centre.
        stick.x *= std::fabs(stick.x);
        stick.y *= std::fabs(stick.y);
    }
    // The cap keeps one long frame from throwing the cursor far: at a velocity of 10, a full stick
    // moves it by at most 1 unit before the speed factor.
    const float t = std::min(_dt, 0.1f);
    EVec3 v(t * velocity * stick.x, t * velocity * stick.y, 0.0f);
    const VoksCameraParameters& params = camera->m_params ? *camera->m_params : EVoksCam::s_params;
    // Squared to be comparable with the squared stick: a setting of 0.8 is compared as 0.64. Each
    // axis is tested on its own, before the turn into the lot's frame.
    const float threshold = Sqr(params.m_translateSpeed1Threshold);
    for (int i = 0; i < 2; ++i) {
        if (stick[i] > threshold || stick[i] < -threshold) v[i] *= params.m_translateSpeed1;
    }
    if (!(v == EVec3(0.0f))) position += RotateToCamera(v, *camera);
    // Runs for a zero move too, so a resting cursor is also validated.
    camera->ValidateCursorPosition(&position);
}

void MoveCursorOneTileAlongCameraTargetVector(EVec3& position, EVec2& stick, EVoksCam* camera, IMSnapType snap)
{
    if (!camera) return;
    // Snapping before the step makes each step start from an exact grid point, so leftover
    // fractions cannot add up over repeated steps.
    SnapPositionToTile(position, position, snap);
    EVec3 v(stick.x, stick.y, 0.0f);
    v.Normalize();
    if (!(v == EVec3(0.0f))) {
        v = RotateToCamera(v, *camera);
        // Corner steps are whole units per axis. A turned direction of (0.9, 0.44) moves both
        // axes, while (0.95, 0.31) moves x alone. The edge snaps and no snap take no step here.
        if (snap == IM_SNAP_CORNER) {
            for (int i = 0; i < 2; ++i) {
                if (v[i] > kOneTileStickCut) position[i] += 1.0f;
                else if (v[i] < -kOneTileStickCut) position[i] -= 1.0f;
            }
        } else if (snap == IM_SNAP_CENTER) {
            // From a centre at 2.5, a straight step reaches 3.92 and a diagonal one about 3.504 on
            // each axis. Both lie in the next tile, and the second snap brings them to 3.5.
            position += kOneTileCentreStep * v;
            SnapPositionToTile(position, position, IM_SNAP_CENTER);
        }
    }
    camera->ValidateCursorPosition(&position);
}

void ClampPosToWorld(EVec3& position)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return;
    // The sizes are crossed because world x runs along tile y. A size of 64 allows 1 to 63; sizes
    // below 2 would reverse the limits, which std::clamp does not permit.
    position.x = std::clamp(position.x, 1.0f, float(world->GetYSize() - 1));
    position.y = std::clamp(position.y, 1.0f, float(world->GetXSize() - 1));
}

bool IsPosOutsideWorld(const EVec3& position)
{
    const cFixedWorld* const world = GetFixedWorld();
    if (!world) return false;
    // The limits themselves count as inside, so a position just clamped by ClampPosToWorld passes
    // this test.
    return position.x < 1.0f || position.x > float(world->GetYSize() - 1) || position.y < 1.0f ||
           position.y > float(world->GetXSize() - 1);
}

int32_t GetVisibleSideOfWall(EVoksCam* camera, const EVec3& from, const EVec3& to, EVec3* offset)
{
    EVec3 a = from;
    EVec3 b = to;
    bool alongX = false;
    // Picks the axis by which the ends are ordered, so that swapping from and to does not change
    // the answer. Equal coordinates are handled first, which keeps the slope from dividing by
    // zero.
    if (a.x == b.x) alongX = false;
    else if (a.y == b.y) alongX = true;
    else alongX = (b.y - a.y) / (b.x - a.x) > 0.0f;
    if (alongX ? b.x < a.x : b.y < a.y) std::swap(a, b);
    const EVec3 dir = b - a;
    // The wall's direction turned clockwise: a wall along (1, 0) has the normal (0, -1).
    EVec3 n(dir.y, -dir.x, 0.0f);
    n.Normalize();
    EVec3 e(0.0f);
    if (camera) {
        e = camera->GetEye() - camera->GetTarget().m_vLookAt;
        e.z = 0.0f;
        e.Normalize();
    }
    // Only the camera's viewing direction counts, not where it stands relative to the wall.
    // Without a camera the product is zero and the side is 0.
    const int32_t side = e * n > 0.0f ? 1 : 0;
    if (offset) *offset = (side ? 0.25f : -0.25f) * n;
    return side;
}

void ConvertVertsToTiles(const EVec3& a, const EVec3& b, CTilePt& c0, CTilePt& c1)
{
    // The half units keep whole-numbered corners away from tile boundaries, and the shift depends
    // on the line's direction. The line (3, 5) to (6, 5) gives tiles (5, 3) and (5, 6), and its
    // reverse gives (5, 5) and (5, 2). The first tile lies on the line; the second is one past its
    // last tile.
    EVec2 p0(a.x - 0.5f, a.y + 0.5f);
    EVec2 p1(b.x - 0.5f, b.y + 0.5f);
    const EVec2 d(b.x - a.x, b.y - a.y);
    const int sx = d.x < 0.0f ? -1 : 1;
    const int sy = d.y < 0.0f ? -1 : 1;
    EVec2 shift(0.0f);
    if (d.x == 0.0f) shift = EVec2(1.0f, sy > 0 ? 0.0f : -1.0f);
    else if (d.y == 0.0f) shift = EVec2(sx > 0 ? 1.0f : 0.0f, 0.0f);
    else if (sx < 0 && sy < 0) shift = EVec2(0.0f, -1.0f);
    else if (sx > 0 && sy < 0) shift = EVec2(1.0f, -1.0f);
    else if (sx > 0 && sy > 0) shift = EVec2(1.0f, 0.0f);
    p0 += shift;
    p1 += shift;
    // Tile x from world y, tile y from world x.
    c0 = CTilePt(ConsoleFloatToS32(p0.y), ConsoleFloatToS32(p0.x), 0);
    c1 = CTilePt(ConsoleFloatToS32(p1.y), ConsoleFloatToS32(p1.x), 0);
}

void GetAdjacentTileCoordinates(CTilePt::eCTilePtDir direction, int32_t distance, EVec3& position)
{
    const float n = float(distance);
    float dx = 0.0f;
    float dy = 0.0f;
    switch (direction) {
    case CTilePt::kNE: dx = -n; break;
    case CTilePt::kSW: dx = n; break;
    case CTilePt::kNW: dy = -n; break;
    case CTilePt::kSE: dy = n; break;
    // The four compound directions move the full distance on both axes, so one step covers the
    // tile's diagonal.
    case CTilePt::kN: dx = dy = -n; break;
    case CTilePt::kS: dx = dy = n; break;
    case CTilePt::kE: dx = -n, dy = n; break;
    case CTilePt::kW: dx = n, dy = -n; break;
    default: break;
    }
    position = EVec3(position.x + dx, position.y + dy, 0.0f);
}

int32_t GetRoomIdFromPoint(CTilePt& tile)
{
    const RoomManager* const rooms = GetRoomManager();
    const cFixedWorld* const world = GetFixedWorld();
    if (!rooms || !world) return 0;
    uint16_t id = world->GetRoom(tile);
    // A split tile holds a marker instead of a room number, so the real ids have to be resolved.
    // The second room and both sides are required outputs that are dropped here.
    if (id == kSplitTileRoomID) {
        uint16_t second = 0;
        Room::Sides side1{};
        Room::Sides side2{};
        rooms->ResolveDiagonal(tile, &id, &second, &side1, &side2);
    }
    return id;
}

void ForcePointDir(CTilePt& c0, CTilePt& c1)
{
    const auto byX = [](const CTilePt& c) { return c.GetX(); };
    const auto byY = [](const CTilePt& c) { return c.GetY(); };
    // The second end is one past the line, so a swap alone would name other edges and the shift
    // corrects that. Ends (5, 5) and (5, 2) swap to (5, 2) and (5, 5), then move to (5, 3) and (5,
    // 6), just what ConvertVertsToTiles gives for the forward line.
    if (c0.GetX() == c1.GetX()) {
        if (OrderWallEnds(c0, c1, byY)) ShiftWallEnds(c0, c1, 0, 1);
    } else if (c0.GetY() == c1.GetY()) {
        if (OrderWallEnds(c0, c1, byX)) ShiftWallEnds(c0, c1, 1, 0);
    } else if (float(c1.GetY() - c0.GetY()) / float(c1.GetX() - c0.GetX()) > 0.0f) {
        if (OrderWallEnds(c0, c1, byX)) ShiftWallEnds(c0, c1, 1, 1);
    } else {
        // A falling diagonal is ordered by y, so x drops as y grows and its correction has the
        // opposite sign.
        if (OrderWallEnds(c0, c1, byY)) ShiftWallEnds(c0, c1, -1, 1);
    }
}

void UlmGetAdjacentTile(TileWallsSegment& segment, int32_t whichSide, DiagonalSideSelector& side, CTilePt& c0,
                        CTilePt& c1)
{
    // Both sides of a diagonal lie in the same tile, so only the side selector changes. For
    // straight segments the selector is left untouched.
    if (segment == kHorizDiag) {
        side = whichSide != 0 ? kTop : kBottom;
        return;
    }
    if (segment == kVertDiag) {
        side = whichSide != 0 ? kLeft : kRight;
        return;
    }
    // The direction across the line, by the line's own direction.
    static constexpr CTilePt::eCTilePtDir kPerpendicular[] = {
        CTilePt::kNW, CTilePt::kSE, CTilePt::kSW, CTilePt::kNE, CTilePt::kW,
        CTilePt::kE,  CTilePt::kN,  CTilePt::kS,  CTilePt::kNone,
    };
    // The table is indexed by the direction from c0 to c1, so its entries must stay in the order
    // of the direction values. Reversing the ends reverses the step.
    const CTilePt step(kPerpendicular[CTilePt::GetTileDirection(c0, c1)], 0);
    const bool against = segment == kTopLeft && whichSide == 0;
    const bool along = segment == kTopRight && whichSide == 1;
    if (!against && !along) return;
    // The segment and both tiles have to change together: the opposite segment of the neighbouring
    // tile is the same edge seen from its other side.
    segment = TileWallsSegment(TileWalls::GetOppositeSegment(segment));
    if (against) {
        c0 -= step;
        c1 -= step;
    } else {
        c0 += step;
        c1 += step;
    }
}

bool IsCameraDirectorInControl()
{
    const EGlobal* const hub = GetULMGlobals();
    return hub && hub->m_pCameraDirector && hub->m_pCameraDirector->IsInControl();
}

bool ReleaseCameraDirector()
{
    // With no director in control there is nothing to release, which counts as success. Past this
    // line the director pointer is known to be set.
    if (!IsCameraDirectorInControl()) return true;
    CameraDirector* const director = GetULMGlobals()->m_pCameraDirector;
    if (!director->CanCancel()) return false;
    director->ReleaseCurrentCamera();
    return true;
}

bool SetCameraFilter(int32_t player)
{
    InteractorInputManager::InstanceData* const session = OpenToolSession(player);
    EVoksCam* const camera = FilterCamera();
    if (!session || !camera) return false;
    camera->SetControllerFilterId(uint32_t(session->GetControllerFilterId()));
    return true;
}

bool ClearCameraFilter(int32_t player)
{
    EVoksCam* const camera = FilterCamera();
    // The session is only checked for; no id is passed on, so the clearing does not depend on
    // which player's filter was set.
    if (!OpenToolSession(player) || !camera) return false;
    camera->ClearControllerFilterId();
    return true;
}

void IncrementSellCountForPattern(int32_t pattern, std::vector<PatternSellCount>& counts)
{
    // Starting from an empty list, this keeps one entry per pattern in order of first sale:
    // patterns 7, 2, 7 give counts of 2 for 7 and 1 for 2.
    for (PatternSellCount& entry : counts) {
        if (entry.pattern == pattern) {
            ++entry.sellCount;
            return;
        }
    }
    counts.push_back({pattern, 1});
}

bool PersonTestBox(IVokInstance& person, EBound3& box)
{
    // Only an EVok can be loading or changing outfit; other instances go straight to the box. On a
    // false return the caller's box is unchanged.
    if (const EVok* const vok = dynamic_cast<const EVok*>(&person))
        if (!vok->GetIsModelLoaded() || vok->GetIsChangingOutfit()) return false;
    constexpr int32_t kBoxNode = 3;
    EVec3 centre(0.0f);
    const EAnimController* const controller = person.GetAnimController();
    // Node numbers start at zero, so node 3 exists only when there are at least four.
    if (controller->GetNodeCount() > kBoxNode) {
        EMat4 node;
        controller->CalcNodeOrient(kBoxNode, node);
        // The fourth row of the node's matrix holds its position.
        centre = EVec3(node[3][0], node[3][1], node[3][2]);
    } else {
        person.GetPos(centre);
    }
    box = EBound3(centre - EVec3(0.5f), centre + EVec3(0.5f));
    return true;
}

}  // namespace InteractorModule
