// EAnimController: the skeletal animation of one animated thing (a person or
// animal, an object, the camera). It holds a character skeleton and a fixed
// array of tracks: main tracks, one executing and older ones fading out
// under it, and blend tracks with fixed roles layered on top. Once a frame
// its owner calls Update (time, fades, root motion), then Compute or Draw
// (a node state and a matrix per skeleton node, in the buffer of the
// frame's parity). Application thread only.
#pragma once

#include "common/base/core/EBound.h"
#include "common/base/core/EMat4.h"
#include "common/base/core/NodeList.h"
#include "common/base/core/RedBlackTree.h"
#include "common/engine/graphics/EACTrack.h"
#include "common/engine/resource/Character.h"

#include <cstdint>

class E3DWindow;
class ERC;
class ERModel;
struct EAnimEvent;

// One stretch of a clip a track passed over in a frame, in frames.
struct EACEventRange {
    EACTrack* pTrack;
    float start;
    float end;
};

using EACPostComputeCallback = void (*)(uintptr_t userParam, const EMat4& mOrient, ERCharacter* character,
                                        EMat4* nodeMatrices);

class EAnimController {
public:
    static constexpr uint32_t kPlayerControl = 0x1;
    static constexpr uint32_t kEnabled = 0x2;
    static constexpr uint32_t kBoneTranslation = 0x4;

    EAnimController();
    ~EAnimController();
    EAnimController(const EAnimController&) = delete;
    EAnimController& operator=(const EAnimController&) = delete;

    // Life cycle. Init frees what an earlier Init made, takes a reference on
    // the skeleton and sizes nodes and tracks for the object type (any type
    // outside 0 to 6 counts as a person).
    void Init(uint32_t characterId, int32_t animatedType, uint32_t flags);
    void Shutdown() { Deallocate(); }
    void Deallocate();
    // Flushes the graphics manager first: the processor may still read the
    // matrices of the last frame.
    void DeallocateNodes();

    // Starting and stopping. A trackFlags sharing a bit with
    // E_AC_RUNS_ON_MAIN_TRACK asks for the main track, a single role flag
    // for that role's track. blendType is the old main track's fade (-1:
    // automatic, 5: kept as a static blend), blendDuration -1 the default.
    // The track now playing the clip, or null; *ppOutgoingTrack the track
    // now fading out, or null.
    EACTrack* SetTrackAnim(uint32_t trackFlags, uint32_t animId, int32_t blendType, float blendDuration,
                           EACTrack** ppOutgoingTrack);
    EACTrack* SetTrackAnim(uint32_t trackFlags, const char* name);
    void SetProceduralTrack(uint32_t trackFlags, EACUpdateCallback pfnUpdateCallback,
                            EACComputeCallback pfnComputeCallback, uintptr_t userParam);
    void StopTrack(uint32_t flags) { DeactivateTrack(FindTrack(flags)); }
    void StopAllTracks();
    void RestartTrack(uint32_t flags);
    void SuspendTrack(EACTrack* pTrack);
    void SuspendTrack(uint32_t flags) { SuspendTrack(FindTrack(flags)); }
    void ResumeTrack(uint32_t flags);
    void SetTrackActive(EACTrack* pTrack, bool active);
    // Calls the cleanup, frees the slaves and the lock, leaves the outgoing
    // order (with every older outgoing track) and releases the clip.
    void DeactivateTrack(EACTrack* pTrack);
    void RemoveTrackFromOutgoingList(EACTrack* pTrack);

    // Intensity and fades. Weights are clamped to 0..1, NaN to 0; a weight
    // of 0 deactivates the track.
    void SetTrackIntensity(EACTrack* pTrack, float weight, bool stopFade);
    void SetTrackIntensity(uint32_t flags, float weight);
    float GetTrackIntensity(uint32_t flags) const;
    void SetTrackBlend(EACTrack* pTrack, float target);
    void SetTrackBlendSmooth(EACTrack* pTrack, float target, float duration, float threshold);
    void SetTrackBlendSmooth(uint32_t flags, float target, float duration, float threshold)
    {
        SetTrackBlendSmooth(FindTrack(flags), target, duration, threshold);
    }
    void SetTrackBlendHermite(EACTrack* pTrack, float target, float duration, float m1, float m2);
    void BlendAllOutgoingTracks(float intensity, float duration, bool includeExternal);
    void SetTrackBlendFactors(EACTrack* pTrack, const float* factors);
    void SetTrackBlendFactors(uint32_t flags, const float* factors) { SetTrackBlendFactors(FindTrack(flags), factors); }
    bool OutgoingBlendingInProcess() const;

