/*
 * Runs a person's life as a simulated object: setting up and tearing down its animator, sprites
 * and motive effects, and linking it to a Neighbor record that outlives it. The person and the
 * record point at each other, and both sides must be kept in step when a person is made, replaced
 * or destroyed. Traits such as species, sex or ghosthood are looked up on demand from the
 * description, the service character or the neighbour. Many methods extend a cXObject step and
 * then bring the animator or current room into line. The animator, neighbour and neighbourhood may
 * each be absent, so code here tests for them before use.
 */
#include "target/game/simulator/object/cXPerson.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/animation/AnimatorFactory.h"
#include "target/game/animation/EVok.h"
#include "target/game/dov/DovVokDescription.h"
#include "target/game/interactor/DirectInteractor.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/PlacementError.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/AutonomyConstants.h"
#include "target/game/simulator/object/CollisionGrid.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/MotiveEffects.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/qdata/VokNPC.h"

#include <new>

bool cXPerson::sbAllowingCheckTreeAds = false;
// One grid shared by all persons, made on first request and again after DeleteCollisionGrid.
CCollisionGrid* cXPerson::m_sCollisionGrid = nullptr;

namespace {

// A containment slot's offset that keeps a held object just off the
// person's own point.
constexpr float kHandSlotXOffset = 1e-8f;
constexpr int32_t kHandSlotCount = 2;
constexpr int32_t kLastHandSlotField = 67;
constexpr int32_t kReservedMotiveIncs = 2;
// Definition types of the objects a person carries in both hands.
constexpr int16_t kFirstDCType = 35;
// Both ends of the range count, so types 35, 36 and 37 qualify.
constexpr int16_t kLastDCType = 37;

// May be null; callers test the result before using it.
Neighborhood* Hood() { return Globs::pNeighborhood; }

}  // namespace

// Tree index to slot; -1 where the older layout's field is gone.
const int8_t cXPerson::sOldPersondataIndexArray[kNumOldPersonData] = {
    0,  1,  -1, -1, -1, -1, -1, -1, 2,  -1,  // 0..9
    -1, -1, -1, -1, -1, -1, -1, -1, -1, 3,   // 10..19
    -1, 4,  5,  6,  -1, 7,  -1, 8,  9,  10,  // 20..29
    11, 12, 13, 14, 15, 16, 17, 18, 19, 20,  // 30..39
    21, 22, 23, 24, 25, 26, -1, -1, -1, -1,  // 40..49
    -1, -1, -1, -1, -1, -1, -1, -1, -1, 27,  // 50..59
    -1, -1, 28, -1, 29, -1, 30, -1, -1, -1,  // 60..69
    -1, 31, 32, 33, -1, 34, -1, -1, -1, -1,  // 70..79
};

// Registers the person with its base object and its selector, so both can lead back to it, then
// makes sure the shared collision grid exists. The animator and neighbour are left to Initialize.
cXPerson::cXPerson(ObjSelector* selector, ObjectModule* module)
    : cXObject(selector, module), PersonPrimitives(static_cast<TreeZad&>(*this), *this)
{
    setPerson(this);
    if (selector) selector->SetSimulatorPerson(this);
    fMotives.SetPerson(this);
    GetStaticCollisionGrid();
}

