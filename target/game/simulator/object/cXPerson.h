// cXPerson: a person on the lot, an object with motives, person data and a
// neighbour record and its action queue (the real block, at the end of the
// class). Otherwise, until people land, this is its least stand-in: 16
// motives (the real block), 36 person-data values, the neighbour it stands
// for, no appearance description, the old person-data numbering
// taken as the new one, a cleanup that only marks itself running, and the
// ghost, chimp and boar marks, the object it ignores when routing, and the
// species and visitor flag, as tests set them, and the
// object module's route, awareness, room, sleep, pet and selectable calls,
// and an animator that placement snaps and turns.
#pragma once

#include "target/game/animation/SAnimator2.h"
#include "target/game/simulator/object/ActionQueue.h"
#include "target/game/simulator/object/Motives.h"
#include "target/game/simulator/object/PersonRecords.h"
#include "target/game/simulator/object/cXObject.h"

#include <cstdint>
#include <vector>

class DovVokDescription;
class Neighbor;

class cXPerson : public cXObject, public PersonPrimitives {
public:
    static constexpr int32_t kNumMotives = 16;
    static constexpr int32_t kNumPersonData = 36;

    static bool sbAllowingCheckTreeAds;

    cXPerson(ObjSelector* selector, ObjectModule* module);

    TreeReturnCode TryElement(StackElem* elem, int16_t opcode, XPrimParam param) override
    {
        return DispatchPersonPrimitive(elem, opcode, param);
    }
    void Cleanup(cXObject* respect) override;
    // The animation follows the person to where it was put.
    void ForceLocation() override { m_Animator.ForceLocation(); }
    SAnimator2* GetSAnimator() { return &m_Animator; }

    float GetMotive(int32_t i) const { return m_Motives.Motive[i]; }
    float* GetMotiveRef(int32_t i) { return &m_Motives.Motive[i]; }
    void SetMotive(int32_t i, float v) { m_Motives.Motive[i] = v; }
    Motives& GetMotives() { return m_Motives; }
    int16_t GetPersonData(int32_t i) const { return m_PersonData[i]; }
    int16_t* GetPersonDataArray() { return m_PersonData; }
    Neighbor* GetNeighbor() const { return m_pNeighbor; }
    // Binding to the neighbour record fixes the decay rates.
    void SetNeighbor(Neighbor* n)
    {
        m_pNeighbor = n;
        m_Motives.InitDecayRates();
    }
    // The stand-in has no appearance descriptions.
    const DovVokDescription* GetVokDescription() const { return nullptr; }

    static bool isValidPersonDataField(int32_t i) { return i >= 0 && i < kNumPersonData; }
    static bool isValidNeighborPersonDataField(int32_t i);
    static int32_t TranslasteToNewPersonDataIndex(int32_t i, bool) { return i; }
    static int32_t TranslasteToNewNeighborPersonDataIndex(int32_t i) { return i; }

    bool IsGhost() const { return m_bGhost; }
    void SetIsGhost(bool on) { m_bGhost = on; }
    bool IsChimp() const { return m_bChimp; }
    bool IsBoar() const { return m_bBoar; }
    void SetSpeciesForTest(bool chimp, bool boar)
    {
        m_bChimp = chimp;
        m_bBoar = boar;
    }
    cXObject* IgnoringObject() const { return m_ignoringThisObjectWhenRouting; }
    void SetIgnoringObject(cXObject* o) { m_ignoringThisObjectWhenRouting = o; }
    void SetPersonData(int32_t i, int16_t v) { m_PersonData[i] = v; }

    int32_t m_CleanupCalls = 0;

    // Species and visitor flag, as tests set them.
    enum tVokType : int32_t { kAdult = 0, kChimp = 1, kCat = 2, kLargeDog = 3, kSmallDog = 4, kBoar = 5 };
    int32_t GetVokType() const { return m_VokType; }
    void SetVokTypeForTest(int32_t type) { m_VokType = type; }
    bool IsVisitor() const { return m_bVisitor; }
    void SetVisitorForTest(bool on) { m_bVisitor = on; }

private:
    Motives m_Motives;
    int16_t m_PersonData[kNumPersonData] = {};
    Neighbor* m_pNeighbor = nullptr;
    bool m_bGhost = false;
    bool m_bChimp = false;
    bool m_bBoar = false;
    cXObject* m_ignoringThisObjectWhenRouting = nullptr;
    int32_t m_VokType = kAdult;
    bool m_bVisitor = false;
    SAnimator2 m_Animator;

public:
    // The object module's calls: routes, awareness and room are only
    // counted or remembered; sleep, pet and selectable are what tests set.
    void InvalidateRoutes() { ++m_RouteInvalidations; }
    void SetAwareOfObjectKilled(cXObject* obj) { m_pLastForgotten = obj; }
    void UpdateCurrentRoom() { ++m_RoomUpdates; }
    bool IsSleeping() const { return m_bSleeping; }
    bool IsPet() const { return m_bPet; }
    bool IsSelectableByPlayer() const { return m_bSelectable; }
    void SetStateForTest(bool sleeping, bool pet, bool selectable)
    {
        m_bSleeping = sleeping;
        m_bPet = pet;
        m_bSelectable = selectable;
    }
    int32_t m_RouteInvalidations = 0;
    int32_t m_RoomUpdates = 0;
    cXObject* m_pLastForgotten = nullptr;

private:
    bool m_bSleeping = false;
    bool m_bPet = false;
    bool m_bSelectable = true;

public:
    // Walking's per-frame counts, which every tick starts again; the counting
    // comes with autonomy and walking.
    static void ResetNumRoutedThisFrame() { sNumRoutedThisFrame = 0; }
    static void ResetNumTrappedThisFrame() { sNumTrappedThisFrame = 0; }
    static inline int32_t sNumRoutedThisFrame = 0;
    static inline int32_t sNumTrappedThisFrame = 0;

public:
    // The room the person stands in; until people land, the object's room
    // (data field 29).
    uint16_t GetCurrentRoom() const { return GetRoom(); }

    bool IsCat() const { return m_VokType == kCat; }
    bool IsDog() const { return m_VokType == kLargeDog || m_VokType == kSmallDog; }
    // The rain protection carried (0 none, 1 some, 2 full), as tests set it.
    int32_t GetRainCarry() const { return m_RainCarry; }
    void SetRainCarryForTest(int32_t carry) { m_RainCarry = carry; }

private:
    int32_t m_RainCarry = 0;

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
};
