// The trees' animation requests on the animator: finding the animation an
// animate or idle-animate node names, waiting for its clip, starting,
// resuming or synchronising the skill track, and handing the clip's event
// notes to the tree one per tick. A request that raises a tree error leaves
// the tracks as they were.
#include "target/game/animation/SAnimator2.h"

#include "common/base/stdio/DbgTrace.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/KindManagers.h"
#include "common/engine/resource/ResourceLoader.h"
#include "target/game/animation/AnimTrace.h"
#include "target/game/animation/AnimationTweaks.h"
#include "target/game/animation/EVok.h"
#include "target/game/simulator/object/cXPerson.h"

#include <cmath>
#include <set>

namespace {

constexpr int16_t kErrBadIndex = 8;
constexpr int16_t kErrNoObject = 23;
constexpr int32_t kPersonDataAnimating = 3;
constexpr int32_t kSocialTable = 5;

enum RequestBehavior : int32_t {
    kBehaviorSkill = 0,
    kBehaviorBackgroundIdle = 1,
    kBehaviorCarry = 2,
    kBehaviorCarryOverride = 3,
    kBehaviorFX = 4,
    kBehaviorCarryBlended = 5,
    kBehaviorAlgorithmicIdle = 6,
};

std::set<uint32_t>& TracedClips()
{
    static std::set<uint32_t> traced;
    return traced;
}

// A clip that would keep its request engaged for good: one the index does
// not list, or (once its load was asked for) one the running loader neither
// holds, reads nor mapped. Without a running loader a listed clip may still
// be mapped by whoever stands in for it, so it is waited for.
bool NeverArrives(uint32_t id, bool loadAsked)
{
    if (!_animman.IsValid(id)) return true;
    // Before the load is asked for, the loader knows nothing of the clip, so its silence would
    // prove nothing.
    if (!loadAsked) return false;
    auto* const loader = static_cast<EResourceLoaderImpl*>(_pResLoader);
    if (!loader || !loader->IsInitialized()) return false;
    return !loader->IsInQueue(&_animman, id) && !loader->IsLoadInHand(&_animman, id) && !_animman.IsLoaded(id);
}

void TraceNeverArrives(uint32_t id)
{
    if (!TracedClips().insert(id).second) return;
    ULMDbgTrace("SAnimator2: clip %08X never loads; its requests play nothing\n", unsigned(id));
}

// Success says that the lookup did not fail, not that there is an animation: an unknown source,
// for one, completes with anim still null, so callers test it. The object is needed for source 0
// alone; sources 1 and 2 leave scale as it was.
TreeReturnCode LookupSkill(cXPerson* person, cXObject* object, int32_t source, int32_t index, bool social,
                           const AnimRef*& anim, bool& scale)
{
    int32_t found = 1;
    switch (source) {
    case 0:
        if (!object) return person->RaiseError(kErrNoObject);
        found = GetObjectAnimRef(object, person, index, social, anim, scale);
        break;
    case 1: found = GetGlobalAnimRef(person, index, anim); break;
    case 2: found = GetPersonStockAnimRef(person, index, anim); break;
    case 3: found = GetMiscAnimRef(person, index, anim, scale); break;
    default: return kTrueComplete;
    }
    return found == -1 ? kError : kTrueComplete;
}

float Clamp01(float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; }

}  // namespace

void SAnimator2::ResetUnknownClipTraceForTest() { TracedClips().clear(); }

int32_t SAnimator2::AnimLength(const AnimRef* anim)
{
    if (!anim || anim->id == 0) return 0;
    const auto* const clip = static_cast<const ERAnim*>(_animman.GetRef(anim->id));
    return clip ? clip->m_duration : 0;
}

