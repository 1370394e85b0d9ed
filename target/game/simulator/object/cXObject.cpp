/*
 * Gives a simulator object its life cycle: storage sized from its definition, reset, cleanup after
 * errors, ageing, value and syncing with a partner. The constructor only allocates; Initialize
 * must follow to set up the tree stack, slots and data, and Reset then brings the object to its
 * starting state. Behaviour lives in trees found by entry point, where id 0 means that the type
 * has none. Much of the state sits in numbered data variables that several methods share, so a
 * changed number must be changed in Reset, JustBorn and the readers alike. Copies of some flags
 * live in the module and need refreshing after a change.
 */
#include "target/game/simulator/object/cXObject.h"

#include "common/base/core/ConsoleAutoRefCount.h"
#include "common/base/core/Numeric.h"
#include "common/engine/core/FrameGlobals.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/hub/HoodManager.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/PassiveInfluenceSystem.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/RelMatrix.h"
#include "target/game/simulator/objectdata/Behavior.h"
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/NamespaceSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/StringSet.h"
#include "target/game/simulator/objectdata/TypeTables.h"

#include <new>

namespace {

using DL = ObjDefinitionLayout;

constexpr int16_t kSemiAttrStringSet = 0x100;
// Slot ids from here up are loaded from the semi-global namespace, lower ones from the object's
// own: 999 is its own, 1000 is not.
constexpr int16_t kSemiGlobalSlotsFrom = 1000;
// Both ends count: data 68 from 2000 to 2063 picks a catalog entry for this one object.
constexpr int16_t kCatalogFirst = 2000;
constexpr int16_t kCatalogLast = 2063;
constexpr int32_t kGlobalFreeWill = 30;
constexpr int32_t kGlobalFreeWillClassic = 47;
constexpr int32_t kGlobalNoDepreciation = 41;

// A zeroed array of n words, null for none. The text leaves a cleared
// attribute array unset; zeroing it keeps saves repeatable.
int16_t* NewWords(int32_t n) { return n > 0 ? new (std::nothrow) int16_t[size_t(n)]() : nullptr; }

// A stored count the text reads as is; a negative one counts as none.
template <DL::Field F>
int32_t Count(ObjDefinition def)
{
    const int16_t n = def ? def.Get<F>() : int16_t(0);
    return n > 0 ? n : 0;
}

}  // namespace

int32_t cXObject::gPersonWidth = 6;
bool cXObject::sFreeWill = true;
bool cXObject::sFreeWillClassic = true;
TreeReturnCode cXObject::overrideDialogReturnCode = TreeReturnCode(4);
// Steps for the eight directions, odd ones being diagonals: direction 2 is (1, 0) and direction 3
// is (1, 1). The ninth entry stands still.
const int32_t cXObject::sXDirTable[9] = {0, 1, 1, 1, 0, -1, -1, -1, 0};
const int32_t cXObject::sYDirTable[9] = {-1, -1, 0, 1, 1, 1, 0, -1, 0};
int16_t cXObject::sScratchRange = 0;
int32_t cXObject::sCameraAnimPending = 0;
BString2 cXObject::sLastUserTypedName;

void cXObject::ResetStaticsForTest()
{
    // These values repeat the initialisers above and have to change with them.
    gPersonWidth = 6;
    sFreeWill = true;
    sFreeWillClassic = true;
    overrideDialogReturnCode = TreeReturnCode(4);
    sScratchRange = 0;
    sCameraAnimPending = 0;
    ResetCameraStaticsForTest();
    sbModalDialogDisplayed = false;
    ResetJobHUDControlNamesForTest();
}

