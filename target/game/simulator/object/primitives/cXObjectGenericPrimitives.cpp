// The generic call (1): one primitive through which trees reach the game
// services that have no primitive of their own, by a signed 16-bit sub-call
// number: the weather, the loading screen and story sequences, families and
// neighbours, cheats and unlocks, crafting plans, walls and tile flags, lot
// travel and the heads-up display. Arguments come in the caller's temps and
// the frame's stack object; each sub-call checks all it needs before it
// changes anything, so a raised error leaves the world and the temps alone.
// A sub-call whose service is absent does nothing and answers true.
#include "target/game/simulator/object/cXObject.h"

#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/ELiveMode.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/hub/SequenceManager.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/ERoom.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/simulator/core/GoalUnlock.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/Neighborhood.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/TileWalls.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/InventoryItems.h"
#include "target/game/simulator/object/ObjectModule.h"
#include "target/game/simulator/object/PlanManager.h"
#include "target/game/simulator/object/Slots.h"
#include "target/game/simulator/object/cFixedWorld.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/ObjSelector.h"
#include "target/game/simulator/objectdata/ObjectFolder.h"
#include "target/game/simulator/objectdata/TypeTables.h"
#include "target/game/simulator/utility/TileDirection.h"
#include "target/game/statemachine/LoadingScreenStateMachine.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/targets/AutoFood.h"
#include "target/game/ui/targets/ActionMenu.h"
#include "target/game/ui/targets/H2DTarget.h"
#include "target/game/ui/targets/HUDTarget.h"
#include "target/game/weather/WeatherManager.h"

#include <cstring>

namespace {

// TryGenericVokCall checks the sub-call number, fetches the module, neighbourhood and HUD once,
// and runs a switch: short sub-calls are done in place, longer ones in the methods after it.
// Results go back in temps next to the return code, so the tree must know which temp each number
// uses. The loading screen, the story sequences and the wardrobe may answer with an engaged code;
// the node then runs again and works out from the game's state or from temp 0 how far it has got.
enum : int16_t {
    kErrGenericNoStackObject = 10,
    kErrBadArgument = 20,
    kErrNoSuchObject = 21,
    kErrNoObjectForPlan = 23,
    kErrGenericNotAPerson = 28,
    kErrBadSubCall = 42,
    kErrObjectMissing = 51,
    kErrGenericNoNeighbor = 56,
    kErrMeNotAPerson = 76,
    kErrTileOutsideGrid = 94,
    kErrNoSharedWall = 96,
    kErrBadWallOperation = 97,
    kErrUnknownPlanToken = 107,
};

// The person data sub-call 15 sets and clears.
constexpr int32_t kPersonDataSet = 32;
// Zeroed in the same call that sets the other entry, so the two never keep values from different
// calls of sub-call 15.
constexpr int32_t kPersonDataCleared = 33;
constexpr int32_t kNeighborDataLot = 34;
constexpr int32_t kNeighborDataFamily = 40;
// Receives the family number that MoveNeighborIntoFamily read before the move.
constexpr int32_t kNeighborDataFormerFamily = 45;
// Only this bit of a tile's flags is changed by MarkTiles. The create primitive refuses a tile
// that has it.
constexpr uint8_t kUnroutableFlag = 0x10;
// While the HUD reports this target, WardrobeRequest waits instead of asking again.
constexpr int32_t kHudTransitionToWardrobe = 3;


// The sub-call numbers, as the trees store them.
enum SubCall : int16_t {
    kHurricane = 0,
    kSwapSeatedPeople = 1,
    kSetIconObject = 2,
    kTombstone = 3,
    kMoveNeighborToFamily = 4,
    kMergeFamily = 5,
    kRemoveFromFamily = 6,
    kOpenAllBooks = 7,
    kLoadingScreen = 8,
    kLoadFinishing = 9,
    kDisableBuyBuild = 10,
    kEnableBuyBuild = 11,
    kAllTools = 12,
    kCleanupPeople = 13,
    kSetGlobal31 = 14,
    kPersonData32 = 15,
    kStorySequence = 16,
    kHarvestCount = 17,
    kIsBuildBuy = 18,
    kAllFood = 19,
    kAllResources = 20,
    kSetGlobal39 = 21,
    kUnlockLots = 23,
    kSetGlobal41 = 24,
    kSetGlobal40 = 25,
    kPreviousPerson = 26,
    kSelectPerson = 31,
    kShowAllDialogs = 33,
    kWardrobe = 34,
    kReplenish = 36,
    kPauseLock = 37,
    kIsInWorld = 38,
    kAutoFood = 39,
    kClearTemp0 = 40,
    kCheckPersonArgs = 41,
    kCameraFree = 42,
    kCountModeless = 43,
    kCloseModeless = 44,
    kObjectMenu = 45,
    kAspirationPoints = 48,
    kMusicGenre = 50,
    kMarkTiles = 51,
    kClearTemp2 = 52,
    kGuid16 = 53,
    kFreeFamily = 55,
    kDropCatalog = 57,
    kWallBetween = 58,
    kToggleShowPlans = 59,
    kPlanOfObject = 60,
    kPlanOfToken = 61,
    kToggleIgnoreReq = 62,
    kUnlockPlans = 63,
    kRouteToLot = 64,
    kTokenKnown = 65,
    kEvaluateGoal = 66,
    // The range check in TryGenericVokCall uses this, so a higher sub-call number is refused until
    // it is raised.
    kLastSubCall = 66,
};

// Prefers the object's own module and falls back on the global one; the result can still be null.
ObjectModule* Module(cXObject* me)
{
    ObjectModule* const m = me->GetModule();
    return m ? m : GetObjectModule();
}

// Without a simulator the value is dropped, and the sub-calls that use this still answer true.
void SetGlobal(int32_t index, int16_t value)
{
    if (cSimulator* const sim = GetSimulator()) sim->SetGlobal(index, value);
}

// The animation offset of a person seated in slot 0 of its container, turned
// into the container's facing; nothing when the container has no slot 0.
void SeatDisplacement(cXPerson* person, cXObject* container)
{
    SAnimator2* const animator = person->GetSAnimator();
    const ObjectSlot* const slot = container->GetObjectSlot(0);
    if (!animator || !slot) return;
    float x = slot->GetXOffset();
    float y = slot->GetYOffset();
    // The slot's offsets are relative to the container, so they are turned by its facing before
    // they reach the animator.
    CardinalRotateCoords(container->GetDirecion(), x, y);
    animator->SetAnimDisplacements(x, y, 0.0f);
}

}  // namespace

