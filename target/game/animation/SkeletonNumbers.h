// The node numbers a concrete animator gives its skeleton (the root bone,
// the bones the simulator asks for, the four limbs' IK chains and the
// mirror table), and the part of Initialize every concrete animator shares:
// the awareness manager, the base's start, the numbers set on the animator
// and its controller, and one IKData of the given kind per limb.
#pragma once

#include "target/game/animation/SAnimator2.h"

#include <cstdint>
#include <span>
#include <utility>

struct SkeletonNumbers {
    struct Chain {
        unsigned root, middle, end;
    };
    int32_t rootBone;
    // By SAnimator::BoneIdx: right hand, left hand, head, pelvis, torso,
    // right foot, left foot.
    int32_t rightHand, leftHand, head, pelvis, torso, rightFoot, leftFoot;
    // By SAnimator2::eIKBones.
    Chain chains[SAnimator2::kTotalIKBones];
    std::span<const uint32_t> selfMirrored;
    std::span<const std::pair<uint32_t, uint32_t>> mirrorPairs;

    // The chain of limb; zeros for a limb outside the four.
    void GetChain(SAnimator2::eIKBones limb, unsigned& a, unsigned& b, unsigned& c) const;
};

// The limbs' records are made by makeLimb (one per limb, in the main heap).
bool InitializeSkeleton(SAnimator2& animator, cXPerson* person, const SkeletonNumbers& numbers,
                        IKData* (*makeLimb)());
