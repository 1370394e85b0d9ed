// The controller's set-up and teardown, the choice of a track by its flags,
// and the operations on one track's weight, position, speed, lock and
// cleanup, and the queries.
#include "common/engine/graphics/EAnimController.h"

#include "common/base/tovalloc/OvHeap.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EACScratchPoses.h"
#include "common/engine/graphics/EGraphics.h"
#include "common/engine/resource/KindManagers.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

struct TrackCounts {
    int32_t main;
    int32_t blend;
};

// E_AC_VOK_TYPE and unlisted values take the default: six main tracks and one blend track for each
// of the nine roles. Main tracks come first in the array, so the roles then sit in slots 6 to 14.
TrackCounts CountsForType(int32_t animatedType)
{
    switch (animatedType) {
    case E_AC_OBJECT_TYPE:
    case E_AC_CAMERA_TYPE:
    case E_AC_DOV_TYPE:
    case E_AC_HOUSE_SELECT_MAP_TYPE:
        return {3, 0};
    case E_AC_SINGLE_ANIM_TYPE:
        return {1, 0};
    case E_AC_OBJECT_WITH_OVERLAY_TYPE:
        return {3, 1};
    default:
        return {6, kEACBlendRoles};
    }
}

// A weight that does not compare >= 0 (NaN included) is 0.
float ClampWeight(float w) { return w >= 0.0f ? (w > 1.0f ? 1.0f : w) : 0.0f; }

// Null when the heap has no room. The caller owns the block and gives it back to the main heap, as
// DeallocateNodes does.
EMat4* AllocIdentityMatrices(int32_t n)
{
    auto* const m = static_cast<EMat4*>(MainHeap()->MallocAligned(sizeof(EMat4) * size_t(n), 16, 0, 0));
    if (m) {
        for (int32_t i = 0; i < n; ++i) m[i].Id();
    }
    return m;
}

}  // namespace

EAnimController::EAnimController() = default;

EAnimController::~EAnimController()
{
    Deallocate();
    // Deallocate leaves the bone maps and the event list alone, so they last through a repeated
    // Init and have to be emptied here.
    m_mirrorBoneMap.RemoveAll();
    m_boneConstantDeltaTransMap.RemoveAll();
    m_boneMorphDeltaTransMap.RemoveAll();
    m_eventsToRun.RemoveAll();
}

// May be called again on a controller already set up. Allocations fail separately: without node
// states the tracks can still exist, and without tracks all three counts end at 0, so the loops
// over tracks do nothing.
void EAnimController::Init(uint32_t characterId, int32_t animatedType, uint32_t flags)
{
    // Has to come first: it stops the old tracks using the old counts and releases the old
    // character, which the next line replaces.
    Deallocate();
    m_pRCharacter = _characterman.AddRef(characterId);
    // Of the earlier flags only kEnabled is kept. kBoneTranslation is worked out again from the
    // maps at the end.
    m_flags = (m_flags & kEnabled) | flags;

    const int32_t n = GetNodeCount();
    // The shared scratch poses grow here, never while a pose is evaluated:
    // a skeleton they cannot hold gets no node states and is never posed.
    if (n > 0 && EACScratchPoses::Reserve(n)) {
        m_mPreAllocatedNodes[0] = AllocIdentityMatrices(n);
        m_mPreAllocatedNodes[1] = AllocIdentityMatrices(n);
        m_mNodes = m_mPreAllocatedNodes[0];
        auto* const states =
            static_cast<EACNodeState*>(MainHeap()->MallocAligned(sizeof(EACNodeState) * size_t(n), 16, 0, 0));
        if (states) {
            for (int32_t i = 0; i < n; ++i) states[i].SetDefault();
        }
        m_currentFrameAttributeStates.m_nodeStates = states;
    }
    m_currentFrameAttributeStates.m_usingMorphWeights = false;
    const size_t morphBytes = sizeof(float) * kEACMaxMorphWeights;
    auto* const weights = static_cast<float*>(MainHeap()->MallocAligned(morphBytes, 16, 0, 0));
    if (weights) std::memset(weights, 0, morphBytes);
    m_currentFrameAttributeStates.m_morphWeightStates = weights;

    const TrackCounts counts = CountsForType(animatedType);
    m_numMainTracks = counts.main;
    m_numBlendTracks = counts.blend;
    m_numAllTracks = counts.main + counts.blend;
    m_pTracks = new (std::nothrow) EACTrack[size_t(m_numAllTracks)];
    if (m_pTracks && m_numMainTracks > 1) {
        // One entry fewer than there are main tracks, so six tracks give five outgoing positions.
        // A controller with a single main track has no order at all.
        m_outgoingOrder = static_cast<int8_t*>(MainHeap()->MallocWrapper(size_t(m_numMainTracks - 1), 0));
        // Filling bytes with -1 makes each int8_t entry -1, the value GetOutgoingSlot also gives
        // for a position out of range.
        if (m_outgoingOrder) std::memset(m_outgoingOrder, -1, size_t(m_numMainTracks - 1));
    }
    // With several main tracks, the tracks and their order are had together or not at all;
    // otherwise both are dropped and the counts cleared.
    if (m_pTracks && (m_numMainTracks <= 1 || m_outgoingOrder)) {
        for (int32_t i = 0; i < m_numAllTracks; ++i) {
            m_pTracks[i].id = i;
            m_pTracks[i].flags = GetNonMainTrackFlagFromIndex(i);
        }
    } else {
        delete[] m_pTracks;
        m_pTracks = nullptr;
        MainHeap()->Free(m_outgoingOrder);
        m_outgoingOrder = nullptr;
        m_numMainTracks = m_numBlendTracks = m_numAllTracks = 0;
    }
    UpdateEnableBoneTranslationFlag();
}