// Yields the last byte before the zero that ends the path: 3, 5, 0 gives 5. On false the caller's
// transition is left as it was.
bool cXObject::ArrivalTransitionOfPath(const uint8_t* path, int16_t& transition)
{
    int32_t n = 0;
    while (n < kLotPathBytes && path[n] != 0) ++n;
    // A full buffer has no end marker: the route may go on past it, so its
    // last byte says nothing about how the neighbour arrives.
    if (n == 0 || n == kLotPathBytes) return false;
    transition = int16_t(path[n - 1]);
    return true;
}

// Numbers outside 0 to kLastSubCall are refused before anything is looked up. Inside the range, a
// number without a service falls into one of three groups: an error, a true without effect, or a
// false.
TreeReturnCode cXObject::TryGenericVokCall(StackElem* elem, XPrimParam param)
{
    const int16_t call = param.genericVokCall().call();
    if (call < 0 || call > kLastSubCall) return RaiseError(kErrBadSubCall);
    const int16_t stackID = elem ? elem->fObjectID : int16_t(0);
    ObjectModule* const module = Module(this);
    Neighborhood* const hood = GetNeighborhood();
    H2DTarget* const hud2d = GetGameData()->m_pH2DTarget;
    // Gives null when there is no module, so an object that was found also proves that module is
    // not null. Cases such as kCleanupPeople rely on this and use module without a test of its
    // own.
    auto object = [module](int32_t id) { return module ? module->GetObjectFromID(id) : nullptr; };
    auto tribe = [] { return InventoryItems::GetTribeInventory(); };

    switch (call) {
        // These numbers lie inside the range but have no meaning, so they raise the same error as
        // a number outside it.
        case 27:
        case 28:
        case 29:
        case 30:
        case 32:
        case 35:
            return RaiseError(kErrBadSubCall);
        // Accepted without any effect, so trees that use them carry on.
        case 22:
        case 46:
        case 47:
        case 49:
            return kTrueComplete;
        // Like the group above these do nothing, but the tree takes its false branch.
        case 54:
        case 56:
            return kFalseComplete;

        case kHurricane:
            if (WeatherManager* const weather = GetWeatherManager()) weather->SetWeatherState("hurricane", 2, false);
            return kTrueComplete;
        case kSwapSeatedPeople:
            return SwapSeatedPeople(stackID);
        case kSetIconObject: {
            cXObject* const target = object(stackID);
            if (!target) return RaiseError(kErrGenericNoStackObject);
            cXPerson* const me = GetPerson();
            if (!me) return RaiseError(kErrGenericNotAPerson);
            Interaction* const action = me->GetCurrentAction();
            // An action without an id is left alone, and the tree still gets true.
            if (action && action->HasID()) action->SetIconObject(target);
            return kTrueComplete;
        }
        case kTombstone: {
            cXObject* const target = object(stackID);
            cXPerson* const person = target ? target->GetPerson() : nullptr;
            if (!person) return RaiseError(kErrGenericNotAPerson);
            // Only the person selected at this moment may bring up the tombstone; another person
            // is a bad argument, not a plain false.
            if (person != EGlobal::GetSelectedPerson()) return RaiseError(kErrBadArgument);
            StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_PAUSE_DEATH_TOMBSTONE_PLAYER1);
            return kTrueComplete;
        }
        case kMoveNeighborToFamily:
            return MoveNeighborIntoFamily(stackID);
        // Temp 0 names the family to merge into the selected one. Both are looked up before any
        // money or item moves, so a missing one leaves nothing half merged. The merged family is
        // not removed here.
        case kMergeFamily: {
            Family* const family = hood ? hood->GetFamily(GetTemp(0)) : nullptr;
            Family* const target = hood ? hood->GetFamily(GameData::GetSelectedFamily()) : nullptr;
            if (!family || !target) return kFalseComplete;
            if (cSimulator* const sim = GetSimulator()) sim->AddFunds(family->GetNetWorth());
            target->GetInventory()->MergeInventories(family->GetInventory());
            return kTrueComplete;
        }
        case kRemoveFromFamily: {
            Neighbor* const n = hood ? hood->FindNeighborByID(stackID) : nullptr;
            if (!n) return RaiseError(kErrGenericNoNeighbor);
            // RemoveFromFamily reports success as 0, hence the comparison.
            return TreeAnswer(hood->RemoveFromFamily(n, false) == 0);
        }
        case kOpenAllBooks:
            if (hood) hood->GetGoalAndUnlockData().OpenAllBooksAndPages();
            return kTrueComplete;
        case kLoadingScreen:
            // A temp 0 other than 0 starts the screen and lets the tree go on at once. With 0 the
            // first run starts it and holds the world; later runs find the load in progress and
            // wait until it has faded in.
            if (GetTemp(0) != 0) {
                LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_lot);
                return kTrueComplete;
            }
            if (!LoadingScreenStateMachine::LoadInProgress()) {
                LoadingScreenStateMachine::StartingLoad(CLoadingScreen::eLoadingScreenMode_to_lot);
                return kGlobalEngaged;
            }
            return LoadingScreenStateMachine::IsFadedIn() ? kTrueComplete : kGlobalEngaged;
        case kLoadFinishing:
            if (GetGameData()->m_pLiveMode) GetGameData()->m_pLiveMode->m_waitTimer = 0.0f;
            LoadingScreenStateMachine::LoadFinishing();
            return kTrueComplete;
        case kDisableBuyBuild:
            if (module) module->DisableBuyAndBuild(this);
            return kTrueComplete;
        case kEnableBuyBuild:
            if (module) module->EnableBuyAndBuild(this);
            return kTrueComplete;
        case kAllTools:
            if (InventoryItems* const items = tribe()) items->GimmeAllTools();
            return kTrueComplete;
        case kCleanupPeople: {
            cXObject* const target = object(stackID);
            if (!target) return RaiseError(kErrGenericNoStackObject);
            // The stack object tells the module which object the cleanup is for; module is known
            // to exist because target came from it.
            module->CleanupPeople(target);
            return kTrueComplete;
        }
        case kSetGlobal31:
            SetGlobal(31, GetTemp(0));
            return kTrueComplete;
        case kPersonData32: {
            cXPerson* const me = GetPerson();
            if (!me) return RaiseError(kErrGenericNotAPerson);
            me->SetPersonData(kPersonDataSet, GetTemp(0));
            me->SetPersonData(kPersonDataCleared, 0);
            // A zero also has the object's rectangle worked out again from its present location.
            if (GetTemp(0) == 0) ComputeRect(fLocation, &fRect);
            return kTrueComplete;
        }
        case kStorySequence:
            return StorySequence();
        case kHarvestCount:
            if (hud2d && hud2d->m_pActionMenu) hud2d->m_pActionMenu->SetupHarvestCount(GetTemp(0));
            return kTrueComplete;
        case kIsBuildBuy:
            return TreeAnswer(GameData::IsBuildBuyMode());
        case kAllFood:
            if (InventoryItems* const items = tribe()) items->GimmeAllFood(GetTemp(0));
            return kTrueComplete;
        case kAllResources:
            if (InventoryItems* const items = tribe()) items->GimmeAllResources(GetTemp(0));
            return kTrueComplete;
        case kSetGlobal39:
            SetGlobal(39, GetTemp(0));
            return kTrueComplete;
        case kUnlockLots:
            if (LotManager* const lots = LotManager::Instance()) lots->UnlockEverything();
            return kTrueComplete;
        case kSetGlobal41:
            // Stored inverted: temp 0 of 0 sets the global to 1, and any other value sets it to 0.
            SetGlobal(41, GetTemp(0) == 0 ? 1 : 0);
            return kTrueComplete;
        case kSetGlobal40:
            SetGlobal(40, GetTemp(0));
            return kTrueComplete;
        case kPreviousPerson:
            ChangeSelectedVokL();
            return kTrueComplete;
        case kSelectPerson: {
            cXObject* const target = object(GetTemp(0));
            cXPerson* const person = target ? target->GetPerson() : nullptr;
            if (!person) return kFalseComplete;
            EGlobal::SetSelectedPerson(person);
            // The selection is read back, so the tree gets true only if the change really took
            // hold.
            return TreeAnswer(EGlobal::GetSelectedPerson() == person);
        }
        case kShowAllDialogs:
            return ShowAllObjectDialogs(elem, &param);
        case kWardrobe:
            return WardrobeRequest();
        case kReplenish:
            if (InventoryItems* const items = tribe()) items->Replenish(GetTemp(0));
            return kTrueComplete;
        case kPauseLock:
            GetULMGlobals()->m_pauseMenuLockout = GetTemp(0) != 0;
            return kTrueComplete;
        // The return code tells whether the object exists and temp 1 whether it is in the world;
        // the tree has to look at both.
        case kIsInWorld: {
            const cXObject* const target = object(GetTemp(0));
            if (!target) return kFalseComplete;
            SetTemp(1, target->IsInWorld() ? 1 : 0);
            return kTrueComplete;
        }
        case kAutoFood: {
            AutoFood food;
            return TreeAnswer(food.AutonomousFoodSelection(GetTemp(1), GetTemp(2), GetTemp(3)));
        }
        case kClearTemp0:
            SetTemp(0, 0);
            return kTrueComplete;
        case kCheckPersonArgs:
            // This sub-call only checks: it changes nothing and raises an error unless temp 0 is 0
            // or 1 and the caller is a person.
            if (GetTemp(0) != 0 && GetTemp(0) != 1) return RaiseError(kErrBadArgument);
            if (!GetPerson()) return RaiseError(kErrMeNotAPerson);
            return kTrueComplete;
        case kCameraFree: {
            const CameraDirector* const director = GetULMGlobals()->m_pCameraDirector;
            // 1 means the camera is free. A missing director counts as free.
            SetTemp(0, director && director->IsInControl() ? 0 : 1);
            return kTrueComplete;
        }
        case kCountModeless:
            SetTemp(0, hud2d ? int16_t(hud2d->CountModelessDialogs()) : int16_t(0));
            return kTrueComplete;
        case kCloseModeless:
            if (hud2d) hud2d->CleanupModelessDialogs();
            return kTrueComplete;
        case kObjectMenu: {
            const uint16_t id = uint16_t(stackID);
            const cXPerson* const selected = EGlobal::GetSelectedPerson();
            // Both must have a drawable: two missing ones are no proof that
            // I am the selected person.
            if (id == 0 || !selected || !GetEVokPerson() || selected->GetEVokPerson() != GetEVokPerson())
                return kTrueComplete;
            InteractorModule::Interactor* const tool =
                InteractorModule::InteractorManager::GetSingleton()->GetPlayerInteractor(0, -1);
            if (!tool) return kTrueComplete;
            // Temp 0 of -1 closes the menu, and any other value opens it for the stack object. An
            // object that can't be found is passed over and still answers true.
            if (GetTemp(0) == -1) {
                tool->StopInObjectMenu();
            } else if (cXObject* const target = object(id)) {
                tool->ExecuteObjectActionMenu(target);
            }
            return kTrueComplete;
        }
        case kAspirationPoints:
            // The temp is added to the present total, so a negative one takes points away.
            if (hood) hood->SetTotalAspirationPoints(hood->GetTotalAspirationPoints() + GetTemp(0));
            return kTrueComplete;
        case kMusicGenre:
            // Temp 7 is both argument and result: the genre number goes in, and 1 or 0 comes out
            // in its place. Without the options object it keeps the genre number.
            if (const OptionsRecon* const options = GetULMGlobals()->m_pOptionsRecon)
                SetTemp(7, options->GetIsMusicGenreEnabled(GetTemp(7)) ? 1 : 0);
            return kTrueComplete;
        case kMarkTiles:
            return MarkTiles(stackID);
        case kClearTemp2:
            SetTemp(2, 0);
            return kTrueComplete;
        case kGuid16: {
            const cXObject* const target = object(stackID);
            if (!target) return RaiseError(kErrObjectMissing);
            const ObjSelector* const sel = target->GetSelector();
            // An object without a selector is converted as if its GUID were 0.
            SetTemp(0, ObjectFolder::GetGuid16FromGuid(sel ? sel->GetGUID() : 0));
            return kTrueComplete;
        }
        case kFreeFamily:
            return MoveNeighborIntoFreeFamily();
        case kDropCatalog:
            return DropCatalogResources(stackID);
        case kWallBetween:
            return WallBetweenObjects();
        case kToggleShowPlans:
            PlanManager::ToggleAllPlansInUI();
            return kTrueComplete;
        case kPlanOfObject: {
            cXObject* const target = object(stackID);
            if (!target) return RaiseError(kErrNoObjectForPlan);
            SetTemp(1, PlanIDOfObject(target));
            return kTrueComplete;
        }
        case kPlanOfToken: {
            const PlanManager* const plans = PlanManager::GetInstance();
            // A missing plan manager gives an empty Plan, which ends in the same error as an
            // unknown token.
            const Plan plan = plans ? plans->GetPlanByTokenID(GetTemp(0)) : Plan();
            if (!plan) return RaiseError(kErrUnknownPlanToken);
            SetTemp(1, plan.ID());
            return kTrueComplete;
        }
        case kToggleIgnoreReq:
            PlanManager::ToggleIgnoreRequirements();
            return kTrueComplete;
        case kUnlockPlans:
            if (PlanManager* const plans = PlanManager::GetInstance()) plans->ForceAllPlansToUnlock();
            return kTrueComplete;
        case kRouteToLot:
            return RouteOfNeighborToThisLot();
        case kTokenKnown:
            // Tests two things at once: the tribe inventory must exist and the token must be
            // known.
            return TreeAnswer(tribe() && InventoryItems::GetTokenFromID(GetTemp(0)));
        case kEvaluateGoal: {
            const int16_t result = hood ? hood->GetGoalAndUnlockData().TryEvaluateGoals(GetTemp(0)) : int16_t(0);
            // 0 stands for no result, and temp 1 is then left as it was.
            if (result == 0) return kFalseComplete;
            SetTemp(1, result);
            return kTrueComplete;
        }
        default:
            return RaiseError(kErrBadSubCall);
    }
}

