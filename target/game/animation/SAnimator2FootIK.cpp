// Feet on uneven ground: four downward rays around the person measure the
// ground, the body stands at the height they give, and with IK on each
// limb a note switched on is locked where its end stood when the note came,
// raised on the higher side, and solved every frame of the same clip.
#include "target/game/animation/SAnimator2.h"

#include "common/base/core/MathUtil.h"
#include "common/engine/graphics/EAnimController.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/animation/EVok.h"
#include "target/game/animation/ik/IKData.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/cXPerson.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRaycastRange = 1000.0f;
// Elevations at or above this never count as the lowest point.
constexpr float kLowestBound = 30.0f;

const ECheatVariables& Cheats() { return GetULMGlobals()->Cheats; }

}  // namespace

bool SAnimator2::IsIKEnabled() const
{
    for (const IKData* ik : m_pikData)
        if (ik && ik->IsIKEnabled()) return true;
    return false;
}

// The points lie a quarter turn apart, starting from the facing. The angle is negated because y
// runs against the turning direction: with m_Dir 0, location 1 has angle pi/2 and lands at y - k.
EVec2 SAnimator2::GetRaycastPosition(eRaycastLocation loc)
{
    const float angle = WrapAngle(m_Dir + float(loc) * kPi / 2.0f);
    const bool frontBack = loc == kRaycast_Front || loc == kRaycast_Back;
    const float k = frontBack ? GetFrontBackMulFactorForRaycast() : GetLeftRightMulFactorForRaycast();
    return EVec2(m_Pos.x + k * MathCos(-angle), m_Pos.y + k * MathSin(-angle));
}

void SAnimator2::UpdateRaycastElevations()
{
    if (Cheats().m_disableAdditionalRayCasting) return;
    // The compare is exact, so a person who neither moves nor turns casts no rays and keeps the
    // last elevations.
    if (m_Pos.x == m_LastRaycastVokPosition.x && m_Pos.y == m_LastRaycastVokPosition.y && m_Dir == m_LastRaycastVokDir)
        return;
    EHouse* const house = GetULMGlobals()->_pCurHouse;
    ERLevel* const level = house ? house->GetRLevel() : nullptr;
    for (int32_t loc = 0; loc < kRaycastTotal && Cheats().m_enableUnevenTerrain; ++loc) {
        const EVec2 at = GetRaycastPosition(eRaycastLocation(loc));
        EVec3 from;
        convertAnimationFormatToEngineFormat(EVec3(at.x, at.y, m_RenderPosZ), from);
        float h = 0.0f;
        // A ray that hits nothing leaves the elevation from an earlier cast in place. Hits are
        // scaled by 16 to animation units, so h = 0.5 is stored as 8.
        if (level && level->FindOuterLotIntersectionDown(from, kRaycastRange, h, &m_raycast_elevation_cache[loc]))
            m_raycast_elevation[loc] = 16.0f * h;
    }
    m_LastRaycastVokPosition = EVec2(m_Pos.x, m_Pos.y);
    m_LastRaycastVokDir = m_Dir;
}

// Front and back take no part. The body stands at the lower side so that foot can reach the
// ground, and AdjustIKTargetHeight lifts the other one.
float SAnimator2::ComputeOffset()
{
    return std::min(m_raycast_elevation[kRaycast_Left], m_raycast_elevation[kRaycast_Right]);
}

SAnimator2* SAnimator2::SocialPartnerAnimator() const
{
    if (!IsIKEnabled() || !m_pPerson) return nullptr;
    const Interaction* const action = m_pPerson->GetCurrentAction();
    cXObject* const icon = action ? action->GetIconObject() : nullptr;
    cXPerson* const partner = icon ? icon->GetPerson() : nullptr;
    return partner ? partner->GetSAnimator() : nullptr;
}

// The partner's rays are brought up to date before its offset is read. On false, out is 0 and must
// not be taken for a height.
bool SAnimator2::GetOffSetForSocialMode(float& out)
{
    out = 0.0f;
    SAnimator2* const partner = SocialPartnerAnimator();
    if (!partner) return false;
    partner->UpdateRaycastElevations();
    out = partner->ComputeOffset();
    return true;
}

float SAnimator2::GetVokTerrainOffset()
{
    const float own = ComputeOffset();
    float partner = 0.0f;
    return GetOffSetForSocialMode(partner) ? std::min(own, partner) : own;
}

