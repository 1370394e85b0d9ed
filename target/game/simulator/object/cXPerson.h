// cXPerson: a simulated person (or animal): an object whose trees run like
// any object's, with sixteen motives, 36 person-data values, timed motive
// changes, a link to its neighbour record, a mood computed from shared
// curve sets and an animator that moves and dresses its drawable. The
// object module makes, initialises, resets, loads and kills people; every
// call runs on the simulation thread.
//
// A person whose drawable cannot be made has no animator and ticks
// unanimated: every animator call is guarded. The routes on the route stack
// are made and walked by the routing code; a save keeps only their count.
#pragma once

#include "target/game/animation/SAnimator2.h"
#include "target/game/simulator/menu/ScoredInteraction.h"
#include "target/game/simulator/object/ActionQueue.h"
#include "target/game/simulator/object/MotiveCurveSet.h"
#include "target/game/simulator/object/Motives.h"
#include "target/game/simulator/object/PersonRecords.h"
#include "target/game/simulator/object/Queue.h"
#include "target/game/simulator/object/XRoute.h"
#include "target/game/simulator/object/cXObject.h"

#include <cstdint>
#include <vector>

class CCollisionGrid;
class DovVokDescription;
class EVok;
class Interaction;
class MotiveEffects;
class Neighbor;

namespace Vok {
class NPC;
}

class cXPerson : public cXObject, public PersonPrimitives {
public:
    static constexpr int32_t kNumMotives = 16;
    static constexpr int32_t kNumPersonData = 36;
    // Person data as the trees number it: an older, sparser layout.
    static constexpr int32_t kNumOldPersonData = 80;
    static constexpr int32_t kMotiveTickInterval = 60;
    static constexpr int32_t kMaxSkill = 1000;
    static constexpr int32_t kReconTypePERS = 0x50455253;  // 'PERS'
    static constexpr int16_t kDyingTreeID = 393;
    static constexpr int32_t kAtWorkGUID = int32_t(0x95AA89BA);
    static constexpr uint16_t kInvalidRoom = 0xFFFB;
    static constexpr int16_t kIdleLoopReset = -32768;

    // Person-data slots this code reads or writes.
    enum PersonDataSlot : int32_t {
        kPD_IdleState = 0,
        kPD_MoneyBalloon = 1,
        kPD_SuitIndex = 2,
        kPD_TickCounter = 8,
        kPD_FreezeMotives = 10,
        kPD_Flags = 11,
        kPD_NeighborID = 12,
        kPD_VisitorKind = 13,
        kPD_ImmediateAction = 14,
        kPD_Cleared27 = 27,
        kPD_SearchLocation = 29,
        kPD_Routing31 = 31,
        kPD_Routing32 = 32,
        kPD_Selectable = 34,
    };

    enum tVokType : int32_t { kAdult = 0, kChimp = 1, kCat = 2, kLargeDog = 3, kSmallDog = 4, kBoar = 5 };

    static bool sbAllowingCheckTreeAds;

    cXPerson(ObjSelector* selector, ObjectModule* module);
    ~cXPerson() override;

    // Life cycle.
    void Initialize() override;
    void Reset(bool simonce) override;
    void PostLoad(int32_t version, Globs::TransitionType transitionType) override;
    void PreSave() override;
    void ReconStream(ReconBuffer* r, int32_t version, bool placeHolder) override;
    int32_t ReconType() const override { return kReconTypePERS; }

    // The step: the object's, then motives every 60 ticks, the tick counter,
    // timed motive changes, the skill cap and the money balloon.
    bool Simulate(int32_t tick) override;
    void ZadMotives();
    // Mood (motive 3) from the species' curve set; unchanged for species
    // without one and for a set whose weights sum to 0.
    void CalcHappy();
    TreeReturnCode TryElement(StackElem* elem, int16_t opcode, XPrimParam param) override
    {
        return DispatchPersonPrimitive(elem, opcode, param);
    }
    TreeReturnCode AnimatorTryAnimate(StackElem* elem, AnimateNewParam param) override;
    void Cleanup(cXObject* respect) override;

    // Motives: callers pass 0..15.
    float GetMotive(int32_t i) const { return fMotives.Motive[i]; }
    float* GetMotiveRef(int32_t i) { return &fMotives.Motive[i]; }
    void SetMotive(int32_t i, float v) { fMotives.Motive[i] = v; }
    Motives& GetMotives() { return fMotives; }
    const Motives& GetMotives() const { return fMotives; }
    MotiveEffects* GetMotiveEffects() const { return fMotiveEffects; }
    int32_t GetLastMotiveTick() const { return fLastMotiveTick; }