// Withdraws each outside pointer to this person before the members go: routing queues, other
// animators, the neighbour's record and the selector. Anything new that stores a person pointer
// needs a matching step here.
cXPerson::~cXPerson()
{
    LeaveRoutingQueues();
    if (fModule) {
        for (cXPerson* p = fModule->GetNextPerson(0); p; p = fModule->GetNextPerson(uint16_t(p->GetID()))) {
            if (p != this && p->fAnimator && p->fAnimator->GetAwareOfObject() == this)
                p->fAnimator->ClearAwareOfObject(this);
        }
    }
    Neighborhood* const hood = Hood();
    Neighbor* const n = hood ? hood->FindNeighborByID(GetNeighborID()) : nullptr;
    // The record is touched only while it still points at this person, so one already handed to
    // somebody else stays as it is.
    if (n && n->GetPerson() == this) {
        // Another live person of the neighbour's type takes the record over.
        cXPerson* heir = nullptr;
        if (fModule) {
            for (int32_t i = 0; i < fModule->GetNumPeople(); ++i) {
                cXPerson* const p = fModule->GetPeople(i);
                // The loop runs on after a match, so with several candidates the last in the list
                // inherits. With none, the record's pointer is set to null below.
                if (p != this && p->GetGUID() == n->GetGUID()) heir = p;
            }
        }
        if (heir) heir->SetNeighbor(n);
        n->SetPerson(heir);
    }
    delete fAnimator;
    fAnimator = nullptr;
    EGlobal::DestroyInstance(&m_pUlmInstance);
    m_pUlmPerson = nullptr;
    EGlobal::FreeSpriteRenderer(this);
    delete fMotiveEffects;
    fMotiveEffects = nullptr;
    // The selector may meanwhile name a newer person, in which case its pointer must be kept.
    if (fObjSel && fObjSel->GetSimulatorPerson() == this) fObjSel->SetSimulatorPerson(nullptr);
}

// Creation and initialisation are checked separately, so a grid that exists but was not set up is
// completed here. Allocation does not throw, so the result can be null.
CCollisionGrid* cXPerson::GetStaticCollisionGrid()
{
    if (!m_sCollisionGrid) m_sCollisionGrid = new (std::nothrow) CCollisionGrid();
    if (m_sCollisionGrid && !m_sCollisionGrid->IsInitialized())
        m_sCollisionGrid->Initialize(g_CollisionBucketSize, g_CollisionGridSize);
    return m_sCollisionGrid;
}

// Empties the buckets but keeps the grid, which is cheaper than deleting it and does not create
// one where none exists.
void cXPerson::ForgetCollisionGridObstacles()
{
    if (m_sCollisionGrid && m_sCollisionGrid->IsInitialized()) m_sCollisionGrid->ClearAllBuckets();
}

void cXPerson::DeleteCollisionGrid()
{
    delete m_sCollisionGrid;
    // The reset to null lets GetStaticCollisionGrid build a fresh grid later instead of returning
    // the deleted one.
    m_sCollisionGrid = nullptr;
}

// Builds what the constructor left out: hand slots, neighbour link, drawable, animator and motive
// effects. The drawable must be requested before the animator, which is made only if the drawable
// came into being.
void cXPerson::Initialize()
{
    cXObject::Initialize();
    if (!sAutonomyConstantsLoaded) GetAutonomyConstantsClient().UpdateConstants();
    for (int32_t i = 0; i < kHandSlotCount; ++i) {
        ObjectSlot slot;
        slot.xoffset = kHandSlotXOffset;
        slot.height = kHeightHand;
        fHierSlots.push_back(slot);
    }
    // Holds the index of the last hand slot, which follows any slots already there: with none
    // before, the two hands are 0 and 1 and the field gets 1; with three before, it gets 4.
    SetData(kLastHandSlotField, int16_t(HierCountSlots() - 1));

    if (Neighborhood* const hood = Hood()) {
        hood->LoadPersistentData(this);
        Neighbor* const n = hood->FindNeighborByID(GetNeighborID());
        // A record that already has a person is left to that person. When it is free, both
        // directions of the link are set together.
        if (n && !n->GetPerson()) {
            SetNeighbor(n);
            n->SetPerson(this);
        }
    }

    // A person whose drawable cannot be made goes on without an animator or
    // sprites: it still steps its motives and mood, unanimated.
    EGlobal::AllocPersonInstance(this);
    if (GetBaseIVokInstance() && GetEVokPerson()) {
        // Species is asked before sex, because a chimp or boar would otherwise get an adult
        // animator. Whoever is not known to be male gets the female one.
        const int32_t kind = IsChimp()  ? AnimatorFactory::kAnimatorTypeChimp
                             : IsBoar() ? AnimatorFactory::kAnimatorTypeBoar
                             : IsMale() ? AnimatorFactory::kAnimatorTypeAdultMale
                                        : AnimatorFactory::kAnimatorTypeAdultFemale;
        fAnimator = AnimatorFactory::GetSingleton().CreateAnimator(kind);
        if (fAnimator) fAnimator->Initialize(this);
        // The slot registers the person's sprite renderer.
        fSpriteSlots.push_back(SpriteSlot(this));
    }

    fMotiveIncs.reserve(kReservedMotiveIncs);
    // Deleting the old effects first, null or not, keeps a repeated call from leaking them.
    delete fMotiveEffects;
    fMotiveEffects = new (std::nothrow) MotiveEffects(this);
    if (!sMoodCurvesSetup) InitializeMotiveStatics();
    m_ignoringThisObjectWhenRouting = nullptr;
    m_idleLoopCount = kIdleLoopReset;
}

