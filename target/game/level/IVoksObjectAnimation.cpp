// An object model's animation: the track its graphic state plays, started,
// blended, stepped and stopped; the notes of the animation dispatched
// against a millisecond clock (sounds, events for the behaviour tree,
// particle effects); and the animate-object primitive's steps, which take
// the events one at a time while the animation stands still.
#include "target/game/level/IVoksObjectModel.h"

#include "common/base/stdio/NumberRead.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/graphics/EACTrack.h"
#include "common/engine/resource/Effects.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/EParticleObj.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/object/cXObject.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/TypeTables.h"

#include <memory>
#include <new>

namespace {

enum PropKind : int32_t {
    kSound = 5,
    kXEvt = 6,
    kParticle = 10,
    kParticleContinual = 16,
    kParticleContinualOn = 17,
    kParticleContinualOff = 18,
};

constexpr int16_t kObjectAnimTable = 135;
// Sounds are asked for this much early, so they are heard on their note.
constexpr int32_t kSoundLeadMs = 400;
// A track is re-enabled every frame for this long after it starts.
constexpr float kEnableWindow = 0.24f;
constexpr int32_t kBlendNone = 0;
constexpr int32_t kBlendIn = 3;
constexpr float kDefaultBlend = -1.0f;
constexpr int32_t kEndHold = 1;
constexpr int32_t kEndStop = 2;

const ERAnim* LoadedAnim(uint32_t id) { return id ? static_cast<const ERAnim*>(_animman.GetRef(id)) : nullptr; }

struct TableDeleter {
    void operator()(AnimTable* t) const { AnimTable::DestroyInstance(t); }
};
using TablePtr = std::unique_ptr<AnimTable, TableDeleter>;

// The namespace's object animation table, null when it has none.
TablePtr LoadTable(uint32_t namespaceId)
{
    TablePtr table(AnimTable::CreateInstance());
    // A failed load drops the table, so callers need to test just the pointer and never see an
    // empty table object.
    if (table && table->Load(namespaceId, kObjectAnimTable) == -1) table.reset();
    return table;
}

}  // namespace

// Finds the animation id for a table index, asking the object's own table first and the
// semi-namespace's table when the own entry is empty. Returns 0 for a missing selector, a negative
// index, an index past both tables or an entry empty in both.
uint32_t IVoksObjectModel::GetAnimRefByIndex(int16_t index, bool /*warn*/) const
{
    const ObjSelector* const sel = GetSelector();
    if (!sel || index < 0) return 0;
    // Loaded at every look-up: the model keeps no table of its own.
    const TablePtr own = LoadTable(sel->GetNamespaceID());
    const TablePtr semi = sel->GetSemiNamespaceID() != uint32_t(-1) ? LoadTable(sel->GetSemiNamespaceID()) : nullptr;
    int32_t n = own ? own->CountEntries() : 0;
    // The longer table sets the limit: with 4 own entries and 10 in the other table, index 7 is
    // still looked up.
    if (semi && semi->CountEntries() > n) n = semi->CountEntries();
    if (index >= n) return 0;
    const AnimRecord a = own ? own->GetEntry(index) : AnimRecord();
    if (a) return a.id();
    const AnimRecord b = semi ? semi->GetEntry(index) : AnimRecord();
    return b ? b.id() : 0;
}

// Runs one frame of the animation. The order matters: a new track resets the note clock and m_time
// before either is advanced, and the tracks are updated last, with this frame's speed already set.
// Pausing gives speed 0, which stops the notes and the tracks, while m_time goes on counting real
// seconds since the track started.
void IVoksObjectModel::UpdateAnimTrack(const ObjAnimDef& def, bool restart)
{
    float speed = 1.0f;
    if (m_pauseAnim) {
        speed = 0.0f;
    } else if (const cSimulator* const sim = GetSimulator(); sim && sim->GetMode() == cSimulator::kZadMode) {
        speed = sim->GetSpeedMultiplier();
    }
    StartNewAnimTrack(def, restart);
    ProcessPropertyEventTags(def, speed);
    m_time += _dt;
    m_AC.SetGlobalSpeed(speed);
    UpdateTracks();
}

