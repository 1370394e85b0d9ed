// Once a frame, before the pose: every active track moves on by the frame's
// time, fades run, clips loop, hold or stop at their ends, phase-locked
// tracks follow their masters, marked position changes become jumps the
// shorter way round, the root's movement is handed to the owner as root
// motion, and the stretches of clip passed over are gathered for events.
#include "common/engine/graphics/EAnimController.h"

#include "common/engine/core/FrameGlobals.h"

#include <cmath>
#include <new>

namespace {

// Written so that NaN fails the first test and comes out as 0, which BlendTrackIntensity relies on
// when both its step and its duration are 0.
float UnitFade(float u) { return u >= 0.0f ? (u > 1.0f ? 1.0f : u) : 0.0f; }

// The console subtracted whole clips until the position fitted, which never
// ends for a one-frame clip (kept at 0 here) and takes long for a huge
// step (bounded, then the remainder).
float WrapPastEnd(float pos, float last)
{
    if (last <= 0.0f) return 0.0f;
    // A position exactly on the last frame stays there: with last 10, 25 becomes 5 but 20 becomes
    // 10, not 0.
    for (int i = 0; pos > last && i < 64; ++i) pos -= last;
    if (pos > last) pos = std::fmod(pos, last);
    return pos < 0.0f ? 0.0f : pos;
}

float WrapBeforeStart(float pos, float last)
{
    if (last <= 0.0f) return 0.0f;
    for (int i = 0; pos < 0.0f && i < 64; ++i) pos += last;
    // fmod keeps the sign of pos, so the remainder is zero or negative and adding last brings it
    // into the clip.
    if (pos < 0.0f) pos = last + std::fmod(pos, last);
    return pos >= last ? last : pos;
}

// At most two stretches a track passes over in a frame.
struct TrackRanges {
    float start[2];
    float end[2];
    int count = 0;
    // Does no bounds check: a path through UpdateTrack may call this at most twice.
    void Add(float s, float e)
    {
        start[count] = s;
        end[count] = e;
        ++count;
    }
};

}  // namespace

void EAnimController::Update(EVec3* pvPosInOut, EVec3* pvRotInOut, const EVec3& vScaleIn)
{
    // Stamped before the enabled test, so a disabled controller still records the frame.
    m_lastUpdateFrame = int32_t(_framecount);
    if (!IsEnabled()) return;
    m_nAccumNodeStateFlags = 0;
    EVec3 trans(0.0f), rot(0.0f);
    TNodeList<EACEventRange*> ranges(true);
    bool anyLocked = false;
    for (int32_t i = 0; i < m_numAllTracks; ++i) {
        EACTrack* const t = &m_pTracks[i];
        if (!t->active) continue;
        if (t->phaseLockMaster != -1) anyLocked = true;
        else UpdateTrack(t, trans, rot, ranges);
    }
    // Locked tracks wait for a second pass because GetSlavePos reads the master's position, which
    // must already be this frame's. They therefore also blend over the root motion of every
    // unlocked track, whatever their place in the array.
    if (anyLocked) {
        for (int32_t i = 0; i < m_numAllTracks; ++i) {
            EACTrack* const t = &m_pTracks[i];
            if (t->active && t->phaseLockMaster != -1) UpdateTrack(t, trans, rot, ranges);
        }
    }
    if (pvPosInOut) {
        trans = trans.Mult(vScaleIn);
        if (pvRotInOut) {
            // The step is taken along the heading half-way through the frame.
            const EVec3 mid = *pvRotInOut + 0.5f * rot;
            EMat4 m;
            if (mid.x != 0.0f) trans = trans * m.RotateX(mid.x);
            if (mid.y != 0.0f) trans = trans * m.RotateY(mid.y);
            if (mid.z != 0.0f) trans = trans * m.RotateZ(mid.z);
        }
        *pvPosInOut += trans;
    }
    if (pvRotInOut) *pvRotInOut += rot;
    ranges.DeleteAll();
}