// Clears the person's data except for three words, then loads the stored values on top. The
// clearing has to come first, or it would wipe what was just loaded. The animator is reset after
// the base object, so that it starts from the object's new state.
void cXPerson::Reset(bool simonce)
{
    const int16_t kept13 = fPersonData[13];
    const int16_t kept15 = fPersonData[15];
    const int16_t kept16 = fPersonData[16];
    for (int16_t& v : fPersonData) v = 0;
    fPersonData[13] = kept13;
    fPersonData[15] = kept15;
    fPersonData[16] = kept16;
    if (Neighborhood* const hood = Hood()) hood->LoadPersistentData(this);
    if (fAnimator) fAnimator->ResetSuits();
    cXObject::Reset(simonce);
    if (fAnimator) fAnimator->Reset();
    m_rainItem = 0;
    m_idleLoopCount = kIdleLoopReset;
    m_ignoringThisObjectWhenRouting = nullptr;
    LoadMotiveEffects();
}

// Brings a loaded person back in line with its neighbour, room and animator, then sorts it into
// one of three cases: ghosts are hidden and removed, the dying are hidden but kept, and the rest
// are shown with their idle animation to be set up again.
void cXPerson::PostLoad(int32_t version, Globs::TransitionType transitionType)
{
    if (Neighborhood* const hood = Hood()) hood->LoadPersistentData(this);
    cXObject::PostLoad(version, transitionType);
    UpdateCurrentRoom();
    if (fAnimator) fAnimator->ForceLocation();

    ObjectFolder* const folder = GetFolder();
    const bool placeholder = folder && fObjSel && folder->GetPlaceholder() == fObjSel;
    EVok* const vok = GetEVokPerson();
    // Removal goes through the kill queue and not an immediate delete, as the rest of PostLoad
    // still uses this object after the call.
    const auto cleanOut = [this] {
        if (fModule) fModule->CleanupPeople(this);
        Cleanup(nullptr);
        if (fModule) fModule->AddToKillQueue(GetID(), true);
    };
    if (placeholder) cleanOut();
    LoadMotiveEffects();
    if (IsGhost()) {
        if (vok) vok->DrawVok(false);
        cleanOut();
    } else if (IsPersonDying()) {
        if (vok) vok->DrawVok(false);
    } else {
        if (fAnimator) fAnimator->SetIdleInitialized(false);
        if (vok) vok->DrawVok(true);
    }
}

void cXPerson::PreSave()
{
    // The base object prepares itself first, so the data stored with the neighbourhood reflects
    // whatever that step changed.
    cXObject::PreSave();
    if (Neighborhood* const hood = Hood()) hood->SavePersistentData(this);
}

TreeReturnCode cXPerson::AnimatorTryAnimate(StackElem* elem, AnimateNewParam param)
{
    // Without a drawable there is nothing to play: the request is done.
    return fAnimator ? fAnimator->TryAnimate(elem, param) : kTrueComplete;
}

