// Starting clips and procedures on tracks, the fade-out of the main track a
// new clip replaces, the outgoing order of the main tracks still fading,
// and the activation and deactivation of tracks.
#include "common/engine/graphics/EAnimController.h"

#include "common/engine/core/FrameGlobals.h"
#include "common/engine/resource/KindManagers.h"

namespace {

// These are the blendType values RetireExecutingTrack tells apart. Any other value, such as the -1
// passed by the name overload, falls to its default case, which chooses the fade from the clip.
constexpr int32_t kBlendCut = 0;
constexpr int32_t kBlendHermite = 1;
constexpr int32_t kBlendSmooth = 2;
constexpr int32_t kBlendClipOwn = 3;
constexpr int32_t kBlendKeep = 4;
constexpr int32_t kBlendStatic = 5;

}  // namespace

EACTrack* EAnimController::SetTrackAnim(uint32_t trackFlags, const char* name)
{
    return SetTrackAnim(trackFlags, EResourceManager::CalcId(name), -1, -1.0f, nullptr);
}

// A main request retires the executing track and starts the clip in another slot where it can, so
// the old clip may fade out meanwhile; other requests restart the one track of their role. Null
// means the clip was not started. *ppOutgoingTrack is cleared first, so it is valid on every
// return.
EACTrack* EAnimController::SetTrackAnim(uint32_t trackFlags, uint32_t animId, int32_t blendType, float blendDuration,
                                        EACTrack** ppOutgoingTrack)
{
    if (ppOutgoingTrack) *ppOutgoingTrack = nullptr;
    if (!m_pTracks) return nullptr;
    const bool main = IsMainRequest(trackFlags);
    EACTrack* track = main ? GetExecutingTrack() : RoleTrack(trackFlags);
    if (!main && !track) return nullptr;
    // Asking again for a clip that is still running leaves its position alone; one that has
    // completed starts over.
    if (track && track->active && track->pRAnim && track->pRAnim->GetResId() == animId && !track->animComplete) {
        return track;
    }
    // The clip is fetched before the old track is touched, so an id that yields no clip leaves the
    // current animation playing. The reference passes to the track in StartClip, or goes back
    // through DelRef if no slot is found.
    ERAnim* const anim = _animman.AddRef(animId);
    if (!anim) return nullptr;

    EACTrack* outgoing = nullptr;
    if (main) {
        if (track) outgoing = RetireExecutingTrack(track, animId, blendType, blendDuration);
        track = ChooseMainSlot();
        if (!track) {
            _animman.DelRef(anim, ENABLE_CACHING);
            return nullptr;
        }
    }
    StartClip(track, anim, trackFlags, animId, main);

    // Without a skeleton there is no node count to compare, and the track keeps the intensity of 0
    // that StartClip gave it.
    if (Character()) {
        if (anim->m_nodes.GetSize() != GetNodeCount()) {
            // The console kept the refused clip referenced on the idle track
            // until the slot was reused; it goes at once.
            DeactivateTrack(track);
            // StartClip left the track inactive, and DeactivateTrack releases the clip and resets
            // m_executingTrack only for an active one, so both are done here.
            track->pRAnim.Release();
            track->animID = 0;
            if (main) m_executingTrack = -1;
            return nullptr;
        }
        if (main) SetTrackIntensity(track, track->animDef.intensity, true);
    }
    if (ppOutgoingTrack) *ppOutgoingTrack = outgoing && outgoing->active ? outgoing : nullptr;
    return track;
}

