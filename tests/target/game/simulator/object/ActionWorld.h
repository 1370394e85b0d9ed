// What the action-queue tests share: an object type whose interaction table
// has a plain, a repeatable, an immediate and a must-run entry and whose
// queue-skipped tree counts its runs, and a person type whose own table has
// the entry that interrupts a cancelled action. ActionPerson answers a few
// free opcodes itself, so its trees can report what they saw. The live
// display, with its panels, is there for every test.
#pragma once

#include "target/game/simulator/objectdata/ObjFnTable.h"
#include "target/game/simulator/qdata/TreeTableRecords.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"

#include <optional>
#include <vector>

namespace action_world {

constexpr int32_t kObjGUID = 0x100;
// The object type's queue icon, from its resource data.
constexpr uint32_t kObjQueueIcon = 0x5150AC01;
constexpr int32_t kPersonGUID = 0x300;
constexpr int16_t kPlainEntry = 100, kRepeatable = 101, kImmediate = 102, kMustRunEntry = 103;
// Trees: queue-skipped; the immediate entry's action tree; a tree that ends
// at once, true; one that waits a tick.
constexpr int16_t kSkippedTree = 300, kImmediateTree = 310, kDoneTree = 320, kWaitTree = 330;
// Opcodes free in the dispatch.
constexpr int16_t kOpSkipped = 240, kOpImmediate = 241, kOpDone = 242;

class SkipCounter : public TestObject {
public:
    using TestObject::TestObject;

    TreeReturnCode TryElement(StackElem* elem, int16_t opcode, XPrimParam param) override
    {
        if (opcode != kOpSkipped) return TestObject::TryElement(elem, opcode, param);
        m_skippedFor.push_back(elem->fObjectID);
        return kTrueComplete;
    }

    // The stack object each queue-skipped run was given.
    std::vector<int16_t> m_skippedFor;
};

class ActionPerson : public cXPerson {
public:
    using cXPerson::cXPerson;

    TreeReturnCode TryElement(StackElem* elem, int16_t opcode, XPrimParam param) override
    {
        switch (opcode) {
            case kOpDone:
                return kTrueComplete;
            case kOpImmediate:
                ++m_immediateRuns;
                m_priorityInTree = GetPersonData(kCurrentActionPriorityField);
                if (m_nested) m_nestedResult = RunImmediateAction(m_nested);
            if (m_queuedInTree) m_queuedResult = AddAction(m_queuedInTree);
                if (m_cleanUpInTree) SetPersonData(kCurrentActionPriorityField, -100);
                return kTrueComplete;
            default:
                return cXPerson::TryElement(elem, opcode, param);
        }
    }

    // A waiting frame stays, so a tree pushed above it can return to it.
    TreeReturnCode TryIdle(StackElem*, XPrimParam) override { return kEngaged; }

    int32_t m_immediateRuns = 0;
    int16_t m_priorityInTree = 0;
    // Run from inside the immediate tree: a second immediate action.
    Interaction* m_nested = nullptr;
    bool m_nestedResult = true;
    bool m_cleanUpInTree = false;
    // Queued from inside the immediate tree.
    Interaction* m_queuedInTree = nullptr;
    bool m_queuedResult = false;
};

// The interaction test the simulator installs, reduced to what the entries
// here need: every interaction with an entry is available.
inline bool TestEveryEntryAvailable(cXPerson*, Interaction& ia)
{
    ia.SetAvailable(ia.GetEntry() != nullptr);
    return true;
}

class ActionWorld : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        Interaction::ResetStaticsForTest();
        cXPerson::ResetActionStaticsForTest();
        cXPerson::SetInteractionTest(TestEveryEntryAvailable);
        // Made before the objects: the game's resuming after the panels
        // would depreciate them.
        m_display.emplace();
        m_display->MakePanels();