    // Person data: callers pass 0..35.
    int16_t GetPersonData(int32_t i) const { return fPersonData[i]; }
    void SetPersonData(int32_t i, int16_t v) { fPersonData[i] = v; }
    int16_t* GetPersonDataArray() { return fPersonData; }
    int16_t GetNeighborID() const { return fPersonData[kPD_NeighborID]; }
    void SetNeighborID(int16_t id) { fPersonData[kPD_NeighborID] = id; }
    int16_t GetIdleState() const { return fPersonData[kPD_IdleState]; }
    bool IsIdling() const { return GetIdleState() == 0 || GetIdleState() == 3; }
    bool IsVisitor() const { return fPersonData[13] != 0; }
    // Between the 36 slots and an 80-entry array in the trees' layout: into
    // the slots when toNew, else out of them. Entries without a slot are
    // skipped.
    void UpdatetoNewPersonData(int16_t* old, bool toNew);
    // -1 for an index without a slot (or outside 0..79).
    static int32_t TranslasteToNewPersonDataIndex(int32_t oldIndex, bool = true);
    // -1 for slot 35 and anything outside 0..34.
    static int32_t TranslasteToOldPersonDataIndex(int32_t slot);
    static bool isValidPersonDataField(int32_t oldIndex) { return TranslasteToNewPersonDataIndex(oldIndex) != -1; }
    // The neighbour record's old numbering (Neighbor.h).
    static bool isValidNeighborPersonDataField(int32_t oldIndex);
    static int32_t TranslasteToNewNeighborPersonDataIndex(int32_t oldIndex);
    static const int8_t sOldPersondataIndexArray[kNumOldPersonData];

    // Neighbour and species.
    Neighbor* GetNeighbor() const { return mNeighbor; }
    // Binding to the neighbour record fixes the decay rates.
    void SetNeighbor(Neighbor* n);
    int32_t GetVokType() const;
    bool IsPet() const;
    bool IsDog() const;
    bool IsCat() const;
    const DovVokDescription* GetVokDescription() const;
    // The costumes change the description in place.
    DovVokDescription* GetVokDescription();
    Vok::NPC GetServiceNPC() const;
    const DovVokDescription* GetNonCostumedVokDescription() const;
    bool IsChild() const { return IsChimp(); }
    bool IsChimp() const;
    bool IsBoar() const;
    bool IsMale() const;
    bool IsFemale() const { return !IsMale(); }
    bool IsAdult() const { return true; }
    bool IsGhost() const;
    bool IsInvisible() const;
    bool IsInMotiveFailure() const;
    bool IsGreen() const;
    bool IsSleeping() const { return GetMotive(Motives::kSleepState) < -30.0f; }
    // Marks the neighbour a ghost when the dying tree runs on the stack.
    bool IsPersonDying();
    bool IsModelLoaded() const;
    bool IsCarrying();
    bool IsCarryingDCObject();
    // The object of the newest object record; the person itself without.
    cXObject* GetControllingObject();
    static int16_t GetVokMemory(cXPerson* a, cXPerson* b, int32_t kind);
    static int16_t GetDominantMemory(cXPerson* a, cXPerson* b, int32_t kind);
    static void SetVokMemory(cXPerson* a, cXPerson* b, int32_t kind, int32_t value);

    // Selection.
    bool IsSelected() const { return GetMiscFlag(0x2); }
    bool IsSelectableByPlayer() const;
    bool IsPrimaryVok(int32_t player) const;
    // The selected person's steering ends: player 0's direct tool drives it
    // autonomously again.
    void SetIdlePlayerVokAutonomous();
    // Highlighting the person shows its queue on the display; only the
    // selected person's queue can be shown.
    void SetHilite(int32_t h);
    void AttachToHUD(bool on);
    void SendActionQueueToVokSwitcher();
    // A visible action runs on the work object at the head of the queue.
    bool IsAtWork() const;