// Returns the track the caller may report as fading out, or null. The first two exits reset
// m_executingTrack; the later ones leave it on this slot, so ChooseMainSlot passes over the fading
// track until StartClip moves the index on.
EACTrack* EAnimController::RetireExecutingTrack(EACTrack* pTrack, uint32_t animId, int32_t blendType,
                                                float blendDuration)
{
    // Started this frame and never played: it makes way without a fade.
    if (pTrack->flags & E_AC_TRACK_NEWLY_STARTED) {
        EACTrack* const older = GetFirstOutgoingTrack();
        // E_AC_TRACK_NEWLY_STARTED is still set here, which keeps SetTrackActive from stopping all
        // the other tracks along with this one.
        SetTrackActive(pTrack, false);
        m_executingTrack = -1;
        return older;
    }
    // A single main track has no slot to fade out in: the new clip cuts.
    if (m_numMainTracks <= 1) {
        DeactivateTrack(pTrack);
        m_executingTrack = -1;
        return nullptr;
    }
    if (blendType == kBlendStatic) {
        // The track gets no fade and no place in the outgoing order. If it is locked to a master,
        // DeactivateTrack stops it together with that master.
        pTrack->flags = (pTrack->flags & ~uint32_t(E_AC_MAIN_TRACK)) | E_AC_STATIC_BLEND_TRACK;
        return nullptr;
    }
    // The main flag goes before any fade begins: DeactivateTrack resets m_executingTrack for a
    // track that still carries it, and SetTrackActive may stop every track.
    pTrack->flags &= ~uint32_t(E_AC_MAIN_TRACK);
    const float duration = blendDuration == -1.0f ? kEACDefaultBlendTime : blendDuration;
    switch (blendType) {
    case kBlendCut:
        SetTrackIntensity(pTrack, 0.0f, true);
        break;
    case kBlendHermite:
        SetTrackBlendHermite(pTrack, 0.0f, duration, 0.0f, 0.0f);
        break;
    case kBlendSmooth:
        SetTrackBlendSmooth(pTrack, 0.0f, duration, 0.01f);
        break;
    case kBlendClipOwn:
        SetTrackBlend(pTrack, 0.0f);
        break;
    case kBlendKeep:
        break;
    default:
        // A clip that replaces itself drops to zero at once instead of fading against its own
        // copy.
        if (pTrack->animID == animId) SetTrackIntensity(pTrack, 0.0f, true);
        else if (pTrack->animDef.flags & kAnimDefOwnFadeOut) SetTrackBlend(pTrack, 0.0f);
        else SetTrackBlendSmooth(pTrack, 0.0f, duration, 0.01f);
        break;
    }
    // A track that is no longer active must not take a place in the order.
    if (!pTrack->active) return nullptr;
    pTrack->flags |= E_AC_OUTGOING_TRACK;
    EnterOutgoingOrder(pTrack);
    return pTrack;
}

// Writes both directions of the link. RemoveTrackFromOutgoingList trusts outgoingPos only if the
// order holds the same id there, so neither side may be changed alone.
void EAnimController::SetOutgoingSlot(int32_t k, EACTrack* pTrack)
{
    m_outgoingOrder[k] = int8_t(pTrack->id);
    pTrack->outgoingPos = uint8_t(k);
}

// The order is compacted whole: entries whose track no longer fades out
// (no clip, or no longer an active outgoing track) leave without taking the
// older entries with them, so every position stays the one its track holds.
void EAnimController::EnterOutgoingOrder(EACTrack* pTrack)
{
    if (!m_outgoingOrder) return;
    const int32_t capacity = m_numMainTracks - 1;
    // A clip may fade out only once. Stopping the earlier copy also drops the older tracks behind
    // it and shortens the list, hence the break.
    for (int32_t k = 0; k < m_numOutgoingTracks; ++k) {
        EACTrack* const t = GetTrack(m_outgoingOrder[k]);
        if (t && t->pRAnim && t->animID == pTrack->animID) {
            DeactivateTrack(t);
            break;
        }
    }
    int32_t kept = 0;
    for (int32_t k = 0; k < m_numOutgoingTracks; ++k) {
        EACTrack* const t = GetTrack(m_outgoingOrder[k]);
        if (!t) continue;
        if (t->active && t->pRAnim && (t->flags & E_AC_OUTGOING_TRACK)) {
            // kept never runs ahead of k, so compacting in place does not overwrite an entry still
            // to be read.
            SetOutgoingSlot(kept++, t);
        } else if (t->flags & E_AC_OUTGOING_TRACK) {
            t->flags = 0;
        }
    }
    for (int32_t k = kept; k < capacity; ++k) m_outgoingOrder[k] = -1;
    m_numOutgoingTracks = kept;
    // A full order loses its oldest entry. With four main tracks the capacity is 3: the track at
    // position 2 stops, the count falls to 2, the others move to 1 and 2, and the new one takes 0.
    // The count must be stored before this call, because the removal checks it.
    if (kept == capacity) DeactivateTrack(GetTrack(m_outgoingOrder[kept - 1]));
    // Moving from the back keeps each entry from being overwritten before it has moved.
    for (int32_t k = m_numOutgoingTracks - 1; k >= 0; --k) SetOutgoingSlot(k + 1, GetTrack(m_outgoingOrder[k]));
    SetOutgoingSlot(0, pTrack);
    ++m_numOutgoingTracks;
}

