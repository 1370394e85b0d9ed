// The notes of the clips a person plays: the window of notes due in a frame
// and what each kind does (footsteps, sounds, tree events, rumble, bone
// particles, camera frame effects, limb IK switches), with the two particle
// maps that own what the particle notes start.
#include "target/game/animation/SAnimator2.h"

#include "common/base/stdio/NumberRead.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/QTimer.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/ngc/EVibrate.h"
#include "common/engine/resource/Anim.h"
#include "common/engine/resource/Effects.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/animation/EBoneParticle.h"
#include "target/game/animation/EVok.h"
#include "target/game/animation/FrameEffectNotes.h"
#include "target/game/animation/ik/IKData.h"
#include "target/game/animation/RumbleDataElement.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/ObjectDatabaseTable.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The values are matched against a note's m_kind, which is read from the clip, so they are tied to
// the clips' data and must not be renumbered. A kind without a case in eventHandler is ignored.
enum PropKind : int32_t {
    kFootstep = 1,
    kSound = 5,
    kXEvt = 6,
    kRumble = 7,
    kParticle = 10,
    kFrameEffectsBloom = 13,
    kFrameEffectsMotionBlur = 14,
    kFrameEffectsDepthOfField = 15,
    kParticleContinual = 16,
    kParticleContinualOn = 17,
    kParticleContinualOff = 18,
    kIKLeftHand = 19,
    kIKRightHand = 20,
    kIKLeftFoot = 21,
    kIKRightFoot = 22,
};

// Sounds are asked for this much early, so they are heard on their frame.
constexpr int32_t kSoundLeadMs = 400;
constexpr uint8_t kBoneTopBit = 0x80;
// Rumble plays within a window that opens at most this often.
constexpr float kRumbleWindow = 2.0f;
// Counted from the opening of a window, not from its end: a window opened at 10 closes at 12, and
// the next can open once the clock has passed 15.
constexpr float kRumbleRepeat = 5.0f;
constexpr float kMinRumbleDuration = 0.001f;

struct RumbleWindow {
    float rumbleEndTime = 0.0f;
    float nextRumbleStartTime = 0.0f;
};

// Shared by every animator, so one person's notes cannot stack rumble.
RumbleWindow& Window()
{
    static RumbleWindow window;
    return window;
}

// The low four bits of the polygon flags pick the surface, so 0x28 gives 8 and "stone". Values
// without a case (0 to 2, 11, 13 to 15) sound like dirt. The word becomes part of the sound name
// that playFootprint builds.
const char* SurfaceName(uint32_t polyFlags)
{
    switch (polyFlags & 0xF) {
    case 3: return "grass";
    case 4: return "leaves";
    case 5: return "mud";
    case 6: return "pebbles";
    case 7: return "sand";
    case 8: return "stone";
    case 9: return "wood";
    case 10: return "puddle";
    case 12: return "slosh";
    default: return "dirt";
    }
}

}  // namespace

void SAnimator2::ResetRumbleWindowForTest() { Window() = RumbleWindow{}; }

// Sends eventHandler the notes due in the half-open window from start to start + count, in
// milliseconds of play; a negative count leaves the window open to the clip's end. When playing
// backwards, start and count still measure the time played, now from the clip's end. Callers join
// their windows end to end, so a note on a border goes out once.
void SAnimator2::processEvents(const AnimRef* anim, int32_t start, int32_t count, bool backwards, bool isFX)
{
    // procBoneParticleEvt reads this flag to choose the particle map, so it has to be set before a
    // note is dispatched.
    if (isFX) m_StateFlags |= kFXNotesFlag;
    else m_StateFlags &= ~kFXNotesFlag;
    if (!anim || anim->id == 0) return;
    const auto* const clip = static_cast<const ERAnim*>(_animman.GetRef(anim->id));
    if (!clip) return;
    const int32_t n = int32_t(clip->m_notes.GetSize());
    const auto dispatch = [&](int32_t i) {
        const EAnimNote& note = clip->m_notes[i];
        const int32_t t = note.m_kind == kSound ? note.m_time - kSoundLeadMs : note.m_time;
        // A sound at 250 ms would be due at -150 ms. It goes out at 0 instead, and early carries
        // the -150 to the sound player.
        const int32_t at = t > 0 ? t : 0;
        const int32_t early = t < 0 ? t : 0;
        if (!backwards) {
            if (at >= start && (count < 0 || at < start + count)) eventHandler(note, i, early);
            return;
        }
        // Example for a clip of 1000 ms with start 200 and count 100: the notes above 700 and up
        // to 800 are due, and the next window, from 300, takes those up to 700.
        const int32_t d = clip->m_duration;
        if (at <= d - start && (count < 0 || at > d - start - count)) eventHandler(note, i, early);
    };
    if (!backwards) {
        for (int32_t i = 0; i < n; ++i) dispatch(i);
    } else {
        for (int32_t i = n - 1; i >= 0; --i) dispatch(i);
    }
}

