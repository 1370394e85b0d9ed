// The game camera's eye on the lot's ground: kept off ground marked as a
// no-camera zone (searching along the line to the look-at point for the
// nearest allowed spot), a minimum height above ground and water with
// smoothed height changes, and the terrain zone under the person and the
// eye, which eases the shared people range towards that zone's default
// sets. Every cast reaches 1000 units above its point and passes the cache
// kept for its purpose.
#include "common/base/core/EMat4.h"
#include "common/base/core/MathUtil.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/camera/EVoksCamSupport.h"
#include "target/game/camera/VoksCameraParameters.h"
#include "target/game/animation/EVok.h"
#include "target/game/simulator/object/cXPerson.h"

#include <cmath>

namespace {

using EVoksCamSupport::CastDown;
using EVoksCamSupport::ClampFloat;
using EVoksCamSupport::Flat;
using EVoksCamSupport::Player0Tool;
using Tweak = TerrainCameraTweakTool;
using WaterTweak = WaterCameraTweakTool;

// Also the upper limit of the distance-based stiffness in FindLegalCameraPosition, whose lower
// limit is the next constant.
constexpr float kEyeFollowStiffness = 7.5f;
constexpr float kMinSearchStiffness = 0.25f;
constexpr float kGroundAboveEyeFactor = 1.5f;
constexpr float kGroundAboveEyeStiffnessFactor = 5.0f;
constexpr float kRayModeMinZoom = 4.0f;
// At the ray mode minimum zoom of 4 this gives a height of 3.4, leaving about 2.1 units of
// horizontal distance.
constexpr float kRayModeHeightPerZoom = 0.85f;
constexpr float kZoomTiltTolerance = 0.001f;
constexpr int32_t kZoomTiltSteps = 6;
constexpr float kStraightDownTilt = 89.98f;
// Below this the line to the look-at point has no direction to search.
constexpr float kMinSearchDistance = 0.001f;
// Over water the eye settles this high: the water margin above the least
// height, and the least height again.
constexpr float kWaterEyeHeight = 3.0f;
constexpr float kWaterSinkRate = 0.05f;
constexpr float kLandSinkRate = 0.5f;
constexpr uint16_t kTileBlocked = 0x10;

}  // namespace

// ---------------------------------------------------------------- the eye

void EVoksCam::CalcAndAdjustEyePosition(EVec3& eye, CameraParameters& p)
{
    // The old height is kept before anything moves the eye, because the height smoothing must
    // start from it.
    const float z0 = eye.z;
    EVec3 candidate;
    CalcEyePosition(candidate, p);
    bool searched = false;
    if (m_ActualParams.m_zoom >= m_params->GetMinZoom())
        searched = AdjustEyePositionForNoCameraZone(candidate, p.m_vLookAt, true);
    else
        eye = candidate;
    // A search has already set the eye's height. Otherwise the smoothed candidate supplies z,
    // while x and y come from the zone test or, below the minimum zoom, straight from the
    // candidate.
    if (!searched) {
        InterpolateSmoothCameraHeight(candidate, z0, p);
        eye.z = candidate.z;
    }
    UpdateCameraPositionForTerrainDetection(p);
}

void EVoksCam::CalcEyePositionRayInteractorMode(EVec3& eye, CameraParameters& p)
{
    const float z0 = eye.z;
    EVec3 candidate;
    CalcEyePosition(candidate, p);
    // With the tool on a blocked or outside tile no search is made, so the eye is not sent looking
    // for a place around an invalid point.
    const bool allowSearch = !IsManipulatorOnIllegalSpot();
    bool searched = false;
    if (m_ActualParams.m_zoom >= m_params->GetMinZoom())
        searched = AdjustEyePositionForNoCameraZone(candidate, p.m_vLookAt, allowSearch);
    else
        eye = candidate;
    // Three outcomes: a search has placed the eye completely; an allowed spot takes its smoothed
    // height from the candidate; a blocked tool drops the candidate and smooths the eye's own
    // height in place.
    if (searched) {
        UpdateCameraPositionForTerrainDetection(p);
    } else if (allowSearch) {
        InterpolateSmoothCameraHeight(candidate, z0, p);
        eye.z = candidate.z;
    } else {
        InterpolateSmoothCameraHeight(eye, z0, p);
    }
}

