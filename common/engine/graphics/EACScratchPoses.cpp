/*
 * Keeps one heap block of node states and one static array of morph weights, and hands out slices
 * of both as poses. Reserve has to succeed before a pose has node states. Growing swaps the block
 * without copying it, so a pose taken before must be fetched again.
 */
#include "common/engine/graphics/EACScratchPoses.h"

#include "common/base/tovalloc/OvHeap.h"

#include <cstring>

namespace {

EACNodeState* s_scratchNodes = nullptr;  // kBuffers x s_scratchCapacity
int32_t s_scratchCapacity = 0;
float s_scratchMorphWeights[EACScratchPoses::kBuffers * kEACMaxMorphWeights];

}  // namespace

bool EACScratchPoses::Reserve(int32_t nodes)
{
    if (nodes <= s_scratchCapacity) return true;
    const int32_t capacity = nodes > kInitialNodes ? nodes : kInitialNodes;
    const size_t bytes = sizeof(EACNodeState) * size_t(kBuffers) * size_t(capacity);
    auto* const grown = static_cast<EACNodeState*>(MainHeap()->MallocAligned(bytes, 16, 0, 0));
    if (!grown) return false;
    for (int32_t i = 0; i < kBuffers * capacity; ++i) grown[i].SetDefault();
    // The old block goes only once the new one is filled, which is why a failed allocation changes
    // nothing.
    MainHeap()->Free(s_scratchNodes);
    s_scratchNodes = grown;
    s_scratchCapacity = capacity;
    return true;
}

int32_t EACScratchPoses::Capacity() { return s_scratchCapacity; }

EACAttributeStates EACScratchPoses::Buffer(int32_t b)
{
    EACAttributeStates pose;
    // With a capacity of 128, buffer 2 starts at state 256 and weight 48; b is not checked.
    pose.m_nodeStates = s_scratchNodes ? s_scratchNodes + size_t(b) * size_t(s_scratchCapacity) : nullptr;
    pose.m_usingMorphWeights = false;
    pose.m_morphWeightStates = s_scratchMorphWeights + b * kEACMaxMorphWeights;
    return pose;
}

void EACScratchPoses::ResetForTest()
{
    MainHeap()->Free(s_scratchNodes);
    s_scratchNodes = nullptr;
    s_scratchCapacity = 0;
    std::memset(s_scratchMorphWeights, 0, sizeof s_scratchMorphWeights);
}