// With a stack variable the node's number is an index into the parameters: index 2 with parameters
// 5, 9, 14 gives animation 14, and the object comes from the stack element. Otherwise the number
// is the animation itself and the object comes from GetControllingObject.
TreeReturnCode SAnimator2::resolveSkillForPrimitive(StackElem* elem, const AnimateNewParam* param,
                                                    const AnimRef*& anim, bool& scale)
{
    scale = false;
    anim = nullptr;
    int32_t index = param->animID();
    cXObject* object = nullptr;
    if (param->GetUsesStackVar()) {
        if (!elem || index < 0 || index >= elem->fNumParams) return m_pPerson->RaiseError(kErrBadIndex);
        index = elem->GetParams()[index];
        object = m_pPerson->GetObjectFromID(elem->fObjectID);
    } else {
        object = m_pPerson->GetControllingObject();
    }
    return LookupSkill(m_pPerson, object, param->source(), index, param->animTableIndex() == kSocialTable, anim,
                       scale);
}

// The same steps as for the animate node, on the idle node's own accessors; a change to one
// usually belongs in the other.
TreeReturnCode SAnimator2::resolveSkillForPrimitive(StackElem* elem, const IdleAnimateParam* param,
                                                    const AnimRef*& anim, bool& scale)
{
    scale = false;
    anim = nullptr;
    int32_t index = param->animID();
    cXObject* object = nullptr;
    if (param->GetUsesStackVarForAnimID()) {
        if (!elem || index < 0 || index >= elem->fNumParams) return m_pPerson->RaiseError(kErrBadIndex);
        index = elem->GetParams()[index];
        object = m_pPerson->GetObjectFromID(elem->fObjectID);
    } else {
        object = m_pPerson->GetControllingObject();
    }
    return LookupSkill(m_pPerson, object, param->source(), index, param->GetAnimTableIndex() == kSocialTable, anim,
                       scale);
}

// The console waited for a clip its manager did not know, or whose load had
// failed, for good: the person hung. Such a clip now plays nothing, as an
// animation of no source does.
TreeReturnCode SAnimator2::loadSkillAnim(const AnimRef*& anim)
{
    if (!anim || anim->id == 0 || _animman.IsLoaded(anim->id)) return kTrueComplete;
    if (NeverArrives(anim->id, false)) {
        TraceNeverArrives(anim->id);
        AnimTrace::RequestMissing(m_pPerson ? m_pPerson->GetID() : 0, anim->id);
        // Clearing the caller's pointer turns the request into one with nothing to play.
        anim = nullptr;
        return kTrueComplete;
    }
    // From here the animator holds one asynchronous reference, and m_AnimPending and
    // m_pendingCount record it. PendingAnimationLoaded or TryIdleAnimate gives it back and undoes
    // both, so the three have to change together.
    m_AnimPending = anim->id;
    PreloadEvents(anim);
    _animman.AddRefAsync(anim->id);
    ++m_pendingCount;
    return kEngaged;
}

// True means there is no clip left to wait for, whether it arrived or was given up; result is
// written just when the answer is false.
bool SAnimator2::PendingAnimationLoaded(TreeReturnCode& result)
{
    if (m_AnimPending == 0) return true;
    if (!_animman.GetRef(m_AnimPending)) {
        if (!NeverArrives(m_AnimPending, true)) {
            result = kEngaged;
            return false;
        }
        TraceNeverArrives(m_AnimPending);
        AnimTrace::RequestMissing(m_pPerson ? m_pPerson->GetID() : 0, m_AnimPending);
        _animman.DelRefAsync(m_AnimPending, ENABLE_CACHING);
    } else {
        _animman.DelRef(m_AnimPending, ENABLE_CACHING);
    }
    m_AnimPending = 0;
    --m_pendingCount;
    return true;
}

TreeReturnCode SAnimator2::PreloadOnly(bool& handled, const AnimateNewParam* param, StackElem* elem)
{
    handled = param->GetPreloadOnly();
    if (!handled) return kTrueComplete;
    const AnimRef* anim = nullptr;
    bool scale = false;
    if (resolveSkillForPrimitive(elem, param, anim, scale) != kTrueComplete || !anim) return kTrueComplete;
    PreloadEvents(anim);
    return _animman.PreloadResource(anim->id) ? kTrueComplete : kFalseComplete;
}