// Moves one track on and blends its root motion into the totals of the tracks updated before it,
// so the order of calls matters. The new position comes from the clock, from a position set this
// frame, or from the master.
void EAnimController::UpdateTrack(EACTrack* pTrack, EVec3& vAccumPos, EVec3& vAccumRot,
                                  TNodeList<EACEventRange*>& eventRanges)
{
    EACTrack* const t = pTrack;
    if (!t || !t->active) return;
    t->flags &= ~uint32_t(E_AC_TRACK_NEWLY_STARTED);
    if (!t->pRAnim) {
        if (t->pfnUpdateCallback) t->pfnUpdateCallback(t->userParam, t, Character(), vAccumPos, vAccumRot);
        return;
    }
    if (t->blendType != 0) {
        BlendTrackIntensity(t);
        if (!t->active) return;
    }
    float w = (t->flags & E_AC_MAIN_TRACK) ? 1.0f : t->intensity;
    const bool hasEvents = w > 0.0f && t->pRAnim->m_events.GetSize() > 0;
    // A lastPos of -1 means there is no earlier position, so a jump on the first update covers no
    // distance.
    if (t->lastPos == -1.0f) t->lastPos = t->pos;

    const bool locked = t->phaseLockMaster != -1;
    const bool jump = !locked && t->lastSetPosFrame == int32_t(_framecount);
    float target = 0.0f;
    // The new position is set aside and the old one put back, so that the root translation and
    // `from` below are read where the last update ended.
    if (jump) {
        target = t->pos;
        t->pos = t->lastPos;
    }
    const bool root = t->HasRootMotion();
    EVec3 start = root ? GetAnimRootNodeTrans(t) : EVec3(0.0f);
    EVec3 motion(0.0f);
    // Root motion across a wrap: up to the end passed, then on from the
    // other end.
    const auto wrapRoot = [&](float passed, float other) {
        if (!root) return;
        // With root x 8 at the old position, 10 at the clip's end and 0 at its beginning, this
        // adds 2. If the track then stops at x 1, the final leg adds 1, giving 3 instead of -7.
        motion += RootTransAt(t, passed) - start;
        start = RootTransAt(t, other);
    };
    const float from = t->pos;
    const float last = float(t->LastFrame());
    TrackRanges own;

    if (!locked && !jump) {
        float pos = from + t->animDef.fps * t->speed * (_dt * m_globalSpeed);
        // Landing exactly on the last frame does not complete the clip; the next step beyond it
        // does.
        if (pos > last) {
            t->animComplete = true;
            switch (t->animDef.endAction) {
            case 0:
                // With last 30, a step from 29 to 32 gives the ranges 29 to 30 and 0 to 2, and the
                // position 2.
                if (hasEvents) own.Add(from, last);
                wrapRoot(last, 0.0f);
                pos = WrapPastEnd(pos, last);
                if (hasEvents) own.Add(0.0f, pos);
                break;
            case 1:
                pos = last;
                if (hasEvents) own.Add(from, last);
                break;
            case 2:
                // Stopping returns at once, so this frame adds neither root motion nor event
                // ranges for the track.
                t->pos = last;
                DeactivateTrack(t);
                return;
            default:
                break;
            }
        } else if (pos < 0.0f) {
            t->animComplete = true;
            switch (t->animDef.endAction) {
            case 0:
                if (hasEvents) own.Add(from, 0.0f);
                wrapRoot(0.0f, last);
                pos = WrapBeforeStart(pos, last);
                if (hasEvents) own.Add(last, pos);
                break;
            case 1:
                pos = 0.0f;
                if (hasEvents) own.Add(from, 0.0f);
                break;
            case 2:
                pos = 0.0f;
                break;
            default:
                break;
            }
        } else if (hasEvents) {
            own.Add(from, pos);
        }
        t->pos = pos;
    } else {
        if (locked) {
            const EACTrack* const master = GetTrack(t->phaseLockMaster);
            // Without a master the target equals the current position, and the track stands still.
            target = master ? GetSlavePos(t, master) : from;
        }
        if (target != from) {
            // Both distances are measured round the loop. With last 30, going from 28 to 3 is 5
            // forwards and 25 backwards, so the track crosses the end. A tie goes backwards: from
            // 5 to 20 is 15 either way and crosses the start.
            const float forwards = target > from ? target - from : target + (last - from);
            const float backwards = target > from ? from + (last - target) : from - target;
            if (forwards < backwards && target < from) {
                if (hasEvents) {
                    own.Add(from, last);
                    own.Add(0.0f, target);
                }
                wrapRoot(last, 0.0f);
            } else if (forwards >= backwards && target > from) {
                if (hasEvents) {
                    own.Add(from, 0.0f);
                    own.Add(last, target);
                }
                wrapRoot(0.0f, last);
            } else if (hasEvents) {
                own.Add(from, target);
            }
            t->pos = target;
        }
    }
    t->lastPos = t->pos;
    // Applied after hasEvents was decided, so it affects root motion and the full-weight test
    // below, but not whether ranges are gathered.
    if (t->blendFactors) w *= t->blendFactors[0];

    const bool additive = t->IsAdditive();
    if (root) {
        motion += GetAnimRootNodeTrans(t) - start;
        // With 4 accumulated, a motion of 10 and w 0.25, an additive track gives 6.5 and an
        // ordinary one 5.5. On an axis without its root flag, an ordinary track fades the 4 to 3.
        for (int k = 0; k < 3; ++k) {
            if (t->animDef.flags & (kAnimDefRootX << k)) {
                if (additive) vAccumPos[k] += w * motion[k];
                else vAccumPos[k] += w * (motion[k] - vAccumPos[k]);
            } else if (!additive) {
                vAccumPos[k] -= w * vAccumPos[k];
            }
        }
    } else if (!additive) {
        vAccumPos -= w * vAccumPos;
    }

    if (hasEvents) {
        // A full-weight track hides the events of the tracks before it.
        if (!additive && w == 1.0f) ProcessEvents(eventRanges, false);
        // Added only after the call above, which empties the list and would take this track's own
        // ranges too.
        for (int r = 0; r < own.count; ++r) AddRange(eventRanges, t, own.start[r], own.end[r]);
    }
}