        ObjectDataTreeTable obj;
        obj.resID = 10;
        obj.entries = {Entry(kPlainEntry, 0, kDoneTree, u"plain"),
                       Entry(kRepeatable, kTTEAllowConsecutive, kDoneTree, u"again"),
                       Entry(kImmediate, kTTEImmediate, kImmediateTree, u"now"),
                       Entry(kMustRunEntry, kTTEMustRun | kTTEAllowConsecutive, kDoneTree, u"must")};
        ObjectDataTreeTable people;
        people.resID = 11;
        people.entries = {Entry(cXPerson::kInterruptEntryIndex, kTTEAllowConsecutive, kDoneTree, u"stop")};
        m_treeTables = {obj, people};

        ObjDefinitionRecord objRow = TypeRow(128, kObjGUID);
        objRow.Set<DL::treeTableID>(10);
        ObjDefinitionRecord personRow = TypeRow(129, kPersonGUID);
        personRow.Set<DL::type>(2);
        personRow.Set<DL::treeTableID>(11);
        ObjectDataResData objRes;
        objRes.definition = 0;
        objRes.record.Set<ResDataLayout::ulmQueueShaderID>(kObjQueueIcon);
        m_resData.push_back(objRes);
        ObjectDataFunctionTable objTrees;
        objTrees.resID = 128;
        objTrees.fTreeID[kOEP_queueSkipped] = kSkippedTree;
        Load({objRow, personRow},
             {{kSkippedTree, Tree({Prim(kOpSkipped, kT, kT)})},
              {kImmediateTree, Tree({Prim(kOpImmediate, kT, kT)})},
              {kDoneTree, Tree({Prim(kOpDone, kT, kT)})},
              {kWaitTree, Tree({Prim(0, 0, 0)})},
              {391, Tree({Prim(0, 0, 0)})}},
             {objTrees});
        m_obj = Make<SkipCounter>(kObjGUID);
        m_other = Make<SkipCounter>(kObjGUID);
        m_person = Make<ActionPerson>(kPersonGUID);
    }

    void TearDown() override
    {
        m_display.reset();
        cXPerson::SetInteractionTest(nullptr);
        cXPerson::ResetActionStaticsForTest();
        Interaction::ResetStaticsForTest();
        ObjectWorld::TearDown();
    }

    static ObjectDataTreeTableEntry Entry(int16_t resID, uint32_t flags, int16_t actionTree, const char16_t* name)
    {
        ObjectDataTreeTableEntry e;
        e.resID = resID;
        e.orderIndex = resID;
        e.actionTreeID = actionTree;
        e.flags = flags;
        e.joinIndex = -1;
        e.name = name;
        return e;
    }

    // An interaction with m_obj as stack and icon object.
    Interaction On(cXObject* obj, int16_t entry, int32_t priority, uint32_t extraFlags = 0)
    {
        Interaction ia(m_person, obj, entry, priority);
        ia.SetFlags(ia.GetFlags() | extraFlags);
        return ia;
    }

    // The person idles with nothing queued or running.
    void RunAsNothing()
    {
        m_person->GetActionQueue().Clear();
        m_person->m_bActionExecuting = false;
    }

    // Pops the person's top frame as a returning tree would.
    void PopTop()
    {
        m_person->GetStack().Pop();
        m_person->StackJustPopped();
    }

    // The display's manager off the game data, as before the level made
    // it, and back.
    void HideDisplay() { GetGameData()->m_pH2DTarget = nullptr; }
    void ShowDisplay() { GetGameData()->m_pH2DTarget = &m_display->Hub(); }
    // The ids of the actions the switcher was sent, in order: outside a
    // showing they fill its first column from the top.
    std::vector<int32_t> SwitcherIds()
    {
        std::vector<int32_t> ids;
        for (int32_t row = 0; row < SWSTarget::kMaxRows; ++row)
            if (const SWSTarget::SWSRecord* const cell = m_display->Switcher().GetCell(0, row))
                ids.push_back(cell->actionID);
        return ids;
    }

    std::optional<LiveDisplay> m_display;
    SkipCounter* m_obj = nullptr;
    SkipCounter* m_other = nullptr;
    ActionPerson* m_person = nullptr;
};

}  // namespace action_world