// Switches to the definition's animation when its id differs from the current one, or when a
// restart is asked for. The id may first be exchanged for one that suits the tree type.
void IVoksObjectModel::StartNewAnimTrack(const ObjAnimDef& def, bool restart)
{
    const uint32_t id = GetTreeAnimationId(GetTreeType(), AnimationOf(def));
    const uint32_t current = m_curState.GetAnimationID();
    if (id == current && !restart) return;
    if (m_AC.GetNumAllTracks() == 0) return;
    m_iAnimDuration = 0;
    m_fAnimInterval = 0.0f;
    // Each new track loops its notes by default; TryAnimateObject turns this off while the
    // animate-object primitive drives the model.
    m_loopAnimTags = true;
    m_loopedOnce = false;
    m_eventQueue.clear();
    float start = 0.0f;
    // With a sync object that is not ready, the function leaves before the current id is stored.
    // The ids therefore still differ at the next call, which tries again. When it is ready, start
    // may have been filled in and offsets the new track.
    if (id != 0 && m_pXOb && m_pXOb->GetSyncObject() && !m_pXOb->SyncObjectIsReady(&start)) {
        m_pXOb->TagGraphicsField();
        return;
    }
    m_AC.Enable(true, GetOrient());
    m_bAnimSleep = false;
    m_time = 0.0f;
    // Blending needs an animation to come from and one to go to. A first animation or a restart
    // begins at once, and id 0 stops everything.
    if (current != 0 && id != 0 && !restart) {
        AnimStartBlendIn(id, start);
    } else if (id != 0) {
        AnimStartImmediate(id, start);
    } else {
        KillAllAnimTracks();
    }
    m_curState.SetAnimationID(id);
}

void IVoksObjectModel::AnimStart(uint32_t id, float start, int32_t blendType, float blendDuration)
{
    EACTrack* const track = m_AC.SetTrackAnim(E_AC_IDLE_TRACK, id, blendType, blendDuration, nullptr);
    const ERAnim* const anim = track ? track->pRAnim.Ptr() : nullptr;
    if (!anim) return;
    // Reached from UpdateAnimTrack, this reads the speed in force before the current frame's,
    // because SetGlobalSpeed is called there after the track is started.
    m_AC.SetTrackPos(track, StartPosition(start, m_AC.GetGlobalSpeed(), anim->m_duration), true);
}

// Turns a start time in seconds into a fraction of the animation, held within 0 to 1. At speed 1
// and a length of 2000 ms, 0.5 s gives 0.25, while 3 s gives 1.5 and is cut to 1.
float IVoksObjectModel::StartPosition(float start, float speed, int32_t durationMs)
{
    // An animation of no length starts at its beginning, not at its end.
    if (durationMs <= 0) return 0.0f;
    const float position = start * speed / (float(durationMs) / 1000.0f);
    return position < 0.0f ? 0.0f : (position > 1.0f ? 1.0f : position);
}

void IVoksObjectModel::AnimStartImmediate(uint32_t id, float start)
{
    AnimStart(id, start, kBlendNone, 0.0f);
    // m_nTracks also tells Draw and DrawAsShadow whether to use the animated pose; at 0 they draw
    // with a plain matrix.
    m_nTracks = 1;
}

void IVoksObjectModel::AnimStartBlendIn(uint32_t id, float start)
{
    AnimStart(id, start, kBlendIn, kDefaultBlend);
    // Two tracks count as running until the outgoing one has faded; UpdateTracks then brings the
    // number down to 1.
    m_nTracks = 2;
}

void IVoksObjectModel::KillAllAnimTracks()
{
    m_AC.StopAllTracks();
    m_nTracks = 0;
    // A load still under way holds a reference of its own, which has to be given back or the
    // animation would stay referenced.
    if (m_AnimPending) _animman.DelRefAsync(m_AnimPending, ENABLE_CACHING);
    m_AnimPending = 0;
}

// Steps the controller according to the number of tracks; with none it does nothing. A single
// track is re-enabled during the first 0.24 s, and for as long as its blend type is none.
void IVoksObjectModel::UpdateTracks()
{
    if (m_nTracks == 1) {
        const EAnimDef* const def = m_AC.GetTrackAnimDef(E_AC_MAIN_TRACK);
        if (m_time < kEnableWindow || (def && def->blendType == kBlendNone)) {
            m_AC.Enable(true, GetOrient());
            m_bAnimSleep = false;
        } else {
            // The sleep flag is true just for the duration of the Update call below and is cleared
            // straight after it.
            m_bAnimSleep = true;
        }
        m_AC.Update(nullptr, nullptr, EVec3(1.0f));
        m_bAnimSleep = false;
    } else if (m_nTracks == 2) {
        m_AC.Update(nullptr, nullptr, EVec3(1.0f));
        if (!m_AC.OutgoingBlendingInProcess()) m_nTracks = 1;
    }
}