void EVoksCam::CalcEyePositionBluePrintMode(EVec3& eye, const CameraParameters& p)
{
    if (p.m_degTiltAng >= kStraightDownTilt) {
        // Looking straight down the up vector cannot be the world's z.
        EMat4 m;
        // The x axis turned by the view's rotation serves as up, so the picture still turns with
        // the camera. It is set before the eye is calculated; at lower tilts m_vUp is left as it
        // is.
        m.RotateZ(ANGLE_DTOR(p.m_degRotAng));
        m_vUp = m.VectorRotate(_X_AXIS);
    }
    CalcEyePosition(eye, p);
}

// Returns true when the search has taken over the eye. False means either that the candidate was
// allowed and m_vEye eased towards it, or that it was not and searching was forbidden, in which
// case m_vEye is untouched.
bool EVoksCam::AdjustEyePositionForNoCameraZone(EVec3& candidate, EVec3& lookAt, bool allowSearch)
{
    float h = 0.0f;
    const bool hit = CastDown(candidate, h, &m_lastLegalCameraHitActualPos);
    // The flags are read from the cache the cast has just filled, so they count only after a hit.
    // A candidate with no ground below it is treated like a forbidden one.
    if (hit && !IsCameraIllegalFlagSet(uint16_t(m_lastLegalCameraHitActualPos.polyFlags))) {
        // The smoothing moves all three coordinates, so z is put back. Height belongs to
        // InterpolateSmoothCameraHeight, which the callers run when this returns false.
        const float z = m_vEye.z;
        InterpolateSmooth(m_vEye, candidate, kEyeFollowStiffness, ClampedFrameTime());
        m_vEye.z = z;
        m_lastPositionIllegal = false;
        return false;
    }
    if (!allowSearch) return false;
    FindLegalCameraPosition(candidate, lookAt);
    m_lastPositionIllegal = true;
    return true;
}

void EVoksCam::FindLegalCameraPosition(EVec3& candidate, EVec3& lookAt)
{
    const EVec3 zero(0.0f);
    if (candidate == zero && lookAt == zero) return;
    EVec3 d = Flat(lookAt - candidate);
    const float distance = d.Mag();
    // Straight above the look-at point there is no line to search along (and
    // 1 - 1/D below would be NaN): the eye stays where it is.
    if (distance < kMinSearchDistance) return;
    d *= 1.0f / distance;
    const EVec3 start = Flat(candidate);

    // Fractions of the way from the candidate (0) to the look-at point (1). An allowed midpoint
    // pulls hi back towards the candidate, a forbidden one pushes lo forward. With 8 units between
    // them and ground allowed from 3 units on, the midpoints are 0.5 (allowed), 0.25 (forbidden)
    // and 0.375 (allowed). This finds the nearest spot if the line crosses one boundary.
    float lo = 0.0f, hi = 1.0f, found = 0.0f;
    bool anyLegal = false;
    for (int32_t i = 0; i < kLegalSearchSteps; ++i) {
        const float mid = 0.5f * (lo + hi);
        float h = 0.0f;
        // Each step has its own cache because the steps probe different points, and a given step
        // tends to probe a similar point on the next call.
        RaycastLastHit& cache = m_lastLegalCameraHit[i];
        if (CastDown(start + d * (mid * distance), h, &cache) && !IsCameraIllegalFlagSet(uint16_t(cache.polyFlags))) {
            hi = mid;
            found = mid;
            anyLegal = true;
        } else {
            lo = mid;
        }
    }
    // With no allowed midpoint the eye goes one unit short of the look-at point: at a distance of
    // 8, found is 0.875 and the remaining eighth is 1 unit.
    if (found == 0.0f || !anyLegal) found = 1.0f - 1.0f / distance;

    float zoom = 0.0f, tilt = 0.0f;
    // The remaining horizontal distance is turned back into a zoom and tilt that belong together,
    // so the moved eye still follows the zoom's usual tilt.
    FindZoomTiltFromHorizontalDistance((1.0f - found) * distance, zoom, tilt);
    if (zoom < 1.0f) zoom = 1.0f;
    float height = 0.0f;
    if (m_mode == CAM_MODE_RAY_INTERACTOR && zoom < kRayModeMinZoom) {
        zoom = kRayModeMinZoom;
        height = kRayModeHeightPerZoom * kRayModeMinZoom;
    } else {
        height = zoom * MathSin(ANGLE_DTOR(tilt));
    }
    // Zoom is the slanted length and height one side of the triangle, so the root is the
    // horizontal side. A zoom of 5 and a height of 3 put the eye 4 units back from the look-at
    // point.
    EVec3 t = lookAt - d * fastsqrtf(zoom * zoom - height * height);
    t.z = lookAt.z + height;

    bool close = false;
    // The call also stores the ground height in m_CameraTerrainOffset, so it has to come before
    // that field is read. Ground above the eye gets one and a half times the usual clearance;
    // ground at or below 0 counts as level 0.
    if (IsCameraCloseToGround(t)) {
        const float g = m_CameraTerrainOffset;
        if (g > t.z && g > 0.0f)
            t.z = g + kGroundAboveEyeFactor * Tweak::kMinimumCameraHeight;
        else if (g > 0.0f)
            t.z = g + Tweak::kMinimumCameraHeight;
        else
            t.z = Tweak::kMinimumCameraHeight;
        close = true;
    } else if (t.z < Tweak::kMinimumCameraHeight) {
        t.z = Tweak::kMinimumCameraHeight;
    }
    t.z += GetZoomBasedHeightOffset(zoom);

    const float dt = ClampedFrameTime();
    // The farther the eye, the faster it moves.
    const float stiffness = ClampFloat((m_vEye - t).Mag(), kMinSearchStiffness, kEyeFollowStiffness);
    InterpolateSmooth(m_vEye, t, stiffness, dt);
    // Near the ground the height takes a second step at full stiffness, so the eye gains clearance
    // faster than it moves sideways.
    if (close) InterpolateSmooth(m_vEye.z, t.z, kEyeFollowStiffness, dt);
    // Over raised ground the look-at target gets the same zoom-based offset as the eye, so the
    // offset lifts both ends of the view together.
    if (m_TargetTerrainOffset > 0.0f)
        m_TargetParams.m_vLookAt.z =
            m_TargetTerrainOffset + m_params->GetLookatHeight() + GetZoomBasedHeightOffset(zoom);
}