    // Position (a fraction of the clip, or a frame), speed and scale; mark
    // makes the change a jump at the next Update.
    void SetTrackPos(EACTrack* pTrack, float fraction, bool mark);
    void SetTrackPos(uint32_t flags, float fraction, bool mark) { SetTrackPos(FindTrack(flags), fraction, mark); }
    float GetTrackPos(const EACTrack* pTrack) const;
    float GetTrackPos(uint32_t flags) const { return GetTrackPos(FindTrack(flags)); }
    void SetTrackFrame(uint32_t flags, float frame, bool mark);
    float GetTrackFrame(uint32_t flags) const;
    int32_t GetTrackFrameCount(uint32_t flags) const;
    bool IsTrackAnimComplete(uint32_t flags) const;
    void SetTrackSpeed(EACTrack* pTrack, float speed);
    void SetTrackSpeed(uint32_t flags, float speed) { SetTrackSpeed(FindTrack(flags), speed); }
    float GetTrackSpeed(uint32_t flags) const;
    void SetAllTrackSpeed(float speed);
    void SetGlobalSpeed(float speed) { m_globalSpeed = speed; }
    float GetGlobalSpeed() const { return m_globalSpeed; }
    void SetTrackScale(EACTrack* pTrack, float scale);

    // Phase locks, procedures, cleanup, mirroring, bone deltas.
    void SetTrackPhaseLock(EACTrack* pTrackToBeLocked, EACTrack* pMasterTrack, float offset);
    void UpdateTrackPhaseLockOffset(uint32_t flags, float offset);
    void SetTrackCleanup(EACTrack* pTrack, EACCleanupCallback pfn, uintptr_t param, uint32_t flags);
    void UnsetAllTrackCleanup(uint32_t flags);
    void AddMirrorBonePair(uint32_t node, uint32_t partner) { m_mirrorBoneMap.Insert(node, partner, false); }
    void SetMirrorAxis(eAnimMirrorAxis axis) { m_mirrorAxis = axis; }
    void UpdateMirrorForTrack(uint32_t flags, bool mirrored);
    void SetRootTransBone(int32_t node) { m_RootTransBone = node; }
    void SetRootRotBone(int32_t node) { m_RootRotBone = node; }
    int32_t GetRootRotBone() const { return m_RootRotBone; }
    // The vector is read at every computation: its owner keeps it alive.
    void AddBoneConstantTranslations(uint32_t node, const EVec3* pDelta)
    {
        m_boneConstantDeltaTransMap.SetValue(node, pDelta);
    }
    void RemoveTranslatableBones();
    void UpdateEnableBoneTranslationFlag();

    // Time, once a frame before the pose: advances every active track
    // (masters before their slaves), runs fades, ends and jumps, adds the
    // frame's root translation (scaled per axis by vScaleIn, turned by the
    // mid-frame rotation) to *pvPosInOut and the root rotation to
    // *pvRotInOut (either may be null). A disabled controller only notes
    // the frame.
    void Update(EVec3* pvPosInOut, EVec3* pvRotInOut, const EVec3& vScaleIn);
    void UpdateTrack(EACTrack* pTrack, EVec3& vAccumPos, EVec3& vAccumRot, TNodeList<EACEventRange*>& eventRanges);
    // One frame of the track's running fade.
    void BlendTrackIntensity(EACTrack* pTrack);
    // Consumes the ranges (their records are freed), noting each track's
    // last event position; with addToRunList their clip events are listed.
    void ProcessEvents(TNodeList<EACEventRange*>& eventRanges, bool addToRunList);
    const TNodeList<EAnimEvent*>& GetEventsToRun() const { return m_eventsToRun; }