// Closes the gap and lets the older tracks go on fading, unlike RemoveTrackFromOutgoingList:
// dropping 1 from 3, 1, 2 leaves 3, 2.
void EAnimController::DropFromOutgoingOrder(int32_t slot)
{
    if (!m_outgoingOrder) return;
    int32_t kept = 0;
    for (int32_t k = 0; k < m_numOutgoingTracks; ++k) {
        EACTrack* const t = GetTrack(m_outgoingOrder[k]);
        if (t && t->id != slot) SetOutgoingSlot(kept++, t);
    }
    for (int32_t k = kept; k < m_numMainTracks - 1; ++k) m_outgoingOrder[k] = -1;
    m_numOutgoingTracks = kept;
}

// Prefers the first slot that is inactive or has no clip. Otherwise the track with the lowest
// intensity is stopped, the lower slot on a tie: of 0.6, 0.2 and 0.2 the second goes. If that
// track was outgoing, the older ones behind it stop too.
EACTrack* EAnimController::ChooseMainSlot()
{
    EACTrack* lowest = nullptr;
    float lowestIntensity = 2.0f;
    for (int32_t s = 0; s < m_numMainTracks; ++s) {
        if (s == m_executingTrack) continue;
        EACTrack* const t = &m_pTracks[s];
        if (!t->active || !t->pRAnim) {
            if (t->flags & E_AC_OUTGOING_TRACK) DropFromOutgoingOrder(s);
            t->active = false;
            t->flags = 0;
            return t;
        }
        if (t->intensity < lowestIntensity) {
            lowest = t;
            lowestIntensity = t->intensity;
        }
    }
    if (lowest) DeactivateTrack(lowest);
    return lowest;
}

// Rewinds the track and gives it the clip, but leaves it inactive at intensity 0; making it run is
// up to the later steps.
void EAnimController::StartClip(EACTrack* pTrack, ERAnim* pAnim, uint32_t trackFlags, uint32_t animId, bool main)
{
    // The old clip's decoders read its stream: they go before it does.
    DestroyStreams(pTrack);
    if (pTrack->phaseLockMaster != -1) UnlockFromMaster(pTrack);
    pTrack->pRAnim = pAnim;
    pTrack->active = false;
    // The flags are replaced, not merged, so nothing of the slot's former role survives.
    pTrack->flags = trackFlags | E_AC_TRACK_NEWLY_STARTED | (main ? uint32_t(E_AC_MAIN_TRACK) : 0u);
    if (main) m_executingTrack = pTrack->id;
    pTrack->animDef = pAnim->m_def;
    // The track changes its own copy of the definition, so the clip keeps its end action. The test
    // is for equality: a request with further flags keeps the action as well.
    if (trackFlags == E_AC_WALK_TRACK) pTrack->animDef.endAction = 0;
    pTrack->pfnUpdateCallback = nullptr;
    pTrack->pfnComputeCallback = nullptr;
    pTrack->time = 0.0f;
    pTrack->pos = 0.0f;
    pTrack->lastPos = -1.0f;
    pTrack->lastSetPosFrame = int32_t(_framecount) - 1;
    pTrack->lastEventPos = -1.0f;
    pTrack->speed = 1.0f;
    pTrack->phaseLockOffset = 0.0f;
    pTrack->animComplete = false;
    pTrack->blendType = 0;
    pTrack->blendU = 0.0f;
    pTrack->animID = animId;
    pTrack->intensity = 0.0f;
    pTrack->blendFactors = nullptr;
    pTrack->scale = 1.0f;
}

// Replaces whatever clip the track held with callbacks. A main request takes over the executing
// track instead of opening a new slot, and does nothing if there is none.
void EAnimController::SetProceduralTrack(uint32_t trackFlags, EACUpdateCallback pfnUpdateCallback,
                                         EACComputeCallback pfnComputeCallback, uintptr_t userParam)
{
    EACTrack* const t = IsMainRequest(trackFlags) ? GetExecutingTrack() : RoleTrack(trackFlags);
    if (!t) return;
    // A stopped track keeps its callbacks: installing the same ones again
    // must bring it back, not only change its parameter.
    if (t->active && t->pfnUpdateCallback == pfnUpdateCallback && t->pfnComputeCallback == pfnComputeCallback) {
        t->userParam = userParam;
        return;
    }
    DestroyStreams(t);
    t->pRAnim.Release();
    t->pfnUpdateCallback = pfnUpdateCallback;
    t->pfnComputeCallback = pfnComputeCallback;
    t->userParam = userParam;
    t->time = 0.0f;
    t->pos = 0.0f;
    t->speed = 1.0f;
    t->animDef.fps = 1.0f;
    t->blendType = 0;
    t->blendU = 0.0f;
    if (t->phaseLockMaster != -1) UnlockFromMaster(t);
    t->phaseLockOffset = 0.0f;
    t->intensity = 1.0f;
    t->blendFactors = nullptr;
    t->animID = 0;
    t->flags = trackFlags;
    // Cleared so that SetTrackActive takes its full path and not the early return for an unchanged
    // state.
    t->active = false;
    SetTrackActive(t, true);
}