// Gives the slot for an index of the older layout, or -1 when it is out of range or has no slot: 8
// gives 2, while 9 gives -1.
int32_t cXPerson::TranslasteToNewPersonDataIndex(int32_t oldIndex, bool)
{
    return oldIndex >= 0 && oldIndex < kNumOldPersonData ? sOldPersondataIndexArray[oldIndex] : -1;
}

// Searches the table backwards, so slot 2 gives 8. Negative slots must be turned away first,
// because -1 would match the table's empty entries. The last slot is excluded as well.
int32_t cXPerson::TranslasteToOldPersonDataIndex(int32_t slot)
{
    if (slot < 0 || slot >= kNumPersonData - 1) return -1;
    for (int32_t i = 0; i < kNumOldPersonData; ++i)
        if (sOldPersondataIndexArray[i] == slot) return i;
    return -1;
}

// Copies in either direction between the old layout and the person's slots. The array must have
// room for kNumOldPersonData words; entries without a slot are skipped, so they keep their former
// contents when writing to it.
void cXPerson::UpdatetoNewPersonData(int16_t* old, bool toNew)
{
    for (int32_t i = 0; i < kNumOldPersonData; ++i) {
        const int32_t slot = sOldPersondataIndexArray[i];
        if (slot < 0) continue;
        if (toNew) fPersonData[slot] = old[i];
        else old[i] = fPersonData[slot];
    }
}

bool cXPerson::isValidNeighborPersonDataField(int32_t oldIndex)
{
    return Neighbor::isValidNeighborPersonDataField(oldIndex);
}

int32_t cXPerson::TranslasteToNewNeighborPersonDataIndex(int32_t oldIndex)
{
    return Neighbor::TranslasteToNewNeighborPersonDataIndex(oldIndex);
}

// Sets this side of the link only; the caller also has to call SetPerson on the record. Decay
// rates are worked out again, after the pointer has changed.
void cXPerson::SetNeighbor(Neighbor* n)
{
    mNeighbor = n;
    fMotives.InitDecayRates();
}

int32_t cXPerson::GetVokType() const { return mNeighbor ? mNeighbor->GetVokType() : kAdult; }
bool cXPerson::IsPet() const { return mNeighbor && mNeighbor->IsPet(); }
bool cXPerson::IsDog() const { return mNeighbor && mNeighbor->IsDog(); }
bool cXPerson::IsCat() const { return mNeighbor && mNeighbor->IsCat(); }

const DovVokDescription* cXPerson::GetVokDescription() const
{
    return fObjSel ? fObjSel->GetVokDescription() : nullptr;
}

DovVokDescription* cXPerson::GetVokDescription() { return fObjSel ? fObjSel->GetVokDescription() : nullptr; }

Vok::NPC cXPerson::GetServiceNPC() const { return fObjSel ? fObjSel->GetServiceNPC() : Vok::NPC(); }

// The animator's saved description comes first, as the current one may be a costume; with nothing
// saved, the current one is the answer.
const DovVokDescription* cXPerson::GetNonCostumedVokDescription() const
{
    const DovVokDescription* const saved = fAnimator ? fAnimator->GetNonCostumedVokDescription() : nullptr;
    return saved ? saved : GetVokDescription();
}

namespace {

// The species a service character imposes: its record's second word.
int32_t NPCSpecies(const Vok::NPC& npc) { return npc ? npc.Get<VokNPCLayout::age>() : -1; }

}  // namespace

// Takes ownership of the new animator and deletes the old one, so the argument must not be the
// animator already in use. Null is accepted and leaves the person unanimated.
void cXPerson::ReplaceSAnimator(SAnimator2* a)
{
    delete fAnimator;
    fAnimator = a;
    if (fAnimator) fAnimator->Initialize(this);
}

// A person with a description is never a chimp; the service character's record decides for the
// others.
bool cXPerson::IsChimp() const { return !GetVokDescription() && NPCSpecies(GetServiceNPC()) == kChimp; }