// Exchanges the caller and the stack object's person between their containers. Both people and
// both containers are found before anybody is picked up, so an error leaves everyone seated. Data
// 2 holds a person's container, data 3 the slot and data 1 the facing.
TreeReturnCode cXObject::SwapSeatedPeople(int16_t stackID)
{
    cXPerson* const me = GetPerson();
    if (!me) return RaiseError(kErrGenericNotAPerson);
    cXObject* const stack = GetObjectFromID(stackID);
    if (!stack) return RaiseError(kErrNoSuchObject);
    cXPerson* const other = stack->GetPerson();
    if (!other) return RaiseError(kErrGenericNotAPerson);
    cXObject* const myContainer = GetObjectFromID(GetData(2));
    if (!myContainer) return RaiseError(kErrNoSuchObject);
    cXObject* const otherContainer = GetObjectFromID(other->GetData(2));
    if (!otherContainer) return RaiseError(kErrNoSuchObject);

    // Saved before the pickups, because going back needs the old slots and facings after both
    // people have left their seats.
    const int16_t myDir = GetData(1);
    const int16_t otherDir = other->GetData(1);
    const int16_t mySlot = GetData(3);
    const int16_t otherSlot = other->GetData(3);
    // Both must be out before either is placed; otherwise each would find the other still in the
    // seat.
    Pickup();
    other->Pickup();

    // The container decides where the person ends up, so no tile is given.
    const FTilePt noTile(-1, -1);
    // The swap uses slot 0 of each container, whichever slot was held before; only the way back
    // uses the saved slots.
    const bool mePlaced = CanPlace(noTile, 1, otherContainer, 0);
    if (mePlaced) Place(noTile, 1, otherContainer, 0);
    const bool otherPlaced = other->CanPlace(noTile, 1, myContainer, 0);
    if (otherPlaced) other->Place(noTile, 1, myContainer, 0);
    if (!mePlaced || !otherPlaced) {
        // Half a swap would leave a person out of the world: both go back.
        if (mePlaced) Pickup();
        if (otherPlaced) other->Pickup();
        // Whoever had been placed has been picked up again by now, so both old seats are empty
        // when the two return to them.
        Place(noTile, 1, myContainer, mySlot);
        other->Place(noTile, 1, otherContainer, otherSlot);
        SetData(1, myDir);
        other->SetData(1, otherDir);
        // A swap that could not be made still answers true, so the tree can't tell it from one
        // that worked.
        return kTrueComplete;
    }

    // Each person takes over the facing of the one who sat there before.
    SetData(1, otherDir);
    other->SetData(1, myDir);
    if (SAnimator2* const a = me->GetSAnimator()) a->SnapToGrid();
    if (SAnimator2* const a = other->GetSAnimator()) a->SnapToGrid();
    // The offset comes from the container the person now sits in, hence the crossed pairs.
    SeatDisplacement(me, otherContainer);
    SeatDisplacement(other, myContainer);
    return kTrueComplete;
}