cXObject::cXObject(ObjSelector* selector, ObjectModule* module)
    : ObjectPrimitives(static_cast<TreeZad&>(*this)), fModule(module), fObjSel(selector)
{
    setObject(this);
    // Balanced by DeletingInstance in the destructor.
    if (ObjectFolder* const folder = GetFolder()) folder->CreatingInstance(selector);
    fInstMatrix = RelMatrix::CreateInstance();
    fDef = selector ? selector->GetDefinition() : ObjDefinition();

    const int32_t numAttr = Count<DL::numAttributes>(fDef);
    // A type that states no attribute count still gets the default number, so trees have
    // attributes to use.
    fNumAttr = numAttr ? numAttr : kDefaultNumAttr;
    fAttrs = NewWords(fNumAttr);
    fNumStaticAttr = Count<DL::numStaticAttributes>(fDef);
    fStaticAttrs = NewWords(fNumStaticAttr);

    if (selector && selector->GetSemiNamespaceID() != ObjSelector::kNoNamespace) {
        ObjectFolder* const folder = GetFolder();
        NamespaceSelector* const ns = folder ? folder->GetNamespaceSelector(selector->GetSemiNamespaceID()) : nullptr;
        ConsoleAutoRefCount<StringSet> names(ns ? ns->GetStringSet(kSemiAttrStringSet) : nullptr);
        // The number of semi-global attributes is not in the definition; it is the number of
        // strings naming them. Without names the object has none.
        if (names && names->size() > 0) {
            fNumSemiAttr = names->size();
            fSemiAttrs = NewWords(fNumSemiAttr);
        }
    }
    ResetSyncFields();
}

cXObject::~cXObject()
{
    // The module, the sounds and the influence system know this object by id or pointer, so they
    // are told to forget it before it is gone.
    if (fModule) fModule->ClearAwarenessOfObject(this);
    EGlobal::DestroyInstance(&m_pUlmInstance);
    m_pUlmPerson = nullptr;
    EGlobal::FreeSpriteRenderer(this);
    if (ObjectFolder* const folder = GetFolder()) folder->DeletingInstance(fObjSel);
    delete[] fAttrs;
    delete[] fSemiAttrs;
    delete[] fStaticAttrs;
    delete[] fDynSpriteFlags;
    if (cSoundPlayer* const sound = GetSoundPlayer()) sound->QuietBySourceID(fID);
    RelMatrix::DestroyInstance(fInstMatrix);
    if (cSimulator* const sim = GetSimulator()) {
        if (PassiveInfluenceSystem* const pis = sim->GetPassiveInfluenceSystem()) {
            pis->RemoveObjectFromMap(this);
            pis->RemoveTargetOfObject(this);
        }
    }
    ClearCachedObjectCatalogResource();
}

void cXObject::ResetSyncFields()
{
    m_SyncObject = 0;
    m_SyncTimeOut = 0.0f;
    m_WaitingForSync = false;
    // Starting at the present frame makes the elapsed time count from zero.
    m_SyncAnimStartFrame = int32_t(_framecount);
}

TreeReturnCode cXObject::TryElement(StackElem* elem, int16_t opcode, XPrimParam param)
{
    return DispatchObjectPrimitive(elem, opcode, param);
}

// Only marks the error, for the object and for the module; the recovery waits for HandleError, so
// a running tree is not reset under itself.
void cXObject::Error(int16_t)
{
    SetMiscFlag(kMF_ErrorPending, true);
    if (fModule) fModule->SetZadFlag(fID, ObjectModule::kSF_HasError, true);
}

void cXObject::HandleError()
{
    if (!GetMiscFlag(kMF_ErrorPending)) return;
    // The cleanup resets the object, which runs its init tree as a check
    // tree; an init tree that fails again would come back here without end.
    // Its error stays pending for the next tick instead.
    if (fHandlingError) return;
    // Cleared before the recovery, so an error raised during it sets the flag anew and is not
    // lost.
    SetMiscFlag(kMF_ErrorPending, false);
    if (GetError() == 0) return;
    fHandlingError = true;
    if (fModule) fModule->CleanupPeople(this);
    Cleanup(nullptr);
    fHandlingError = false;
}

bool cXObject::Simulate(int32_t n)
{
    const bool result = TreeZad::Simulate(n);
    if (result) {
        // Data 25 counts down by one for each simulation that succeeds and rests at zero.
        const int16_t count = GetData(25);
        if (count != 0) SetData(25, int16_t(count - 1));
        for (SpriteSlot& slot : fSpriteSlots) slot.Tick();
    }
    return result;
}

