// What the simulator puts on a person and the animator shows: the carry
// track layered over everything, the props drawn at the person, and the
// costumes that stand in for the person's own clothes until the outfit goes
// back to normal.
#include "target/game/animation/SAnimator2.h"

#include "common/base/core/Rand.h"
#include "common/engine/graphics/EAnimController.h"
#include "common/engine/resource/ERModel.h"
#include "common/engine/resource/KindManagers.h"
#include "target/game/animation/AnimationTweaks.h"
#include "target/game/animation/EVok.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/level/EInstance.h"
#include "target/game/level/IVokInstance.h"
#include "target/game/simulator/object/Slots.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/qdata/PropRef.h"

#include <new>

namespace {

// The intensity a carry override blends the carry track to: reaching it
// exactly is what tells the override has finished.
constexpr float kSuspendedCarryIntensity = 0.0001f;
constexpr float kCarryBlendThreshold = 0.01f;

}  // namespace

// The override check comes first and does not depend on the hand-carry flag, so a suspended track
// is still caught after the hand carry has ended. The exact float comparison works only because
// the intensity is set to, or blended to, that same constant.
void SAnimator2::updateCarryAnimation()
{
    EAnimController* const ac = GetAnimController();
    if (!ac || !m_pPerson) return;
    if ((m_StateFlags & kOverrideCarryFlag) != 0 && ac->GetTrackIntensity(E_AC_CARRY_TRACK) == kSuspendedCarryIntensity)
        ac->SuspendTrack(E_AC_CARRY_TRACK);
    if ((m_StateFlags & kHandCarryFlag) == 0) return;
    // The clip is picked once: kCarryFlag goes up whether or not a clip matched, so the object
    // lookup is not repeated on later updates while the flag stays set.
    if (GetPlayerControl() && (m_StateFlags & kCarryFlag) == 0 && m_pPerson->IsCarryingDCObject()) {
        const ObjectSlot* const slot = m_pPerson->GetObjectSlot(0);
        const cXObject* const held = slot ? m_pPerson->GetObjectFromID(slot->GetObjectID()) : nullptr;
        const int16_t group = held ? held->GetDef().Get<ObjDefinitionLayout::objectGroup>() : 0;
        // An object in neither group yields 0, and the carry track then keeps whatever it was
        // playing.
        const uint32_t anim = group == kCarryGroupA ? kCarryGroupAAnimId : group == kCarryGroupB ? kCarryGroupBAnimId : 0;
        if (anim != 0) ac->SetTrackAnim(E_AC_CARRY_TRACK, anim, 0, -1.0f, nullptr);
        m_StateFlags |= kCarryFlag;
    }
    // The end of a carry is found by polling. Once the person reports nothing carried, stopCarry
    // fades the track and drops kHandCarryFlag, so later updates return early.
    if (!m_pPerson->IsCarrying()) stopCarry();
}

void SAnimator2::stopCarry()
{
    // The carried object is looked up by ID because it may be gone by now. The ID is cleared
    // either way, but it is kept while there is no person to look it up with.
    if (m_carryObjectID != 0 && m_pPerson) {
        if (cXObject* const carried = m_pPerson->GetObjectFromID(m_carryObjectID))
            if (IVokInstance* const drawable = carried->GetIVokInstance()) drawable->ShouldInterestFade(true);
        m_carryObjectID = 0;
    }
    if (EAnimController* const ac = GetAnimController()) {
        if ((m_StateFlags & kOverrideCarryFlag) != 0)
            ac->SetTrackIntensity(E_AC_CARRY_TRACK, kSuspendedCarryIntensity);
        else
            ac->SetTrackBlendSmooth(E_AC_CARRY_TRACK, kSuspendedCarryIntensity, BlendingTweakTool::kCarryBlendTime,
                                    kCarryBlendThreshold);
    }
    // This has to follow the branch above, which still reads the override flag that is cleared
    // here.
    clearSuspendedCarry();
    m_StateFlags &= ~kHandCarryFlag;
}