// Moves a neighbour into a new or the selected family, then may give them another neighbour's last
// name. The name is an extra: if its conditions fail, the move still counts and the answer is
// true.
TreeReturnCode cXObject::MoveNeighborIntoFamily(int16_t neighborID)
{
    Neighborhood* const hood = GetNeighborhood();
    Neighbor* const n = hood ? hood->FindNeighborByID(neighborID) : nullptr;
    if (!n) return RaiseError(kErrGenericNoNeighbor);
    // Read before RemoveFromFamily, so the old number is still there to be recorded after the
    // move.
    const int16_t former = n->GetNeighborPersonData(kNeighborDataFamily);

    // A positive temp 1 is the number of a new family to make; 0 or less means the family now
    // selected.
    Family* const target =
        GetTemp(1) > 0 ? hood->MakeNewFreePlayFamily(GetTemp(1)) : hood->GetFamily(GameData::GetSelectedFamily());
    // Leaving first and finding nowhere to go would drop the neighbour out
    // of every family.
    if (!target) return kFalseComplete;
    // Family 0 means there is none to leave. Both hood calls report success as 0.
    if (former != 0 && hood->RemoveFromFamily(n, true) != 0) return kFalseComplete;
    if (hood->AddToFamily(n, target) != 0) return kFalseComplete;
    n->SetNeighborPersonData(kNeighborDataFormerFamily, former);

    // Temp 0 names the neighbour whose last name is taken. Only an adult who is in the world
    // receives it.
    const Neighbor* const namer = hood->FindNeighborByID(GetTemp(0));
    cXPerson* const person = n->GetPerson();
    if (namer && person && person->IsInWorld() && person->GetVokType() == Neighbor::kAdult) {
        const BString2 lastName = namer->GetSelector() ? namer->GetSelector()->GetUserLastName() : BString2();
        // The name is stored twice, in the selector and in the person's description, so that the
        // two agree.
        if (ObjSelector* const sel = n->GetSelector()) sel->SetUserLastName(lastName);
        SAnimator2* const animator = person->GetSAnimator();
        // The description without costume is preferred; the selector's serves when there is no
        // animator or it has none.
        DovVokDescription* desc = animator ? animator->GetNonCostumedVokDescription() : nullptr;
        if (!desc && person->GetSelector()) desc = person->GetSelector()->GetVokDescription();
        if (desc) desc->SetLastName(lastName);
    }
    return kTrueComplete;
}

