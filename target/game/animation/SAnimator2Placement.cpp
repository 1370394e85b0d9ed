// Placing the person's model at the end of the frame: the model matrix, the
// decision whether the skeleton is worth computing (a person no view sees,
// or one behind an opaque wall, is not), the drawable's and shadow's bounds
// and the bone positions that carrying, particles and the camera read. The
// wall pieces that can hide a person are one list shared by every animator.
#include "target/game/animation/SAnimator2.h"

#include "common/base/core/EQuat.h"
#include "common/engine/graphics/E3DWindow.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/animation/EPictureInPicture.h"
#include "target/game/animation/EVok.h"
#include "target/game/animation/RayBoxEntry.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/ERLevel.h"
#include "target/game/simulator/object/cXPerson.h"

#include <cfloat>

namespace {

constexpr float kVokSphereRadius = 3.0f;
constexpr float kShadowBoundScale = 3.0f;
constexpr float kOcclusionHeight = 2.0f;
// A wall hides a person only when it stands this far in front of it.
constexpr float kOcclusionMargin = 1.0f;
const EVec3 kUnitZ(0.0f, 0.0f, 1.0f);

ERLevel* CurrentLevel()
{
    EHouse* const house = GetULMGlobals()->_pCurHouse;
    return house ? house->GetRLevel() : nullptr;
}

EVec3 Translation(const EMat4& m) { return EVec3(m[3][0], m[3][1], m[3][2]); }

// Just the result 1 counts as outside; a sphere with another result is treated as seen.
bool Outside(const EBoundSphere& sphere, const E3DWindow* window)
{
    return EAnimController::VisibilityTestNoCompute(sphere, window) == 1;
}

}  // namespace

void SAnimator2::GetCurrentVokSphere(EBoundSphere& sphere)
{
    sphere = EBoundSphere(GetEngineFormatPos(), kVokSphereRadius);
}

// m_PelvisPos is read from the skeleton near the end of positionCharacter, so the visibility test
// works with the place it had before this frame's pose.
void SAnimator2::GetAnimVokSphere(EBoundSphere& sphere) { sphere = EBoundSphere(m_PelvisPos, kVokSphereRadius); }

// Turns the angle into the range above -pi up to pi, so 4.0 becomes about -2.28. Outside the water
// the direction is left alone.
void SAnimator2::UpdateVokDirection(float rot)
{
    if (m_locomotion_state != SANIMATOR2_LOCOMOTION_WATER) return;
    while (rot > kPi) rot -= 2.0f * kPi;
    while (rot <= -kPi) rot += 2.0f * kPi;
    m_Dir = rot;
}

// The window that sees the person, null when none does.
E3DWindow* SAnimator2::FindSeeingWindow(bool middle)
{
    EBoundSphere anim, route;
    GetAnimVokSphere(anim);
    GetCurrentVokSphere(route);
    // With middle set, the sphere at the route position also counts, not just the one round the
    // pelvis.
    const auto sees = [&](E3DWindow* w) { return w && (!Outside(anim, w) || (middle && !Outside(route, w))); };
    if (E3DWindow* const main = EGlobal::GetWin(); sees(main)) return main;
    EPictureInPicture* const pip = GetULMGlobals()->m_pPiP;
    if (pip && pip->IsPipActive() && sees(pip->GetWin())) return pip->GetWin();
    return nullptr;
}

// The order matters: the matrix is finished before the controller is updated and the pose decided,
// and the bones are read last, since they depend on both. A matrix passed in is filled in place of
// m_Orient.
void SAnimator2::positionCharacter(EMat4* orient)
{
    EAnimController* const ac = GetAnimController();
    if (!m_pPerson || !m_pVok || !ac) return;
    EMat4& m = orient ? *orient : m_Orient;
    m.Id();
    EQuat(GetXRotation(), 0.0f, GetZRotation()).ToMat4(m);
    EVec3 place;
    convertAnimationFormatToEngineFormat(EVec3(m_RenderPosX, m_RenderPosY, m_RenderPosZ), place);
    if (m_locomotion_state == SANIMATOR2_LOCOMOTION_WATER && GetULMGlobals()->Cheats.m_enableUnevenTerrain)
        place.z = m_terrain_swim_height;
    m[3][0] = place.x;
    m[3][1] = place.y;
    m[3][2] = place.z;

    ac->Update(nullptr, nullptr, EVec3(1.0f, 1.0f, 1.0f));
    DecideCompute(*ac, m);

    EBoundSphere sphere;
    ac->CalcVisibilitySphere(m, sphere);
    m_pVok->m_instanceData.m_boundSphere = sphere;
    m_pVok->SetBounds(EBound3(sphere));
    if (EVokShadow* const shadow = m_pVok->GetShadow(); shadow && !m_pPerson->IsInvisible()) {
        EBound3 box(EBoundSphere(sphere.vCenter, sphere.radius * kShadowBoundScale));
        // The shadow's box lies flat between heights 0 and 1, whatever height the person stands
        // at.
        box.vMin.z = 0.0f;
        box.vMax.z = 1.0f;
        shadow->SetBounds(box);
    }
    m_pVok->SetOrient(m);

    EMat4 last;
    last.Id();
    // A bone the model lacks returns false and leaves its member at the old value. Otherwise last
    // keeps the bone's matrix, which the code after the calls goes on using.
    const auto node = [&](int32_t bone, EVec3* pos) {
        const int32_t i = GetBoneIndex(bone);
        if (i < 0 || i >= ac->GetNodeCount()) return false;
        ac->CalcNodeOrient(i, last);
        if (pos) *pos = Translation(last);
        return true;
    };
    node(kRightHandBoneID, &m_CarryPos);
    if (node(kHeadBoneID, &m_HeadPos)) m_mHeadOrient = last;
    node(kPelvisBoneID, &m_PelvisPos);
    if (m_AnimState == kAnimStateSMStartShuffle || m_AnimState == kAnimStateSMEndShuffle) {
        float rot = 0.0f;
        const int32_t root = ac->GetRootRotBone();
        if (root >= 0 && root < ac->GetNodeCount()) {
            ac->CalcNodeOrient(root, last);
            rot = last.ExtractAxisRotation(kUnitZ);
        }
        UpdateVokDirection(rot);
    }
    // Without its translation the matrix turns kUnitZ into a pure direction. It is the matrix read
    // last: the pelvis as a rule, the root bone in a shuffle.
    last[3][0] = last[3][1] = last[3][2] = 0.0f;
    EVec3 dir = kUnitZ * last;
    dir.z = 0.0f;
    // A direction that was vertical is left as zero; normalising it would divide by zero.
    if (dir.MagSq() > 0.0f) dir.Normalize();
    m_CarryDir = dir;
}