// Does nothing unless an override is active, so callers need not check first. The flag is dropped
// even without a controller, so the override does not outlive it.
void SAnimator2::clearSuspendedCarry()
{
    if ((m_StateFlags & kOverrideCarryFlag) == 0) return;
    m_StateFlags &= ~kOverrideCarryFlag;
    EAnimController* const ac = GetAnimController();
    if (!ac) return;
    ac->ResumeTrack(E_AC_CARRY_TRACK);
    ac->SetTrackBlendSmooth(E_AC_CARRY_TRACK, 1.0f, BlendingTweakTool::kDefaultBlendTime, kCarryBlendThreshold);
}

// Only the hand matrix is computed from the live skeleton; position and direction are the stored
// members. Slot 0 means the right hand and any other slot the left. With no controller, or a bone
// index outside the node range, the stored matrix is returned instead.
void SAnimator2::GetCarryHandPosAndDir(EVec3& pos, EVec3& dir, EMat4& hand, uint32_t slotId)
{
    pos = m_CarryPos;
    dir = m_CarryDir;
    const EAnimController* const ac = GetAnimController();
    const int32_t node = GetBoneIndex(slotId != 0 ? kLeftHandBoneID : kRightHandBoneID);
    if (ac && node >= 0 && node < ac->GetNodeCount()) ac->CalcNodeOrient(node, hand);
    else hand = m_CarryHand;
}

// Each entry holds one model reference, given back by RemoveProp or removeAllProps. Duplicates are
// not checked here; Dress avoids them by undressing first. The model pointer may still be null,
// and DrawProps fills it in later.
void SAnimator2::AddProp(uint32_t id, bool drawInWindow)
{
    m_PropItemArray.push_back(EPropItem{id, drawInWindow, static_cast<ERModel*>(_modelman.AddRefAsync(id))});
}

void SAnimator2::RemoveProp(uint32_t index)
{
    if (index >= m_PropItemArray.size()) return;
    // The reference is released before the erase, because the ID is read from the entry that is
    // about to go. Entries behind it move down by one, so an index found earlier is stale
    // afterwards.
    _modelman.DelRefAsync(m_PropItemArray[index].Id, ENABLE_CACHING);
    m_PropItemArray.erase(m_PropItemArray.begin() + std::ptrdiff_t(index));
}

void SAnimator2::removeAllProps()
{
    for (const EPropItem& prop : m_PropItemArray) _modelman.DelRefAsync(prop.Id, ENABLE_CACHING);
    m_PropItemArray.clear();
}

int32_t SAnimator2::getIndexOfPropID(uint32_t id) const
{
    for (size_t i = 0; i < m_PropItemArray.size(); ++i)
        if (m_PropItemArray[i].Id == id) return int32_t(i);
    return -1;
}

void SAnimator2::Dress(const PropRef* prop)
{
    if (!prop || !*prop || !m_pPerson) return;
    const uint32_t id = prop->GetCorrectID(m_pPerson->IsAdult());
    if (id == 0) return;
    // Taking the same prop off first keeps one entry and one reference however often it is put on.
    // Since the prop is added with drawInWindow false, the window pass and the shadow pass both
    // skip it.
    Undress(prop);
    AddProp(id, false);
}

bool SAnimator2::PreloadDress(const PropRef* prop)
{
    if (!prop || !*prop || !m_pPerson) return false;
    return _modelman.PreloadResource(prop->GetCorrectID(m_pPerson->IsAdult()));
}

void SAnimator2::Undress(const PropRef* prop)
{
    if (!prop || !*prop || !m_pPerson) return;
    const int32_t index = getIndexOfPropID(prop->GetCorrectID(m_pPerson->IsAdult()));
    if (index >= 0) RemoveProp(uint32_t(index));
}

// Nothing is drawn while the body has a queued operation. A model that was not ready when the prop
// was added is asked for again on each draw until it arrives.
void SAnimator2::DrawProps(ERC* rc, bool windowOnly, EShader*)
{
    if (!m_pVok || m_pVok->HasQueuedOperation()) return;
    for (EPropItem& prop : m_PropItemArray) {
        if (!prop.m_model) prop.m_model = static_cast<ERModel*>(_modelman.GetRef(prop.Id));
        if (prop.m_model && (!windowOnly || prop.DrawInWindow)) prop.m_model->Draw(rc);
    }
}