// Meant to be called again on the next tick while it returns kEngaged. kFalseComplete hands the
// tree an event and kTrueComplete ends the request. The model, the pending clip and queued model
// changes are waited for in turn before a track is touched.
TreeReturnCode SAnimator2::TryAnimate(StackElem* elem, AnimateNewParam param)
{
    if (!m_pPerson || !m_pVok) return kTrueComplete;
    const AnimateNewParam* const p = &param;
    const int32_t behavior = p->GetBehavior();
    if (!m_pVok->GetIsModelLoaded()) return kEngaged;
    TreeReturnCode result = kEngaged;
    // m_AnimPending holds a single id, so an earlier wait has to be settled before this call may
    // start another.
    if (!PendingAnimationLoaded(result)) return result;
    bool handled = false;
    result = PreloadOnly(handled, p, elem);
    if (handled) return result;
    if (m_pVok->HasQueuedOperation() || m_pVok->m_SkinChangeStage != -1) return kEngaged;

    m_StateFlags &= ~kNoIdleOverlayFlag;
    int16_t animID = p->animID();
    if (p->GetUsesStackVar() && elem && elem->fNumParams > 0) animID = elem->GetParams()[0];
    m_pVok->DrawVok(true);

    bool overrideCarry = false;
    switch (behavior) {
    case kBehaviorBackgroundIdle: result = BackgroundBehavior(animID); break;
    case kBehaviorCarry:
    case kBehaviorCarryBlended: {
        const AnimRef* anim = nullptr;
        return CarryBehavior(p, animID, anim, elem);
    }
    case kBehaviorFX: result = FXAnimationBehavior(p, animID, elem); break;
    case kBehaviorCarryOverride: overrideCarry = true; [[fallthrough]];
    default:
        if (animID == 0) {
            result = TurnOffAnim();
            break;
        }
        m_bFirstFollowRoute = 1;
        // True means this call has its result already, be it a wait, an error or nothing to play.
        // False means the clip runs, and the events are looked at in the same tick.
        if (ProcessAnimatePrimitiveNotEntered(result, p, elem, overrideCarry, p->GetMirrored())) break;
        int32_t event = 0;
        // Queued events go before the test for the end, so a clip's last events still reach the
        // tree, one per call, after its track has finished.
        result = DequeueAnimEvent(&event) ? ProcessDequeueEvent(p, event, elem) : ProcessNoDequeueEvent(p, elem);
        break;
    }
    UpdateAnimationValidity();
    return result;
}

bool SAnimator2::ProcessAnimatePrimitiveNotEntered(TreeReturnCode& result, const AnimateNewParam* param,
                                                   StackElem* elem, bool overrideCarry, bool mirrored)
{
    // The flag stays set between events, so coming back for the next event does not start the clip
    // again.
    if (m_bAnimatePrimitiveEntered) return false;
    const bool algorithmic = param->GetBehavior() == kBehaviorAlgorithmicIdle;
    const AnimRef* anim = nullptr;
    bool scale = false;
    TreeReturnCode r = kTrueComplete;
    if (algorithmic) {
        r = SelectAlgorithmicIdle(anim, scale);
    } else {
        r = resolveSkillForPrimitive(elem, param, anim, scale);
        if (r == kTrueComplete) r = loadSkillAnim(anim);
    }
    // The sync object can hold the start back; once ready, it gives in delay the seconds by which
    // the clip has to start further in.
    float delay = 0.0f;
    if (r == kTrueComplete && param->syncObj() != 0)
        r = TreeReturnCode(m_pPerson->SyncObjectIsReady(int8_t(param->syncObj()), &delay));
    if (r != kTrueComplete) {
        result = r;
        return true;
    }
    // Nothing to play: the request is done rather than waiting for an end
    // no track will reach.
    if (!anim || anim->id == 0) {
        result = kTrueComplete;
        return true;
    }
    // The clip set aside by the special override is resumed, not restarted: its play time is not
    // reset and its event count is kept.
    const bool restart = !(m_bSpecialAnimOverride && m_SpecialOverrideAnimId == anim->id);
    stopCurAnim(restart);
    uint32_t track = E_AC_SKILL_TRACK;
    if (algorithmic) {
        m_StateFlags &= ~kKeepRunningIdleFlag;
        track = E_AC_SKILL_IDLE_TRACK;
    }
    if (!startSkill(anim, param->GetBackwards(), track, scale, delay, mirrored)) {
        result = kEngaged;
        return true;
    }
    if (algorithmic) selectIdleOverlay();
    ProcessOverrideCarry(overrideCarry);
    m_bAnimatePrimitiveEntered = true;
    if (restart) m_iAnimatePrimitiveEventCount = 0;
    AnimTrace::RequestStart(m_pPerson->GetID(), anim->id);
    return false;
}

