// Where the game camera looks: after the player tool's cursor pushing
// against the cursor limit, after the selected person's head outside a dead
// zone, inside the blueprint margins, or straight onto the selected person;
// and the cursor's limit, position and speed the player tools read. World x
// is bounded by the grid's y size and world y by its x size: the grid's
// axes are crossed with the world's.
#include "common/base/core/MathUtil.h"
#include "common/base/core/Numeric.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/EVoksCamSupport.h"
#include "target/game/hub/GameData.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/interactor/RayManipulator.h"
#include "target/game/interactor/RayInteractor.h"
#include "target/game/interactor/InteractorVisualizer.h"
#include "target/game/simulator/object/cXPerson.h"

#include <cmath>

namespace {

using EVoksCamSupport::CastDown;
using EVoksCamSupport::ClampFloat;
using EVoksCamSupport::DirectorInControl;
using EVoksCamSupport::DirectorInSocialMode;
using EVoksCamSupport::Flat;
using EVoksCamSupport::GridXSize;
using EVoksCamSupport::GridYSize;
using EVoksCamSupport::Player0Tool;

// Where a person who is not in the world is framed.
const EVec2& OffWorldFramePos()
{
    static const EVec2 s_pos(5.0f, 5.0f);
    return s_pos;
}

// How close to the lot's edge the blueprint cursor may drag the view, by
// whole zoom.
int32_t BlueprintMargin(int32_t zoom)
{
    // Each bound is the first zoom of the next band: a whole zoom of 4 gives 0, 5 gives 1, and 12
    // gives 3. Negative zooms fall into the first band, and from 20 upwards the margin stays at 5.
    if (zoom < 5) return 0;
    if (zoom < 10) return 1;
    if (zoom < 15) return 3;
    if (zoom < 20) return 4;
    return 5;
}

// Flooring comes before the conversion so that -0.5 becomes -1 and not 0. A cursor just outside
// the grid's low edge therefore fails the bounds test even when the margin is 0.
int32_t FloorToInt(float v)
{
    return ConsoleFloatToS32(std::floor(v));
}

}  // namespace

// Three cases by mode: ray mode refreshes the look-at height only, blueprint mode goes to
// FollowCursorInBlueprintMode, and the remaining modes move the look-at point by however far the
// tool lies outside m_cursorQuad. That quad is the one ValidateCursorPosition last built, so a
// stale quad gives a stale push.
void EVoksCam::FollowPlayerInteractor()
{
    if (m_mode == CAM_MODE_RAY_INTERACTOR) {
        float h = 0.0f;
        // A miss leaves both the stored terrain offset and the look-at height at their previous
        // values, so the view does not drop to 0 over a gap in the ground.
        if (CastDown(m_TargetParams.m_vLookAt, h, &m_lastElevationHitFSS)) {
            m_TargetTerrainOffset = h;
            m_TargetParams.m_vLookAt.z = h;
        }
        return;
    }
    const InteractorModule::Interactor* const tool = Player0Tool();
    if (!tool) return;
    const EVec3 p = Flat(tool->GetPos());
    if (m_mode == CAM_MODE_BLUEPRINT_MODE) {
        FollowCursorInBlueprintMode(p);
        return;
    }
    if (m_cursorQuad.IsInQuad(&p)) return;
    // q starts at the tool and is pulled onto the quad, so p - q is the overshoot. With the tool 2
    // units outside and m_cursorAcc at 0.25, the target moves half a unit in this call; frame time
    // does not enter.
    EVec3 q = p;
    m_cursorQuad.PinToQuad(&q);
    const EVec3 d = p - q;
    if (d.Mag() <= 0.0f) return;
    // The cursor pushing against its limit drags the view at once.
    m_TargetParams.m_vLookAt += d * s_newControlParms.m_cursorAcc;
    // Writing the actual parameters too leaves no gap between actual and target look-at points for
    // later easing to close.
    m_ActualParams.m_vLookAt = m_TargetParams.m_vLookAt;
}