// The force flag is used up by the frame that computes for it. The selected person is computed
// regardless of view, and one in kFollowMiddle mode skips the wall test once a window sees him.
void SAnimator2::DecideCompute(EAnimController& ac, const EMat4& m)
{
    if (m_bMustComputeAnimationThisFrame || GetULMGlobals()->_pSelectedVok == m_pPerson) {
        ac.Compute(m);
        m_bMustComputeAnimationThisFrame = false;
        return;
    }
    const bool middle = m_FollowMode == kFollowMiddle;
    E3DWindow* const window = FindSeeingWindow(middle);
    if (!window) {
        ac.IgnoreComputeThisFrame();
        return;
    }
    if (middle) {
        ac.Compute(m);
        return;
    }
    EBoundSphere route;
    GetCurrentVokSphere(route);
    if (IsVokOccluded(window, route.vCenter)) ac.IgnoreComputeThisFrame();
    else ac.Compute(m);
}

// Overwrites the height of the caller's pos, so DecideCompute passes a local copy. With the person
// 10 away, a wall at 9 hides him and one at 9.5 does not.
bool SAnimator2::IsVokOccluded(E3DWindow* window, EVec3& pos)
{
    pos.z = kOcclusionHeight;
    if (!window) return false;
    const EVec3 delta = pos - window->GetLookPos();
    const float length = delta.Mag();
    if (length <= 0.0f) return false;
    // Stays at FLT_MAX when no wall is hit, which fails the test below.
    float wallDist = FLT_MAX;
    FindClosestWall(delta * (1.0f / length), wallDist, window, length * length);
    return wallDist + kOcclusionMargin <= length;
}

void SAnimator2::RebuildWallArray()
{
    std::vector<EIWallPart*>& pieces = WallPartArray();
    pieces.clear();
    ERLevel* const level = CurrentLevel();
    // The level is noted even when null, so that FindClosestWall does not rebuild on each call
    // while there is no level. The list holds plain pointers: s_bwallArrayDirty has to be set when
    // a piece goes away.
    s_pWallLevel = level;
    s_bwallArrayDirty = false;
    if (!level) return;
    for (int32_t i = 0; i < level->GetNumInstances(); ++i) {
        EInstance* const instance = level->GetInstance(i);
        if (!instance || !instance->IsWall() || instance->IsShadow()) continue;
        auto* const piece = dynamic_cast<EIWallPart*>(instance);
        if (piece && !piece->IsWindow() && !piece->IsDiagonal()) pieces.push_back(piece);
    }
}

EIWallPart* SAnimator2::FindClosestWall(const EVec3& rayDir, float& dist, E3DWindow* window, float distSq)
{
    dist = FLT_MAX;
    if (!window) return nullptr;
    const EVec3 origin = window->GetLookPos();
    if (s_bwallArrayDirty || s_pWallLevel != CurrentLevel()) RebuildWallArray();
    EIWallPart* nearest = nullptr;
    for (EIWallPart* const piece : WallPartArray()) {
        const EBound3& box = *piece->GetBounds();
        if ((box.vMin - origin).MagSq() > distSq && (box.vMax - origin).MagSq() > distSq) continue;
        float hit = 0.0f;
        EVec3 point;
        if (!RayEntersBox(origin, rayDir, box, hit, point)) continue;
        // Hidden and opaque are asked here and not when the list is built, so a wall can change
        // either without a rebuild.
        if (hit > 0.0f && hit < dist && !piece->IsHidden() && piece->IsOpaque()) {
            dist = hit;
            nearest = piece;
        }
    }
    return nearest;
}