// Advances the note clock in whole milliseconds and dispatches the notes it passes, then deals
// with the end of the animation.
void IVoksObjectModel::ProcessPropertyEventTags(const ObjAnimDef& def, float speed)
{
    const ERAnim* const anim = LoadedAnim(AnimationOf(def));
    if (!anim) return;
    m_fAnimInterval += 1000.0f * _dt * speed;
    const int32_t n = int32_t(m_fAnimInterval);
    // The fraction is carried over so that short frames lose no time. At speed 1, a frame of 16.67
    // ms advances 16 and keeps 0.67; the next reaches 17.33 and advances 17.
    m_fAnimInterval -= float(n);
    if (n == 0) return;
    const int32_t r = processAnimEvents(anim, m_iAnimDuration, n);
    // The clock stops just after the note that queued an event, so the
    // tree takes the events one at a time.
    if (!m_eventQueue.empty()) m_iAnimDuration = r + 1;
    else m_iAnimDuration += n;
    const EACTrack* const track = m_AC.GetExecutingTrack();
    // With looping off the clock may run past the animation's length, and TryAnimateObject relies
    // on that to see the end. Otherwise, passing the end also discards events still waiting in the
    // queue.
    if (!m_loopAnimTags || m_iAnimDuration <= anim->m_duration || !track) return;
    m_eventQueue.clear();
    switch (track->animDef.endAction) {
    case kEndStop: m_loopedOnce = true; break;
    case kEndHold:
        // Pinning the clock to the end keeps a held animation there: each later step overshoots
        // again and is brought back.
        m_iAnimDuration = anim->m_duration;
        m_loopedOnce = true;
        break;
    default:
        // Looping replays every note, sounds included: only holding and
        // stopping mark the animation as having passed its end.
        m_iAnimDuration -= anim->m_duration;
        // Plays the notes in the part of the new round already covered. With a length of 1000 and
        // a clock of 1010, the clock becomes 10 and notes from 0 up to 10 are dispatched; the next
        // step starts at 10.
        processAnimEvents(anim, 0, m_iAnimDuration);
        break;
    }
}

// Dispatches the notes falling from start up to, but not including, start + interval. Returns the
// time of the note that queued an event, or the window's end when none did. A negative interval
// drops the upper limit.
int32_t IVoksObjectModel::processAnimEvents(const ERAnim* anim, int32_t start, int32_t interval)
{
    const int32_t end = start + interval;
    int32_t result = end;
    for (int32_t i = 0; i < anim->m_notes.GetSize(); ++i) {
        const EAnimNote& note = anim->m_notes[i];
        // A sound noted at 1000 is dispatched at 600. One noted at 150 would fall at -250, so it
        // is dispatched at 0 and the -250 is handed to the player as its lead.
        const int32_t t = note.m_kind == kSound ? note.m_time - kSoundLeadMs : note.m_time;
        const int32_t when = t > 0 ? t : 0;
        const int32_t lead = t < 0 ? t : 0;
        // The window closes at the first note that queued an event, so a
        // second event in the same step waits for a later one.
        if (when < start || (interval >= 0 && when >= result)) continue;
        if (animEventHandler(note, lead) && when < result) result = note.m_time;
    }
    return result;
}

// Carries out one note. True means an event was queued for the behaviour tree, which makes
// processAnimEvents close its window; sounds and particles return false and leave it open.
bool IVoksObjectModel::animEventHandler(const EAnimNote& note, int32_t lead)
{
    const char* const value = note.m_value.c_str();
    switch (note.m_kind) {
    case kSound:
        // Once an animation has held or stopped at its end, m_loopedOnce keeps its sounds quiet
        // even if their notes are passed again.
        if (cSoundPlayer* const player = GetSoundPlayer(); player && !m_loopedOnce)
            player->PlayBySource(value, m_pXOb ? m_pXOb->GetID() : int16_t(0), lead, false);
        return false;
    case kXEvt: m_eventQueue.push_back(AtoI(value)); return true;
    case kParticle:
    case kParticleContinual:
    case kParticleContinualOn:
    case kParticleContinualOff: ParticleNote(value, note.m_kind); return false;
    default: return false;
    }
}

// Starts or stops the effects of one attachment, with at most one running set found for it. If
// none runs, each kind except "off" starts one. If one runs, "on" leaves it alone and the other
// kinds remove it, so a plain particle note works as a toggle.
void IVoksObjectModel::ParticleNote(const char* name, int32_t kind)
{
    const auto* const attachment = static_cast<const REffectsAttachment*>(g_effectsAttachmentMan.GetRef(name));
    auto running = m_ParticleObjs.Head();
    for (; running; running = m_ParticleObjs.Next(running)) {
        const Effects::EParticleObj* const set = m_ParticleObjs.GetData(running);
        if (set && set->GetAttachment() == attachment) break;
    }
    if (!running) {
        if (kind == kParticleContinualOff) return;
        m_bWasHidden = false;
        auto* const set = new (std::nothrow) Effects::EParticleObj;
        if (!set) return;
        set->m_bEffectIsContinual = kind == kParticleContinual;
        m_curState.SetEffectAttachmentId(EResourceManager::CalcId(name, true));
        // The list takes the set only when its effects could be created; otherwise it is deleted
        // here.
        if (set->CreateEffects(GetOrient(), 0.0f, m_curState.animDef.View()))
            m_ParticleObjs.AddTail(set);
        else
            delete set;
        return;
    }
    if (kind == kParticleContinualOn) return;
    m_bWasHidden = true;
    m_ParticleObjs.Delete(running);
}