    // Location and drawable. The animator is null for a person without a
    // drawable.
    SAnimator2* GetSAnimator() { return fAnimator; }
    // Deletes the animator and takes a, initialised for this person; tests
    // put an animator of their own in.
    void ReplaceSAnimator(SAnimator2* a);
    EVok* GetEVok() const { return GetEVokPerson(); }
    void Place(const FTilePt& loc, int32_t level, cXObject* container, int32_t slot) override;
    using cXObject::Place;
    void Turn(int32_t notches) override;
    void ForceLocation() override;
    bool UserCanPickup() override;
    void UpdateCurrentRoom();
    uint16_t GetCurrentRoom() const { return fCurrentRoom; }
    void SetAwareOfObject(cXObject* obj);
    void SetAwareOfObjectKilled(cXObject* obj);
    void ClearAwareOfObject(cXObject* obj);
    cXObject* IgnoringObject() const { return m_ignoringThisObjectWhenRouting; }
    void SetIgnoringObject(cXObject* o) { m_ignoringThisObjectWhenRouting = o; }
    std::vector<XRoute>& GetRouteStack() { return fRouteStack; }

    // Weather.
    // Tokens in the family's inventory that shelter from rain (amount 1).
    static constexpr int16_t kHalfRainArmorToken = 24;
    static constexpr int16_t kQuarterRainArmorToken = 139;
    // The room's shelter; while it rains, half of amount 1 more with a
    // kHalfRainArmorToken in the family's inventory, else a quarter with a
    // kQuarterRainArmorToken.
    void CalcArmorAgainstDamage(const Weather::DamageEvent& damage, Weather::Armor& out) override;
    void ApplyDamage(const Weather::DamageEvent& damage, int16_t scale) override;
    // The rain protection carried (0 none, 1 some, 2 full).
    int32_t GetRainCarry() const { return m_rainItem; }
    void SetRainCarry(int32_t carry) { m_rainItem = carry; }
    void SetRainCarryForTest(int32_t carry) { SetRainCarry(carry); }

    // Timed motive changes, applied every step in order.
    std::vector<MotiveInc>& GetMotiveIncs() { return fMotiveIncs; }

    bool IsChangingOutfit() const { return bChangingOutfit; }
    int16_t GetIdleLoopCount() const { return m_idleLoopCount; }
    bool IsInRoutingQueue() const { return m_bInRoutingQueue; }
    bool IsInTrappedQueue() const { return m_bInTrappedQueue; }
    void SetChangingOutfit(bool on) { bChangingOutfit = on; }

    // The shared mood curves and the person's own motive effects.
    static void InitializeMotiveStatics();
    static void CleanupMotiveStatics();
    static bool AreMotiveStaticsSetUp() { return sMoodCurvesSetup; }
    // Null for a species without a set of its own.
    static const MotiveCurveSet* GetMoodCurves(int32_t vokType) { return MoodWeightCurves(vokType); }
    void LoadMotiveEffects();

    // The collision grid shared by every person and by route planning: made
    // on first use, sized by the first person, deleted with the level.
    static CCollisionGrid* GetStaticCollisionGrid();
    static void DeleteCollisionGrid();
    // Empties the grid, if there is one: a found route leaves the obstacles
    // it was searched among in it, pointing into the room's and the route's
    // obstacle lists, so whatever frees those lists empties it first.
    static void ForgetCollisionGridObstacles();

    // Every top-level clean-up, for the callers' tests.
    int32_t m_CleanupCalls = 0;

private:
    using MoodCurves = MotiveCurveArray<10>;
    void ApplyMotiveIncs();
    void CapSkills();
    void LeaveRoutingQueues();
    // The reset of a person whose held, shown or walked-to object goes.
    void ResetAfterCleanup(bool dropHeld);
    // Mood weights by species (adults, chimps, boars), made on first use:
    // null for a species without a set.
    static MoodCurves* MoodWeightCurves(int32_t vokType);
    static inline bool sMoodCurvesSetup = false;
    static CCollisionGrid* m_sCollisionGrid;

    Motives fMotives;
    MotiveEffects* fMotiveEffects = nullptr;
    int32_t fLastMotiveTick = 0;
    int32_t m_rainItem = 0;
    int16_t fPersonData[kNumPersonData] = {};
    Neighbor* mNeighbor = nullptr;
    bool bChangingOutfit = false;
    // Routes being walked, innermost last.
    std::vector<XRoute> fRouteStack;
    cXObject* m_ignoringThisObjectWhenRouting = nullptr;
    uint16_t fCurrentRoom = kInvalidRoom;
    bool m_bInRoutingQueue = false;
    bool m_bInTrappedQueue = false;
    SAnimator2* fAnimator = nullptr;
    int16_t m_idleLoopCount = 0;

public:
    // The action queue's part of the person (cXPersonActions.cpp).
    // Person-data slots the queue reads and writes.
    static constexpr int32_t kCurrentActionPriorityField = 14;
    static constexpr int32_t kNotInterruptibleField = 31;
    static constexpr int32_t kFootprintChangedField = 33;
    // The person's own entry that interrupts a cancelled running action.
    static constexpr int32_t kInterruptEntryIndex = 33;
    // Object data of an object: how many persons its trees drive.
    static constexpr int32_t kDrivenPersonsField = 62;
    // Object data of the person: the entry autonomy found.
    static constexpr int32_t kFoundActionField = 20;

