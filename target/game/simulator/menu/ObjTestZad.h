// ObjTestZad: which interactions of an object a person may do. It tests one
// interaction (species, fire, prefix and own check trees), collects an
// object's interactions for the pie menu and the candidates autonomy
// scores. Check trees run on the person, so the person's eight temporaries
// are stashed before the first one and put back when this goes. Menus are
// built one at a time: the statics name the build in progress, so that a
// running check tree can add items of its own (MakeNewMenuItem).
// Application thread only.
#pragma once

#include "target/game/simulator/menu/InteractionList.h"
#include "target/game/simulator/object/cXObject.h"

#include <cstdint>

class ITreeTableEntry;
class StackElem;
class TTabScratchEntry;
class cXPerson;

class ObjTestZad {
public:
    // Person data field (object data) where check trees leave their display
    // result: 0 normal, 1 hidden, 2 greyed.
    static constexpr int32_t kDisplayResultField = 50;
    static constexpr int32_t kAutonomyLevelField = 17;
    static constexpr int32_t kMenuPriority = 50;
    static constexpr int32_t kScratchRoomAd = 13;

    explicit ObjTestZad(cXPerson* person) : fPerson(person) {}
    ObjTestZad(cXPerson* person, cXObject* object) : fPerson(person) { SetStackObject(object); }
    ~ObjTestZad();
    ObjTestZad(const ObjTestZad&) = delete;
    ObjTestZad& operator=(const ObjTestZad&) = delete;

    void SetStackObject(cXObject* object) { fStackObject = object ? object->GetInteractionLeader() : nullptr; }
    cXObject* GetStackObject() const { return fStackObject; }

    // Sets ia's available flag. modifiedEntry, when given, receives the
    // scratch copy of ia's entry that the check tree may adjust.
    void TestInteraction(Interaction& ia, bool autonomous, bool bRunPrefixTree, bool bRunCheckTree,
                         ITreeTableEntry** modifiedEntry);
    static void SetupInteractionColors(Interaction& ia, int32_t checkTreeResult);

    void AppendInteractionsForMenu(InteractionList& interactions, int32_t numToAdd, bool bSameTileOnlyInDC);
    // The number of items the test added to the list.
    int32_t RunMenuCheckTree(InteractionList& interactions, Interaction& ia);
    void AppendInteractionsForAuto(InteractionList& interactions);

    static bool IsMenuInProgress() { return sMenuBuilder && sMenu && sInteraction; }
    // A running check tree's own menu item; ignored outside a menu build.
    static void MakeNewMenuItem(const BString2& name, const int16_t* stackVars, const StackElem* elem,
                                int32_t interactionResult);
    static TTabScratchEntry* GetCheckTreeAds();
    // Tests: the statics and the scratch entry as at start.
    static void ResetStaticsForTest();
    // The test a person's immediate action must pass; the simulator installs
    // it as the person's interaction test (cXPerson::SetInteractionTest).
    static bool TestForImmediateAction(cXPerson* person, Interaction& ia);

    static ObjTestZad* sMenuBuilder;
    static InteractionList* sMenu;
    static Interaction* sInteraction;
    static TTabScratchEntry* sCheckTreeModEntry;

private:
    static bool SpeciesMayUse(const cXPerson& person, const ITreeTableEntry& entry);
    // Stashes the temporaries the first time a tree is about to run.
    void StashTemps();
    bool RunTree(cXObject* so, int16_t treeID, const int16_t* args, int32_t count);

    cXPerson* fPerson = nullptr;
    cXObject* fStackObject = nullptr;
    int16_t fTempStash[cXObject::kNumTemps] = {};
    cXPerson* fStashed = nullptr;
};