// The point is taken by value because its coordinates are corrected in place before the whole of
// it becomes the new look-at target.
void EVoksCam::FollowCursorInBlueprintMode(EVec3 p)
{
    const int32_t margin = BlueprintMargin(FloorToInt(m_TargetParams.m_zoom));
    const int32_t ix = FloorToInt(p.x);
    const int32_t iy = FloorToInt(p.y);
    // Each axis is judged alone, so a cursor past one edge can still slide the view along the
    // other. With a y size of 64 and a margin of 3, cells 3 to 60 are followed in x; outside them
    // the old x is kept. A size of 0 rejects every cell.
    if (ix < margin || ix > (GridYSize() - 1) - margin) p.x = m_TargetParams.m_vLookAt.x;
    if (iy < margin || iy > (GridXSize() - 1) - margin) p.y = m_TargetParams.m_vLookAt.y;
    const EHouse* const house = EGlobal::GetHouse();
    const float base = 2.0f + InteractorModule::InteractorVisualizer::GetGridDrawOffset(house ? house->GetLotNum() : 0);
    float h = 0.0f;
    // A miss leaves the 0 the caller's flattening put in z, and the next line then lifts anything
    // below base. The look-at point thus stays at least 2 units plus the grid's draw offset high.
    if (CastDown(p, h, nullptr)) p.z = h;
    if (p.z < base) p.z = base;
    m_TargetParams.m_vLookAt = p;
}

void EVoksCam::FollowVokStiff()
{
    cXPerson* const person = EGlobal::GetSelectedPerson();
    const InteractorModule::Interactor* const tool = Player0Tool();
    if (!person || !tool || DirectorInSocialMode()) return;
    // The tool's position is the fallback for a person without an animator; otherwise the head
    // bone replaces it below.
    EVec2 p(tool->GetPos().x, tool->GetPos().y);
    if (SAnimator2* const animator = person->GetSAnimator()) {
        EVec3 head(0.0f);
        animator->GetBonePos(SAnimator2::kHeadBoneID, head);
        p = EVec2(head.x, head.y);
        // Both conditions must hold: a person out of the world whose head still has an x of 2 or
        // more is followed where the head is.
        if (!person->IsInWorld() && p.x < 2.0f) p = OffWorldFramePos();
        if (person->IsPet()) {
            // Pets change the zoom state only. The terrain zone update belongs to the other
            // branch, so a pet leaves the zone state and the eased range as they were.
            m_params->m_cameraZoomState = CAMERAZOOM_PET;
        } else {
            m_params->m_cameraZoomState = CAMERAZOOM_NORMAL;
            UpdateTrackVokCameraState(animator, person, head);
        }
    }
    // Comparisons with NaN are false, so the dead zone test would not stop such a point and it
    // would end up in the look-at target.
    if (std::isnan(p.x) || std::isnan(p.y)) return;
    // The dead zone counts only while m_camSpeed is under 0.1. At higher values small shifts are
    // followed too, so a move under way is not cut off when the person comes back within the zone.
    if (m_camSpeed < 0.1f && IsInDeadZone(EVec3(p.x, p.y, 0.0f))) return;
    m_TargetParams.m_vLookAt.x = p.x;
    m_TargetParams.m_vLookAt.y = p.y;
    if (!GetULMGlobals()->Cheats.m_enableUnevenTerrain) return;
    float h = 0.0f;
    // The cast uses the x and y just set. Only the terrain offset is stored here; the target's z
    // is left alone.
    if (CastDown(m_TargetParams.m_vLookAt, h, &m_lastElevationHitFSS)) m_TargetTerrainOffset = h;
}

bool EVoksCam::IsInDeadZone(EVec3 p) const
{
    const VoksCameraParameters& c = *m_params;
    const float v = InterpolateLinear(c.m_deadZoneMinZoom, c.m_deadZoneMaxZoom, c.GetMinZoom(), c.GetMaxZoom(),
                                      m_TargetParams.m_zoom);
    // Height is dropped, so a head bobbing up and down cannot leave the zone. With v at 4, a
    // person 1.9 units away is inside (3.61) and one 2.1 units away is outside (4.41).
    const EVec3 d = Flat(p - m_TargetParams.m_vLookAt);
    // Kept as it was: the squared distance against v itself, so the radius
    // is the square root of v.
    return d.MagSq() < v;
}