bool cXPerson::IsBoar() const
{
    if (GetVokDescription()) return false;
    // Unlike a chimp, a boar can also be recognised by its neighbour record.
    return NPCSpecies(GetServiceNPC()) == kBoar || (mNeighbor && mNeighbor->IsBoar());
}

// The description decides when there is one; otherwise the service character's sex field does,
// with 0 meaning male. With neither source the answer is false.
bool cXPerson::IsMale() const
{
    if (const DovVokDescription* const d = GetVokDescription()) return d->GetFlag(0);
    const Vok::NPC npc = GetServiceNPC();
    return npc && npc.Get<VokNPCLayout::sex>() == 0;
}

// This and the three tests that follow need a nonzero neighbour ID as well as a record, so a
// person with ID 0 has none of these states.
bool cXPerson::IsGhost() const { return GetNeighborID() != 0 && mNeighbor && mNeighbor->IsGhost(); }
bool cXPerson::IsInvisible() const { return GetNeighborID() != 0 && mNeighbor && mNeighbor->IsInvisible(); }
bool cXPerson::IsInMotiveFailure() const
{
    return GetNeighborID() != 0 && mNeighbor && mNeighbor->IsInMotiveFailure();
}
bool cXPerson::IsGreen() const { return GetNeighborID() != 0 && mNeighbor && mNeighbor->IsGreen(); }

// Searches the stack from the top for the dying tree. Despite reading like a plain query it
// changes state, marking the neighbour as a ghost on a match, so it should not be called just to
// look.
bool cXPerson::IsPersonDying()
{
    for (int32_t i = GetStackSize() - 1; i >= 0; --i) {
        const StackElem* const frame = GetNthElem(i);
        if (!frame || frame->GetTreeID() != kDyingTreeID) continue;
        if (mNeighbor) mNeighbor->SetIsGhost(true);
        return true;
    }
    return false;
}

bool cXPerson::IsModelLoaded() const { return GetEVokPerson() && GetEVokPerson()->GetIsModelLoaded(); }

bool cXPerson::IsCarrying() { return GetContainedObject(0) != nullptr; }

bool cXPerson::IsCarryingDCObject()
{
    cXObject* const held = GetContainedObject(0);
    if (!held) return false;
    const int16_t type = held->GetType();
    return type >= kFirstDCType && type <= kLastDCType;
}

int16_t cXPerson::GetVokMemory(cXPerson* a, cXPerson* b, int32_t kind)
{
    ObjectModule* const module = GetObjectModule();
    if (!module || !a || !b) return 0;
    return int16_t(module->GetVokMemory(a->GetNeighborID(), b->GetNeighborID(), kind));
}

void cXPerson::SetVokMemory(cXPerson* a, cXPerson* b, int32_t kind, int32_t value)
{
    ObjectModule* const module = GetObjectModule();
    if (module && a && b) module->SetVokMemory(a->GetNeighborID(), b->GetNeighborID(), kind, value);
}

// Answers -1 when there is no module or person, where GetVokMemory answers 0; callers can't treat
// the two alike.
int16_t cXPerson::GetDominantMemory(cXPerson* a, cXPerson* b, int32_t kind)
{
    ObjectModule* const module = GetObjectModule();
    if (!module || !a || !b) return -1;
    return int16_t(module->GetDominantMemory(a->GetNeighborID(), b->GetNeighborID(), kind));
}

// With nobody selected, residents qualify. Otherwise the person must share the selected person's
// family, and family 0 counts as none: two persons both with 0 do not match.
bool cXPerson::IsSelectableByPlayer() const
{
    if (!IsInWorld() || (fPersonData[kPD_Selectable] & 1) == 0) return false;
    const cXPerson* const selected = EGlobal::GetSelectedPerson();
    if (!selected) return House::IsResident(this);
    const Neighbor* const mine = mNeighbor;
    const Neighbor* const theirs = selected->GetNeighbor();
    if (!mine || !theirs) return false;
    const int16_t family = mine->GetNeighborPersonData(Neighbor::kFamilyIndex);
    return family != 0 && family == theirs->GetNeighborPersonData(Neighbor::kFamilyIndex);
}