// The meaning of a note's value hangs on its kind: the name of a sound, attachment or rumble row,
// a tree event's number, or "1" for an IK switch turned on. Without a person the note is dropped.
void SAnimator2::eventHandler(const EAnimNote& note, int32_t, int32_t preLoadMod)
{
    if (!m_pPerson) return;
    const char* const value = note.m_value.c_str();
    switch (note.m_kind) {
    case kFootstep: footstepEvent(value); break;
    case kSound: PlayBySource(value, m_pPerson->GetID(), preLoadMod); break;
    // Tree events are just queued here. TryAnimate hands them out one per call, and stopCurAnim
    // empties the queue, so what is not fetched by then is lost.
    case kXEvt: m_eventQueue.push_back(AtoI(value)); break;
    case kRumble: {
        const ERQTable<RumbleDataElement> table = GetObjectDatabaseTable<RumbleDataElement>("RumbleDataElement");
        RumbleDataElement row;
        if (!table.IsNull() && ERQuickdata::GetRow(table, value, &row)) playRumble(row);
        break;
    }
    case kParticle:
    case kParticleContinual:
    case kParticleContinualOn:
    case kParticleContinualOff: particleNote(value, note.m_kind); break;
    case kFrameEffectsBloom:
    case kFrameEffectsMotionBlur:
    case kFrameEffectsDepthOfField: frameEffectNote(note); break;
    case kIKLeftHand:
    case kIKRightHand:
    case kIKLeftFoot:
    case kIKRightFoot: HandleIKEvent(note); break;
    default: break;
    }
}

void SAnimator2::PlayBySource(const char* eventID, int16_t sourceID, int32_t preLoadMod)
{
    if (cSoundPlayer* const player = GetSoundPlayer()) player->PlayBySource(eventID, sourceID, preLoadMod, false);
}

bool SAnimator2::IsSelectedOrSocial() const
{
    return m_pPerson && (GetULMGlobals()->_pSelectedVok == m_pPerson || m_pPerson->IsInSocialMode());
}

// An attachment can list several nodes, and each usable one becomes its own request to
// procBoneParticleEvt. The data is copied out of the node because the attachment's reference is
// given back at the end.
void SAnimator2::particleNote(const char* attachmentName, int32_t kind)
{
    auto* const attachment = static_cast<REffectsAttachment*>(g_effectsAttachmentMan.AddRef(attachmentName));
    if (!attachment) return;
    const TArray<AttachmentNode>& nodes = attachment->GetNodes();
    for (int32_t i = 0; i < nodes.GetSize(); ++i) {
        const AttachmentNode& node = nodes[i];
        const uint8_t bone = uint8_t(node.boneId);
        if (node.effectId == 0 || (bone & kBoneTopBit) != 0) continue;
        AnimParticleData data;
        data.m_boneId = bone;
        data.m_effectId = node.effectId;
        // Going through uint8_t keeps a flags byte of 0x80 or more from being sign-extended into
        // the upper half of the 16-bit field.
        data.m_effectTypeAndFlags = int16_t(uint8_t(node.effectAttachmentTypeAndFlags));
        if (IsSelectedOrSocial()) data.m_effectTypeAndFlags |= AttachmentNode::kSendEmitterPosToForeground;
        procBoneParticleEvt(data, kind);
    }
    g_effectsAttachmentMan.DelRef(attachment, ENABLE_CACHING);
}

// The maps go from bone to effect to the particle they own. If the effect already runs on the
// bone, kParticleContinualOn restarts it and the other kinds stop and delete it; if it does not,
// kParticleContinualOff does nothing and the other kinds start it.
void SAnimator2::procBoneParticleEvt(const AnimParticleData& data, int32_t kind)
{
    ParticleMap& map = (m_StateFlags & kFXNotesFlag) != 0 ? m_activeRelationshipParticles : m_activeParticles;
    const auto bone = map.find(data.m_boneId);
    if (bone != map.end()) {
        const auto effect = bone->second.find(data.m_effectId);
        if (effect != bone->second.end()) {
            // A second note for a running effect stops it; only the explicit
            // restart keeps it.
            if (kind == kParticleContinualOn) {
                if (effect->second) effect->second->RestartEffect();
                return;
            }
            EBoneParticle* const particle = effect->second;
            bone->second.erase(effect);
            if (particle) particle->SetStopImmediate(false);
            delete particle;
            return;
        }
    }
    if (kind == kParticleContinualOff) return;
    const bool continual = kind == kParticleContinual || kind == kParticleContinualOn;
    auto* const particle = new (std::nothrow) EBoneParticle(m_pPerson, &data, continual);
    if (!particle) return;
    particle->GetClientParams().SetForegroundEffect(IsSelectedOrSocial());
    map[data.m_boneId][data.m_effectId] = particle;
}