void cXObject::Initialize()
{
    ResetSyncFields();
    TreeZad::Initialize(fDef ? fDef.Get<DL::initialStackSize>() : 0, fTemp, kNumTemps);
    // One slot exists before the loader runs, so a type without a slot resource still has it.
    fHierSlots.push_back(ObjectSlot());
    const int16_t slotsID = fDef ? fDef.Get<DL::slotsID>() : 0;
    if (slotsID != 0 && fObjSel) {
        SlotLoader loader(slotsID >= kSemiGlobalSlotsFrom ? fObjSel->GetSemiNamespaceID() : fObjSel->GetNamespaceID());
        loader.Load(slotsID, &fHierSlots, &fRoutingSlots, &fSpriteSlots, this);
    }
    // Comes after the slots are loaded because it takes their count.
    fData.Initialize(uint8_t(GetType()), fID, HierCountSlots());
    // Off the map until the object is placed.
    SetLocation(FTilePt(-1, -1), 1);
    fNumDynSprites = int16_t(Count<DL::numDynSprites>(fDef));
    fDynSpriteFlags = NewWords(fNumDynSprites);
    CalcRoomScoreImpact();
}

// Returns the object to its starting state but leaves it where it is in the slot hierarchy.
// Attributes, semi-global attributes and temps are zeroed; static attributes are not touched. The
// site is remembered, the object is cut loose while its data is wiped, and then it is put back.
void cXObject::Reset(bool simonce)
{
    ResetSyncFields();
    HierarchySite site(this);
    HierSever();

    const bool placedByPlayer = GetWasPlacedByPlayer();
    const OrvelVariableSet before = fData;
    fData.Reset();
    // These survive the wipe, among them the direction (1), the present value (41) and the birth
    // stamps JustBorn writes (45, 46, 47, 24, 21). Without the stamps the object's age would start
    // over.
    for (const int32_t kept : {29, 1, 41, 45, 46, 47, 24, 21, 67}) fData.WriteVar(kept, before[kept]);
    SetData(11, fID);
    SetData(58, fDef ? fDef.Get<DL::objectVersion>() : 0);
    CalcRoomScoreImpact();
    // Saved before the wipe and put back by hand, as it is not in the list above.
    SetWasPlacedByPlayer(placedByPlayer);

    for (int32_t i = 0; i < fNumAttr; ++i) fAttrs[i] = 0;
    for (int32_t i = 0; i < fNumSemiAttr; ++i) fSemiAttrs[i] = 0;
    for (int16_t& t : fTemp) t = 0;

    const int16_t mainTree = GetTreeID(kOEP_main);
    SetNoMainTreeZad(mainTree == 0);
    TreeZad::Reset(GetBehavior(), mainTree);

    HierSetSite(&site);
    // Read after the site is restored, so that container and slot are the real ones; the wipe did
    // not keep data 2 and 3.
    const PlacementRecord current(this);
    SetData(2, current.container ? current.container->GetID() : int16_t(0));
    SetData(3, int16_t(current.slotNum));

    UpdateAge();
    SetIdleStatus(-1);
    if (cSimulator* const sim = GetSimulator()) {
        // Influence and event listening set up before the reset must not carry on after it.
        if (PassiveInfluenceSystem* const pis = sim->GetPassiveInfluenceSystem()) pis->RemoveObjectFromMap(this);
        sim->RemoveAllForListener(fID);
    }

    // A multi-tile group finishes its reset from its lead, for all parts.
    if (IsMultiTile()) return;
    RunTree(kOEP_init, 0, nullptr);
    // The first step lets the main tree start at once; author mode leaves the object still.
    if (simonce && !GameData::IsAuthorMode() && HasMainTreeZad()) Simulate(0);
    // Last, since the flags reflect what the reset and the trees have left.
    UpdateZadFlags();
}