// Takes one step of the animate-object primitive and is meant to be called again until it returns
// kAnimFinished. Waiting events are handed out before the end is tested, so those queued near the
// end are not lost.
int32_t IVoksObjectModel::TryAnimateObject(int16_t graphic, int16_t* event)
{
    const uint32_t id = AnimationOf(GetAnimDef(graphic));
    // A pending load for another animation is cancelled and the playing mark cleared, so the new
    // one starts from time 0. A pending load for this one keeps the primitive waiting until it has
    // arrived.
    if (m_AnimPending && m_AnimPending != id) {
        _animman.DelRefAsync(m_AnimPending, ENABLE_CACHING);
        m_AnimPending = 0;
        m_iAnimPlaying = false;
    } else if (m_AnimPending && m_AnimPending == id) {
        if (!_animman.GetRef(id)) return kAnimPlaying;
        _animman.DelRef(id, ENABLE_CACHING);
        m_AnimPending = 0;
    }
    m_loopAnimTags = false;
    m_loopedOnce = false;
    // Runs on the first step alone, since the mark stays set across kAnimEvent and kAnimPlaying.
    // An object that uses its animation table keeps its graphic field untouched.
    if (!m_iAnimPlaying) {
        if (m_pXOb && !m_pXOb->GetObjAnimFlag(cXObject::kUseObjAnimTable)) m_pXOb->SetData(kGraphicField, graphic);
        m_iAnimPlaying = true;
        m_iAnimDuration = 0;
    }
    if (event) {
        if (!m_eventQueue.empty()) {
            *event = int16_t(m_eventQueue.front());
            m_eventQueue.erase(m_eventQueue.begin());
            // The animation stands still while the tree handles the event; the next call that
            // finds the queue empty lets it run on.
            m_pauseAnim = true;
            if (m_pXOb) m_pXOb->SetObjAnimFlag(cXObject::kObjAnimEngaged, false);
            return kAnimEvent;
        }
        *event = -1;
    } else if (!m_eventQueue.empty()) {
        // A caller that passes no event pointer does not want events, so one is dropped per call.
        m_eventQueue.erase(m_eventQueue.begin());
    }
    m_pauseAnim = false;
    // Id 0 or the run-immediate flag skips the wait and finishes in this call. Otherwise a 2000 ms
    // animation is still playing at 1999 and done at 2000.
    if (!(m_pXOb && m_pXOb->GetObjAnimFlag(cXObject::kRunImmediate)) && id != 0) {
        if (const ERAnim* const anim = LoadedAnim(id)) {
            if (m_iAnimDuration < anim->m_duration) return kAnimPlaying;
        } else {
            // The animation is not loaded yet: ask for it and report it as playing. The next call
            // enters through the pending test at the top.
            m_AnimPending = id;
            _animman.AddRefAsync(id);
            return kAnimPlaying;
        }
    }
    m_iAnimPlaying = false;
    if (m_pXOb) m_pXOb->SetObjAnimFlag(cXObject::kObjAnimEngaged, false);
    return kAnimFinished;
}

// Returns true when the animation is loaded or there is nothing to load, and false while a load is
// under way, so it can be polled. It shares m_AnimPending with TryAnimateObject, which therefore
// picks up a load begun here if it arrives at the same id.
bool IVoksObjectModel::PreloadAnimation(int16_t graphic)
{
    const uint32_t id = m_pXOb && m_pXOb->GetObjAnimFlag(cXObject::kUseObjAnimTable)
                            ? GetAnimRefByIndex(m_pXOb->GetData(kAnimTableIndexField))
                            : (GetAnimDef(graphic) ? GetAnimDef(graphic).GetAnimationID() : 0);
    if (m_AnimPending && m_AnimPending != id) {
        _animman.DelRefAsync(m_AnimPending, ENABLE_CACHING);
        m_AnimPending = 0;
    } else if (m_AnimPending && m_AnimPending == id) {
        if (!_animman.GetRef(id)) return false;
        _animman.DelRef(id, ENABLE_CACHING);
        m_AnimPending = 0;
        return true;
    }
    if (id == 0 || _animman.GetRef(id)) return true;
    m_AnimPending = id;
    _animman.AddRefAsync(id);
    return false;
}