void EAnimController::SetTrackActive(EACTrack* pTrack, bool active)
{
    if (!pTrack) return;
    // Asking to stop a track that is already inactive still clears its flags and its place in the
    // outgoing order, so no old role is left on an idle slot.
    if (pTrack->active == active) {
        if (!active) {
            if (pTrack->flags & E_AC_OUTGOING_TRACK) RemoveTrackFromOutgoingList(pTrack);
            pTrack->flags = 0;
        }
        return;
    }
    if (!active) {
        // The executing track going out after it played takes everything
        // with it.
        if ((pTrack->flags & E_AC_MAIN_TRACK) && !(pTrack->flags & E_AC_TRACK_NEWLY_STARTED)) {
            for (int32_t i = 0; i < m_numAllTracks; ++i) DeactivateTrack(&m_pTracks[i]);
            m_numOutgoingTracks = 0;
            if (m_outgoingOrder) m_outgoingOrder[0] = -1;
        }
        DeactivateTrack(pTrack);
    } else if (pTrack->pRAnim) {
        DestroyStreams(pTrack);
        CreateStreams(pTrack);
    }
    pTrack->active = active;
}

// Stops a track and undoes its links to slaves, master and outgoing order. Only an active track
// gives up its streams, clip and animID; an inactive one loses just the links and flags. The
// cleanup callback runs first, while the clip is still held.
void EAnimController::DeactivateTrack(EACTrack* pTrack)
{
    if (!pTrack) return;
    if (pTrack->pfnCleanupCallback) pTrack->pfnCleanupCallback(pTrack->cleanupParam, pTrack->cleanupFlags);
    EACTrack* staticSlave = nullptr;
    for (auto it = pTrack->slaveTracks.Head(); it; it = pTrack->slaveTracks.Next(it)) {
        EACTrack* const slave = TRedBlackTree<int32_t, EACTrack*>::GetValue(it);
        // The link is cut directly so that the tree stays unchanged while it is walked; RemoveAll
        // empties it afterwards. With its master at -1, the static slave stopped below does not
        // reach back to this track.
        slave->phaseLockMaster = -1;
        if (slave->flags & E_AC_STATIC_BLEND_TRACK) staticSlave = slave;
    }
    pTrack->slaveTracks.RemoveAll();
    if (staticSlave) DeactivateTrack(staticSlave);
    if (pTrack->phaseLockMaster != -1) {
        UnlockFromMaster(pTrack);
        pTrack->phaseLockOffset = 0.0f;
    }
    if (pTrack->flags & E_AC_OUTGOING_TRACK) RemoveTrackFromOutgoingList(pTrack);
    if (pTrack->active) {
        DestroyStreams(pTrack);
        pTrack->animID = 0;
        pTrack->pRAnim.Release();
        pTrack->active = false;
        // A track that is fading out has already lost its main flag, so its end does not clear the
        // index of the clip that replaced it.
        if (pTrack->flags & E_AC_MAIN_TRACK) m_executingTrack = -1;
    }
    pTrack->flags = 0;
}

// Dropping an outgoing track drops every older one behind it. An entry
// that is not this track's (the order moved on without it) is left alone.
void EAnimController::RemoveTrackFromOutgoingList(EACTrack* pTrack)
{
    if (!pTrack) return;
    // The flag is cleared before anything else so that DeactivateTrack does not enter here again
    // for the same track.
    pTrack->flags &= ~uint32_t(E_AC_OUTGOING_TRACK);
    const int32_t p = pTrack->outgoingPos;
    if (!m_outgoingOrder || p >= m_numOutgoingTracks || m_outgoingOrder[p] != pTrack->id) return;
    m_outgoingOrder[p] = -1;
    // The older tracks go one by one through recursion. Removing 1 from 3, 1, 2 stops 2 first,
    // which sets the count to 2; back here it becomes 1, and 3 goes on fading.
    if (p + 1 < m_numOutgoingTracks) DeactivateTrack(GetTrack(m_outgoingOrder[p + 1]));
    m_numOutgoingTracks = p;
}
