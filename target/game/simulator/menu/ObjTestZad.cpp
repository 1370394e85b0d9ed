/*
 * Decides whether a person may use an interaction of an object, and fills lists with those on
 * offer. Both collectors walk the object's tree table: the menu one runs check trees on the spot,
 * while the autonomy one filters on entry data alone. The menu build's state is static because a
 * running check tree reaches it through MakeNewMenuItem, so it must be set before that tree
 * starts. Trees may overwrite the person's temporaries, so each path that runs one stashes them
 * first and the destructor restores them.
 */
#include "target/game/simulator/menu/ObjTestZad.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/level/InfluenceMap.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/objectdata/ITreeTable.h"
#include "target/game/simulator/objectdata/TTabScratchEntry.h"
#include "target/game/simulator/object/cXPerson.h"

ObjTestZad* ObjTestZad::sMenuBuilder = nullptr;
InteractionList* ObjTestZad::sMenu = nullptr;
Interaction* ObjTestZad::sInteraction = nullptr;
TTabScratchEntry* ObjTestZad::sCheckTreeModEntry = nullptr;

namespace {

enum CheckTreeArg { kArgAutonomous, kArgJoin, kArgCount = 4 };

// Only the const interface of the quick-data table answers look-ups.
const ITreeTable* TableOf(cXObject* object) { return object ? object->GetTreeTab() : nullptr; }

// A multi-tile object that belongs to an interaction group offers its
// interactions through the group, not through each tile.
bool OffersInteractions(cXObject* object)
{
    if (!object || !TableOf(object)) return false;
    return !(object->IsMultiTile() && object->GetDef() &&
             object->GetDef().Get<ObjDefinitionLayout::interactionGroup>() > 0);
}

}  // namespace

ObjTestZad::~ObjTestZad()
{
    if (!fStashed) return;
    for (int32_t i = 0; i < cXObject::kNumTemps; ++i) fStashed->SetTemp(i, fTempStash[i]);
    fStashed = nullptr;
}

TTabScratchEntry* ObjTestZad::GetCheckTreeAds()
{
    // One scratch entry serves all callers, so a pointer handed out earlier shows the newer copy
    // after the next test that asks for one.
    static TTabScratchEntry sCheckTreeAds;
    sCheckTreeModEntry = &sCheckTreeAds;
    return sCheckTreeModEntry;
}

void ObjTestZad::ResetStaticsForTest()
{
    sMenuBuilder = nullptr;
    sMenu = nullptr;
    sInteraction = nullptr;
    GetCheckTreeAds()->ResetForTest();
}

void ObjTestZad::SetupInteractionColors(Interaction& ia, int32_t checkTreeResult)
{
    // Both flags are written each time, so a result of 0 clears what an earlier test set; 1 gives
    // hidden only, 2 disabled only.
    ia.SetHidden(checkTreeResult == 1);
    ia.SetDisabled(checkTreeResult == 2);
}

bool ObjTestZad::SpeciesMayUse(const cXPerson& person, const ITreeTableEntry& entry)
{
    switch (person.GetVokType()) {
    case cXPerson::kAdult: return entry.GetAvailableToAdults();
    case cXPerson::kChimp: return entry.GetAvailableToChimps();
    case cXPerson::kCat: return entry.GetAvailableToCats();
    case cXPerson::kLargeDog: return entry.GetAvailableToLargeDogs();
    case cXPerson::kSmallDog: return entry.GetAvailableToSmallDogs();
    case cXPerson::kBoar: return entry.GetAvailableToBoars();
    default: return false;
    }
}

void ObjTestZad::StashTemps()
{
    // Later calls keep the first snapshot; a second would record what an earlier tree left behind,
    // and the destructor would restore that.
    if (fStashed || !fPerson) return;
    for (int32_t i = 0; i < cXObject::kNumTemps; ++i) fTempStash[i] = fPerson->GetTemp(i);
    fStashed = fPerson;
}

bool ObjTestZad::RunTree(cXObject* so, int16_t treeID, const int16_t* args, int32_t count)
{
    return fPerson->RunCheckTree(so->GetBehavior(), so->GetID(), treeID, TreeArgs{args, count});
}