void EAnimController::Deallocate()
{
    // Stopping walks the array by its count, so it must happen before both are cleared below.
    StopAllTracks();
    DeallocateNodes();
    MainHeap()->Free(m_currentFrameAttributeStates.m_nodeStates);
    MainHeap()->Free(m_currentFrameAttributeStates.m_morphWeightStates);
    // Clearing the pointers keeps a second call, such as the destructor's after an Init, from
    // freeing the same blocks again.
    m_currentFrameAttributeStates = EACAttributeStates{};
    delete[] m_pTracks;
    m_pTracks = nullptr;
    MainHeap()->Free(m_outgoingOrder);
    m_outgoingOrder = nullptr;
    m_numOutgoingTracks = 0;
    m_executingTrack = -1;
    m_numMainTracks = m_numBlendTracks = m_numAllTracks = 0;
    m_pRCharacter.Release();
}

void EAnimController::DeallocateNodes()
{
    if (m_mDisabledNodes || m_mPreAllocatedNodes[0] || m_mPreAllocatedNodes[1]) {
        // The flush comes before the matrices are freed, and is skipped when there are none to
        // free.
        if (_pGfx) _pGfx->Flush();
        MainHeap()->Free(m_mDisabledNodes);
        MainHeap()->Free(m_mPreAllocatedNodes[0]);
        MainHeap()->Free(m_mPreAllocatedNodes[1]);
        m_mDisabledNodes = m_mPreAllocatedNodes[0] = m_mPreAllocatedNodes[1] = nullptr;
    }
    m_lastAllocFrame = -1;
    // Init points this at the first preallocated block, so it is only a view and is cleared, not
    // freed.
    m_mNodes = nullptr;
}

// With six main tracks, slot 6 gives 256, slot 8 gives 1024 and slot 14 gives 65536. Main slots
// give 0, as their flags are not tied to a slot.
uint32_t EAnimController::GetNonMainTrackFlagFromIndex(int32_t slot) const
{
    const int32_t k = slot - m_numMainTracks;
    return k >= 0 && k < kEACBlendRoles ? uint32_t(E_AC_IDLE_OVERLAY_TRACK) << k : 0;
}

// The reverse of GetNonMainTrackFlagFromIndex. flags must be exactly one role bit: 4096 is 256 <<
// 4 and so finds the fifth blend track, while two roles combined, or a role with another bit
// added, find nothing.
EACTrack* EAnimController::RoleTrack(uint32_t flags) const
{
    for (int32_t k = 0; k < kEACBlendRoles; ++k) {
        if (flags == uint32_t(E_AC_IDLE_OVERLAY_TRACK) << k) return GetTrack(m_numMainTracks + k);
    }
    return nullptr;
}