// Temp 0 is the state. Starting with 0 it becomes -1 and the world is held; once the sequence is
// complete it goes back to 0 and the answer is true. In the same way 1 passes through -2 and
// returns to 1.
TreeReturnCode cXObject::StorySequence()
{
    SequenceManager* const seq = SequenceManager::GetSingleton();
    // The temp carries the handshake from one run of the node to the next:
    // -1 and -2 wait for the sequence that 0 and 1 started.
    auto wait = [&](eSequenceType type, int16_t done) {
        if (seq->IsSequenceComplete(type)) {
            SetTemp(0, done);
            return kTrueComplete;
        }
        // A sequence that is neither complete nor started would never finish, so the tree goes on
        // instead of holding the world for good.
        return seq->IsSequenceStarted(type) ? kGlobalEngaged : kTrueComplete;
    };
    switch (GetTemp(0)) {
        case 0:
            seq->StartSequence(eSEQUENCE_CATAMARAN);
            SetTemp(0, -1);
            return kGlobalEngaged;
        case 1:
            seq->StartSequence(eSEQUENCE_RADIORESCUE);
            SetTemp(0, -2);
            return kGlobalEngaged;
        case -1:
            return wait(eSEQUENCE_CATAMARAN, 0);
        case -2:
            return wait(eSEQUENCE_RADIORESCUE, 1);
        // Has no waiting stage: the game over is triggered, if there is a HUD, and the tree goes
        // on at once.
        case 2:
            if (H2DTarget* const hud = GetGameData()->m_pH2DTarget) hud->TriggerGameOver();
            return kTrueComplete;
        default:
            return kTrueComplete;
    }
}