void ObjTestZad::TestInteraction(Interaction& ia, bool autonomous, bool bRunPrefixTree, bool bRunCheckTree,
                                 ITreeTableEntry** modifiedEntry)
{
    // Set first so that the early return for a missing entry or person leaves the interaction
    // unavailable, though already marked as checked.
    ia.SetAvailable(false);
    ia.SetChecked();
    cXObject* const so = ia.GetStackObject();
    const ITreeTableEntry* const entry = ia.GetEntry();
    if (!entry || !fPerson) return;
    if (bRunPrefixTree && entry->GetIgnorePrefixTree()) bRunPrefixTree = false;

    int16_t args[kArgCount] = {};
    args[kArgAutonomous] = autonomous ? 1 : 0;
    args[kArgJoin] = ia.IsJoin() ? 1 : 0;
    // The field lives on the person and outlasts a test, so a result left by an earlier tree would
    // otherwise colour this interaction.
    fPerson->SetData(kDisplayResultField, 0);

    // Fire bars every use, field 25 only autonomous ones. A failure here or on species skips the
    // block below, so no tree runs and the debug override cannot lift it.
    bool available = true;
    if (so->IsBurning()) available = false;
    else if (autonomous && so->GetData(25) > 0) available = false;
    if (!SpeciesMayUse(*fPerson, *entry)) available = false;

    if (available) {
        if (modifiedEntry) {
            *modifiedEntry = GetCheckTreeAds();
            // Copied afresh before the trees run, so one candidate's adjustments do not reach the
            // next.
            GetCheckTreeAds()->CopyFrom(*entry);
        }
        const int16_t checkTree = bRunCheckTree ? entry->GetCheckTreeID() : int16_t(0);
        if (checkTree == 0) bRunCheckTree = false;
        if (bRunCheckTree || bRunPrefixTree) {
            StashTemps();
            const int16_t prefix = TableOf(so)->GetPrefixCheckTreeID();
            if (bRunPrefixTree && prefix != 0) available = RunTree(so, prefix, args, kArgCount);
            if (available && bRunCheckTree) available = RunTree(so, checkTree, args, kArgCount);
        } else {
            available = true;
        }
        // The override beats a failed tree and wipes its display result, so the item ends up
        // neither hidden nor greyed.
        if (ia.GetDebugOverride()) {
            available = true;
            fPerson->SetData(kDisplayResultField, 0);
        }
        // Done after the trees, so it also replaces a maximum they wrote to this ad when person
        // and object are in different rooms.
        if (modifiedEntry && fPerson->GetRoom() != so->GetRoom()) {
            if (ITreeTableAd* const ad = GetCheckTreeAds()->GetAd(kScratchRoomAd)) ad->SetMax(0);
        }
    }
    ia.SetAvailable(available);
    // When bRunCheckTree was cleared above for want of a tree, the interaction keeps the flags it
    // came with.
    if (bRunCheckTree) SetupInteractionColors(ia, fPerson->GetData(kDisplayResultField));
}

int32_t ObjTestZad::RunMenuCheckTree(InteractionList& interactions, Interaction& ia)
{
    sInteraction = &ia;
    const int32_t before = interactions.size();
    TestInteraction(ia, false, false, true, nullptr);
    // A tree that adds items of its own replaces the plain one: with 4 items before and 6 after,
    // ia is not pushed and the result is 2.
    if (interactions.size() == before && !ia.GetHidden() && ia.GetAvailable()) interactions.push_back(ia);
    return interactions.size() - before;
}