// Stamps the moment of creation from the simulator's globals. UpdateAge measures from data 45, 46
// and 47, and Reset keeps these values.
void cXObject::JustBorn()
{
    cSimulator* const sim = GetSimulator();
    if (!sim) return;
    SetData(45, sim->GetGlobal(8));
    SetData(46, sim->GetGlobal(7));
    SetData(47, sim->GetGlobal(1));
    SetData(24, sim->GetGlobal(0));
    SetData(21, sim->GetGlobal(5));
}

// Works out the age in whole months, borrowing as in a written subtraction. From year 2, month 11,
// day 20 to year 4, month 2, day 5 the raw differences are 2 years and -9 months. The day has not
// come round, which makes -10, and the borrow gives 1 year and 2 months.
void cXObject::UpdateAge()
{
    cSimulator* const sim = GetSimulator();
    if (!sim) return;
    int32_t years = sim->GetGlobal(8) - GetData(45);
    int32_t months = sim->GetGlobal(7) - GetData(46);
    if (sim->GetGlobal(1) - GetData(47) < 0) --months;
    if (months < 0) {
        months += 12;
        --years;
    }
    SetData(18, int16_t(years));
    // Data 18 holds the full years and data 48 the age in months, here 1 and 14.
    SetData(48, int16_t(years * 12 + months));
}

void cXObject::DayPassed()
{
    UpdateAge();
    ApplyDepreciation();
}

void cXObject::ApplyDepreciation()
{
    // Multi-tile groups depreciate through their first part, which the
    // multi-tile object decides.
    if (IsMultiTile() || !fDef) return;
    cSimulator* const sim = GetSimulator();
    if (fDef.Get<DL::selfDepreciating>() != 0 || (sim && sim->GetGlobal(kGlobalNoDepreciation) != 0)) return;
    int32_t value = GetData(41);
    const int16_t initial = fDef.Get<DL::initialDepreciation>();
    // A value still equal to the price marks the first loss, which takes the initial amount. With
    // price 100, initial 15 and daily 2 the value goes to 85, then 83, 81 and so on. An initial
    // amount of zero uses the daily one from the start.
    if (value == fDef.Get<DL::price>() && initial != 0) value -= initial;
    else value -= fDef.Get<DL::dailyDepreciation>();
    const int16_t limit = fDef.Get<DL::depreciationLimit>();
    // The limit is a floor; a value already under it is raised to it.
    if (value < limit) value = limit;
    SetData(41, int16_t(value));
}

int32_t cXObject::GetCurrentValue()
{
    if (!fDef || !GuidIsOk(fDef.guid())) return 0;
    const int32_t value = GetData(41);
    // Nonzero data 15 halves the value, rounding toward zero: 85 becomes 42.
    return GetData(15) != 0 ? value / 2 : value;
}

void cXObject::CalcRoomScoreImpact()
{
    // A nonzero impact is kept, so this fills in a default and does not replace a value set
    // elsewhere.
    if (GetData(7) != 0) return;
    float impact = float(GetStyle());
    if (IsStructure() || GetPortal() || IsRoof()) impact *= 0.5f;
    if (IsPerson()) impact = 0.0f;
    if (GetBuildModeType() == 9) impact *= 1.25f;
    // Half is added to round to the nearest: a structure of style 5 gives 2.5, which becomes 3.
    SetData(7, int16_t(ConsoleFloatToS32(0.5f + impact)));
}

// Copies two answers into the module's flags for this id, so call it again after a change to the
// main tree or the interaction table.
void cXObject::UpdateZadFlags()
{
    if (!fModule) return;
    fModule->SetZadFlag(fID, ObjectModule::kSF_Independent, ZadIndependent());
    fModule->SetZadFlag(fID, ObjectModule::kSF_HasAutonomous, CanChooseAutonomously());
}