// The carry track's blend value is twice that of the outgoing track, for example 0.5 for 0.25, and
// 0 when nothing is going out.
void SAnimator2::ProcessOverrideCarry(bool on)
{
    if (!on) return;
    m_StateFlags |= kOverrideCarryFlag;
    EAnimController* const ac = GetAnimController();
    if (!ac) return;
    const EACTrack* const outgoing = ac->GetFirstOutgoingTrack();
    const float blend = outgoing ? 2.0f * outgoing->animDef.blendDuration : 0.0f;
    ac->SetTrackBlendSmooth(E_AC_CARRY_TRACK, 0.0001f, blend, 0.01f);
}

// The event's number goes to a local or to parameter 0 of the node's frame.
static bool WriteEventTarget(const AnimateNewParam* param, int32_t value, StackElem* elem)
{
    if (!elem) return false;
    if (param->GetUseLocalForEvents()) {
        if (param->localNumForEvent() >= elem->fNumLocalVars) return false;
        elem->GetLocals()[param->localNumForEvent()] = int16_t(value);
        return true;
    }
    if (elem->fNumParams < 1) return false;
    elem->GetParams()[0] = int16_t(value);
    return true;
}

TreeReturnCode SAnimator2::ProcessDequeueEvent(const AnimateNewParam* param, int32_t event, StackElem* elem)
{
    if (!WriteEventTarget(param, event, elem)) return m_pPerson->RaiseError(kErrBadIndex);
    AnimTrace::EventDelivered(m_pPerson->GetID(), m_skillName ? m_skillName->id : 0, event);
    return kFalseComplete;
}

// Reached when the queue is empty. While the track runs the request waits; at the end a count of
// zero or more closes it, and a negative one first pays out the events still owed, one per call.
TreeReturnCode SAnimator2::ProcessNoDequeueEvent(const AnimateNewParam* param, StackElem* elem)
{
    const uint32_t clip = m_skillName ? m_skillName->id : 0;
    if (!isAnimationDone()) return kEngaged;
    if (m_iAnimatePrimitiveEventCount >= 0) {
        AnimTrace::RequestEnd(m_pPerson->GetID(), clip);
        m_bAnimatePrimitiveEntered = false;
        clearSuspendedCarry();
        m_pPerson->SetPersonData(kPersonDataAnimating, 0);
        return kTrueComplete;
    }
    // Only a restored save brings a negative count: the events the saved
    // request still owed its tree.
    const int32_t count = m_iAnimatePrimitiveEventCount;
    // A count of -3 hands out -3, -2, -1 when playing forwards and ~count, which is 2, 1, 0, when
    // playing backwards. At zero the next call ends the request.
    const int32_t value = param->GetBackwards() ? ~count : count;
    if (!WriteEventTarget(param, value, elem)) return m_pPerson->RaiseError(kErrBadIndex);
    ++m_iAnimatePrimitiveEventCount;
    return kFalseComplete;
}

// A positive answer also clears m_CurrentAnimationId, so this is not a plain query.
bool SAnimator2::isAnimationDone()
{
    if (!m_skillName || !ShouldEndSkillTrack()) return false;
    m_CurrentAnimationId = 0;
    return true;
}

bool SAnimator2::ShouldEndSkillTrack() const
{
    const EAnimController* const ac = GetAnimController();
    // No controller counts as ended, or the request would wait for a track that cannot finish.
    if (!ac) return true;
    if (ac->IsTrackAnimComplete(E_AC_SKILL_TRACK | E_AC_SKILL_IDLE_TRACK)) return true;
    // A player's person leaves a skill idle early as soon as an action is waiting.
    return GetPlayerControl() && ExecutingHas(E_AC_SKILL_IDLE_TRACK) && m_pPerson->CountActions(false) != 0;
}