    // The pose, once per frame stamp (m_drawOverride computes again): the
    // first main track, its static blend, the outgoing tracks oldest first,
    // the mirroring, then the blend roles, and the node matrices for the
    // model matrix. Nothing while disabled, with updating off or with no
    // active track: the last pose and matrices stay.
    static constexpr float kBlendZRotationCutoff = 1.4835298f;  // 85 degrees
    void Compute(const EMat4& mOrient, int32_t frameStamp);
    void Compute(const EMat4& mOrient);
    bool IsComputeNeeded(int32_t& firstActive, int32_t frameStamp);
    // The track leading the pose and its slot: the executing track with a
    // clip, else the newest playing outgoing one, else slot 0.
    EACTrack* GetFirstTrack(int32_t& slot) const;
    void AvoidInitialization(int32_t index, const EACTrack* pTrack);
    void Animate(EACTrack* pTrack, EACAttributeStates& destAttributes);
    void AnimateMorphChannels(EACTrack* pTrack, EACAttributeStates& destAttributes);
    void FindAndBlendStaticallyBlendedTracks(EACTrack* pTrack);
    // The outgoing tracks' combined pose into srcTrackAttributes; the newest
    // outgoing track that made a pose, or null.
    EACTrack* ComputeBlendOutgoingTracks(EACAttributeStates& srcTrackAttributes);
    void BlendAllOverlayTracks(const EMat4& mOrient);
    void BlendTrackAttributes(const EACTrack* pTrack, const EACAttributeStates& srcAttributeStates,
                              EACAttributeStates& destAttributeStates);
    static void Blend(float u, EACNodeState& curState, const EACNodeState& newState);
    static void Layer(float u, EACNodeState& curState, const EACNodeState& newState);
    void MirrorBones(EACNodeState* pNodeStates) const;
    bool IsMirrorNeeded() const;

    // Node matrices: node i's carries a bind-pose point of the model to the
    // world, its parent's (mOrient for node 0) applied last.
    void ComputeMatrices(const EMat4& mOrient);
    void ComputeUniformScaleMatrices(const EMat4& mOrient);
    void ComputeNonUniformScaleMatrices(const EMat4& mOrient);
    // Adds the node's translation deltas to mLocal (made the identity first
    // when initMatrix); whether there were any.
    bool RunTimeBoneTranslation(EMat4& mLocal, int32_t boneIdx, bool initMatrix) const;

    // Freezing, drawing and skipping. Disabling computes the pose for the
    // frame and keeps a copy of its matrices (made once), which every later
    // draw and query uses until a computation after re-enabling; without
    // memory for the copy the controller stays enabled.
    void Enable(bool enable, const EMat4& mOrient);
    // Computes (once per frame) and draws the model by the node matrices;
    // nothing while updating is off.
    void Draw(ERC* prc, const ERModel* pRModel, const EMat4& mOrient);
    void SetVertexMorphWeights(ERC* prc) const;
    // Marks this frame as computed unless the leading clip is fading in or
    // has just started.
    void IgnoreComputeThisFrame();

    // Bounds and node queries. Positions are in the world.
    void CalcTightBoundBox(const EMat4& mOrient, EBound3& bOut, const uint8_t* includeNodes);
    // The skeleton's sphere pulled towards each weighted clip's sphere,
    // without computing the pose; the zero sphere without a skeleton.
    void CalcVisibilitySphere(const EMat4& mOrient, EBoundSphere& sphereOut) const;
    static uint32_t VisibilityTestNoCompute(const EBoundSphere& sphere, const E3DWindow* window);
    EVec3 CalcNodePos(int32_t nIndex) const;
    // Out of range: one shared matrix, the identity again at every call.
    EMat4& GetNodeMatrix(int32_t nIndex) const;
    uint32_t GetNodeChildrenSize(uint32_t node) const;
    uint32_t GetNodeChildNodeIdx(uint32_t node, uint32_t k) const;
    int32_t GetNodeParentIdx(uint32_t node) const;
    void CalcNodeBindPose(int32_t nIndex, EMat4& mOrientOut) const;
    void CalcNodeBindPoseInv(int32_t nIndex, EMat4& mOrientOut) const;
    void CalcNodeOrient(int32_t nIndex, EMat4& mOrientOut) const;
    // Scaled, turned about x, then y, then z (angles of 0 skipped), then
    // moved.
    static void CalcOrientMatrix(const EVec3& vPosIn, const EVec3& vRotIn, const EVec3& scale, EMat4& mOrientOut);