bool cXObject::CanChooseAutonomously()
{
    if (GetType() == 7) return false;
    // Read through the const form: a quick-data table hands out no writable
    // entries, and the writable form's null would make every type manual.
    const ITreeTable* const table = GetTreeTab();
    if (!table) return false;
    for (int32_t i = 0; i < table->CountEntries(); ++i) {
        const ITreeTableEntry* const entry = table->GetNthEntry(i);
        // One entry that is neither manual only nor debug only is enough.
        if (entry && !entry->GetManualOnly() && !entry->GetDebugOnly()) return true;
    }
    return false;
}

// The owner is the one with the highest value at index 0 of the relationship matrix. On a tie the
// earlier key wins, since a later one must be greater: of 40, 70 and 70 the second owns it. The
// highest counts even when negative.
bool cXObject::IsOwnedBy(Neighbor* n) const
{
    if (!fInstMatrix || fInstMatrix->CountKeys() == 0 || !n) return false;
    int32_t bestKey = fInstMatrix->GetNthKey(0);
    int32_t best = fInstMatrix->GetValue(bestKey, 0);
    for (int32_t i = 1; i < fInstMatrix->CountKeys(); ++i) {
        const int32_t key = fInstMatrix->GetNthKey(i);
        const int32_t value = fInstMatrix->GetValue(key, 0);
        if (value > best) {
            best = value;
            bestKey = key;
        }
    }
    return bestKey == n->GetID();
}

// Runs the tree to its end as a check tree. A missing tree and one that ends false give the same
// result, so ask GetTreeID where the difference matters. Locals, when given, must hold kNumTemps
// words.
TreeReturnCode cXObject::RunTree(ObjEntryPoint ep, int16_t stackObjectID, int16_t* locals)
{
    const int16_t tree = GetTreeID(ep);
    if (tree == 0) return kFalseComplete;
    const TreeArgs args{locals, locals ? kNumTemps : 0};
    return RunCheckTree(GetBehavior(), stackObjectID, tree, args) ? kTrueComplete : kFalseComplete;
}

TreeReturnCode cXObject::RunTree(const char* name)
{
    return RunTree(GetBehavior(), 0, name, nullptr) ? kTrueComplete : kFalseComplete;
}

bool cXObject::RunTree(Behavior* beh, int16_t stackObjectID, const char* name, int16_t* locals)
{
    if (!beh || !name) return false;
    const int16_t id = beh->GetTreeIDByName(name);
    // Zero means the behaviour has no tree of that name.
    if (id == 0) return false;
    return RunCheckTree(beh, stackObjectID, id, TreeArgs{locals, locals ? kNumTemps : 0});
}

// Pushes a tree of the other object onto this object's stack: the code comes from other, while
// this object runs it. The idle status is cleared even when the call then fails.
bool cXObject::GosubObjectTree(cXObject* other, int16_t* stck, int16_t treeID, bool)
{
    ClearIdleStatus();
    if (!other) return false;
    if (!Gosub(other->GetBehavior(), TreeArgs{stck, stck ? kNumTemps : 0}, treeID)) return false;
    // Only after Gosub succeeds is the current element the new one.
    GetCurElem()->fObjectID = other->GetID();
    return true;
}

void cXObject::PostLoad(int32_t, Globs::TransitionType transitionType)
{
    // Levels count from 1, so a stored 0 is raised before the location is set again.
    if (fLevel == 0) fLevel = 1;
    SetLocation(fLocation, fLevel);
    // The load tree finds the transition type in its first local.
    int16_t temps[kNumTemps] = {int16_t(transitionType)};
    const bool needsReset = fObjSel && fObjSel->GetNeedsReset();
    ObjectFolder* const folder = GetFolder();
    const bool placeholder = folder && fObjSel && folder->GetPlaceholder() == fObjSel;
    if (needsReset || placeholder) {
        if (fModule) fModule->CleanupPeople(this);
        Cleanup(nullptr);
        // A placeholder is cleaned up as well, but only a type marked for reset gets its init tree
        // run here.
        if (needsReset) RunTree(kOEP_init, 0, nullptr);
    }
    if (!GameData::IsAuthorMode()) RunTree(kOEP_load, 0, temps);
    UpdateZadFlags();
}