TreeReturnCode SAnimator2::TurnOffAnim()
{
    m_bAnimatePrimitiveEntered = false;
    stopCurAnim(true);
    m_pPerson->SetPersonData(kPersonDataAnimating, 0);
    clearSuspendedCarry();
    return kTrueComplete;
}

// The outstanding notes are sent first, so that their sounds, particles and IK switches still take
// effect; the tree events among them are thrown away with the queue. With resetTime false the time
// counter is kept for startSkill to resume from.
void SAnimator2::stopCurAnim(bool resetTime)
{
    if (m_skillName) MakeSureAllAnimEventsAreDone(m_skillName, m_iAnimDuration);
    if (resetTime) {
        m_iAnimDuration = 0;
        m_fAnimInterval = 0.0f;
    }
    m_skillName = nullptr;
    // Cleared after the notes are sent, because MakeSureAllAnimEventsAreDone reads the flag for
    // the direction.
    m_StateFlags &= ~kSkillBackwardsFlag;
    m_eventQueue.clear();
}

// Returns false before touching anything if there is no controller, track or skill. m_skillName,
// the flags and the counters are then set together, because UpdateProcessSkillEvents reads them to
// send the notes.
bool SAnimator2::startSkill(const AnimRef* skill, bool backwards, uint32_t skillType, bool scale,
                            float animPosOverride, bool mirrored)
{
    EAnimController* const ac = GetAnimController();
    if (!ac || ac->GetNumAllTracks() == 0 || !skill) return false;
    m_StateFlags |= kReleaseSkillParticlesFlag;
    const bool resume = m_bSpecialAnimOverride && m_SpecialOverrideAnimId == skill->id;
    // A resume takes a reference of its own for reading the duration, given back below; GetRef
    // takes none, so the other path releases nothing.
    EResource* const held = resume ? _animman.AddRef(skill->id) : _animman.GetRef(skill->id);
    const int32_t duration = held ? static_cast<const ERAnim*>(held)->m_duration : 0;
    if (m_skillName) MakeSureAllAnimEventsAreDone(m_skillName, m_iAnimDuration);
    m_skillName = skill;

    bool fresh = true;
    float startPos = 0.0f;
    if (resume) {
        if (duration != 0) {
            // Example: 500 ms played of 2000 gives position 0.25. The clamp is needed because the
            // counter can stand past the duration, as after MakeSureAllAnimEventsAreDone.
            startPos = Clamp01(float(m_iAnimDuration) / float(duration));
            fresh = false;
        }
        if (held) _animman.DelRef(held, ENABLE_CACHING);
    } else {
        m_iAnimDuration = 0;
        m_fAnimInterval = 0.0f;
    }
    m_bSpecialAnimOverride = false;
    m_SpecialOverrideAnimId = 0;
    m_CurrentAnimationId = skill->id;

    const float blend =
        ExecutingHas(E_AC_IDLE_TRACK | E_AC_SKILL_IDLE_TRACK) ? BlendingTweakTool::kIdleToSkillBlendTime : -1.0f;
    EACTrack* const track = ac->SetTrackAnim(skillType, skill->id, -1, blend, nullptr);
    if (track && mirrored) track->flags |= E_AC_IS_MIRRORED;
    UpdateTrackScale(track, scale);
    // animPosOverride is in seconds and the duration in milliseconds: 0.5 s at speed 1 into a 2000
    // ms clip starts at 0.25.
    if (fresh && track && duration > 0)
        startPos = Clamp01(animPosOverride * ac->GetGlobalSpeed() / (float(duration) / 1000.0f));

    if (backwards) {
        ac->SetTrackSpeed(track, -m_TimeMultiplier);
        // Position 1 is the clip's end, where backward play begins; startPos is not used on this
        // path.
        ac->SetTrackPos(track, 1.0f, false);
        m_StateFlags |= kSkillBackwardsFlag;
        if (EACTrack* const executing = ac->GetExecutingTrack()) executing->flags |= E_AC_BACKWARDS_TRACK;
    } else {
        ac->SetTrackSpeed(track, m_TimeMultiplier);
        ac->SetTrackPos(track, startPos, false);
        m_StateFlags &= ~kSkillBackwardsFlag;
    }
    // The notes passed over by the late start are sent at once: 0.5 s at speed 1 sends the first
    // 500 ms, and the counter moves to 500 so that UpdateProcessSkillEvents does not send them
    // again.
    if (fresh && animPosOverride != 0.0f) {
        const int32_t n = int32_t(1000.0f * animPosOverride * ac->GetGlobalSpeed());
        processEvents(skill, 0, n, backwards, false);
        m_iAnimDuration = n;
    }
    ClearLowMotivePendingAnim();
    m_Dir = getPersonDirection();
    return true;
}