// Accepts player 0, or -1 for no particular player; other numbers are always refused.
bool cXPerson::IsPrimaryVok(int32_t player) const
{
    if (player != -1 && player != 0) return false;
    const Neighbor* const primary = GameData::GetPrimaryNeighbor();
    return primary && primary->GetID() == GetNeighborID();
}

void cXPerson::SetHilite(int32_t h)
{
    const int32_t bits = h & kMF_HiliteMask;
    // The old value has to be read before the base call overwrites it. The HUD is switched only on
    // going from none to some or back, so a change from one highlight to another leaves it alone.
    const int32_t was = GetHilite();
    if (was == 0 && bits != 0) AttachToHUD(true);
    else if (was != 0 && bits == 0) AttachToHUD(false);
    cXObject::SetHilite(bits);
}

void cXPerson::AttachToHUD(bool on)
{
    // A request to attach is honoured only for the selected person; for others it turns into a
    // detach.
    if (on && EGlobal::GetSelectedPerson() == this) fTreeQueue.EnableHUDAccess();
    else fTreeQueue.DisableHUDAccess();
}

void cXPerson::SendActionQueueToVokSwitcher() { fTreeQueue.SendAllActionsToVokSwitcher(); }

bool cXPerson::IsAtWork() const
{
    // An empty queue is ruled out first, since Peek(0) needs an entry. Only the front action
    // counts, so work waiting further back gives false.
    if (fTreeQueue.CountVisible() < 1) return false;
    const cXObject* const obj = fTreeQueue.Peek(0).GetStackObject();
    return obj && obj->GetGUID() == kAtWorkGUID;
}

void cXPerson::Place(const FTilePt& loc, int32_t level, cXObject* container, int32_t slot)
{
    cXObject::Place(loc, level, container, slot);
    UpdateCurrentRoom();
}

void cXPerson::Turn(int32_t notches)
{
    cXObject::Turn(notches);
    if (fAnimator) fAnimator->setAnimationDirectionToPersonDirection();
}

void cXPerson::ForceLocation()
{
    if (fAnimator) fAnimator->ForceLocation();
    // Done with or without an animator.
    fPersonData[kPD_SearchLocation] = 0;
}

// Persons can be lifted only under the cheat. An odd direction is first brought down to the even
// one below, so 3 becomes 2, and the animator is turned to match.
bool cXPerson::UserCanPickup()
{
    if (!GetULMGlobals()->Cheats.m_cheatEnableAllObjectsMoveable) return false;
    gPlacementError = 0;
    gPlacementConflict = nullptr;
    if (GetData(1) & 1) {
        SetData(1, int16_t(GetData(1) & ~1));
        if (fAnimator) fAnimator->setAnimationDirectionToPersonDirection();
    }
    return cXObject::UserCanPickup();
}

// Does nothing while the room stays the same. Otherwise the old room goes dark if nobody is left
// in it and the new one is lit. Numbers from kInvalidRoom upwards stand for no room and switch
// nothing.
void cXPerson::UpdateCurrentRoom()
{
    const uint16_t room = GetRoom();
    if (room == fCurrentRoom) return;
    RoomManager* const rooms = RoomManager::GetRoomManager();
    Room* const oldRoom = rooms && fCurrentRoom < kInvalidRoom ? rooms->GetRoom(fCurrentRoom) : nullptr;
    Room* const newRoom = rooms && room < kInvalidRoom ? rooms->GetRoom(room) : nullptr;
    fCurrentRoom = room;
    if (oldRoom && oldRoom->GetPeopleCount() == 0) oldRoom->SetOverheadLights(false);
    if (newRoom) newRoom->SetOverheadLights(true);
}