TreeReturnCode cXObject::WardrobeRequest()
{
    const cXPerson* const selected = EGlobal::GetSelectedPerson();
    // Remembered so that the same neighbour can be set as the initial selection after the request;
    // 0 when nobody is selected.
    const int16_t selectedNeighbor = selected ? selected->GetNeighborID() : int16_t(0);
    const HUDTarget* const hud = GetGameData()->m_pHUDTarget;
    if (!hud) return kTrueComplete;
    // A change to the wardrobe is already under way, so the node tries again later instead of
    // filing a second request.
    if (hud->GetHudTransitionTarget() == kHudTransitionToWardrobe) return kEngaged;
    const cSimulator* const sim = GetSimulator();
    // The values for the wardrobe are stored before the flow request is made, so they are in place
    // when that state begins.
    UIDB::UIDBSetInt("DOV_mode", 1);
    UIDB::UIDBSetInt("DOV_neighborID", GetTemp(2));
    UIDB::UIDBSetInt("DOV_CurrentGameTime", sim ? sim->GetCurrentGameTime().GetSecondsSinceEpoch() : 0);
    UIDB::UIDBSetInt("DOV_lotnumber", GetTemp(1));
    UIDB::UIDBSetInt("PlayerNumber", 0);
    StateMachineFlow::SetFlowRequest(StateMachineFlow::GAMESTATE_WARDROBE);
    GameData::SetInitialVokSelection(selectedNeighbor);
    return kTrueComplete;
}