void EAnimController::AddRange(TNodeList<EACEventRange*>& ranges, EACTrack* pTrack, float start, float end)
{
    auto* const range = new (std::nothrow) EACEventRange{pTrack, start, end};
    // A range the list did not take has no other holder, so it is freed here.
    if (range && !ranges.AddTail(range)) delete range;
}

void EAnimController::BlendTrackIntensity(EACTrack* pTrack)
{
    EACTrack* const t = pTrack;
    float next = t->intensity;
    if (t->blendType == 1 || t->blendType == 2) {
        t->blendU = UnitFade(t->blendU + (_dt * m_globalSpeed) / t->blendDuration);
        const float u = t->blendU;
        if (t->blendType == 1) {
            const float m1 = t->blendM1, m2 = t->blendM2;
            // A cubic from 0 to 1 with slope m1 at the start and m2 at the end. Slopes of 0 ease
            // in and out (u 0.25 gives about 0.16); slopes of 1 make it linear.
            const float h = UnitFade(m1 * u + (3.0f - 2.0f * m1 - m2) * u * u + (m1 + m2 - 2.0f) * u * u * u);
            next = t->blendStart + h * (t->blendTarget - t->blendStart);
        } else {
            // Covers a share u of what remains, and u itself grows: from 0 towards 1, u 0.1 gives
            // 0.1, then u 0.2 gives 0.28. The threshold ends the approach early.
            next = UnitFade(t->intensity + u * (t->blendTarget - t->intensity));
            if (std::fabs(t->blendTarget - next) < t->blendThreshold) next = t->blendTarget;
        }
    }
    if (next == t->blendTarget) {
        t->blendType = 0;
        t->blendU = 0.0f;
    }
    SetTrackIntensity(t, next, false);
}

// Consumes the ranges in either case; with addToRunList false their events are passed over, yet
// lastEventPos still moves on.
void EAnimController::ProcessEvents(TNodeList<EACEventRange*>& eventRanges, bool addToRunList)
{
    m_eventsToRun.RemoveAll();
    for (auto it = eventRanges.Head(); it; it = eventRanges.Next(it)) {
        const EACEventRange* const r = TNodeList<EACEventRange*>::GetData(it);
        EACTrack* const t = r->pTrack;
        if (addToRunList && t->pRAnim) {
            // Ranges played backwards have start above end.
            const float lo = r->start < r->end ? r->start : r->end;
            const float hi = r->start < r->end ? r->end : r->start;
            auto& events = t->pRAnim->m_events;
            for (int32_t e = 0; e < events.GetSize(); ++e) {
                const float f = float(events[e].frame);
                // Both ends are inclusive, so an event at 6 lies in 4 to 6 and again in 6 to 8;
                // lastEventPos keeps it from running twice. The run list points into the clip's
                // own events, so the clip must outlive it.
                if (f >= lo && f <= hi && f != t->lastEventPos) m_eventsToRun.AddTail(&events[e]);
            }
        }
        t->lastEventPos = r->end;
    }
    eventRanges.DeleteAll();
}