// Stops what the object is doing and brings it to a usable state. Without a cleanup tree it is
// picked up, reset and put back; with one, the tree does the work and only the main tree restarts,
// so attributes are kept. A non-null argument makes the call do nothing.
void cXObject::Cleanup(cXObject* respect)
{
    if (respect) return;
    if (GetTreeID(kOEP_cleanup) == 0) {
        FTilePt loc;
        int32_t level = 0;
        cXObject* container = nullptr;
        int16_t slot = -1;
        bool inWorld = false;
        // Taken before Pickup, which ends the placement it describes.
        GetPlacementInfo(&loc, &level, &container, &slot, &inWorld);
        Pickup();
        // An object killed out of the world is neither reset nor put back.
        if (!GetMiscFlag(kMF_KilledOutOfWorld)) {
            Reset(true);
            if (inWorld) Place(loc, level, container, slot);
        }
    } else {
        // The cleanup step of a single-tile object; a multi-tile group runs
        // it on every part that has the tree.
        RunTree(kOEP_cleanup, 0, nullptr);
        SetData(62, 0);
        SetDataBit(8, 0x0020, false);
        TreeZad::Reset(GetBehavior(), GetTreeID(kOEP_main));
    }
    if (fModule) {
        // The rest applies to both ways: nothing may stay idle, be the tutorial's object or go on
        // sounding from before the cleanup.
        fModule->SetIdleStatus(fID, -1);
        if (fModule->GetTutorialObject() == this) fModule->SetTutorialObject(nullptr);
    }
    if (cSoundPlayer* const sound = GetSoundPlayer()) sound->QuietBySourceID(fID);
}

// Allocates afresh by the constructor's rule, so the count follows the present definition.
// Semi-global and static attributes stay.
void cXObject::ClearAttributes()
{
    delete[] fAttrs;
    const int32_t numAttr = Count<DL::numAttributes>(fDef);
    fNumAttr = numAttr ? numAttr : kDefaultNumAttr;
    fAttrs = NewWords(fNumAttr);
}

// The two kinds of object read different bits of data 8, with opposite sense: with no extent a set
// 0x0002 forbids it, otherwise a set 0x0010 allows it.
bool cXObject::CanIntersectPeople() const
{
    const int16_t flags = GetData(8);
    if (HasZeroExtent()) return (flags & 0x0002) == 0;
    return (flags & 0x0010) != 0;
}

uint8_t cXObject::SetColorIndex(uint8_t index)
{
    const uint8_t previous = GetColorIndex();
    SetData(55, index);
    return previous;
}

cXObject* cXObject::GetFirst() const { return fModule ? fModule->GetFirst() : nullptr; }

cXObject* cXObject::GetObjectFromID(int16_t id) const { return fModule ? fModule->GetObjectFromID(id) : nullptr; }

int16_t cXObject::GetType() const { return fDef ? fDef.Get<DL::type>() : int16_t(0); }
int16_t cXObject::GetHeight() const { return fDef ? fDef.Get<DL::objectHeight>() : int16_t(0); }
int16_t cXObject::GetStyle() const { return fDef ? fDef.Get<DL::objectStyle>() : int16_t(0); }

int16_t cXObject::GetBuildModeType()
{
    ObjSelector* const master = fObjSel ? fObjSel->GetMasterSelector() : nullptr;
    // The master's definition answers for the parts of a group. The object's own is used only when
    // there is no master selector.
    const ObjDefinition def = master ? master->GetDefinition() : fDef;
    return def ? def.Get<DL::buildModeType>() : int16_t(0);
}

// Judged by the type, not by the chain, so a part standing alone still counts as multi-tile.
bool cXObject::IsMultiTile() const { return fDef && !ObjSelector::IsSingleTile(fDef); }

bool cXObject::IsChair() { return GetTreeID(kOEP_sit) != 0; }
bool cXObject::RequiresWallAdjacency() { return GetTreeID(kOEP_wallAdjacencyChanged) != 0; }