void SAnimator2::AttachParticleEffect(uint32_t bone, uint32_t effect, int32_t flags)
{
    if (effect == 0 || m_activeParticles.count(bone) != 0) return;
    ContinualParticleRequest(bone, effect, flags, kParticleContinualOn);
}

// The off kind stops a running effect and starts nothing when there is none. The flags have no
// influence here, since they matter just to a new particle.
void SAnimator2::DetachParticleEffect(uint32_t bone, uint32_t effect, int32_t flags)
{
    if (effect == 0) return;
    ContinualParticleRequest(bone, effect, flags, kParticleContinualOff);
}

// The simulator's requests always go to the skill's map.
void SAnimator2::ContinualParticleRequest(uint32_t bone, uint32_t effect, int32_t flags, int32_t kind)
{
    // procBoneParticleEvt picks the map by the FX flag, which may still be set from the last FX
    // notes. The flag is cleared for the call and the whole word put back afterwards.
    const uint32_t saved = m_StateFlags;
    m_StateFlags &= ~kFXNotesFlag;
    AnimParticleData data;
    data.m_boneId = bone;
    data.m_effectId = effect;
    data.m_effectTypeAndFlags = int16_t(flags);
    if (IsSelectedOrSocial()) data.m_effectTypeAndFlags |= AttachmentNode::kSendEmitterPosToForeground;
    procBoneParticleEvt(data, kind);
    m_StateFlags = saved;
}

// The choice is made per bone: one particle that should continue keeps its neighbours on the same
// bone too, while the particles of bones without one are deleted. The map itself is cleared once
// no bone has anything to keep.
void SAnimator2::cleanupParticles(ParticleMap& map)
{
    bool anyContinues = false;
    for (auto& bone : map) {
        bool continues = false;
        for (const auto& effect : bone.second)
            if (effect.second && effect.second->GetShouldContinueOnSkillStart()) continues = true;
        anyContinues = anyContinues || continues;
        if (continues) continue;
        for (auto& effect : bone.second) delete effect.second;
        bone.second.clear();
    }
    if (!anyContinues) map.clear();
}

void SAnimator2::cleanupParticlesDelayed(ParticleMap& map)
{
    for (auto& bone : map)
        for (auto& effect : bone.second)
            if (effect.second) effect.second->SetStopImmediate(false);
    cleanupParticles(map);
}

// Withdrawing the wish to continue first means cleanupParticles finds no bone to spare, and the
// map ends up empty.
void SAnimator2::cleanupParticlesImmediate(ParticleMap& map)
{
    for (auto& bone : map)
        for (auto& effect : bone.second)
            if (effect.second) {
                effect.second->SetStopImmediate(true);
                effect.second->SetShouldContinueOnSkillStart(false);
            }
    cleanupParticles(map);
}

void SAnimator2::PreloadEvents(const AnimRef* anim)
{
    if (!anim || anim->id == 0) return;
    const auto* const clip = static_cast<const ERAnim*>(_animman.GetRef(anim->id));
    if (!clip) return;
    for (int32_t i = 0; i < clip->m_notes.GetSize(); ++i) {
        const EAnimNote& note = clip->m_notes[i];
        if (note.m_kind != kParticle && note.m_kind != kParticleContinual && note.m_kind != kParticleContinualOn)
            continue;
        auto* const attachment =
            static_cast<REffectsAttachment*>(g_effectsAttachmentMan.AddRef(note.m_value.c_str()));
        if (!attachment) continue;
        const TArray<AttachmentNode>& nodes = attachment->GetNodes();
        for (int32_t k = 0; k < nodes.GetSize(); ++k)
            if (nodes[k].effectId != 0) g_effectsEmitterMan.PreloadResource(nodes[k].effectId);
        g_effectsAttachmentMan.DelRef(attachment, ENABLE_CACHING);
    }
}