// Sets or clears one flag on a rectangle of temp 1 by temp 2 tiles that starts at the object and
// turns with its facing. The whole rectangle is checked before the first tile is written, so an
// error leaves the flags unchanged.
TreeReturnCode cXObject::MarkTiles(int16_t stackID)
{
    ObjectModule* const module = Module(this);
    const cXObject* const target = module ? module->GetObjectFromID(stackID) : nullptr;
    if (!target) return RaiseError(kErrObjectMissing);
    const int32_t w = GetTemp(1);
    const int32_t h = GetTemp(2);
    if (w <= 0 || h <= 0) return RaiseError(kErrBadArgument);
    const bool mark = GetTemp(0) != 0;
    cFixedWorld* const world = GetFixedWorld();
    const CTilePt origin = target->GetCTilePt();
    const int32_t x0 = origin.GetX(), y0 = origin.GetY();
    const int32_t d = target->GetData(1);
    // Tile (i, j) of the rectangle as the object's facing lays it out; an
    // odd facing has no rectangle, only the origin.
    auto tile = [&](int32_t i, int32_t j, int32_t& x, int32_t& y) {
        x = x0;
        y = y0;
        // The offsets turn with the facing. From origin (10, 10), tile (2, 1) lies at (12, 11) for
        // facing 0, (9, 12) for 2, (8, 9) for 4 and (11, 8) for 6.
        if (d == 0) {
            x += i;
            y += j;
        } else if (d == 2) {
            x -= j;
            y += i;
        } else if (d == 4) {
            x -= i;
            y -= j;
        } else if (d == 6) {
            x += j;
            y -= i;
        }
    };
    auto inside = [world](int32_t x, int32_t y) {
        // A missing world counts as outside. The corner test then raises the error, so the writing
        // loop can use world without a test.
        return world && x >= 0 && x < world->GetXSize() && y >= 0 && y < world->GetYSize();
    };
    if (!target->IsInWorld()) return RaiseError(kErrTileOutsideGrid);
    // The corners bound the rectangle, so they alone decide whether it fits.
    for (const int32_t i : {0, w - 1})
        for (const int32_t j : {0, h - 1}) {
            int32_t x = 0, y = 0;
            tile(i, j, x, y);
            if (!inside(x, y)) return RaiseError(kErrTileOutsideGrid);
        }
    // For an odd facing tile() gives the origin whatever i and j are, so one pass is enough.
    const bool single = d != 0 && d != 2 && d != 4 && d != 6;
    for (int32_t i = 0; i < (single ? 1 : w); ++i)
        for (int32_t j = 0; j < (single ? 1 : h); ++j) {
            int32_t x = 0, y = 0;
            tile(i, j, x, y);
            const CTilePt t(x, y, 0);
            const uint8_t flags = world->GetFlags(t);
            // Only the one bit is set or cleared; the tile's other flags are written back as they
            // were read.
            world->SetFlags(t, mark ? uint8_t(flags | kUnroutableFlag) : uint8_t(flags & ~kUnroutableFlag));
        }
    return kTrueComplete;
}

// Takes the lowest family number, from 1 up, that has no family or one without members, makes a
// new family there and reports the number in temp 1. When all numbers are in use the answer is
// false.
TreeReturnCode cXObject::MoveNeighborIntoFreeFamily()
{
    Neighborhood* const hood = GetNeighborhood();
    Neighbor* const n = hood ? hood->FindNeighborByID(GetTemp(0)) : nullptr;
    if (!n) return RaiseError(kErrGenericNoNeighbor);
    const int32_t families = int32_t(NghResFile::GetNumModifiableFamilies());
    for (int32_t f = 1; f <= families; ++f) {
        const Family* const existing = hood->GetFamily(f);
        if (existing && existing->CountMembers() != 0) continue;
        Family* const family = hood->MakeNewFreePlayFamily(f);
        // A number that looked free but gave no family ends the search; higher ones are not tried.
        if (!family) return kFalseComplete;
        hood->AddToFamily(n, family);
        SetTemp(1, int16_t(f));
        return kTrueComplete;
    }
    return kFalseComplete;
}

// Makes the objects and the type let go of the catalog entries tied to the stack object, so that
// no cached pointer to them is left among the module's objects.
TreeReturnCode cXObject::DropCatalogResources(int16_t stackID)
{
    ObjectModule* const module = Module(this);
    cXObject* const target = module ? module->GetObjectFromID(stackID) : nullptr;
    if (!target) return RaiseError(kErrObjectMissing);
    ObjSelector* const master = target->GetSelector() ? target->GetSelector()->GetMasterSelector() : nullptr;
    // Both pointers are fetched before anything is cleared. From here on they are only compared
    // and not followed, so it does no harm that what they point to may be freed in the loop.
    const CatalogResource* const c1 = target->GetCachedObjectCatalogResource();
    const CatalogResource* const c2 = master ? master->GetCachedSelectorCatalogResource() : nullptr;
    // Each entry is freed by its owner as it is let go (an object's own by
    // the object, the type's by the type), so each is freed exactly once and
    // nobody is left holding a freed one.
    for (int32_t i = 0; i < module->GetNumObjects(); ++i) {
        cXObject* const obj = module->GetObject(i);
        const CatalogResource* const cached = obj ? obj->GetCachedObjectCatalogResource() : nullptr;
        if (cached && (cached == c1 || cached == c2)) obj->ClearCachedObjectCatalogResource();
    }
    // The type lets go last, after the objects that shared its entry have dropped theirs.
    if (master) master->ClearCachedSelectorCatalogResource();
    return kTrueComplete;
}

