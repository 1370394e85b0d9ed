/*
 * Copies one skeleton's node numbers onto an animator and its controller, and gives the animator a
 * new awareness manager and new limb records. The base start runs before the controller is
 * fetched, and the awareness manager is initialised last, once bones, limbs and mirror pairs are
 * set. A null controller, manager or limb record skips just the steps that need it, and the result
 * is still true.
 */
#include "target/game/animation/SkeletonNumbers.h"

#include "common/engine/graphics/EAnimController.h"
#include "target/game/animation/AwarenessManager.h"
#include "target/game/animation/ik/IKData.h"

#include <new>

void SkeletonNumbers::GetChain(SAnimator2::eIKBones limb, unsigned& a, unsigned& b, unsigned& c) const
{
    // Zeroed before the range test, so the early return leaves all three outputs defined.
    a = b = c = 0;
    if (limb < 0 || limb >= SAnimator2::kTotalIKBones) return;
    a = chains[limb].root;
    b = chains[limb].middle;
    c = chains[limb].end;
}

bool InitializeSkeleton(SAnimator2& animator, cXPerson* person, const SkeletonNumbers& numbers,
                        IKData* (*makeLimb)())
{
    delete animator.m_pAwarenessManager;
    animator.m_pAwarenessManager = new (std::nothrow) AwarenessManager;
    // The qualified call runs the base version even where a derived class overrides Initialize, so
    // an override that calls this function does not re-enter itself.
    animator.SAnimator2::Initialize(person);
    EAnimController* const ac = animator.GetAnimController();
    if (ac) {
        ac->SetRootTransBone(numbers.rootBone);
        ac->SetRootRotBone(numbers.rootBone);
    }
    animator.SetBoneIndex(SAnimator::kRightHandBoneID, numbers.rightHand);
    animator.SetBoneIndex(SAnimator::kLeftHandBoneID, numbers.leftHand);
    animator.SetBoneIndex(SAnimator::kHeadBoneID, numbers.head);
    animator.SetBoneIndex(SAnimator::kPelvisBoneID, numbers.pelvis);
    animator.SetBoneIndex(SAnimator::kTorsoBoneID, numbers.torso);
    animator.SetBoneIndex(SAnimator::kRightFootBoneID, numbers.rightFoot);
    animator.SetBoneIndex(SAnimator::kLeftFootBoneID, numbers.leftFoot);

    for (int32_t i = 0; i < SAnimator2::kTotalIKBones; ++i) {
        IKData*& limb = animator.m_pikData[i];
        // A repeat call replaces the old record; when makeLimb returns null the slot stays null
        // instead of dangling.
        delete limb;
        limb = makeLimb();
        if (!limb) continue;
        limb->SetIsArm(i == SAnimator2::kIKLeftHandBone || i == SAnimator2::kIKRightHandBone);
        limb->SetIsLeft(i == SAnimator2::kIKLeftHandBone || i == SAnimator2::kIKLeftFootBone);
        unsigned a = 0, b = 0, c = 0;
        animator.GetAllIKBoneIndices(SAnimator2::eIKBones(i), a, b, c);
        limb->Init(a, b, c);
    }

    if (ac) {
        ac->SetMirrorAxis(eAnimMirrorAxis(0));
        for (const uint32_t node : numbers.selfMirrored) ac->AddMirrorBonePair(node, node);
        for (const auto& [a, b] : numbers.mirrorPairs) ac->AddMirrorBonePair(a, b);
    }
    if (animator.m_pAwarenessManager) animator.m_pAwarenessManager->Init(&animator, ac);
    return true;
}
