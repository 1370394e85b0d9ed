/*
 * Bends a three-bone limb (root, middle, end) so that its end reaches a locked target.
 * SetOriginalBonesPosOrient takes a snapshot of the animated bones and, once, the bind-pose
 * measures; SetTargetLockPos stores the target. ComputeIK then has SolveReach find the joint
 * angles, turns them into two rotations and writes the new bones, with everything below the end
 * bone carried along. The solver works from the snapshot, so it must be taken for the current pose
 * before ComputeIK. Matrices act on row vectors: in a product the left factor applies first.
 */
#include "target/game/animation/ik/IKData.h"

#include "common/base/core/MathUtil.h"
#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/graphics/EAnimController.h"
#include "platform/os/OSMemory.h"
#include "target/game/hub/EGlobal.h"

#include <cstring>
#include <new>

namespace {

constexpr float kPi = 3.1415927f;
// A squared distance: the end counts as on the target within about 0.003 units.
constexpr float kAtTargetDistSq = 0.00001f;
// Below this the middle lies on the root-target line and no bend plane
// exists.
constexpr float kMinPlaneLengthSq = 1e-12f;

bool IKOn() { return GetULMGlobals()->Cheats.m_enableIK; }

EVec3 Translation(const EMat4& m) { return {m.d[12], m.d[13], m.d[14]}; }

void SetTranslation(EMat4& m, const EVec3& t)
{
    m.d[12] = t.x;
    m.d[13] = t.y;
    m.d[14] = t.z;
}

EVec3 Cross(const EVec3& a, const EVec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A matrix that cannot be inverted gives the identity, so callers go on with a usable matrix.
EMat4 Inverse(const EMat4& m)
{
    EMat4 inv;
    if (!inv.Invert(m)) inv.Id();
    return inv;
}

// m turned by q in its own frame, its translation kept.
void PreRotateKeepingTranslation(EMat4& m, const EQuat& q)
{
    const EVec3 t = Translation(m);
    SetTranslation(m, EVec3(0.0f));
    EMat4 r;
    q.ToMat4(r);
    // With r on the left the turn applies before m, that is, in m's own frame.
    m = r * m;
    SetTranslation(m, t);
}

}  // namespace

void* IKData::operator new(size_t size)
{
    void* p = MainHeap() ? MainHeap()->MallocAlignedWrapper(size, 16, 0, 0) : nullptr;
    // Before the heaps are up (tests, tools) the host's memory serves; delete
    // tells the two apart by address.
    if (!p) p = ::operator new(size, std::align_val_t(16));
    std::memset(p, 0, size);
    return p;
}

void* IKData::operator new(size_t size, const std::nothrow_t&) noexcept { return operator new(size); }

void IKData::operator delete(void* p)
{
    if (!p) return;
    if (OSIsInWindow(p)) MainHeap()->Free(p);
    else ::operator delete(p, std::align_val_t(16));
}

IKData::IKData()
{
    m_lockBone.Id();
    for (int32_t i = 0; i < kNumChainBones; ++i) {
        m_boneOrient[i].Id();
        m_bindPose[i].Id();
        m_bindPoseInv[i].Id();
    }
}

// Must come before the first ComputeBoneInfo, which measures these bones once and keeps the
// result.
void IKData::Init(unsigned root, unsigned middle, unsigned end)
{
    m_boneIdx[kRoot] = root;
    m_boneIdx[kMiddle] = middle;
    m_boneIdx[kEnd] = end;
}

void IKData::SetEnableIK(bool on)
{
    m_IKEnabled = on;
    // Switching off drops the stored-target mark; switching on again does not bring it back, so
    // SetTargetLockPos has to follow.
    if (!on) m_IKValueStored = false;
}

void IKData::SetTargetLockPos(const EMat4& m)
{
    m_lockBone = m;
    m_IKValueStored = true;
}

void IKData::AdjustTargetHeight(EVec3& position, float h) { position.z += h; }

void IKData::SetOriginalBonesPosOrient(EAnimController* ac)
{
    if (!ac) return;
    // The orientations are refreshed on every call, while ComputeBoneInfo returns early once its
    // values are cached.
    for (int32_t i = 0; i < kNumChainBones; ++i) ac->CalcNodeOrient(int32_t(m_boneIdx[i]), m_boneOrient[i]);
    ComputeBoneInfo(ac);
}

void IKData::ComputeBoneInfo(EAnimController* ac)
{
    if (m_bIsBoneInfoCached || !ac) return;
    for (int32_t i = 0; i < kNumChainBones; ++i) {
        ac->CalcNodeBindPose(int32_t(m_boneIdx[i]), m_bindPose[i]);
        ac->CalcNodeBindPoseInv(int32_t(m_boneIdx[i]), m_bindPoseInv[i]);
    }
    const EVec3 b0 = Translation(m_bindPose[kRoot]);
    const EVec3 b1 = Translation(m_bindPose[kMiddle]);
    const EVec3 b2 = Translation(m_bindPose[kEnd]);
    const float l01 = (b0 - b1).Mag();
    const float l12 = (b1 - b2).Mag();
    const float l02 = (b0 - b2).Mag();
    m_boneLength[0] = l01;
    m_boneLength[1] = l12;
    // The law of cosines gives the inner angle at the middle joint, and pi minus it is the bend.
    // Bones of 3 and 4 with ends 5 apart give (9 + 16 - 25) / 24 = 0, an inner angle of pi/2 and a
    // bend of pi/2; ends 7 apart give -1, an inner angle of pi and no bend.
    const float denom = 2.0f * l01 * l12;
    // A chain with a bone of no length has no bend; it is then never solved
    // (SolveReach refuses it).
    m_originalBindPoseAngle = denom > 0.0f ? kPi - MathAcosClamped((l01 * l01 + l12 * l12 - l02 * l02) / denom) : 0.0f;
    m_originalMidPosInRoot = b1 * m_bindPoseInv[kRoot];
    m_bIsBoneInfoCached = true;
}

// Finds the angles of the triangle formed by root, middle and target. False means that the limb is
// not to be touched: a bone without length, a target out of reach or on the root, or an end
// already there.
bool IKData::SolveReach(Reach& r) const
{
    const float l0 = m_boneLength[0], l1 = m_boneLength[1];
    if (l0 <= 0.0f || l1 <= 0.0f) return false;
    const EVec3 root = Translation(m_boneOrient[kRoot]);
    const EVec3 target = Translation(m_lockBone);
    const float dist = (root - target).Mag();
    // Bones of 3 and 4 reach a target up to 7 away; at 8 the limb keeps its animated pose rather
    // than stretching towards it.
    if (dist > l0 + l1) return false;
    if ((Translation(m_boneOrient[kEnd]) - target).MagSq() < kAtTargetDistSq) return false;

    const EMat4 rootInv = Inverse(m_boneOrient[kRoot]);
    // Target and middle go into the root bone's own frame, where the root rotation is applied
    // later.
    r.t = target * rootInv;
    r.m = Translation(m_boneOrient[kMiddle]) * rootInv;
    const float tLen = r.t.Mag();
    if (tLen <= 0.0f) return false;
    // Both arguments are clamped for every limb: a target nearer the root
    // than |L0 - L1| has no exact bend and would otherwise give NaN angles.
    r.A = MathAcosClamped((l0 * l0 + l1 * l1 - dist * dist) / (2.0f * l0 * l1));
    // The turn is the bind bend less the bend wanted now. With bones 3 and 4 and the target 5
    // away, A is pi/2; a limb straight in the bind pose gets 0 - pi/2.
    r.thetaMid = m_originalBindPoseAngle - (kPi - r.A);
    // The law of sines gives the angle at the root between the upper bone and the target line. In
    // the same example it is asin(4 * 1 / 5), about 0.93 radians.
    r.alpha = MathAsinClamped(l1 * MathSin(r.A) / tLen);
    return true;
}

void IKData::ComputeIK(EAnimController* ac, EMat4&)
{
    if (!IKOn() || !ac) return;
    Reach r;
    if (!SolveReach(r)) return;
    const float mLen = r.m.Mag();
    if (mLen <= 0.0f) return;
    const EVec3 n = r.t * (1.0f / r.t.Mag());
    const EVec3 mHat = r.m * (1.0f / mLen);
    // Removing the part of the middle's direction that lies along the target line leaves the side
    // the limb already bends to, so the solved joint stays on that side.
    EVec3 p = mHat - n * (mHat * n);
    // A middle on the root-target line leaves the bend plane undefined: the
    // limb keeps the pose as animated this frame.
    if (p.MagSq() < kMinPlaneLengthSq) return;
    p.Normalize();
    const float l0 = m_boneLength[0];
    // For bones 3 and 4 and a target 5 away this is 1.8 along the line and 2.4 off it, which is 3
    // from the root and 4 from the target.
    EVec3 mNew = n * (l0 * MathCos(r.alpha)) + p * (l0 * MathSin(r.alpha));
    mNew.Normalize();
    // The normal of the bend plane; a positive turn about it goes from n towards p.
    EVec3 a = Cross(n, p);
    a.Normalize();
    // The turn that takes the present middle onto the new one, signed so a
    // limb is straightened as well as bent.
    const float dot = mNew * mHat;
    const float side = Cross(mHat, mNew) * a;
    const float thetaRoot = side < 0.0f ? -MathAcosClamped(dot) : MathAcosClamped(dot);
    // The axis was found in the root's frame, but the middle turns in its own, so it is carried
    // over through the bind pose.
    const EMat4 midInRoot = m_bindPose[kMiddle] * m_bindPoseInv[kRoot];
    EVec3 aMid = Inverse(midInRoot).VectorRotate(a);
    aMid.Normalize();
    EQuat qRoot(a, thetaRoot);
    EQuat qMid(aMid, r.thetaMid);
    ComputeIKBoneOrient(ac, qRoot, qMid);
}

// Solves with turns about the root's x and y axes instead of a bend plane, measured from where the
// middle lies in the bind pose. Arms and legs bend opposite ways about x, hence the sign s.
void IKDataBoar::ComputeIK(EAnimController* ac, EMat4&)
{
    if (!IKOn() || !ac) return;
    Reach r;
    if (!SolveReach(r)) return;
    const float s = IsArm() ? -1.0f : 1.0f;
    const float tLen = r.t.Mag();
    const EVec3& o = m_originalMidPosInRoot;
    // With the target at (0, 0, -5) and the bind middle at (0, 0, -3), both direction terms vanish
    // and alpha alone is left: about 0.93 for a leg of bones 3 and 4, -0.93 for an arm.
    const float aboutX = s * r.alpha + MathAsinClamped(r.t.y / tLen) - MathAtan(o.y / -o.z);
    const float aboutY = MathAtan(r.t.x / -r.t.z) - MathAtan(o.x / -o.z);
    EQuat qRoot;
    qRoot.SetEuler(aboutX, aboutY, 0.0f);
    EQuat qMid;
    qMid.SetEuler(s * r.thetaMid, 0.0f, 0.0f);
    ComputeIKBoneOrient(ac, qRoot, qMid);
}

EMat4 IKData::WriteRootAndMiddle(EAnimController* ac, const EQuat& qRoot, const EQuat& qMid) const
{
    EMat4 parent;
    ac->CalcNodeOrient(ac->GetNodeParentIdx(m_boneIdx[kRoot]), parent);
    // Taking the parent out leaves the root's animated local pose; the solved turn is added to
    // that and the parent put back.
    EMat4 R = m_boneOrient[kRoot] * Inverse(parent);
    PreRotateKeepingTranslation(R, qRoot);
    const EMat4 S = R * parent;
    WriteChainNode(ac, kRoot, S);

    // The middle starts from its bind pose, not its animated one, because thetaMid is measured
    // from the bind bend.
    EMat4 M = m_bindPose[kMiddle] * m_bindPoseInv[kRoot];
    PreRotateKeepingTranslation(M, qMid);
    const EMat4 M2 = M * S;
    WriteChainNode(ac, kMiddle, M2);
    return M2;
}

void IKData::WriteEndAndChildren(EAnimController* ac, const EMat4& E) const
{
    WriteChainNode(ac, kEnd, E);
    // The snapshot's inverse stands for the old end pose, and the node count bounds the recursion
    // depth.
    UpdateChildBones(ac, m_boneIdx[kEnd], E, Inverse(m_boneOrient[kEnd]), ac->GetNodeCount());
}

void IKData::ComputeIKBoneOrient(EAnimController* ac, EQuat& qRoot, EQuat& qMid)
{
    if (!ac) return;
    const EMat4 M2 = WriteRootAndMiddle(ac, qRoot, qMid);
    // The hand or foot keeps its animated turn relative to the middle joint.
    WriteEndAndChildren(ac, (m_boneOrient[kEnd] * Inverse(m_boneOrient[kMiddle])) * M2);
}

void IKDataChimp::ComputeIKBoneOrient(EAnimController* ac, EQuat& qRoot, EQuat& qMid)
{
    if (!ac) return;
    WriteRootAndMiddle(ac, qRoot, qMid);
    // The end takes the target's whole matrix, its turn as well as its position, in place of the
    // animated turn.
    WriteEndAndChildren(ac, m_lockBone);
}

void IKDataBoar::ComputeIKBoneOrient(EAnimController* ac, EQuat& qRoot, EQuat& qMid)
{
    if (!ac) return;
    WriteRootAndMiddle(ac, qRoot, qMid);
    WriteEndAndChildren(ac, m_lockBone);
}

void IKData::WriteChainNode(EAnimController* ac, int32_t k, const EMat4& world) const
{
    WriteNode(ac, m_boneIdx[k], m_bindPoseInv[k], world);
}

void IKData::WriteNode(EAnimController* ac, uint32_t node, const EMat4& bindInv, const EMat4& world)
{
    // The cast turns a negative node count into a large number, but a missing matrix array has
    // already ended the call.
    if (!ac->GetNodeMatrices() || node >= uint32_t(ac->GetNodeCount())) return;
    EMat4& out = ac->GetNodeMatrix(int32_t(node));
    // A node matrix takes bind-pose vertices to the posed bone, so the inverse bind pose goes on
    // the left of the world pose. The model scale must be put back since the whole matrix is
    // replaced.
    out = bindInv * world;
    if (ac->GetModelScaler() != 1.0f) out.PreScale(ac->GetModelScaler());
}

void IKData::UpdateChildBones(EAnimController* ac, uint32_t node, const EMat4& newOrient,
                              const EMat4& oldOrientInverse, int32_t depth)
{
    // A skeleton is a tree no deeper than its node count; the bound keeps a
    // malformed one from recursing without end.
    if (depth <= 0) return;
    const uint32_t children = ac->GetNodeChildrenSize(node);
    for (uint32_t k = 0; k < children; ++k) {
        const uint32_t c = ac->GetNodeChildNodeIdx(node, k);
        EMat4 Q;
        ac->CalcNodeOrient(int32_t(c), Q);
        // The child's old pose relative to its parent is kept and set on the parent's new pose: if
        // the parent only moves up by 2, so does the child. Q is read before WriteNode replaces
        // the node, and its inverse serves the next level down.
        const EMat4 N = (Q * oldOrientInverse) * newOrient;
        EMat4 bindInv;
        ac->CalcNodeBindPoseInv(int32_t(c), bindInv);
        WriteNode(ac, c, bindInv, N);
        UpdateChildBones(ac, c, N, Inverse(Q), depth - 1);
    }
}