// Unlike startSkill, this does not send the outstanding notes of the clip it replaces.
void SAnimator2::SetSkillName(const AnimRef* anim)
{
    m_iAnimDuration = 0;
    m_fAnimInterval = 0.0f;
    m_skillName = anim;
    m_StateFlags |= kReleaseSkillParticlesFlag;
}

void SAnimator2::UpdateTrackScale(EACTrack* track, bool scale)
{
    if (!scale) return;
    if (EAnimController* const ac = GetAnimController()) ac->SetTrackScale(track, MiscTweakTool::kTrackScale);
}

TreeReturnCode SAnimator2::TryIdleAnimate(StackElem* elem, XPrimParam param)
{
    return TryIdleAnimate(elem, param.idleAnimateParam());
}

// Unlike TryAnimate, this does not wait for the clip's end: it completes once the idle has been
// started, and the tree goes on while it plays.
TreeReturnCode SAnimator2::TryIdleAnimate(StackElem* elem, const IdleAnimateParam& param)
{
    EAnimController* const ac = GetAnimController();
    if (!m_pPerson || !ac) return kTrueComplete;
    if (m_AnimPending != 0) {
        if (!_animman.GetRef(m_AnimPending)) return kEngaged;
        _animman.DelRef(m_AnimPending, ENABLE_CACHING);
        m_AnimPending = 0;
        --m_pendingCount;
    }
    TreeReturnCode result = kTrueComplete;
    if (param.animID() == 0 && !param.GetUsesStackVarForAnimID() && !param.GetUseAlgorithmicSelection()) {
        // Keep what plays: the running animation becomes the main skill idle.
        if (EACTrack* const executing = ac->GetExecutingTrack()) {
            // The low byte and the main bit are cleared before the new bits go in, so that no
            // earlier track bit is left beside them.
            executing->flags &= ~uint32_t(0xFF | E_AC_MAIN_TRACK);
            executing->flags |= E_AC_MAIN_TRACK | E_AC_SKILL_IDLE_TRACK;
        }
        m_StateFlags |= kKeepRunningIdleFlag;
    } else {
        m_StateFlags &= ~kKeepRunningIdleFlag;
        const AnimRef* anim = nullptr;
        bool scale = false;
        if (param.GetUseAlgorithmicSelection()) {
            // A new idle is chosen after the one on the main track has ended, so it is not cut
            // short.
            if (!ac->IsTrackAnimComplete(E_AC_MAIN_TRACK)) return kTrueComplete;
            result = SelectAlgorithmicIdle(anim, scale);
        } else {
            result = resolveSkillForPrimitive(elem, &param, anim, scale);
            if (result != kTrueComplete) return result;
            // A node repeated for the clip already on the main track leaves it running instead of
            // starting it over.
            if (anim && anim->id != 0 && ac->GetTrackAnimId(E_AC_MAIN_TRACK) == anim->id) return kTrueComplete;
            result = loadSkillAnim(anim);
        }
        float delay = 0.0f;
        if (param.GetSyncObject() > 0)
            result = TreeReturnCode(m_pPerson->SyncObjectIsReady(int8_t(param.GetSyncObject()), &delay));
        if (result == kTrueComplete && anim && anim->id != 0) {
            const bool restart = !(m_bSpecialAnimOverride && m_SpecialOverrideAnimId == anim->id);
            stopCurAnim(true);
            if (!startSkill(anim, param.GetBackwards(), E_AC_SKILL_IDLE_TRACK, scale, delay, false)) return kEngaged;
            if (param.GetBehavior() == 0 || param.GetBehavior() == 2)
                if (EACTrack* const executing = ac->GetExecutingTrack()) executing->animDef.endAction = 0;
            if (restart) m_iAnimatePrimitiveEventCount = 0;
        }
    }
    if (result == kTrueComplete) {
        // Overlays belong to an idling person; otherwise they are stopped, and the flag stays set
        // until TryAnimate or a later idle request clears it.
        if (param.GetUseIdleOverlays() && m_pPerson->IsIdling()) {
            m_StateFlags &= ~kNoIdleOverlayFlag;
            selectIdleOverlay();
        } else {
            stopIdleOverlay();
            m_StateFlags |= kNoIdleOverlayFlag;
        }
    }
    UpdateAnimationValidity();
    return result;
}

