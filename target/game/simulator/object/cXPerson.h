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

    // Selection.
    bool IsSelected() const { return GetMiscFlag(0x2); }
    bool IsSelectableByPlayer() const;
    bool IsPrimaryVok(int32_t player) const;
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

    // Every top-level clean-up, for the callers' tests.
    int32_t m_CleanupCalls = 0;

    // The routing code's calls; until routing lands they are only counted.
    void InvalidateRoutes() { ++m_RouteInvalidations; }
    int32_t m_RouteInvalidations = 0;
    // Walking's per-frame counts, which every tick starts again; the counting
    // comes with walking.
    static void ResetNumRoutedThisFrame() { sNumRoutedThisFrame = 0; }
    static void ResetNumTrappedThisFrame() { sNumTrappedThisFrame = 0; }
    static inline int32_t sNumRoutedThisFrame = 0;
    static inline int32_t sNumTrappedThisFrame = 0;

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
};