void ObjTestZad::AppendInteractionsForMenu(InteractionList& interactions, int32_t numToAdd, bool bSameTileOnlyInDC)
{
    if (!fPerson || !OffersInteractions(fStackObject)) return;
    const ITreeTable* const table = TableOf(fStackObject);

    bool prefixFailed = false;
    if (table->GetPrefixCheckTreeID() != 0) {
        // The menu's own prefix run overwrites temporaries like any check tree.
        StashTemps();
        // Run once for the whole menu, which is why RunMenuCheckTree asks for no prefix run. The
        // failure is remembered rather than final, since entries that ignore the prefix tree are
        // still offered.
        prefixFailed = !RunTree(fStackObject, table->GetPrefixCheckTreeID(), nullptr, 0);
    }

    sMenuBuilder = this;
    sMenu = &interactions;

    // The join is offered on another person whose own action can be joined,
    // as autonomy offers it.
    cXPerson* const other = fStackObject->GetPerson();
    if (other && other != fPerson) {
        const Interaction* const action = other->GetCurrentAction();
        const ITreeTableEntry* const joinable = action ? action->GetEntry() : nullptr;
        if (joinable && joinable->GetCanJoin()) {
            Interaction join(fPerson, other);
            numToAdd -= RunMenuCheckTree(interactions, join);
        }
    }

    const bool influenceFilter = bSameTileOnlyInDC && fPerson == EGlobal::GetSelectedPerson() &&
                                 InteractorModule::InteractorManager::GetSingleton()->GetPlayerInteractor(0, 0);
    const int32_t count = table->CountEntries();
    // One tree can add several items, so numToAdd may pass zero: with 1 left and 3 added it
    // becomes -2 and the loop ends.
    for (int32_t i = 0; i < count && numToAdd > 0; ++i) {
        // An order index outside the table leaves a hole in the menu order.
        const ITreeTableEntry* const entry = table->GetNthOrderedEntry(i);
        if (!entry) continue;
        if (prefixFailed && !entry->GetIgnorePrefixTree()) continue;
        if (entry->GetDebugOnly()) continue;
        if (influenceFilter) {
            const InfluenceMap* const map = GetFixedWorld() ? GetFixedWorld()->GetInfluenceMap() : nullptr;
            FTileRect area;
            if (map) map->CalculateAffectedArea(fStackObject, entry, area);
            // Without a map the filter drops the entry, and testing map first keeps the unfilled
            // area from being read.
            if (!map || !area.ContainsPt(fPerson->GetLocation())) continue;
        }
        Interaction ia(fPerson, fStackObject, entry->GetIndex(), kMenuPriority);
        numToAdd -= RunMenuCheckTree(interactions, ia);
    }
    // Clearing this one pointer is enough to end the build for IsMenuInProgress; sMenu and
    // sInteraction keep their last values and mean nothing outside a build.
    sMenuBuilder = nullptr;
}

void ObjTestZad::MakeNewMenuItem(const BString2& name, const int16_t* stackVars, const StackElem* elem,
                                 int32_t interactionResult)
{
    if (!IsMenuInProgress()) return;
    Interaction* const item = new Interaction(*sInteraction);
    SetupInteractionColors(*item, interactionResult);
    item->SetName(name);
    item->SetStackVars(stackVars);
    item->SetChecked();
    if (elem && elem->fNumLocalVars > 0) item->SetLocalVars(elem->GetLocals(), elem->fNumLocalVars);
    sMenu->push_back(item);
}

void ObjTestZad::AppendInteractionsForAuto(InteractionList& interactions)
{
    if (!fPerson || !OffersInteractions(fStackObject)) return;
    const ITreeTable* const table = TableOf(fStackObject);
    const bool visitor = fPerson->IsVisitor();
    const int16_t level = fPerson->GetPersonData(kAutonomyLevelField);

    for (int32_t i = table->CountEntries() - 1; i >= 0; --i) {
        const ITreeTableEntry* const entry = table->GetNthOrderedEntry(i);
        if (!entry) continue;
        if (fPerson == fStackObject && !entry->GetAllowOnSelf()) continue;
        if (visitor && !entry->GetAvailableToVisitors()) continue;
        if (!SpeciesMayUse(*fPerson, *entry)) continue;
        if (entry->GetDebugOnly()) continue;
        // A person at level 50 keeps an entry with threshold 50 and loses one with threshold 51.
        if (level < entry->GetAutonomyThreshold()) continue;
        interactions.push_back(fPerson, fStackObject, entry->GetIndex(), 0);
    }

    cXPerson* const other = fStackObject->IsPerson() ? fStackObject->GetPerson() : nullptr;
    const Interaction* const action = other ? other->GetCurrentAction() : nullptr;
    const ITreeTableEntry* const joinable = action ? action->GetEntry() : nullptr;
    if (joinable && joinable->GetCanJoin() && !joinable->GetDebugOnly() && joinable->GetAutonomyThreshold() <= level)
        interactions.push_back(fPerson, other);
}

bool ObjTestZad::TestForImmediateAction(cXPerson* person, Interaction& ia)
{
    // The tester dies at the end of this statement, so the temporaries are back before the caller
    // continues. The verdict is in ia's available flag, not in the return value.
    ObjTestZad(person, ia.GetStackObject()).TestInteraction(ia, false, true, true, nullptr);
    return true;
}