// Seeks the zoom whose horizontal part, zoom times the cosine of its tilt, equals h. Each step
// adds the remaining error to the zoom. If the tilt were 60 degrees throughout and h 10, the zoom
// would go 10, 15, 17.5 and on towards 20, the error halving each time; the step limit bounds the
// work.
void EVoksCam::FindZoomTiltFromHorizontalDistance(float h, float& zoom, float& tilt) const
{
    zoom = h;
    // Up to the minimum zoom the view is taken as level, so the zoom is the horizontal distance
    // itself.
    if (h <= m_params->GetMinZoom()) {
        tilt = 0.0f;
        return;
    }
    float t = ANGLE_DTOR(CalcTiltFromZoom(zoom));
    float e = h - zoom * MathCos(t);
    for (int32_t i = 0; i < kZoomTiltSteps && std::fabs(e) > kZoomTiltTolerance; ++i) {
        zoom += e;
        t = ANGLE_DTOR(CalcTiltFromZoom(zoom));
        e = h - zoom * MathCos(t);
    }
    tilt = ANGLE_RTOD(t);
}

// ---------------------------------------------------------------- height

void EVoksCam::InterpolateSmoothCameraHeight(EVec3& c, float previousZ, CameraParameters& p)
{
    // On entry c.z is the height wanted, on return the height reached in this step from previousZ.
    // The branches choose the goal and the stiffness k, and the last lines do the one smoothing
    // step.
    const float dt = ClampedFrameTime();
    float k = Tweak::kMinimumInterpStiffness;
    if (IsCameraCloseToGround(c)) {
        const float g = m_CameraTerrainOffset;
        if (g > c.z) {
            c.z = g + kGroundAboveEyeFactor * Tweak::kMinimumCameraHeight;
            // An eye under the ground has to come out quickly, so it gets five times the stiffness
            // as well as the larger clearance.
            k = Tweak::kMinimumInterpStiffness * kGroundAboveEyeStiffnessFactor;
        } else if (g > 0.0f) {
            c.z = g + Tweak::kMinimumCameraHeight;
        } else if (IsVokOnWater(0)) {
            const float a = kWaterSinkRate * dt;
            // A slow blend from the old height towards 3: with a frame time of 0.02 and an old
            // height of 5, the goal is 4.998. The smoothing below then covers just part of that.
            c.z = a * kWaterEyeHeight + (1.0f - a) * previousZ;
        } else {
            const float a = kLandSinkRate * dt;
            c.z = a * Tweak::kMinimumCameraHeight + (1.0f - a) * previousZ;
        }
    } else {
        if (IsCameraOnWater() && IsVokOnWater(0)) {
            // Over water the stiffness grows by one for each degree of tilt above the shallow
            // water limit; the next line keeps it from falling below the minimum at flatter tilts.
            k = p.m_degTiltAng + Tweak::kMinimumInterpStiffness - WaterTweak::s_minShallowWaterTilt;
            if (k < Tweak::kMinimumInterpStiffness) k = Tweak::kMinimumInterpStiffness;
            c.z = dt * kWaterEyeHeight + (1.0f - dt) * previousZ;
        } else if (p.m_degTiltAng >= Tweak::kTiltForLandStiffness) {
            // Steeper views follow the ground faster.
            k = p.m_degTiltAng + Tweak::kMinimumInterpStiffness - Tweak::kTiltForLandStiffness;
        }
        // Away from the ground there is nothing to clear, so the stiffness is halved, whichever
        // branch above set it.
        k *= 0.5f;
    }
    float h = previousZ;
    InterpolateSmooth(h, c.z, k, dt);
    c.z = h;
}