// This is how far GetVokTerrainOffset lowers the body below its own ground: own 10 and partner 4
// stand at 4, giving 6. It casts no rays for the partner but reads the last elevations.
float SAnimator2::GetSocialModeDelta()
{
    SAnimator2* const partner = SocialPartnerAnimator();
    if (!partner) return 0.0f;
    const float mine = ComputeOffset();
    const float theirs = partner->ComputeOffset();
    return mine > theirs ? mine - theirs : 0.0f;
}

float SAnimator2::GetIKLeftRightDelta() const
{
    return std::fabs(m_raycast_elevation[kRaycast_Left] - m_raycast_elevation[kRaycast_Right]);
}

float SAnimator2::GetIKFrontBackDelta() const
{
    return std::fabs(m_raycast_elevation[kRaycast_Front] - m_raycast_elevation[kRaycast_Back]);
}

bool SAnimator2::IsFrontBoneLower() const
{
    return m_raycast_elevation[kRaycast_Front] < m_raycast_elevation[kRaycast_Back];
}

bool SAnimator2::IsLeftBoneLower() const
{
    return m_raycast_elevation[kRaycast_Left] < m_raycast_elevation[kRaycast_Right];
}

// Ties keep the earlier location, and when no elevation is below kLowestBound the answer stays
// true, from the starting value.
bool SAnimator2::IsFrontBackLower() const
{
    int32_t lowest = kRaycast_Front;
    float bound = kLowestBound;
    for (int32_t loc = 0; loc < kRaycastTotal; ++loc) {
        if (m_raycast_elevation[loc] < bound) {
            bound = m_raycast_elevation[loc];
            lowest = loc;
        }
    }
    return lowest == kRaycast_Front || lowest == kRaycast_Back;
}

// The two points lie one factor ahead and one behind, hence the doubled distance. A front 3 higher
// with a factor of 3 gives atan2(3, 6), about 0.46 radians; a lower front gives a negative angle.
float SAnimator2::GetFootOrientation()
{
    return MathAtan2(m_raycast_elevation[kRaycast_Front] - m_raycast_elevation[kRaycast_Back],
                     2.0f * GetFrontBackMulFactorForRaycast());
}

void SAnimator2::AdjustIKTargetHeight(IKData* ik, EMat4& m)
{
    if (!ik || ik->IsArm()) return;
    const bool leftLower = IsLeftBoneLower();
    const bool higherSide = ik->IsLeft() ? !leftLower : leftLower;
    if (!higherSide) return;
    // Dividing by 16 returns to engine units. With left 4, right 10 and no partner, the right
    // leg's target rises by 6 / 16 = 0.375 and the left one stays.
    RaiseIKTarget(ik, m, (GetSocialModeDelta() + GetIKLeftRightDelta()) / 16.0f);
}

void SAnimator2::RaiseIKTarget(IKData* ik, EMat4& m, float h)
{
    // Elements 12 to 14 hold the matrix's translation. The height is adjusted on a copy, so it has
    // to be written back.
    EVec3 at(m.d[12], m.d[13], m.d[14]);
    ik->AdjustTargetHeight(at, h);
    m.d[12] = at.x;
    m.d[13] = at.y;
    m.d[14] = at.z;
}

void SAnimator2::updateIKAnimation()
{
    EAnimController* const ac = GetAnimController();
    if (!ac) return;
    const bool ikOn = Cheats().m_enableIK;
    for (IKData* ik : m_pikData) {
        if (!ik) continue;
        EACTrack* const executing = ac->GetExecutingTrack();
        const ERAnim* const clip = executing ? executing->pRAnim.Ptr() : nullptr;
        if (ik->IsTargetPosUpdateNeeded()) {
            // The pose mid-blend is no place to lock a foot.
            if (ac->GetNumOutgoingTracks() > 0 || !clip) continue;
            EMat4 m;
            ac->CalcNodeOrient(int32_t(ik->GetIKBoneIdx(IKData::kEnd)), m);
            // The lift must come before the lock, since the locked matrix is what later frames aim
            // for.
            if (ikOn) AdjustIKTargetHeight(ik, m);
            ik->SetTargetLockPos(m);
            if (ikOn) ik->SetTargetAngle(GetFootOrientation());
            // The lock belongs to this clip. Once another clip or none is executing, the branch
            // below switches the limb's IK off.
            ik->SetAnimationResID(clip->GetResId());
        } else if (ik->IsIKEnabled()) {
            if (clip && clip->GetResId() == ik->GetAnimationResID()) {
                if (!ikOn) continue;
                // This frame's bones are handed over before the solve, which works from them.
                ik->SetOriginalBonesPosOrient(ac);
                ik->ComputeIK(ac, m_Orient);
            } else {
                ik->SetEnableIK(false);
            }
        }
    }
}