// A main request looks at the executing track alone and needs just one bit in common with it; the
// other main tracks are not searched. The by-flag methods below rely on this and do nothing, or
// return a neutral value, when it gives null.
EACTrack* EAnimController::FindTrack(uint32_t flags) const
{
    if (!m_pTracks) return nullptr;
    if (!IsMainRequest(flags)) return RoleTrack(flags);
    EACTrack* const t = GetExecutingTrack();
    return t && (t->flags & flags) ? t : nullptr;
}

EACTrack* EAnimController::GetExecutingTrack() const { return GetTrack(m_executingTrack); }

// k counts from 0 to the number of main tracks less two: with three main tracks, 0 and 1 are
// valid. The result is a track slot, or -1.
int32_t EAnimController::GetOutgoingSlot(int32_t k) const
{
    if (!m_outgoingOrder || k < 0 || k >= m_numMainTracks - 1) return -1;
    return m_outgoingOrder[k];
}

EACTrack* EAnimController::GetFirstOutgoingTrack() const { return GetTrack(GetOutgoingSlot(0)); }

void EAnimController::StopAllTracks()
{
    for (int32_t i = 0; i < m_numAllTracks; ++i) DeactivateTrack(&m_pTracks[i]);
    m_numOutgoingTracks = 0;
    if (m_outgoingOrder) m_outgoingOrder[0] = -1;
}

void EAnimController::RestartTrack(uint32_t flags)
{
    EACTrack* const t = FindTrack(flags);
    if (!t || !t->active) return;
    t->pos = 0.0f;
    t->time = 0.0f;
    t->animComplete = false;
    // Slaves take their position from their master, so each is placed again now that the master
    // stands at frame 0.
    for (auto it = t->slaveTracks.Head(); it; it = t->slaveTracks.Next(it)) {
        EACTrack* const slave = TRedBlackTree<int32_t, EACTrack*>::GetValue(it);
        slave->pos = GetSlavePos(slave, t);
    }
}

// The track stays active and keeps its position and weight; only the flag changes, until
// ResumeTrack clears it.
void EAnimController::SuspendTrack(EACTrack* pTrack)
{
    if (pTrack && pTrack->active) pTrack->flags |= E_AC_SUSPENDED_TRACK;
}

void EAnimController::ResumeTrack(uint32_t flags)
{
    EACTrack* const t = FindTrack(flags);
    if (t && t->active) t->flags &= ~uint32_t(E_AC_SUSPENDED_TRACK);
}

// The weight also decides whether the track is active: 0 switches it off, and so do a negative
// weight and NaN, which are clamped to 0. Any other weight switches it on, even if it was
// inactive.
void EAnimController::SetTrackIntensity(EACTrack* pTrack, float weight, bool stopFade)
{
    if (!pTrack) return;
    const float w = ClampWeight(weight);
    if (stopFade) {
        // The target must follow the weight, because the fade methods return early when asked for
        // the target already stored. A track cut short while fading to 0 and set to 1 can then be
        // faded to 0 again.
        pTrack->blendStart = pTrack->blendTarget = w;
        pTrack->blendType = 0;
    }
    pTrack->intensity = w;
    if (w != 0.0f) {
        SetTrackActive(pTrack, true);
        pTrack->lastEventPos = -1.0f;
    } else {
        SetTrackActive(pTrack, false);
    }
}

void EAnimController::SetTrackIntensity(uint32_t flags, float weight)
{
    EACTrack* const t = FindTrack(flags);
    // Needs an active track, so unlike the overload taking a pointer this one cannot wake a
    // stopped track.
    if (t && t->active) SetTrackIntensity(t, ClampWeight(weight), true);
}

float EAnimController::GetTrackIntensity(uint32_t flags) const
{
    const EACTrack* const t = FindTrack(flags);
    return t && t->active ? t->intensity : 0.0f;
}