bool EVoksCam::IsCameraCloseToGround(EVec3 c)
{
    float g = 0.0f;
    // The cast starts from height 0 and not from the eye, so the result does not depend on how
    // high the eye is. On a miss m_CameraTerrainOffset keeps its old value.
    if (!CastDown(Flat(c), g, &m_lastElevationHit)) return false;
    m_CameraTerrainOffset = g;
    if (g > c.z) return true;
    if (g > 0.0f) return std::fabs(c.z - g) < Tweak::kMinimumCameraHeight;
    // Water or sunken ground.
    return c.z < Tweak::kMinimumCameraHeight + WaterTweak::s_heightWaterOffset;
}

void EVoksCam::UpdateCameraPositionForTerrainDetection(CameraParameters& p)
{
    CameraParameters regular = p;
    // The test uses a copy of the parameters with the regular tilt for this zoom, so the current
    // tilt does not decide whether the camera counts as over the lot's ground.
    regular.m_degTiltAng = CalcRegularTiltFromZoom(p.m_zoom);
    EVec3 eye;
    CalcEyePosition(eye, regular);
    float h = 0.0f;
    // This shares m_lastElevationHit with IsCameraCloseToGround, so the flags
    // SetTrackVokCameraState reads are those of whichever cast ran last.
    m_bIsCameraOnCollisionGeometry = CastDown(eye, h, &m_lastElevationHit);
}

float EVoksCam::GetZoomBasedHeightOffset(float zoom) const
{
    // A zoom of 0 stands for the actual zoom. The offset is whole below the lower limit, gone from
    // the upper one, and falls in a straight line between them, so halfway it is half.
    const float z = zoom == 0.0f ? m_ActualParams.m_zoom : zoom;
    if (z >= Tweak::kHomeLotVokCamMinZoom) return 0.0f;
    if (z < Tweak::kHomeLotVokCamMinZoomForHeightOffset) return Tweak::kZoomBasedHeightOffset;
    return Tweak::kZoomBasedHeightOffset *
           (1.0f - (z - Tweak::kHomeLotVokCamMinZoomForHeightOffset) /
                       (Tweak::kHomeLotVokCamMinZoom - Tweak::kHomeLotVokCamMinZoomForHeightOffset));
}

bool EVoksCam::IsManipulatorOnIllegalSpot() const
{
    const InteractorModule::Interactor* const tool = Player0Tool();
    const cFixedWorld* const world = cFixedWorld::GetTheWorld();
    if (!tool || !world) return false;
    // The crossed axes: the tile's x runs along world y.
    const CTilePt tile(tool->GetPos().y, tool->GetPos().x, 0);
    // The bounds test comes first because the flags are looked up only for a tile inside the
    // world.
    return world->OutOfBounds(tile) || (world->GetFlags(tile) & kTileBlocked) != 0;
}

// ---------------------------------------------------------------- terrain zone