// Apart from 0, which switches the background idle off, animID does not choose the clip: that
// comes from selectRandomIdle or the low motive idle.
TreeReturnCode SAnimator2::BackgroundBehavior(int16_t animID)
{
    EAnimController* const ac = GetAnimController();
    if (!ac) return kTrueComplete;
    if (animID == 0) {
        if (ac->IsTrackValid(E_AC_IDLE_TRACK)) SetIdleInitialized(false);
        return kTrueComplete;
    }
    if (!ac->IsTrackAnimComplete(E_AC_MAIN_TRACK)) return kTrueComplete;
    const StdAnimIdx idx = selectRandomIdle();
    bool scale = false;
    const AnimRef* anim = StdAnim(idx, scale);
    if (m_lowMotiveIdle != 0) {
        anim = LoadOptionalIdleAnim(scale);
        if ((m_StateFlags & kLowMotiveHeldFlag) != 0) return kEngaged;
    } else {
        const TreeReturnCode r = loadSkillAnim(anim);
        if (r != kTrueComplete) return r;
    }
    if (!anim || anim->id == 0) return kTrueComplete;
    SetSkillName(anim);
    EACTrack* const track = ac->SetTrackAnim(E_AC_IDLE_TRACK, anim->id, -1, -1.0f, nullptr);
    UpdateTrackScale(track, scale);
    SetIdleAnimPlaybackParameters(track);
    return kTrueComplete;
}

// The FX clip has its own track, pointer and time counter beside the skill's, so both can run at
// once.
TreeReturnCode SAnimator2::FXAnimationBehavior(const AnimateNewParam* param, int16_t animID, StackElem* elem)
{
    EAnimController* const ac = GetAnimController();
    if (!ac) return kTrueComplete;
    if (animID == 0) {
        if (ac->IsTrackValid(E_AC_FX_TRACK)) {
            ac->SetTrackIntensity(E_AC_FX_TRACK, 0.0f);
            m_StateFlags |= kReleaseFXParticlesFlag;
        }
        if (m_FXSkillName) {
            MakeSureAllAnimEventsAreDone(m_FXSkillName, m_iFXAnimDuration);
            m_FXSkillName = nullptr;
        }
        return kTrueComplete;
    }
    const AnimRef* anim = nullptr;
    bool scale = false;
    TreeReturnCode r = resolveSkillForPrimitive(elem, param, anim, scale);
    if (r == kTrueComplete) r = loadSkillAnim(anim);
    if (r != kTrueComplete) return r;
    if (!anim || anim->id == 0) return kTrueComplete;
    // The old FX clip's notes are sent while m_FXSkillName and its counter still belong to it;
    // both are replaced below.
    if (m_FXSkillName) {
        m_StateFlags |= kReleaseFXParticlesFlag;
        MakeSureAllAnimEventsAreDone(m_FXSkillName, m_iFXAnimDuration);
    }
    EACTrack* const track = ac->SetTrackAnim(E_AC_FX_TRACK, anim->id, 0, -1.0f, nullptr);
    UpdateTrackScale(track, scale);
    ac->SetTrackIntensity(track, 1.0f, true);
    SetFXNodeArrayBlendFactor(track);
    if (param->GetBackwards()) {
        m_StateFlags |= kFXBackwardsFlag;
        ac->SetTrackSpeed(track, -m_TimeMultiplier);
        ac->SetTrackPos(track, 1.0f, false);
        if (EACTrack* const executing = ac->GetExecutingTrack()) executing->flags |= E_AC_BACKWARDS_TRACK;
    } else {
        m_StateFlags &= ~kFXBackwardsFlag;
        ac->SetTrackSpeed(track, m_TimeMultiplier);
    }
    m_FXSkillName = anim;
    m_iFXAnimDuration = 0;
    return kTrueComplete;
}