    // Queries.
    bool IsTrackValid(uint32_t flags) const;
    uint32_t GetTrackAnimId(uint32_t flags) const;
    const EAnimDef* GetTrackAnimDef(uint32_t flags) const;
    EACTrack* GetExecutingTrack() const;
    uint32_t ExecutingFlags() const;
    bool ExecutingTrackIsLooping() const;
    EACTrack* GetFirstOutgoingTrack() const;
    int32_t GetNumOutgoingTracks() const { return m_numOutgoingTracks; }
    void SetPlayerControl(bool b);
    bool GetPlayerControl() const { return (m_flags & kPlayerControl) != 0; }
    bool IsEnabled() const { return (m_flags & kEnabled) != 0; }
    bool AnyNodesHidden() const { return (m_nAccumNodeStateFlags & EACNodeState::kHidden) != 0; }
    int32_t GetNodeCount() const;
    uint32_t GetCharacterId() const;
    EACNodeState* GetNodeStates() const { return m_currentFrameAttributeStates.m_nodeStates; }
    EMat4* GetNodeMatrices() const { return m_mNodes; }
    void SetModelScaler(float s) { m_modelScaler = s; }
    float GetModelScaler() const { return m_modelScaler; }
    void SetUpdateMatrixesAtAll(bool b) { m_bDoUpdate = b; }
    void SetDrawOverrideFlag(bool b) { m_drawOverride = b; }
    void SetPostComputeCallback(EACPostComputeCallback pfn, uintptr_t param)
    {
        m_pfnPostComputeCallback = pfn;
        m_postComputeUserParam = param;
    }
    void ClearLastComputeFrame()
    {
        m_lastComputeFrame = -1;
        m_lastInverseFrame = -1;
    }
    // The role flag of a blend slot, 0 for any other slot.
    uint32_t GetNonMainTrackFlagFromIndex(int32_t slot) const;
    // The track that flags select (see SetTrackAnim), or null.
    EACTrack* FindTrack(uint32_t flags) const;
    EACTrack* GetTrack(int32_t slot) const { return slot >= 0 && slot < m_numAllTracks ? &m_pTracks[slot] : nullptr; }
    int32_t GetNumMainTracks() const { return m_numMainTracks; }
    int32_t GetNumBlendTracks() const { return m_numBlendTracks; }
    int32_t GetNumAllTracks() const { return m_numAllTracks; }
    // Slot of outgoing position k, -1 for none.
    int32_t GetOutgoingSlot(int32_t k) const;
    const EACAttributeStates& GetAttributeStates() const { return m_currentFrameAttributeStates; }