// The clip's definition picks the way: type 0 jumps to the target at once, 1 and 2 both start the
// smooth fade with the clip's own speed and threshold, and other values leave the track as it is.
void EAnimController::SetTrackBlend(EACTrack* pTrack, float target)
{
    if (!pTrack || !pTrack->active) return;
    switch (pTrack->animDef.blendType) {
    case 0:
        SetTrackIntensity(pTrack, target, true);
        break;
    case 1:
    case 2:
        SetTrackBlendSmooth(pTrack, target, pTrack->animDef.blendSpeed, pTrack->animDef.blendThreshold);
        break;
    default:
        break;
    }
}

void EAnimController::SetTrackBlendSmooth(EACTrack* pTrack, float target, float duration, float threshold)
{
    // The test is against the stored target, not the present weight: a track already on its way
    // there keeps its running fade, and the new duration and threshold are ignored.
    if (!pTrack || !pTrack->active || pTrack->blendTarget == target) return;
    // blendU stays: a fade that replaces a running one continues from there.
    pTrack->blendType = 2;
    pTrack->blendTarget = target;
    pTrack->blendSpeed = duration;
    pTrack->blendDuration = duration;
    pTrack->blendThreshold = threshold;
}

void EAnimController::SetTrackBlendHermite(EACTrack* pTrack, float target, float duration, float m1, float m2)
{
    if (!pTrack || !pTrack->active || pTrack->blendTarget == target) return;
    pTrack->blendType = 1;
    // Unlike the smooth fade, this one starts afresh from the present weight, with blendU back at
    // 0.
    pTrack->blendStart = pTrack->intensity;
    pTrack->blendTarget = target;
    pTrack->blendM1 = m1;
    pTrack->blendM2 = m2;
    pTrack->blendU = 0.0f;
    // The time is for the whole range: a shorter way takes less of it.
    const float d = duration * std::fabs(pTrack->intensity - target);
    // A duration of 0.4 from weight 0.25 to 1 becomes 0.3. With no time or no distance left the
    // weight is set at once, which also clears the blend type chosen above and, for target 0,
    // stops the track.
    if (d == 0.0f) SetTrackIntensity(pTrack, target, true);
    else pTrack->blendDuration = d;
}

void EAnimController::BlendAllOutgoingTracks(float intensity, float duration, bool)
{
    for (int32_t i = 0; i < m_numMainTracks; ++i) {
        EACTrack* const t = &m_pTracks[i];
        // Only outgoing tracks that still have weight and no fade running are started; one already
        // fading keeps its own target and duration.
        if (t->active && (t->flags & E_AC_OUTGOING_TRACK) && t->intensity > 0.0f && t->blendType == 0) {
            SetTrackBlendSmooth(t, intensity, duration, 0.01f);
        }
    }
}

// Keeps the pointer, not a copy: the array must hold a factor for each node and outlive its use by
// the track. Null gives every node the factor 1.
void EAnimController::SetTrackBlendFactors(EACTrack* pTrack, const float* factors)
{
    if (pTrack && pTrack->active) pTrack->blendFactors = factors;
}

// Weight alone counts here: an outgoing track held at a steady weight, with no fade running, still
// gives true.
bool EAnimController::OutgoingBlendingInProcess() const
{
    for (int32_t i = 0; i < m_numMainTracks; ++i) {
        const EACTrack& t = m_pTracks[i];
        if (t.active && (t.flags & E_AC_OUTGOING_TRACK) && t.intensity > 0.0f) return true;
    }
    return false;
}

// fraction runs over the whole clip: with 31 frames the last is 30, so 0.5 gives frame 15. Values
// outside 0 to 1 are clamped and NaN becomes 0. A track without a clip lands on 0.
void EAnimController::SetTrackPos(EACTrack* pTrack, float fraction, bool mark)
{
    if (!pTrack || !pTrack->active) return;
    const float f = fraction >= 0.0f ? (fraction > 1.0f ? 1.0f : fraction) : 0.0f;
    pTrack->pos = f * float(pTrack->LastFrame());
    if (mark) pTrack->lastSetPosFrame = int32_t(_framecount);
}

float EAnimController::GetTrackPos(const EACTrack* pTrack) const
{
    // The test on the last frame also keeps a missing clip or one of a single frame from dividing
    // by 0.
    if (!pTrack || !pTrack->active || pTrack->LastFrame() <= 0) return 0.0f;
    return pTrack->pos / float(pTrack->LastFrame());
}

