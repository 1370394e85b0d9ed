// What the owner of a posed controller does with it: freeze it, draw its
// model, skip a frame's computation, and ask for node positions and frames,
// bind poses, the hierarchy, a tight box and a visibility sphere.
#include "common/engine/graphics/EAnimController.h"

#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/E3DWindow.h"
#include "common/engine/graphics/ERC.h"
#include "common/engine/resource/ERModel.h"

#include <cstring>

// Turning the controller off takes one last pose with mOrient and copies it into a buffer the
// controller keeps, so the frozen pose no longer depends on the memory m_mNodes pointed at before.
// Turning it on only sets the flag, and mOrient is not read then.
void EAnimController::Enable(bool enable, const EMat4& mOrient)
{
    if (enable == IsEnabled()) return;
    if (enable) {
        m_flags |= kEnabled;
        return;
    }
    Compute(mOrient);
    const int32_t n = GetNodeCount();
    if (n > 0) {
        if (!m_mDisabledNodes) {
            m_mDisabledNodes = static_cast<EMat4*>(MainHeap()->MallocAligned(sizeof(EMat4) * size_t(n), 16, 0, 0));
        }
        // If the allocation fails, kEnabled stays set, so the controller goes on as enabled and a
        // later Enable(false) tries again.
        if (!m_mDisabledNodes) return;
        // The pointers are equal when m_mNodes was already left on this buffer, and memcpy must
        // not be given overlapping ranges.
        if (m_mNodes && m_mNodes != m_mDisabledNodes) std::memcpy(m_mDisabledNodes, m_mNodes, sizeof(EMat4) * size_t(n));
        m_mNodes = m_mDisabledNodes;
    }
    m_flags &= ~kEnabled;
}

// Compute runs even when prc or pRModel is null, so a call with nothing to draw still brings the
// pose up to date.
void EAnimController::Draw(ERC* prc, const ERModel* pRModel, const EMat4& mOrient)
{
    if (!m_bDoUpdate) return;
    Compute(mOrient);
    if (prc && pRModel) pRModel->DrawHierarchical(prc, m_mNodes, GetNodeStates(), GetNodeCount());
}

void EAnimController::SetVertexMorphWeights(ERC* prc) const
{
    if (prc) prc->VertexMorphWeightsList(m_currentFrameAttributeStates.m_morphWeightStates);
}

// The skip consists of stamping the current frame number as the last computed one. It is refused
// while the lead track is below full intensity, or has not yet moved past its first step.
void EAnimController::IgnoreComputeThisFrame()
{
    int32_t slot = 0;
    if (const EACTrack* const lead = m_pTracks ? GetFirstTrack(slot) : nullptr) {
        if (lead->intensity < 1.0f) return;
        const float step = lead->animDef.fps * lead->speed * (_dt * m_globalSpeed);
        // With fps 30, both speeds 1 and _dt 1/60 the step is 0.5: a position of 0.4 still refuses
        // the skip, 0.6 allows it. A completed clip is not held back by its position.
        if (lead->pos <= step && !lead->animComplete) return;
    }
    m_lastComputeFrame = int32_t(_framecount);
}

// The box encloses node positions, not the model's vertices. A null includeNodes takes every node;
// if no node is taken, both corners stay at zero.
void EAnimController::CalcTightBoundBox(const EMat4& mOrient, EBound3& bOut, const uint8_t* includeNodes)
{
    Compute(mOrient);
    bOut.vMin.Set(0.0f);
    bOut.vMax.Set(0.0f);
    bool first = true;
    for (int32_t i = 0; i < GetNodeCount(); ++i) {
        if (includeNodes && !includeNodes[i]) continue;
        const EVec3 p = CalcNodePos(i);
        // The first node taken seeds both corners, which keeps the origin out of the box: nodes at
        // x 5 and 7 give 5 to 7, not 0 to 7.
        if (first) {
            bOut.vMin = bOut.vMax = p;
            first = false;
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            if (p[k] < bOut.vMin[k]) bOut.vMin[k] = p[k];
            else if (p[k] > bOut.vMax[k]) bOut.vMax[k] = p[k];
        }
    }
}

// Starts from the skeleton's own sphere and moves it towards each clip's sphere in track order, so
// a later track at full intensity replaces what the earlier ones gave. It does not call Compute.
void EAnimController::CalcVisibilitySphere(const EMat4& mOrient, EBoundSphere& sphereOut) const
{
    const ERCharacter* const skeleton = Character();
    if (!skeleton) {
        sphereOut.vCenter.Set(0.0f);
        sphereOut.radius = 0.0f;
        return;
    }
    EBoundSphere s = skeleton->m_boundSphere;
    if (skeleton->m_nodes.GetSize() > 0) {
        for (int32_t i = 0; i < m_numAllTracks; ++i) {
            const EACTrack& t = m_pTracks[i];
            if (!t.pRAnim) continue;
            // Intensity is clamped to 0..1 so that the blend below never overshoots the clip's
            // sphere. A NaN fails the first comparison and counts as 0.
            const float w = t.intensity >= 0.0f ? (t.intensity > 1.0f ? 1.0f : t.intensity) : 0.0f;
            if (w == 0.0f) continue;
            EBoundSphere clip{GetAnimRootNodeTrans(&t), t.pRAnim->m_radius};
            for (int k = 0; k < 3; ++k) {
                // The three root flags are consecutive bits, so shifting by k tests x, y and z in
                // turn. A flagged axis uses the track's initial root translation instead.
                if (t.animDef.flags & (kAnimDefRootX << k)) clip.vCenter[k] = t.vInitialRootTrans[k];
            }
            if (t.IsAdditive()) {
                // Combine writes into clip, so its old value is passed as a separate copy.
                const EBoundSphere own = clip;
                clip.Combine(own, s);
            }
            // A radius of 2 blended towards 4 at weight 0.25 becomes 2.5.
            s.vCenter += w * (clip.vCenter - s.vCenter);
            s.radius += w * (clip.radius - s.radius);
        }
        s.vCenter += skeleton->m_nodes[0].vPivot;
    }
    sphereOut.vCenter = s.vCenter * mOrient;
    sphereOut.radius = s.radius * mOrient.GetMaxScale();
}