    // Decoders: one per streamed channel of the track's clip.
    void CreateStreams(EACTrack* pTrack);
    void DestroyStreams(EACTrack* pTrack);
    // The clip's root node translation at the track's position; (0, 0, 0)
    // without a skeleton, a clip or the channel's decoder.
    EVec3 GetAnimRootNodeTrans(const EACTrack* pTrack) const;
    // The slave's position, in its own frames, at its master's phase plus
    // its offset; 0 when either clip has a single frame.
    float GetSlavePos(const EACTrack* pSlave, const EACTrack* pMaster) const;

private:
    ERCharacter* Character() const { return m_pRCharacter.Ptr(); }
    EACTrack* RoleTrack(uint32_t flags) const;
    bool IsMainRequest(uint32_t flags) const { return (flags & E_AC_RUNS_ON_MAIN_TRACK) != 0; }
    // Fades the old executing track and files it as outgoing; the outgoing
    // track, or null.
    EACTrack* RetireExecutingTrack(EACTrack* pTrack, uint32_t animId, int32_t blendType, float blendDuration);
    void EnterOutgoingOrder(EACTrack* pTrack);
    // Removes the slot's entries without touching other tracks.
    void DropFromOutgoingOrder(int32_t slot);
    void SetOutgoingSlot(int32_t k, EACTrack* pTrack);
    EACTrack* ChooseMainSlot();
    void StartClip(EACTrack* pTrack, ERAnim* pAnim, uint32_t trackFlags, uint32_t animId, bool main);
    void UnlockFromMaster(EACTrack* pTrack);
    bool CreateNodeStreams(EACTrack* pTrack, int32_t nodeCount);
    void CreateMorphStreams(EACTrack* pTrack);
    const ECharacterNode* Node(int32_t nIndex) const;
    // Whether the track makes a pose into pose this frame; a procedural
    // track instead writes its own into the result.
    bool EvaluateTrack(EACTrack* pTrack, EACAttributeStates& pose, const EMat4& mOrient);
    void AnimateSpecial(const EACTrack* pTrack, const EACTrackNodeStreams& streams, const EACNodeState& current,
                        const EAnimNodeDataPos& channels, EACNodeState& newState) const;
    // The first slave of the track kept under it as a static blend, or null.
    static EACTrack* StaticBlendSlave(const EACTrack* pTrack);
    // Evaluates the static blend under owner into the static-blend scratch
    // and blends it into pose.
    void BlendStaticSlave(const EACTrack* pOwner, EACAttributeStates& pose, const EMat4& mOrient);
    bool IsSpecialSkeleton() const;
    // The model matrix of the computation under way, for the procedures of
    // tracks evaluated away from Compute's own steps.
    const EMat4& ComputeOrient() const;
    void ComputeUniformNodeMatrix(int32_t i, const EMat4& mOrient);
    // The parent's matrix of node i (mOrient for the root).
    const EMat4& ParentMatrix(int32_t i, const EMat4& mOrient) const;
    // Adds the range when it can be had.
    static void AddRange(TNodeList<EACEventRange*>& ranges, EACTrack* pTrack, float start, float end);
    // The root translation as if the track stood at pos.
    EVec3 RootTransAt(EACTrack* pTrack, float pos) const;

    uint32_t m_flags = kEnabled;
    uint32_t m_nAccumNodeStateFlags = 0;
    int32_t m_executingTrack = -1;
    EACAttributeStates m_currentFrameAttributeStates;
    EMat4* m_mNodes = nullptr;
    EMat4* m_mDisabledNodes = nullptr;
    EMat4* m_mPreAllocatedNodes[2] = {nullptr, nullptr};
    TRPtr<ERCharacter> m_pRCharacter;
    int32_t m_lastUpdateFrame = -1;
    int32_t m_lastAllocFrame = -1;
    int32_t m_lastComputeFrame = -1;
    int32_t m_lastInverseFrame = -1;
    int32_t m_numMainTracks = 0;
    int32_t m_numBlendTracks = 0;
    int32_t m_numAllTracks = 0;
    EACTrack* m_pTracks = nullptr;
    TNodeList<EAnimEvent*> m_eventsToRun{false};
    float m_globalSpeed = 1.0f;
    float m_modelScaler = 1.0f;
    bool m_nonUniformScale = false;
    bool m_bDoUpdate = true;
    EACPostComputeCallback m_pfnPostComputeCallback = nullptr;
    uintptr_t m_postComputeUserParam = 0;
    int32_t m_numOutgoingTracks = 0;
    int8_t* m_outgoingOrder = nullptr;
    bool m_drawOverride = false;
    TRedBlackTree<uint32_t, uint32_t> m_mirrorBoneMap;
    eAnimMirrorAxis m_mirrorAxis = E_AC_X_AXIS;
    TRedBlackTree<uint32_t, const EVec3*> m_boneConstantDeltaTransMap;
    TRedBlackTree<uint32_t, const EVec3*> m_boneMorphDeltaTransMap;
    int32_t m_RootTransBone = -1;
    int32_t m_RootRotBone = -1;
    const EMat4* m_pComputeOrient = nullptr;
};
