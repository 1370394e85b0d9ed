// The node matrices of a pose: one pass over the nodes in index order,
// parents first, each node turning (and scaling) about its bind-pose
// position, moving by its translation and any translation deltas, then
// carried by its parent's matrix; written into the buffer of the frame's
// parity, since the graphics processor still reads last frame's.
#include "common/engine/graphics/EAnimController.h"

#include "common/engine/core/FrameGlobals.h"
#include "common/engine/utility/FrameAllocGroup.h"

namespace {

EVec3 NodeTranslationOf(const EMat4& m) { return {m[3][0], m[3][1], m[3][2]}; }

}  // namespace

void EAnimController::ComputeMatrices(const EMat4& mOrient)
{
    const int32_t n = GetNodeCount();
    if (n <= 0 || !m_currentFrameAttributeStates.m_nodeStates) return;
    if (m_lastAllocFrame != int32_t(_framecount)) {
        m_lastAllocFrame = int32_t(_framecount);
        m_mNodes = m_mPreAllocatedNodes[_evenodd & 1];
        // Without its own buffer the controller borrows frame memory, which
        // lives through the next frame as the processor needs.
        if (!m_mNodes) m_mNodes = static_cast<EMat4*>(_frag.Alloc(int32_t(sizeof(EMat4)) * n, 16));
    }
    if (!m_mNodes) return;
    if (m_nonUniformScale) ComputeNonUniformScaleMatrices(mOrient);
    else ComputeUniformScaleMatrices(mOrient);
    if (m_modelScaler != 1.0f) {
        for (int32_t i = 0; i < n; ++i) m_mNodes[i].PreScale(m_modelScaler);
    }
}

const EMat4& EAnimController::ParentMatrix(int32_t i, const EMat4& mOrient) const
{
    const int32_t parent = Character()->m_nodes[i].nParentIndex;
    return i > 0 && parent >= 0 && parent < i ? m_mNodes[parent] : mOrient;
}

void EAnimController::ComputeUniformNodeMatrix(int32_t i, const EMat4& mOrient)
{
    const ECharacterNode& node = Character()->m_nodes[i];
    EACNodeState& s = m_currentFrameAttributeStates.m_nodeStates[i];
    const EMat4& parent = ParentMatrix(i, mOrient);
    const bool deltas = (m_flags & kBoneTranslation) != 0;
    EMat4 local;
    if (s.flags & EACNodeState::kTransformAnimated) {
        s.qRot.ToMat4(local);
        if (s.flags & EACNodeState::kScaleAnimated) local.PreScale(s.vScale);
        local.PreTranslate(-node.vPivot);
        local.PostTranslate(s.vTrans + node.vPivot);
        if (deltas) RunTimeBoneTranslation(local, i, false);
        m_mNodes[i].Mult4x4(local, parent);
    } else if (deltas && RunTimeBoneTranslation(local, i, true)) {
        m_mNodes[i].Mult4x4(local, parent);
    } else {
        m_mNodes[i] = parent;
    }
    s.vTrans = NodeTranslationOf(m_mNodes[i]);
}

void EAnimController::ComputeUniformScaleMatrices(const EMat4& mOrient)
{
    for (int32_t i = 0; i < GetNodeCount(); ++i) ComputeUniformNodeMatrix(i, mOrient);
}

// Nodes scaled unevenly are scaled along their own bind-pose axes: the bind
// rotation is undone, the scale applied with the node's full rotation,
// then the pose rebuilt.
void EAnimController::ComputeNonUniformScaleMatrices(const EMat4& mOrient)
{
    constexpr uint32_t kBindAxes =
        EACNodeState::kTransformAnimated | EACNodeState::kScaleAnimated | EACNodeState::kNonUniformScale;
    const ERCharacter& skeleton = *Character();
    for (int32_t i = 0; i < skeleton.m_nodes.GetSize(); ++i) {
        const ECharacterNode& node = skeleton.m_nodes[i];
        EACNodeState& s = m_currentFrameAttributeStates.m_nodeStates[i];
        if ((s.flags & kBindAxes) != kBindAxes || node.localRotIsIdentity) {
            ComputeUniformNodeMatrix(i, mOrient);
            continue;
        }
        EMat4 a = node.mInvLocalRot;
        a.PreTranslate(-node.vPivot);
        // The state's rotation on the left of the bind rotation: qRot ⊗ qLocal.
        const EQuat q = node.qLocal * s.qRot;
        EMat4 b;
        q.ToMat4(b);
        b.PreScale(s.vScale);
        b.PostTranslate(s.vTrans + node.vPivot);
        EMat4 local(a, b);
        if (m_flags & kBoneTranslation) RunTimeBoneTranslation(local, i, false);
        m_mNodes[i].Mult4x4(local, ParentMatrix(i, mOrient));
        s.vTrans = NodeTranslationOf(m_mNodes[i]);
    }
}

bool EAnimController::RunTimeBoneTranslation(EMat4& mLocal, int32_t boneIdx, bool initMatrix) const
{
    bool moved = false;
    for (const auto* map : {&m_boneConstantDeltaTransMap, &m_boneMorphDeltaTransMap}) {
        const EVec3* delta = nullptr;
        if (!map->Find(uint32_t(boneIdx), &delta) || !delta) continue;
        if (initMatrix) {
            mLocal.Id();
            initMatrix = false;
        }
        mLocal.PostTranslate(*delta);
        moved = true;
    }
    return moved;
}