void cXPerson::SetAwareOfObject(cXObject* obj)
{
    if (fAnimator) fAnimator->SetAwareOfObject(obj);
}

void cXPerson::SetAwareOfObjectKilled(cXObject* obj)
{
    if (fAnimator) fAnimator->SetAwareOfObjectKilled(obj);
}

void cXPerson::ClearAwareOfObject(cXObject* obj)
{
    if (fAnimator) fAnimator->ClearAwareOfObject(obj);
}

// Adds protection to the base object's while it rains, and only to entry 1. The half token is
// looked for first and the quarter token only in its absence, so they don't add up: damage of 100
// gains 50 or 25. Odd amounts round down.
void cXPerson::CalcArmorAgainstDamage(const Weather::DamageEvent& damage, Weather::Armor& out)
{
    cXObject::CalcArmorAgainstDamage(damage, out);
    const cSimulator* const sim = GetSimulator();
    if (!sim || sim->GetGlobal(cSimulator::kGlobalRaining) == 0) return;
    const InventoryItems* const inventory = InventoryItems::GetInventoryByNeighborID(GetNeighborID());
    if (!inventory) return;
    if (inventory->GetTokenItemCount(kHalfRainArmorToken) >= 1) {
        out.nAmount[1] = int16_t(out.nAmount[1] + damage.nAmount[1] / 2);
    } else if (inventory->IsTokenItemInInventory(kQuarterRainArmorToken)) {
        out.nAmount[1] = int16_t(out.nAmount[1] + damage.nAmount[1] / 4);
    }
}

void cXPerson::ApplyDamage(const Weather::DamageEvent& damage, int16_t scale)
{
    DovVokDescription* const description = fObjSel ? fObjSel->GetVokDescription() : nullptr;
    if (!description || !GetEVokPerson()) return;
    Weather::Armor armor;
    CalcArmorAgainstDamage(damage, armor);
    // Armour at or above this limit blocks its kind of damage entirely. With scale 1 the limit is
    // 255: damage 300 against armour 100 leaves 200, but against armour 255 it leaves 0 and not
    // 45. With scale 0, even armour of 0 reaches the limit.
    const int32_t threshold = int32_t(scale) * 255;
    Weather::DamageEvent done;
    bool any = false;
    for (int32_t i = 0; i < 4; ++i) {
        const int32_t left = armor.nAmount[i] < threshold ? damage.nAmount[i] - armor.nAmount[i] : 0;
        done.nAmount[i] = int16_t(left > 0 ? left : 0);
        any = any || done.nAmount[i] > 0;
    }
    if (!any) return;
    const uint32_t changed = description->ApplyDamage(GetNeighborID(), done, 1);
    // The model is rebuilt only when the damage altered its style or degradation state, which
    // spares the work for changes that would not show.
    if ((changed & (VokBodyPart::kChangedStyle | VokBodyPart::kChangedDegradationState)) != 0)
        GetEVokPerson()->UpdateVokModel();
}


// The newest record names the controller; without a record, or with one that has no object, the
// person controls itself.
cXObject* cXPerson::GetControllingObject()
{
    return fObjectRecords.empty() || !fObjectRecords.back().fObject ? this : fObjectRecords.back().fObject;
}

TreeReturnCode cXPerson::TryFindBestAction(StackElem* elem, XPrimParam param)
{
    // An installed sFindBestAction replaces the built-in search completely, and then has to supply
    // the return code itself.
    return sFindBestAction ? sFindBestAction(this, elem, param) : PersonPrimitives::TryFindBestAction(elem, param);
}

// Affects only a selected person, because the interactor it switches belongs to player 0 and not
// to the person.
void cXPerson::SetIdlePlayerVokAutonomous()
{
    if (!IsSelected()) return;
    if (InteractorModule::DirectInteractor* const direct = InteractorModule::GetPlayerDirectInteractor(0))
        direct->SetAutonomous(true);
}