void EVoksCam::CenterOnSelectedVok()
{
    cXPerson* const person = EGlobal::GetSelectedPerson();
    const InteractorModule::Interactor* const tool = Player0Tool();
    if (!person || !tool) return;
    EVec3 p(0.0f);
    if (const SAnimator2* const animator = person->GetSAnimator()) animator->GetBonePos(SAnimator2::kHeadBoneID, p);
    p = Flat(p);
    // A head within about 0.7 units of the world's origin is taken as no head position, which also
    // covers a missing animator since p then stays zero. The person's tile is used instead.
    if (p.MagSq() < 0.5f) p = Flat(person->GetCTilePt().GetEVec3M());

    if (!m_centerNew) {
        if (p.x >= 1.0f && p.x <= float(GridYSize() - 1) && p.y >= 1.0f && p.y <= float(GridXSize() - 1)) {
            m_TargetParams.m_vLookAt = p;
            m_TargetParams.m_vLookAt.z = m_TargetTerrainOffset + m_params->GetLookatHeight();
            UpdateWin();
        } else if (m_mode == CAM_MODE_TRACK_VOK) {
            // A person beyond the bounds cannot be tracked, so tracking gives way to the previous
            // mode. Other modes keep their mode and their target.
            m_mode = m_lastMode;
        }
        return;
    }
    const GameData* const gd = GetGameData();
    if (DirectorInControl() || !gd || !gd->m_bInGamePlay) {
        // Here the target takes the flattened point as it is, with a height of 0 and no bounds
        // check.
        m_TargetParams.m_vLookAt = p;
        UpdateWin();
        return;
    }
    const NewControlParms& control = s_newControlParms;
    EVec3& target = m_TargetParams.m_vLookAt;
    if (control.m_cameraFollowHalomark) {
        const EVec3 c = Flat(tool->GetPos());
        EVec3 q = c;
        // The cursor may lie outside its limit here because ValidateCursorPosition does not pin it
        // while m_cameraFollowHalomark is set. The overshoot, scaled by m_playerSlopAcc, moves the
        // target, which is then held one unit inside the grid.
        if (!m_cursorQuad.IsInQuad(&c) && m_cursorQuad.PinToQuad(&q)) {
            target += (c - q) * control.m_playerSlopAcc;
            target.x = ClampFloat(target.x, 1.0f, float(GridYSize()) - 1.0f);
            target.y = ClampFloat(target.y, 1.0f, float(GridXSize()) - 1.0f);
        }
    } else if (control.m_playerWindowSlop && !m_playerQuad.IsInQuad(&p)) {
        // Same overshoot scheme for the person against m_playerQuad: inside the quad the view
        // rests, outside it the target moves by a share of the distance.
        EVec3 q = p;
        m_playerQuad.PinToQuad(&q);
        const EVec3 d = p - q;
        if (d.Mag() > 0.0f) target += d * control.m_playerSlopAcc;
    }
    UpdateWin();
}

// Builds a trapezoid on the ground around the look-at point. Entries 0 and 2 of the trap are
// distances towards the eye, entries 1 and 3 the full widths there, all scaled by s. With s at 1,
// t[0] at 2 and t[1] at 4, the near edge lies 2 units towards the eye and reaches 2 units to
// either side.
void EVoksCam::UpdatePlayerQuad()
{
    const NewControlParms& control = s_newControlParms;
    const EVec3 l = Flat(m_TargetParams.m_vLookAt);
    EVec3 f = Flat(m_vEye - l);
    f.Normalize();
    const EVec3 side(f.y, -f.x, 0.0f);
    const float s = control.m_playerSlopTrapScale;
    const float* const t = control.m_playerSlopTrap;
    const EVec3 nearEdge = l + f * (t[0] * s);
    const EVec3 farEdge = l + f * (t[2] * s);
    const EVec3 nearHalf = side * (t[1] * s * 0.5f);
    const EVec3 farHalf = side * (t[3] * s * 0.5f);
    // The corners run round the outline, so the signs of the half widths swap between the near and
    // far pairs. Another order would make the edges cross.
    m_playerQuad.SetCorner(0, nearEdge + nearHalf);
    m_playerQuad.SetCorner(1, nearEdge - nearHalf);
    m_playerQuad.SetCorner(2, farEdge - farHalf);
    m_playerQuad.SetCorner(3, farEdge + farHalf);
}