// Takes a frame, not a fraction. With a clip of 31 frames, 45 becomes 30; without a clip there is
// no range to clamp to, so the value is stored as given, negative ones included.
void EAnimController::SetTrackFrame(uint32_t flags, float frame, bool mark)
{
    EACTrack* const t = FindTrack(flags);
    if (!t || !t->active) return;
    if (t->pRAnim) {
        const float last = float(t->LastFrame());
        t->pos = frame >= 0.0f ? (frame > last ? last : frame) : 0.0f;
    } else {
        t->pos = frame;
    }
    if (mark) t->lastSetPosFrame = int32_t(_framecount);
}

float EAnimController::GetTrackFrame(uint32_t flags) const
{
    const EACTrack* const t = FindTrack(flags);
    return t && t->active ? t->pos : 0.0f;
}

// The number of frames, one more than the highest position SetTrackFrame allows; 0 for a track
// without a clip.
int32_t EAnimController::GetTrackFrameCount(uint32_t flags) const
{
    const EACTrack* const t = FindTrack(flags);
    return t && t->active && t->pRAnim ? t->pRAnim->m_nFrames : 0;
}

// Answers true when no active track matches, so a caller waiting for an end is not held up by a
// track that is gone. A main request also needs E_AC_MAIN_TRACK on the executing track, which
// FindTrack does not ask for.
bool EAnimController::IsTrackAnimComplete(uint32_t flags) const
{
    const EACTrack* t = nullptr;
    if (IsMainRequest(flags)) {
        const EACTrack* const e = GetExecutingTrack();
        if (e && (e->flags & E_AC_MAIN_TRACK)) t = e;
    } else {
        t = RoleTrack(flags);
    }
    if (t && (t->flags & flags) && t->active) return t->animComplete;
    return true;
}

void EAnimController::SetTrackSpeed(EACTrack* pTrack, float speed)
{
    if (!pTrack || !pTrack->active) return;
    // The flag follows the sign of the speed, as SetAllTrackSpeed later reads the direction from
    // it. A speed of 0 counts as forwards and so forgets a backwards direction.
    if (speed < 0.0f) pTrack->flags |= E_AC_BACKWARDS_TRACK;
    else pTrack->flags &= ~uint32_t(E_AC_BACKWARDS_TRACK);
    pTrack->speed = speed;
}

float EAnimController::GetTrackSpeed(uint32_t flags) const
{
    const EACTrack* const t = FindTrack(flags);
    return t && t->active ? t->speed : 0.0f;
}

// Only the size of speed is used: 2 and -2 both give 2 to forward tracks and -2 to backward ones.
// The flags stay untouched, so setting 0 and later 1 keeps each track's direction. Inactive tracks
// are changed too.
void EAnimController::SetAllTrackSpeed(float speed)
{
    const float magnitude = std::fabs(speed);
    for (int32_t i = 0; i < m_numAllTracks; ++i) {
        EACTrack& t = m_pTracks[i];
        t.speed = (t.flags & E_AC_BACKWARDS_TRACK) ? -magnitude : magnitude;
    }
}

void EAnimController::SetTrackScale(EACTrack* pTrack, float scale)
{
    // A scale of 0, a negative one or NaN is ignored and the old one stays.
    if (pTrack && pTrack->active && scale > 0.0f) pTrack->scale = scale;
}

// A lock is held on both sides, as the slave's master index and as an entry in the master's tree.
// The index finds the tree, so it is reset last. pTrack must not be null.
void EAnimController::UnlockFromMaster(EACTrack* pTrack)
{
    if (EACTrack* const master = GetTrack(pTrack->phaseLockMaster)) master->slaveTracks.Remove(pTrack->id);
    pTrack->phaseLockMaster = -1;
}

void EAnimController::SetTrackPhaseLock(EACTrack* pTrackToBeLocked, EACTrack* pMasterTrack, float offset)
{
    if (!pTrackToBeLocked || !pTrackToBeLocked->active) return;
    // Leaving the old master first keeps a track in one master's tree at most. A null master, or
    // the track itself, therefore just unlocks it.
    UnlockFromMaster(pTrackToBeLocked);
    if (pMasterTrack && pMasterTrack != pTrackToBeLocked) {
        pMasterTrack->slaveTracks.SetValue(pTrackToBeLocked->id, pTrackToBeLocked);
        pTrackToBeLocked->phaseLockMaster = pMasterTrack->id;
    }
    // Stored even when no lock was made; the track's position is not moved here.
    pTrackToBeLocked->phaseLockOffset = offset;
}

