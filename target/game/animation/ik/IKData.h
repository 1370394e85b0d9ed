// IKData: one limb's two-bone inverse kinematics (an arm or a leg, or an
// animal's front or hind leg). It holds the three skeleton nodes of the
// chain (root, middle, end), the lock target captured when a note switched
// IK on, and the chain's bind-pose data computed at the first solve; each
// solve bends the chain in the animation controller so the end reaches the
// target, and drags every node below the end along. The animator owns four,
// one per limb, and deletes them through this base.
#pragma once

#include "common/base/core/EMat4.h"
#include "common/base/core/EQuat.h"
#include "common/base/core/EVec.h"

#include <cstddef>
#include <cstdint>
#include <new>

class EAnimController;

class IKData {
public:
    enum eIKBoneIndices : int32_t { kRoot = 0, kMiddle = 1, kEnd = 2, kNumChainBones = 3 };

    // Records live in the main heap, 16-aligned, like their animator.
    static void* operator new(size_t size);
    static void* operator new(size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* p);

    IKData();
    virtual ~IKData() = default;
    IKData(const IKData&) = delete;
    IKData& operator=(const IKData&) = delete;

    void Init(unsigned root, unsigned middle, unsigned end);
    // Node i of the chain; 0 past the end.
    unsigned GetIKBoneIdx(unsigned i) const { return i < kNumChainBones ? m_boneIdx[i] : 0u; }

    // Switching off also forgets the captured target.
    void SetEnableIK(bool on);
    bool IsIKEnabled() const { return m_IKEnabled; }
    bool IsTargetPosUpdateNeeded() const { return m_IKEnabled && !m_IKValueStored; }
    void SetTargetLockPos(const EMat4& m);
    const EMat4& GetTargetLockPos() const { return m_lockBone; }
    void SetAnimationResID(uint32_t id) { m_AnimationResId = id; }
    uint32_t GetAnimationResID() const { return m_AnimationResId; }
    void SetIsArm(bool arm) { m_bIsArm = arm; }
    bool IsArm() const { return m_bIsArm; }
    void SetIsLeft(bool left) { m_bIsLeft = left; }
    bool IsLeft() const { return m_bIsLeft; }
    float GetTargetAngle() const { return m_targetAngle; }

    // Reads the chain's present world orientations, and at the first call
    // its bind-pose data.
    void SetOriginalBonesPosOrient(EAnimController* ac);

    // Bends the chain towards the lock target while "enable_ik" is on; the
    // matrix argument is unused.
    virtual void ComputeIK(EAnimController* ac, EMat4& orient);
    // Raises position by h.
    virtual void AdjustTargetHeight(EVec3& position, float h);
    // Kept for the solver's callers; no solve reads it.
    virtual void SetTargetAngle(float angle) { m_targetAngle = angle; }
    // Writes root, middle and end, then everything below the end.
    virtual void ComputeIKBoneOrient(EAnimController* ac, EQuat& qRoot, EQuat& qMid);

protected:
    // The two arcus arguments and the solve's shared checks: false when the
    // limb is to be left as animated this frame.
    struct Reach {
        EVec3 t;      // target in the root's present frame
        EVec3 m;      // middle in the root's present frame
        float A;      // interior angle at the middle joint
        float alpha;  // angle at the root between root->target and root->middle
        float thetaMid;
    };
    bool SolveReach(Reach& r) const;
    void ComputeBoneInfo(EAnimController* ac);
    // Node k of the chain takes the world orientation.
    void WriteChainNode(EAnimController* ac, int32_t k, const EMat4& world) const;
    static void WriteNode(EAnimController* ac, uint32_t node, const EMat4& bindInv, const EMat4& world);
    static void UpdateChildBones(EAnimController* ac, uint32_t node, const EMat4& newOrient,
                                 const EMat4& oldOrientInverse, int32_t depth);
    // The root and middle written from the two turns; the middle's new world
    // orientation.
    EMat4 WriteRootAndMiddle(EAnimController* ac, const EQuat& qRoot, const EQuat& qMid) const;
    // The end at world orientation E, and its children after it.
    void WriteEndAndChildren(EAnimController* ac, const EMat4& E) const;

    EMat4 m_lockBone;
    EMat4 m_boneOrient[kNumChainBones];
    EMat4 m_bindPose[kNumChainBones];
    EMat4 m_bindPoseInv[kNumChainBones];
    unsigned m_boneIdx[kNumChainBones] = {0, 0, 0};
    float m_boneLength[2] = {0.0f, 0.0f};
    float m_originalBindPoseAngle = 0.0f;
    float m_targetAngle = 0.0f;
    EVec3 m_originalMidPosInRoot{0.0f};
    bool m_bIsBoneInfoCached = false;
    uint32_t m_AnimationResId = 0;
    bool m_IKEnabled = false;
    bool m_IKValueStored = false;
    bool m_bIsArm = false;
    bool m_bIsLeft = false;
};

// A chimp's leg: the foot takes the captured target's full orientation.
class IKDataChimp : public IKData {
public:
    void ComputeIK(EAnimController* ac, EMat4& orient) override { IKData::ComputeIK(ac, orient); }
    void ComputeIKBoneOrient(EAnimController* ac, EQuat& qRoot, EQuat& qMid) override;
};

// A boar's leg: a planar solve in Euler angles about the root's x and y,
// the foot taking the captured orientation.
class IKDataBoar : public IKData {
public:
    void ComputeIK(EAnimController* ac, EMat4& orient) override;
    void AdjustTargetHeight(EVec3& position, float h) override { position.z += h; }
    void SetTargetAngle(float) override {}
    void ComputeIKBoneOrient(EAnimController* ac, EQuat& qRoot, EQuat& qMid) override;
};