void EVoksCam::ValidateCursorPosition(EVec3* cursor)
{
    if (m_mode == CAM_MODE_RAY_INTERACTOR) return;
    NewControlParms& control = s_newControlParms;
    // The width is written into the shared control parameters before the projection reads them, so
    // the quad follows the current target zoom.
    control.m_cursorLimitTrap[1] = GetCursorLimitTopWidth();
    m_win.Get3DQuadFromScreenTrapAtZ(0.0f, control.m_cursorLimitTrap, &m_cursorQuad);
    // These are references into m_cursorQuad: the repair below changes the stored quad that the
    // follow methods read later.
    EVec3& c0 = m_cursorQuad.GetCorner(0);
    EVec3& c1 = m_cursorQuad.GetCorner(1);
    if (c0.z < 0.0f && c1.z < 0.0f) {
        // The far edge does not meet the ground: it is set the limit's depth
        // beyond the near one, along the directions given.
        c0.z = 0.0f;
        c1.z = 0.0f;
        const float depth = GetCursorLimitDepth();
        c0 = m_cursorQuad.GetCorner(3) + c0 * depth;
        c1 = m_cursorQuad.GetCorner(2) + c1 * depth;
    }
    if (!control.m_cameraFollowHalomark) m_cursorQuad.PinToQuad(cursor);
}

namespace {

// How far the target zoom lies along the range; not clamped.
float CursorZoomBlend(const VoksCameraParameters& p, float zoom)
{
    // With a range of 4 to 20, a zoom of 8 gives 0.25 and one of 24 gives 1.25, so the values
    // blended from it run on past their end settings.
    return (zoom - p.GetMinZoom()) / (p.GetMaxZoom() - p.GetMinZoom());
}

}  // namespace

float EVoksCam::GetCursorLimitTopWidth() const
{
    const NewControlParms& c = s_newControlParms;
    return BlendFloat(CursorZoomBlend(*m_params, m_TargetParams.m_zoom), c.m_cursorLimitTopWidthMinZoom,
                      c.m_cursorLimitTopWidthMaxZoom);
}

float EVoksCam::GetCursorLimitDepth() const
{
    const NewControlParms& c = s_newControlParms;
    return BlendFloat(CursorZoomBlend(*m_params, m_TargetParams.m_zoom), c.m_cursorLimitDepthMinZoom,
                      c.m_cursorLimitDepthMaxZoom);
}

// Uses the target zoom, so the speed changes as soon as a new zoom is requested and not when the
// view gets there.
float EVoksCam::GetCursorSpeed() const
{
    return BlendFloat(CursorZoomBlend(*m_params, m_TargetParams.m_zoom), m_params->m_minCursorSpeed,
                      m_params->m_maxCursorSpeed);
}

EVec3 EVoksCam::GetCursorPos() const
{
    EVec3 c(0.0f);
    if (const InteractorModule::Interactor* const tool = Player0Tool()) {
        using namespace InteractorModule;
        // The casts below are unchecked, so the type must describe the same tool as the pointer.
        // The manipulator test also relies on the enum values from GRAB_MANIPULATOR to
        // PLACE_MANIPULATOR being contiguous and all RayManipulator types.
        const int32_t type = InteractorManager::GetSingleton()->GetPlayerInteractorType(0);
        if (type == RAY_INTERACTOR)
            c = static_cast<const InteractorModule::RayInteractor*>(tool)->GetCameraRotationPoint();
        else if (type >= GRAB_MANIPULATOR && type <= PLACE_MANIPULATOR)
            c = static_cast<const InteractorModule::RayManipulator*>(tool)->GetCameraRotationPoint();
        else
            c = tool->GetPos();
    }
    // Whatever height the tool gave is replaced. Without a tool the result is the origin at
    // look-at height.
    c.z = m_params->GetLookatHeight();
    return c;
}

uint32_t EVoksCam::PointOutsideScreenRect(const EVec3& p, float left, float top, float right, float bottom) const
{
    EVec2 s(0.0f, 0.0f);
    // A point behind the eye has no screen position to judge.
    if (!m_win.TransformToScreen(p, s)) return 1u | 2u | 4u | 8u;
    // The bits are 1 left, 2 right, 4 top and 8 bottom, and a point exactly on an edge counts as
    // inside. A point past both the left and the top edge gives 5.
    uint32_t out = 0;
    if (s.x < left) out |= 1u;
    if (s.x > right) out |= 2u;
    if (s.y < top) out |= 4u;
    if (s.y > bottom) out |= 8u;
    return out;
}

uint32_t EVoksCam::PointOffScreen(const EVec3& p) const
{
    const VoksCameraParameters& c = *m_params;
    return PointOutsideScreenRect(p, c.m_cursorRectLeft, c.m_cursorRectTop, c.m_cursorRectRight, c.m_cursorRectBottom);
}