TreeReturnCode SAnimator2::CarryBehavior(const AnimateNewParam*, int16_t, const AnimRef*&, StackElem*)
{
    return kTrueComplete;
}

// Sends what is left of a clip's notes in a window without end. With a duration of 1000 and the
// counter at 400, the notes from 400 on go out and the counter becomes 1001, so a second call
// sends nothing. Returns whether the tree's queue is empty.
bool SAnimator2::MakeSureAllAnimEventsAreDone(const AnimRef* anim, int32_t& counter)
{
    const int32_t d = AnimLength(anim);
    if (counter <= d) {
        processEvents(anim, counter, -1, (m_StateFlags & kSkillBackwardsFlag) != 0, false);
        counter = d + 1;
    }
    return m_eventQueue.empty();
}

// The notes follow the frame's real length, as the tracks do: at 50 Hz a
// fixed sixtieth left the last notes of a clip behind its end.
void SAnimator2::UpdateProcessSkillEvents()
{
    if (!m_skillName && !m_FXSkillName) return;
    EAnimController* const ac = GetAnimController();
    if (!ac) return;
    // Milliseconds of play in this frame: speed 1 at 50 Hz gives 20. The absolute value is taken
    // because a track playing backwards has a negative speed, while the counters count upwards in
    // both directions.
    const float ms = std::fabs(ac->GetTrackSpeed(E_AC_MAIN_TRACK)) * 1000.0f * _dt * m_pauseMultiplier;
    if (m_skillName) {
        m_fAnimInterval += ms;
        const int32_t w = int32_t(m_fAnimInterval);
        // The fraction is carried over so that rounding loses no time: frames of 16.6 ms give
        // windows of 16 and 17, not 16 each time.
        m_fAnimInterval -= float(w);
        if (w != 0) {
            const bool backwards = (m_StateFlags & kSkillBackwardsFlag) != 0;
            const int32_t length = AnimLength(m_skillName);
            const int32_t end = m_iAnimDuration + w;
            if (ac->ExecutingTrackIsLooping() && length > 0 && end > length) {
                // Past the end of a looping clip within the frame: the notes
                // to the end, then those from the start up to the overshoot.
                processEvents(m_skillName, m_iAnimDuration, -1, backwards, false);
                // Example: 990 played of 1000 with a window of 20 sends the notes from 990 on,
                // then those below 10, and leaves the counter at 10. The remainder keeps it in the
                // clip when a frame is longer than the clip.
                const int32_t overshoot = (end - length) % length;
                processEvents(m_skillName, 0, overshoot, backwards, false);
                m_iAnimDuration = overshoot;
            } else {
                processEvents(m_skillName, m_iAnimDuration, w, backwards, false);
                m_iAnimDuration = end;
            }
        }
    }
    if (!m_FXSkillName) return;
    if (ac->IsTrackValid(E_AC_FX_TRACK)) {
        const int32_t w = int32_t(ms);
        if (w != 0) {
            processEvents(m_FXSkillName, m_iFXAnimDuration, w, (m_StateFlags & kFXBackwardsFlag) != 0, true);
            m_iFXAnimDuration += w;
        }
        return;
    }
    // The FX track is gone. The remaining notes are sent, its particles are asked to stop and the
    // pointer is cleared, so this runs once per clip.
    MakeSureAllAnimEventsAreDone(m_FXSkillName, m_iFXAnimDuration);
    cleanupParticlesDelayed(m_activeRelationshipParticles);
    m_FXSkillName = nullptr;
    m_StateFlags &= ~kReleaseFXParticlesFlag;
}