void SAnimator2::footstepEvent(const char* name) { playFootprint(name); }

// Builds a name such as "footstep_grass_shoe_step" from surface, footwear and step. The values "1"
// and "2" both give "step"; another value is used as the last part unchanged.
void SAnimator2::playFootprint(const char* name)
{
    if (!m_pPerson || !m_pVok || !name || m_locomotion_state == SANIMATOR2_LOCOMOTION_WATER) return;
    const char* const surface = SurfaceName(m_pVok->m_lastElevationHit.polyFlags);
    const char* const step = std::strcmp(name, "1") == 0 || std::strcmp(name, "2") == 0 ? "step" : name;
    const char* footwear = "shoe";
    if (m_pPerson->IsChimp()) {
        footwear = "paw";
    } else if (m_pPerson->IsBoar()) {
        footwear = "hoof";
    } else if (m_pPerson->GetServiceNPC() == Vok::NPC()) {
        const DovVokDescription* const description = m_pPerson->GetVokDescription();
        if (!description) return;
        const VokBodyPart* const shoes = description->GetBodyPart(Character::kVOK_SHOES_MORVO);
        const bool male = m_pPerson->IsMale();
        if (shoes && shoes->GetClothingSetIndex() == shoes->GetNudeClothingSetIndex(male)) footwear = "bare";
    }
    char sound[128];
    std::snprintf(sound, sizeof sound, "footstep_%s_%s_%s", surface, footwear, step);
    if (cSoundPlayer* const player = GetSoundPlayer()) player->PerhapsPlayFootstep(sound, m_pPerson->GetID());
}

// Only the selected person rumbles, and only through the animator whose model is the person's
// current one.
void SAnimator2::playRumble(const RumbleDataElement& row)
{
    EGlobal* const g = GetULMGlobals();
    if (!m_pPerson || g->_pSelectedVok != m_pPerson || m_pPerson->GetEVokPerson() != m_pVok) return;
    const uint32_t controller = _pCtrlMan ? _pCtrlMan->GetPlayerControllerIndex() : _E_CtrlToPlayerAssoc::kNoController;
    if (controller == _E_CtrlToPlayerAssoc::kNoController) return;
    if (!g->m_pOptionsRecon || !g->m_pOptionsRecon->m_bRumble) return;
    const float now = QTimer::RealTime();
    RumbleWindow& w = Window();
    const float duration = row.Duration();
    // Tested before a window is opened, so that a row without a real duration does not use one up.
    if (duration <= kMinRumbleDuration) return;
    // With a window opened at 10, a note at 11 plays, one at 13 is dropped and one at 15.5 opens
    // the next window.
    const bool opens = now > w.nextRumbleStartTime;
    if (!opens && now >= w.rumbleEndTime) return;
    if (opens) {
        w.rumbleEndTime = now + kRumbleWindow;
        w.nextRumbleStartTime = now + kRumbleRepeat;
    }
    const float speed = float(row.LargeMotorSpeed()) / 255.0f;
    if (g->m_pVibrate) g->m_pVibrate->VibrateAll(controller, speed, speed, duration, duration);
}

void SAnimator2::frameEffectNote(const EAnimNote& note)
{
    EGlobal* const g = GetULMGlobals();
    if (!m_pPerson || g->_pSelectedVok != m_pPerson || !m_pPerson->IsInSocialMode()) return;
    CameraDirector* const director = g->m_pCameraDirector;
    // The manager is null without a camera director and is passed on like that, so the three
    // handlers have to cope with it.
    FrameEffectsManager* const manager = director ? director->GetFrameEffectsManager() : nullptr;
    if (note.m_kind == kFrameEffectsBloom) HandleBloomEvent(note, manager);
    else if (note.m_kind == kFrameEffectsMotionBlur) HandleMotionBlurEvent(note, manager);
    else HandleDepthOfFieldEvent(note, manager);
}

void SAnimator2::HandleIKEvent(const EAnimNote& note)
{
    // The value "1" switches the IK on; whatever else it holds switches it off.
    const bool on = std::strcmp(note.m_value.c_str(), "1") == 0;
    eIKBones bone = kIKLeftHandBone;
    switch (note.m_kind) {
    case kIKLeftHand: bone = kIKLeftHandBone; break;
    case kIKRightHand: bone = kIKRightHandBone; break;
    case kIKLeftFoot: bone = kIKLeftFootBone; break;
    default: bone = kIKRightFootBone; break;
    }
    if (IKData* const ik = GetIKData(bone)) ik->SetEnableIK(on);
}