void cXObject::SetHilite(int32_t level)
{
    const uint32_t bits = uint32_t(level) & kMF_HiliteMask;
    // Touches only the highlight bits; the other flags share the word.
    if ((fMiscFlags & kMF_HiliteMask) != bits) fMiscFlags = (fMiscFlags & ~uint32_t(kMF_HiliteMask)) | bits;
}

void cXObject::SetIdleStatus(int32_t status)
{
    if (fModule) fModule->SetIdleStatus(fID, status);
}

int32_t cXObject::GetIdleStatus() const { return fModule ? fModule->GetIdleStatus(fID) : 0; }

void cXObject::ClearIdleStatus()
{
    if (fModule) fModule->ClearIdleStatus(fID);
}

// Id 0 stands for no tree, and callers such as IsChair use it to ask what the type can do.
int16_t cXObject::GetTreeID(ObjEntryPoint ep)
{
    ObjFnTable* const table = GetFnTable();
    return table ? table->GetTreeID(ep) : int16_t(0);
}

bool cXObject::IsBuilt() const
{
    // The state is in semi-global attribute 1, so at least two must exist; an object without it
    // counts as built. Values 1 and 2 mean unfinished.
    if (fNumSemiAttr <= 1) return true;
    return fSemiAttrs[1] != 1 && fSemiAttrs[1] != 2;
}

bool cXObject::IsFromCatalog() const
{
    if (!fDef) return false;
    return fDef.Get<DL::roomFlags>() != 0 || fDef.Get<DL::functionFlags>() != 0 ||
           fDef.Get<DL::buildModeType>() != 0;
}

bool cXObject::IsDeletedByEvict() { return HoodManager::ShouldObjectBeDeletedOnEvict(fObjSel); }

// Returns the object's own catalog entry when data 68 names one, otherwise the one its master
// selector holds. Each call drops the result of the last, so a pointer from an earlier call may no
// longer be valid.
CatalogResource* cXObject::GetObjectCatalogResource()
{
    ClearCachedObjectCatalogResource();
    ObjSelector* const master = fObjSel ? fObjSel->GetMasterSelector() : nullptr;
    if (!master) return nullptr;
    const int16_t entry = GetData(68);
    if (entry >= kCatalogFirst && entry <= kCatalogLast) {
        fCatalogResource = CatalogResource::CreateInstance();
        if (fCatalogResource) {
            fCatalogResource->Load(master, entry, master->GetIsPerson());
            // Only an entry made here is marked as owned; the selector's must not be destroyed
            // with the object.
            fOwnsCatalogResource = true;
        }
    } else {
        fCatalogResource = master->GetSelectorCatalogResource();
    }
    return fCatalogResource;
}

ELocString cXObject::GetObjectCatalogName()
{
    const CatalogResource* const resource = GetObjectCatalogResource();
    return resource ? resource->GetName() : ELocString();
}

ELocString cXObject::GetObjectCatalogShortName()
{
    const CatalogResource* const resource = GetObjectCatalogResource();
    return resource ? resource->GetShortName() : ELocString();
}

void cXObject::Kill()
{
    if (fModule) fModule->KillObject(fID);
}

void cXObject::ClearCachedObjectCatalogResource()
{
    // The per-object entry is made here and is nobody else's to free.
    if (fOwnsCatalogResource) CatalogResource::DestroyInstance(fCatalogResource);
    fCatalogResource = nullptr;
    fOwnsCatalogResource = false;
}

// The partner is kept as an id and looked up on each use, with 0 for none.
cXObject* cXObject::GetSyncObject() const { return m_SyncObject ? GetObjectFromID(m_SyncObject) : nullptr; }

// Unlike ResetSyncFields this leaves the start frame alone.
void cXObject::ClearSyncObject()
{
    m_SyncObject = 0;
    m_SyncTimeOut = 0.0f;
    m_WaitingForSync = false;
}