// Temp 2 chooses between adding (1) and deleting (0) the wall between the tiles of the objects in
// temps 0 and 1. s1 is the wall's side as seen from the first tile, s2 as seen from the second.
TreeReturnCode cXObject::WallBetweenObjects()
{
    cXObject* const first = GetObjectFromID(GetTemp(0));
    cXObject* const second = GetObjectFromID(GetTemp(1));
    if (!first || !second) return RaiseError(kErrObjectMissing);
    cFixedWorld* const world = GetFixedWorld();
    const CTilePt t1 = first->GetCTilePt();
    const CTilePt t2 = second->GetCTilePt();
    TileWallsSegment s1 = kNoWalls, s2 = kNoWalls;
    // A tile off the grid has no walls to share.
    if (!world || world->OutOfGrid(t1) || world->OutOfGrid(t2) || !TileWalls::GetWallSegsBetweenTiles(&t1, &t2, s1, s2))
        return RaiseError(kErrNoSharedWall);

    switch (GetTemp(2)) {
        case 1: {
            TileWalls walls = world->GetWall(t1);
            // Adding a wall that stands, or deleting one that doesn't, is a plain false and
            // changes nothing.
            if (walls.HasWall(s1)) return kFalseComplete;
            // The first object decides the style, so the order of temps 0 and 1 matters when one
            // of them is a door or a gate.
            const int32_t style = first->IsDoor() ? kDoorStyle : first->IsGate() ? kGateStyle1 : kNormalStyle;
            walls.AddWall(s1);
            walls.SetStyle(style, s1);
            walls.SetPattern(kSheetRockPattern, s1, kNotSpecified);
            // walls is a local value, so the added segment reaches the world only through SetWall.
            world->SetWall(t1, walls);
            // One wall is recorded on both tiles it divides, so the second tile gets the matching
            // segment too.
            TileWalls other = world->GetWall(t2);
            other.AddWall(s2);
            other.SetPattern(kSheetRockPattern, s2, kNotSpecified);
            world->SetWall(t2, other);
            // Committed once, after both tiles are written, so that the two sides take effect
            // together.
            world->CommitWallChanges();
            return kTrueComplete;
        }
        case 0: {
            TileWalls walls = world->GetWall(t1);
            if (!walls.HasWall(s1)) return kFalseComplete;
            ERoom::DeleteWallAtTile(t1, walls, TileWallsSegment(s1));
            world->CommitWallChanges();
            return kTrueComplete;
        }
        default:
            return RaiseError(kErrBadWallOperation);
    }
}

// Gives 0 when no plan fits. A single-tile object is looked up by its own type alone. A multi-tile
// one tries the master type, then the interaction leader, then each part in list order, and the
// first plan found wins.
int16_t cXObject::PlanIDOfObject(cXObject* obj)
{
    const PlanManager* const plans = PlanManager::GetInstance();
    if (!plans) return 0;
    auto byType = [plans](cXObject* o) {
        const ObjSelector* const sel = o ? o->GetSelector() : nullptr;
        return sel ? plans->GetPlanByGUID(sel->GetGUID()) : Plan();
    };
    if (!obj->IsMultiTile()) {
        const Plan plan = byType(obj);
        return plan ? plan.ID() : int16_t(0);
    }
    ObjSelector* const master = obj->GetSelector() ? obj->GetSelector()->GetMasterSelector() : nullptr;
    if (const Plan plan = master ? plans->GetPlanByGUID(master->GetGUID()) : Plan()) return plan.ID();
    if (const Plan plan = byType(obj->GetInteractionLeader())) return plan.ID();
    if (cXMTObject* const mt = obj->GetMTObject()) {
        // The group is a list the module keeps; its length bounds the walk
        // should a damaged save have linked it into a ring.
        int32_t left = Module(this) ? Module(this)->GetNumObjects() : 0;
        for (cXMTObject* part = mt->GetFirstMultiTileObject(); part && left-- > 0;
             part = part->GetNextMultiTileObject())
            if (const Plan plan = byType(part)) return plan.ID();
    }
    return 0;
}

// Tells by temp 1 how a neighbour would arrive here: 0 when no trip is needed or none was found,
// otherwise the last step of the route. The return code separates the two zeros: true for no trip,
// false for no route.
TreeReturnCode cXObject::RouteOfNeighborToThisLot()
{
    SetTemp(1, 0);
    Neighborhood* const hood = GetNeighborhood();
    const Neighbor* const n = hood ? hood->FindNeighborByID(GetTemp(0)) : nullptr;
    if (!n) return RaiseError(kErrGenericNoNeighbor);
    // Lot numbers are compared as signed bytes, so a stored 255 also reads as -1.
    const int8_t lot = int8_t(n->GetNeighborPersonData(kNeighborDataLot));
    const EHouse* const house = EGlobal::GetHouse();
    const int8_t here = int8_t(house ? house->GetLotNum() : 0);
    // Already here, or on no lot at all: there is no route to work out.
    if (lot == here || lot == -1) return kTrueComplete;

    uint8_t path[kLotPathBytes];
    // The zeros give the path its end marker, which ArrivalTransitionOfPath looks for after the
    // last step.
    std::memset(path, 0, sizeof path);
    int16_t energy = 0;
    float time = 0.0f;
    const LotManager* const lots = LotManager::Instance();
    if (!lots || !lots->CanVokGetToLot(GetTemp(0), lot, here, energy, time, path)) return kFalseComplete;
    int16_t transition = 0;
    // An empty path, or one that fills the buffer, tells nothing about the arrival and is answered
    // like a lot that can't be reached.
    if (!ArrivalTransitionOfPath(path, transition)) return kFalseComplete;
    SetTemp(1, transition);
    return kTrueComplete;
}