void EVoksCam::UpdateTrackVokCameraState(SAnimator2*, cXPerson* person, EVec3)
{
    SetTrackVokCameraState(person);
    const int32_t s = m_eTrackVokCameraState;
    // States come in pairs, an even settled one and the odd transition after it. In transition 3
    // the minimums come from default set 2 and the maximums from set 3, so the two enums must stay
    // in step.
    if (s % 2 == 1) TransitionToCameraParams(eCameraParamIdx(s - 1), eCameraParamIdx(s));
}

void EVoksCam::SetTrackVokCameraState(cXPerson* person)
{
    if (!GetULMGlobals()->Cheats.m_enableUnevenTerrain) return;
    const EVok* const drawable = person ? person->GetEVok() : nullptr;
    const bool onWater = IsVokOnWater(drawable ? uint16_t(drawable->m_lastElevationHit.polyFlags) : 0);
    eTrackVokCameraState& state = m_eTrackVokCameraState;
    if (IsCameraOnWater() && onWater) {
        // A state already settled is kept; otherwise the transition is set again on each call
        // until TransitionToCameraParams settles it.
        if (state != TRACK_VOK_DEEP_WATER) state = TRACK_VOK_TRANSITION_TO_DEEP_WATER;
    } else if (onWater) {
        if (state != TRACK_VOK_SHALLOW_WATER) state = TRACK_VOK_TRANSITION_TO_SHALLOW_WATER;
    } else {
        state = GetStateFromFlag(uint16_t(m_lastElevationHit.polyFlags), false);
    }
}

eTrackVokCameraState EVoksCam::GetStateFromFlag(uint16_t flags, bool force) const
{
    eTrackVokCameraState settled = TRACK_VOK_REGULAR;
    if (!force && !m_bIsCameraOnCollisionGeometry) {
        settled = TRACK_VOK_OUTSIDE;
    } else {
        // The zone bits take precedence: the kind of ground is looked at only when none of them is
        // set. A combination not listed here leaves the regular state.
        switch (flags & kZoneMask) {
            case kNearZone:
                settled = TRACK_VOK_NEAR;
                break;
            case kMidZone:
                settled = TRACK_VOK_MID;
                break;
            case kFarZone:
                settled = TRACK_VOK_FAR;
                break;
            case 0:
                switch (flags & kGroundKindMask) {
                    case kShallowWater:
                        settled = TRACK_VOK_SHALLOW_WATER;
                        break;
                    case kDeepWater:
                        settled = TRACK_VOK_DEEP_WATER;
                        break;
                    case kShallowToDeepWater:
                        settled = TRACK_VOK_SHALLOW_TO_DEEP_WATER;
                        break;
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }
    // Returns the settled state only if it is already current, otherwise its transition. Calling
    // this in the middle of a transition gives the same transition again, so the easing goes on
    // undisturbed.
    return m_eTrackVokCameraState == settled ? settled : eTrackVokCameraState(settled + 1);
}

bool EVoksCam::IsVokOnWater(uint16_t flags) const
{
    const uint16_t kind = flags & kGroundKindMask;
    // Ground far enough below 0 counts as water even when the flags do not say so.
    return kind == kShallowWater || kind == kDeepWater || kind == kShallowToDeepWater ||
           m_TargetTerrainOffset < -WaterTweak::s_heightWaterOffset;
}

void EVoksCam::TransitionToCameraParams(eCameraParamIdx min, eCameraParamIdx max)
{
    const float dt = ClampedFrameTime();
    const CameraParameters& lo = GetDefaultCameraParam(min);
    const CameraParameters& hi = GetDefaultCameraParam(max);
    VoksCameraParameters& p = *m_params;
    const float k = Tweak::kMinimumInterpStiffness;
    // Every value steps each call, arrived or not.
    const bool minTilt = InterpolateSmooth(p.m_minTilt, lo.m_degTiltAng, k, dt);
    const bool maxTilt = InterpolateSmooth(p.m_maxTilt, hi.m_degTiltAng, k, dt);
    const bool minZoom = InterpolateSmooth(p.m_minZoom, lo.m_zoom, k, dt);
    const bool maxZoom = InterpolateSmooth(p.m_maxZoom, hi.m_zoom, k, dt);
    // The state settles only after all four values have arrived, for example from 3 to 2. The odd
    // check keeps a call in a settled state from stepping back into the previous pair.
    if (minTilt && maxTilt && minZoom && maxZoom && m_eTrackVokCameraState % 2 == 1)
        m_eTrackVokCameraState = eTrackVokCameraState(m_eTrackVokCameraState - 1);
}