    bool AddAction(Interaction* interaction);
    bool RunImmediateAction(Interaction* interaction);
    bool RemoveAction(int32_t uniqueId);
    virtual bool CancelLastAction();
    bool CancelAllActions();
    bool CancelAllButLastActions();
    int32_t CountActions(bool includeRunning) const;
    Interaction* GetIndAction(int32_t i, bool fromHead);
    int32_t GetPendingAction() const { return m_bActionExecuting ? 1 : 0; }
    bool IsIdle() const { return !m_bActionExecuting; }
    Interaction* GetCurrentAction();
    cXObject* GetCurrentInteractionStackObject();
    cXPerson* GetInteractionPerson();
    void SetCurrentAction(const Interaction& interaction);
    void SetCurrentActionText(const BString2& text);
    void UpdateCurrentAction();
    void CompleteCurrentAction();
    void DeleteTopAction();
    void ActionSkipped(const Interaction& interaction);
    bool ShouldInterrupt();
    bool GosubObjectTree(cXObject* object, int16_t* args, int16_t treeId, bool hasIcon) override;
    void StackJustPopped() override;
    TreeReturnCode TryGosubFoundAction(StackElem* elem) override;
    TreeReturnCode TryTestInteractingWith(StackElem* elem, XPrimParam param) override;
    ActionQueue& GetActionQueue() { return fTreeQueue; }
    const ActionQueue& GetActionQueue() const { return fTreeQueue; }

    // The interaction test an immediate action must pass. The tests live with
    // the menus, above this library, so whoever builds the simulator installs
    // them; without one no immediate action runs.
    using InteractionTest = bool (*)(cXPerson* person, Interaction& interaction);
    static void SetInteractionTest(InteractionTest test) { sInteractionTest = test; }

    // At most one immediate action runs in the whole simulation.
    static inline Interaction* sImmediateAction = nullptr;
    static inline cXPerson* sImmediatePerson = nullptr;
    static void ResetActionStaticsForTest()
    {
        sImmediateAction = nullptr;
        sImmediatePerson = nullptr;
    }

    ActionQueue fTreeQueue;
    bool m_bActionExecuting = false;
    std::vector<ObjectRecord> fObjectRecords;
    // Timed motive changes; the queue only clears them when the action changes.
    std::vector<MotiveInc> fMotiveIncs;

private:
    static inline InteractionTest sInteractionTest = nullptr;

public:
    // Autonomy. The choice itself is made with the menus' interaction tests,
    // above this library, so whoever builds the simulator installs it; without
    // one primitive 3 is unbound.
    using FindBestAction = TreeReturnCode (*)(cXPerson* person, StackElem* elem, XPrimParam param);
    static void SetFindBestAction(FindBestAction find) { sFindBestAction = find; }
    TreeReturnCode TryFindBestAction(StackElem* elem, XPrimParam param) override;