// Unlike DrawProps this never fetches a model, so a prop casts no shadow until its pointer has
// been filled in.
void SAnimator2::DrawPropsShadow(ERC* rc)
{
    if (!m_pVok || m_pVok->HasQueuedOperation()) return;
    for (const EPropItem& prop : m_PropItemArray)
        if (prop.DrawInWindow && prop.m_model) prop.m_model->DrawAsShadow(rc);
}

bool SAnimator2::PropsHaveAlpha() const
{
    for (const EPropItem& prop : m_PropItemArray)
        if (prop.m_model && prop.m_model->m_hasAlphaShaders) return true;
    return false;
}

// The swimsuit is drawn at random on each call, so two calls for the same outfit can name
// different costumes. An outfit without a costume gives nullptr.
const char* SAnimator2::GetCostumeName(int32_t outfit)
{
    static constexpr const char* kSwimsuits[] = {"swimsuit", "swimsuit2", "swimsuit3"};
    switch (outfit) {
    case kOutfitNaked: return "naked";
    case kOutfitSwimSuit: return kSwimsuits[Rand() % 3];
    case kOutfitFormal: return "marriage";
    case kOutfitSleep: return "PJ";
    case kOutfitWorkout: return "workout";
    case kOutfitSciFiJumpsuit: return "sci_fi_jumpsuit";
    case kOutfitYeti: return "yeti";
    case kOutfitPanda: return "panda";
    case kOutfitRobot: return "robot";
    default: return nullptr;
    }
}

void SAnimator2::updateRenderModels()
{
    if (!m_pPerson || !m_pVok || !m_pPerson->GetVokDescription()) return;
    if (m_pPerson->GetServiceNPC() != Vok::NPC()) return;
    const int32_t outfit = m_pPerson->GetPersonData(kPersonDataOutfit);
    if (outfit == m_LastCostume || m_pVok->m_SkinChangeStage != -1 || m_pVok->HasQueuedOperation()) return;
    const bool costume = outfit >= kOutfitNaked && outfit <= kOutfitRobot && outfit != kOutfitJob;
    const bool changed = costume ? setNewModel(GetCostumeName(outfit), false, true) : setJobModel();
    // The outfit is remembered only after a successful change, so a failed one is tried again on
    // the next update.
    if (changed) m_LastCostume = outfit;
}

// The costume is written into the person's own description, so a copy is needed to get the clothes
// back. The animator owns that copy until wearNormal deletes it. A caller must have m_pVok set, as
// updateRenderModels makes sure.
bool SAnimator2::setNewModel(const char* name, bool, bool)
{
    DovVokDescription* const own = m_pPerson ? m_pPerson->GetVokDescription() : nullptr;
    if (!own) return false;
    // Only the first costume saves the description: after a chain of them
    // the saved one is still the person's own clothes.
    const bool savedBefore = m_pNonCostumedVokDesc != nullptr;
    if (!savedBefore) {
        m_pNonCostumedVokDesc = new (std::nothrow) DovVokDescription(false);
        if (!m_pNonCostumedVokDesc) return false;
        m_pNonCostumedVokDesc->CopyFrom(*own);
    }
    if (own->ChangeToCostume(name)) {
        m_pVok->UpdateVokModel();
        return true;
    }
    // Only a copy made by this call is thrown away. One left by an earlier costume still holds the
    // person's clothes and must survive the failure.
    if (!savedBefore) {
        delete m_pNonCostumedVokDesc;
        m_pNonCostumedVokDesc = nullptr;
    }
    return false;
}

// Without a saved copy this only refreshes the model. The copy is deleted even when the person has
// no description to restore, so the next costume saves afresh.
bool SAnimator2::wearNormal()
{
    if (m_pNonCostumedVokDesc) {
        if (DovVokDescription* const own = m_pPerson ? m_pPerson->GetVokDescription() : nullptr) {
            own->CopyFrom(*m_pNonCostumedVokDesc);
            own->Verify();
        }
        delete m_pNonCostumedVokDesc;
        m_pNonCostumedVokDesc = nullptr;
    }
    if (m_pVok) m_pVok->UpdateVokModel();
    return true;
}