void EAnimController::UpdateTrackPhaseLockOffset(uint32_t flags, float offset)
{
    EACTrack* const t = FindTrack(flags);
    if (t && t->active) t->phaseLockOffset = offset;
}

// Works on an inactive track as well. A callback set earlier is replaced without being called.
void EAnimController::SetTrackCleanup(EACTrack* pTrack, EACCleanupCallback pfn, uintptr_t param, uint32_t flags)
{
    if (!pTrack) return;
    pTrack->pfnCleanupCallback = pfn;
    pTrack->cleanupParam = param;
    pTrack->cleanupFlags = flags;
}

void EAnimController::UnsetAllTrackCleanup(uint32_t flags)
{
    for (int32_t i = 0; i < m_numAllTracks; ++i) {
        // One shared bit is enough, so a track whose cleanup flags are 0 is never matched. The
        // callback is dropped without being run.
        if (m_pTracks[i].cleanupFlags & flags) m_pTracks[i].pfnCleanupCallback = nullptr;
    }
}

void EAnimController::UpdateMirrorForTrack(uint32_t flags, bool mirrored)
{
    EACTrack* const t = FindTrack(flags);
    if (!t || !t->active) return;
    if (mirrored) t->flags |= E_AC_IS_MIRRORED;
    else t->flags &= ~uint32_t(E_AC_IS_MIRRORED);
}

void EAnimController::RemoveTranslatableBones()
{
    m_boneConstantDeltaTransMap.RemoveAll();
    m_boneMorphDeltaTransMap.RemoveAll();
}

// One vector that is not zero in either map is enough; null pointers and zero vectors do not
// count. The maps hold pointers, so after a vector is changed in place this has to run again.
void EAnimController::UpdateEnableBoneTranslationFlag()
{
    bool any = false;
    for (const auto* map : {&m_boneConstantDeltaTransMap, &m_boneMorphDeltaTransMap}) {
        for (auto it = map->Head(); it && !any; it = map->Next(it)) {
            const EVec3* const v = TRedBlackTree<uint32_t, const EVec3*>::GetValue(it);
            any = v && v->MagSq() > 0.0f;
        }
    }
    if (any) m_flags |= kBoneTranslation;
    else m_flags &= ~kBoneTranslation;
}

bool EAnimController::IsTrackValid(uint32_t flags) const
{
    const EACTrack* const t = FindTrack(flags);
    return t && t->active;
}

// 0 stands both for no active track and for one that plays no clip, such as a procedural track.
uint32_t EAnimController::GetTrackAnimId(uint32_t flags) const
{
    const EACTrack* const t = FindTrack(flags);
    return t && t->active && t->pRAnim ? t->pRAnim->GetResId() : 0;
}

const EAnimDef* EAnimController::GetTrackAnimDef(uint32_t flags) const
{
    const EACTrack* const t = FindTrack(flags);
    // Does not ask for an active track, unlike its neighbours. The pointer leads into the track
    // itself and is valid only until the tracks are freed.
    return t ? &t->animDef : nullptr;
}

uint32_t EAnimController::ExecutingFlags() const
{
    const EACTrack* const t = GetExecutingTrack();
    return t ? t->flags : 0;
}

bool EAnimController::ExecutingTrackIsLooping() const
{
    const EACTrack* const t = GetExecutingTrack();
    // An end action of 0 is the looping one; without an executing track the answer is false.
    return t && t->animDef.endAction == 0;
}

void EAnimController::SetPlayerControl(bool b)
{
    if (b) m_flags |= kPlayerControl;
    else m_flags &= ~kPlayerControl;
}

// 0 without a character, which makes Init skip the node matrices and states.
int32_t EAnimController::GetNodeCount() const
{
    const ERCharacter* const c = Character();
    return c ? c->m_nodes.GetSize() : 0;
}

uint32_t EAnimController::GetCharacterId() const
{
    const ERCharacter* const c = Character();
    return c ? c->GetResId() : 0;
}