bool cXObject::SetSyncObject(int8_t operand, cXObject* owner_object)
{
    // The operand is read in the owner's context when one is given, otherwise in this object's
    // own.
    cXObject* const context = owner_object ? owner_object : this;
    const int16_t id = context->GetValueFromShortOwnerCombo(uint8_t(operand));
    cXObject* const partner = GetObjectFromID(id);
    if (partner && partner != this) {
        // Naming the same partner again does not restart the wait, so the time-out can still be
        // reached.
        if (partner->GetID() != m_SyncObject) {
            m_SyncObject = partner->GetID();
            m_SyncTimeOut = 0.0f;
            m_WaitingForSync = true;
        }
        return true;
    }
    ClearSyncObject();
    return false;
}

// Returns -1 without a usable partner, 1 when the animation may start and 2 while waiting. A new
// partner restarts the clock; with the same one the frame time adds up toward the time-out.
int32_t cXObject::SyncObjectIsReady(int8_t operand, float* animPosOverrideSecs)
{
    if (animPosOverrideSecs) *animPosOverrideSecs = 0.0f;
    cXObject* const partner = GetObjectFromID(GetValueFromShortOwnerCombo(uint8_t(operand)));
    if (!partner || partner == this) {
        ResetSyncFields();
        return -1;
    }
    if (partner->GetID() != m_SyncObject) {
        m_SyncObject = partner->GetID();
        m_SyncTimeOut = 0.0f;
        m_WaitingForSync = true;
        m_SyncAnimStartFrame = int32_t(_framecount);
    } else {
        m_SyncTimeOut += _dt;
    }
    const int32_t ready = SyncStep(partner, animPosOverrideSecs);
    return ready;
}

int32_t cXObject::SyncObjectIsReady(float* animPosOverrideSecs)
{
    if (animPosOverrideSecs) *animPosOverrideSecs = 0.0f;
    cXObject* const partner = GetSyncObject();
    if (!partner || partner == this) {
        ResetSyncFields();
        return -1;
    }
    m_SyncTimeOut += _dt;
    const int32_t ready = SyncStep(partner, animPosOverrideSecs);
    // This form reports waiting as 0, where the one with an operand gives 2.
    return ready == 2 ? 0 : ready;
}

// One step of the meeting, called by either side. The two have met once each names the other. The
// second to arrive notes the start frame in the first, which is still waiting; the first then
// finds the other no longer waiting and dissolves the pair.
int32_t cXObject::SyncStep(cXObject* partner, float* animPosOverrideSecs)
{
    if (partner->GetSyncObject() == this) {
        m_WaitingForSync = false;
        m_SyncTimeOut = 0.0f;
        if (partner->m_WaitingForSync) {
            partner->m_SyncAnimStartFrame = int32_t(_framecount);
        } else {
            partner->m_SyncObject = 0;
            m_SyncObject = 0;
            // The side that learns of the meeting later skips ahead to catch up: if the partner
            // started at frame 100 and this check runs at 102 with a frame time of 0.05, the
            // position is 0.1 seconds. In the same frame it stays at the zero the caller set.
            if (animPosOverrideSecs && int32_t(_framecount) != m_SyncAnimStartFrame)
                *animPosOverrideSecs = _dt * float(int32_t(_framecount) - m_SyncAnimStartFrame);
        }
        return 1;
    }
    // A partner that does not answer in time is given up, and this object goes ahead alone.
    if (m_SyncTimeOut >= kSyncTimeOut) {
        m_WaitingForSync = false;
        m_SyncTimeOut = 0.0f;
        return 1;
    }
    return 2;
}

void cXObject::SetFreeWill(bool b)
{
    // The static holds the setting even without a simulator; with one, the global is kept in step
    // so that trees see the same value.
    sFreeWill = b;
    if (cSimulator* const sim = GetSimulator()) sim->SetGlobal(kGlobalFreeWill, b);
}

void cXObject::SetFreeWillClassic(bool b)
{
    sFreeWillClassic = b;
    // The same pairing as SetFreeWill, with a global of its own.
    if (cSimulator* const sim = GetSimulator()) sim->SetGlobal(kGlobalFreeWillClassic, b);
}