uint32_t EAnimController::VisibilityTestNoCompute(const EBoundSphere& sphere, const E3DWindow* window)
{
    return window ? uint32_t(window->Test(sphere)) : 0u;
}

// The range check the other node queries rely on: null without a skeleton or for an index outside
// its nodes.
const ECharacterNode* EAnimController::Node(int32_t nIndex) const
{
    const ERCharacter* const c = Character();
    return c && nIndex >= 0 && nIndex < c->m_nodes.GetSize() ? &c->m_nodes[nIndex] : nullptr;
}

// The scaler is divided out of the pivot: the matrix carries it already.
EVec3 EAnimController::CalcNodePos(int32_t nIndex) const
{
    const ECharacterNode* const node = Node(nIndex);
    if (!node) return EVec3(0.0f);
    // With a scaler of 2, a pivot x of 4 goes in as 2, and the scale in the matrix brings it back
    // to 4.
    return node->vPivot * (1.0f / m_modelScaler) * GetNodeMatrix(nIndex);
}

// The reference points into the live pose, so writing through it changes that pose. Without a pose
// or a valid node, callers share one static matrix that is reset to identity on each such call; a
// write to it does not last.
EMat4& EAnimController::GetNodeMatrix(int32_t nIndex) const
{
    if (m_mNodes && Node(nIndex)) return m_mNodes[nIndex];
    static EMat4 s_outOfRange;
    return s_outOfRange.Id();
}

uint32_t EAnimController::GetNodeChildrenSize(uint32_t node) const
{
    const ECharacterNode* const n = node <= uint32_t(INT32_MAX) ? Node(int32_t(node)) : nullptr;
    return n ? uint32_t(n->childIndices.GetSize()) : 0u;
}

// k is the caller's to keep below the children count; one beyond answers 0.
uint32_t EAnimController::GetNodeChildNodeIdx(uint32_t node, uint32_t k) const
{
    const ECharacterNode* const n = node <= uint32_t(INT32_MAX) ? Node(int32_t(node)) : nullptr;
    // 0 is also a valid node index, so the answer alone does not tell a missing child from node 0.
    return n && k < uint32_t(n->childIndices.GetSize()) ? uint32_t(n->childIndices[int32_t(k)]) : 0u;
}

int32_t EAnimController::GetNodeParentIdx(uint32_t node) const
{
    const ECharacterNode* const n = node <= uint32_t(INT32_MAX) ? Node(int32_t(node)) : nullptr;
    return n ? n->nParentIndex : -1;
}

void EAnimController::CalcNodeBindPose(int32_t nIndex, EMat4& mOrientOut) const
{
    const ECharacterNode* const node = Node(nIndex);
    if (!node) {
        mOrientOut.Id();
    } else if (node->localRotIsIdentity) {
        mOrientOut.Translate(node->vPivot);
    } else {
        mOrientOut = node->mLocalRot;
        mOrientOut.PostTranslate(node->vPivot);
    }
}

// Undoes CalcNodeBindPose in reverse order: the pivot is taken off first, then the inverse
// rotation applies.
void EAnimController::CalcNodeBindPoseInv(int32_t nIndex, EMat4& mOrientOut) const
{
    const ECharacterNode* const node = Node(nIndex);
    if (!node) {
        mOrientOut.Id();
    } else if (node->localRotIsIdentity) {
        mOrientOut.Translate(-node->vPivot);
    } else {
        mOrientOut = node->mInvLocalRot;
        mOrientOut.PreTranslate(-node->vPivot);
    }
}

// Places the bind pose in front of the node's matrix, with the model scaler divided out of that
// matrix first. An unknown node gives identity.
void EAnimController::CalcNodeOrient(int32_t nIndex, EMat4& mOrientOut) const
{
    if (!Node(nIndex)) {
        mOrientOut.Id();
        return;
    }
    EMat4 n;
    if (m_mNodes) n = m_mNodes[nIndex];
    else n.Id();
    if (m_modelScaler != 1.0f) n.PreScale(1.0f / m_modelScaler);
    EMat4 bind;
    CalcNodeBindPose(nIndex, bind);
    mOrientOut.Mult4x4(bind, n);
}

// Builds scale, then rotation about X, Y and Z, then translation. Translating last keeps vPosIn
// unscaled and unrotated.
void EAnimController::CalcOrientMatrix(const EVec3& vPosIn, const EVec3& vRotIn, const EVec3& scale,
                                       EMat4& mOrientOut)
{
    mOrientOut.Scale(scale);
    if (vRotIn.x != 0.0f) mOrientOut.PostRotateX(vRotIn.x);
    if (vRotIn.y != 0.0f) mOrientOut.PostRotateY(vRotIn.y);
    if (vRotIn.z != 0.0f) mOrientOut.PostRotateZ(vRotIn.z);
    mOrientOut.PostTranslate(vPosIn);
}