    // The candidates of a choice that waits for the next tick; empty when
    // none waits.
    std::vector<ScoredInteraction> m_Interactions;

private:
    static inline FindBestAction sFindBestAction = nullptr;

public:
    // The person-only primitives (cXPersonPrimitives.cpp).
    TreeReturnCode TryChangeSuit(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryIdleForInput(StackElem* elem, XPrimParam param) override;
    // Starts the head of the queue from an idle that was interrupted; the
    // idle's countdown goes to 0 once the action's tree is pushed.
    TreeReturnCode executeInterruptOnIdlePrimitve(StackElem* frame, int16_t* counter, bool interruptable);
    TreeReturnCode TryPersonSetMotiveDelta(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TrySocialMode(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryIdleAnimate(StackElem* elem, XPrimParam param) override;
    // Social mode does not exist for persons.
    bool IsInSocialMode() const { return false; }
    void SetIdleLoopCount(int16_t count) { m_idleLoopCount = count; }

public:
    // The routing machine's part of the person (cXPersonRouting.cpp).
    // The machine's states, kept in the primitive state word of the frame
    // that runs it.
    enum RoutingState : int32_t {
        RoutingState_None = 0,
        RoutingState_Initial = 1,
        RoutingState_WaitingForPortal = 2,
        RoutingState_Walking = 3,
        RoutingState_WaitingForSit = 4,
        RoutingState_WaitingForStand = 5,
        RoutingState_Trapped = 6,
        RoutingState_Failed = 7,
        RoutingState_Succeeded = 8,
        RoutingState_WalkingSucceeded = 9,
        RoutingState_WalkingFailed = 10,
        RoutingState_WalkTerminated = 11,
        RoutingState_FoundPath = 12,
        RoutingState_Waiting = 13,
        RoutingState_WaitingForPersonToMove = 14,
        RoutingState_RouteInvalidatedWhileWalking = 15,
        RoutingState_NeedFailureFeedback = 16,
        RoutingState_WaitingForFailureFeedback = 17,
        RoutingState_FoundGoals = 18,
        RoutingState_ObjectDeleted = 19,
        RoutingState_ObjectDeletedWhileWalking = 20,
        RoutingState_ReRoute = 21,
        RoutingState_NumRoutingStates = 22,
    };
    // Route results the machine writes (person data 28 reads them back).
    enum RouteResult : int32_t {
        kRouteSucceeded = 0,
        kRouteFailed = 1,
        kRouteNoRoomPath = 2,
        kRouteInterrupted = 4,
        kRouteCouldNotSit = 5,
        kRouteCouldNotStand = 6,
    };
    static constexpr uint32_t kRoutingQueueSize = 24;
    // The helper object a person asked to step aside walks to, and the entry
    // of its interaction table that does the walking.
    static constexpr int32_t kMoveOutOfWayGUID = 1988;
    static constexpr int32_t kMoveOutOfWayEntry = 3;
    static constexpr int32_t kRoutePathLimit = 1000;
    static constexpr int32_t kProbePathLimit = 500;
    using PersonQueue = Queue<cXPerson*, kRoutingQueueSize>;

    // One tick of the machine for the frame whose state word is state.
    TreeReturnCode GotoRoutingSlot(cXObject* dest, const RoutingSlot* slot, int32_t& state);
    // 0 trapped, 1 already there, 2 a path to walk, 3 a sit tree was pushed.
    TreeReturnCode InitRoute(XRoute* route);
    bool TryRoomRouting(XRoute* route);
    void CleanUpAfterFinishingRoute(RoutingState state);
    bool AskOthersToMove(XRoute* route);
    // Stepping aside for a person that snaps here, and for a route whose
    // path runs through this person.
    bool MoveOutOfWay(int32_t priority);
    bool MoveOutOfWay(XRoute* route, TileList& path);
    static bool IsMoveOutOfWay(const Interaction* interaction);
    static bool IsAskedToMove(cXPerson* person);
    bool CanRouteThisFrame() const;
    bool CanAskOthersToMoveThisFrame() const;
    // True when the queue was empty or the person was at its head (and left).
    static bool PopFromRoutingQueue(cXPerson* person);
    static void RemoveAllFromRoutingQueue(cXPerson* person);
    static bool IsRoutingQueueEmpty() { return s_RoutingQueue.Count() == 0; }
    static const PersonQueue& GetRoutingQueue() { return s_RoutingQueue; }
    static const PersonQueue& GetTrappedQueue() { return s_TrappedQueue; }

    XRoute* GetCurrentRoute() { return fRouteStack.empty() ? nullptr : &fRouteStack.back(); }
    bool IsRouting() const { return !fRouteStack.empty(); }
    int32_t GetRouteStackSize() const { return int32_t(fRouteStack.size()); }
    TileList& GetDestList() { return fDestList; }
    // Every route plans again on its next run.
    void InvalidateRoutes();
    void ClearIgnoringObject() { m_ignoringThisObjectWhenRouting = nullptr; }

    // One path plan a tick for the whole lot: the simulator tick starts
    // both counts again.
    static void ResetNumRoutedThisFrame() { s_nNumRoutedThisFrame = 0; }
    static void ResetNumTrappedThisFrame() { s_nNumTrappedThisFrame = 0; }
    static int32_t GetNumRoutedThisFrame() { return s_nNumRoutedThisFrame; }
    static int32_t GetNumTrappedThisFrame() { return s_nNumTrappedThisFrame; }
    // The queues, the counts and the list of persons last asked to move.
    static void ResetRoutingForTest();

    // The path being walked; its last point is only faced.
    TileList fDestList;
    TileList fTempList;

private:
    // Interrupted: a more urgent action waits and the walk may be broken off.
    bool IsRouteInterrupted();
    // The person's own tree of that name pushed on its stack, without args.
    bool PushOwnTreeByName(const char* name);
    void ClearPortalWalkMode();
    void EnterRoutingQueue();
    RoutingState RunRoutingState(RoutingState state, bool& done, TreeReturnCode& result);
    RoutingState Routing_Initial(bool& done, TreeReturnCode& result);
    RoutingState Routing_WaitingForPortal(bool& done, TreeReturnCode& result);
    RoutingState Routing_Walking(bool& done, TreeReturnCode& result);
    RoutingState Routing_WaitingForSit(bool& done, TreeReturnCode& result);
    RoutingState Routing_WaitingForStand(bool& done, TreeReturnCode& result);
    RoutingState Routing_Trapped(bool& done, TreeReturnCode& result);
    RoutingState Routing_Failed(bool& done, TreeReturnCode& result);
    RoutingState Routing_Succeeded(bool& done, TreeReturnCode& result);
    RoutingState Routing_WalkingSucceeded(bool& done, TreeReturnCode& result);
    RoutingState Routing_WalkingFailed(bool& done, TreeReturnCode& result);
    RoutingState Routing_WalkTerminated(bool& done, TreeReturnCode& result);
    RoutingState Routing_FoundPath(bool& done, TreeReturnCode& result);
    RoutingState Routing_Waiting(bool& done, TreeReturnCode& result);
    RoutingState Routing_WaitingForPersonToMove(bool& done, TreeReturnCode& result);
    RoutingState Routing_RouteInvalidatedWhileWalking(bool& done, TreeReturnCode& result);
    RoutingState Routing_NeedFailureFeedback(bool& done, TreeReturnCode& result);
    RoutingState Routing_WaitingForFailureFeedback(bool& done, TreeReturnCode& result);
    RoutingState Routing_FoundGoals(bool& done, TreeReturnCode& result);
    RoutingState Routing_ObjectDeleted(bool& done, TreeReturnCode& result);
    RoutingState Routing_ObjectDeletedWhileWalking(bool& done, TreeReturnCode& result);
    // Stops following; next when the animator let go, else the tick ends here.
    RoutingState EndFollowThen(RoutingState next, RoutingState here, bool& done);
    // The helper object a person steps aside to, placed where the person
    // stands; null when it cannot be made or placed (nothing is left over).
    cXObject* MakeMoveOutOfWayHelper();
    bool QueueMoveOutOfWay(cXObject* helper, const RoutingSlot& slot, int32_t priority, XRoute* route);

    static inline PersonQueue s_RoutingQueue;
    static inline PersonQueue s_TrappedQueue;
    static inline int32_t s_nNumRoutedThisFrame = 0;
    static inline int32_t s_nNumTrappedThisFrame = 0;
    static inline std::vector<cXPerson*> s_AskCandidates;

public:
    // The routing primitives' part of the person (cXPersonRoutePrimitives.cpp).
    TreeReturnCode TryGotoRoutingSlot(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryGotoRelative(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryFollowVoks(StackElem* elem, XPrimParam param) override;
    TreeReturnCode TryLookTowards(StackElem* elem, XPrimParam param) override;
    // kEngaged with the target's slot in out (its failure trees set from the
    // operand), or kError after raising 8 or 37.
    TreeReturnCode FollowGetRoutingSlot(StackElem* elem, XPrimParam param, cXObject* target, RoutingSlot** out);
    // Whether the followed target has gone far enough since the path was
    // last planned to plan it again.
    bool FollowIsPathUpdated(cXObject* target);

    // Following: where the target was at the last plan, the follow time in
    // units of 25 ticks, the tick counter within one unit, whether the
    // callback tree said stop, and an error count nothing reads.
    FTilePt m_TargetLastLoc;
    int16_t m_time = 0;
    int16_t m_tick_counter = 0;
    uint8_t m_time_to_end = 0;
    uint8_t m_error_count = 0;

private:
    // The follow primitive's stop test and its two path edits.
    void AskFollowCallback(StackElem*& elem, int16_t treeID);
    int16_t FollowRemainingTiles();
    void UpdateFollowPath(cXObject* target);
    void StopFollowPathHere();
};

// Where the skills and the personality traits lie in a neighbour's
// persistent person data.
struct PersistentData {
    static constexpr bool IsSkill(int32_t i) { return i >= 8 && i < 18; }
    static constexpr bool IsPersonality(int32_t i) { return i > 0 && i < 7; }
};
