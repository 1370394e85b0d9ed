// The routing machine of a person: its set-up answers, one plan a tick in
// queue order (a full queue included), the trap sequence up to asking a
// blocker and giving up through the failure feedback, chairs, the end of a
// route where the person cannot stand, stepping aside, and a walk into the
// next room through a scripted portal tree.
#include "tests/target/game/simulator/object/PortalWorld.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/animation/PersonDrawables.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/XRoute.h"
#include "target/game/simulator/objectdata/ObjFnTable.h"
#include "target/game/simulator/qdata/TreeTableRecords.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "tests/target/game/interactor/ToolDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Two opcodes that RoutingPerson answers itself; other opcodes go on to cXPerson. The trees built
// in SetUp use them to call the routing machine and to report back to a test.
constexpr int16_t kOpRoute = 240;
constexpr int16_t kOpTree = 241;
constexpr int32_t kRouterType = 0x950;
constexpr int32_t kHelperType = cXPerson::kMoveOutOfWayGUID;
// Ids 300, 400 and 401 are registered as global blocks in SetUp, those from 4096 on as blocks of
// the type. An id has to stay in the list it is registered in.
constexpr uint16_t kMainTree = 400;
constexpr uint16_t kScriptTree = 300;  // the doors' portal tree and the chair's sit tree
constexpr uint16_t kHelperInitTree = 401;
constexpr uint16_t kWaitTree = 4096;
constexpr uint16_t kAskTree = 4097;
constexpr uint16_t kFeedbackTree = 4098;

// A person whose main tree runs the machine towards m_dest through m_slot,
// and who reports what the trees pushed for it saw.
class RoutingPerson : public cXPerson {
public:
    using cXPerson::cXPerson;

    TreeReturnCode TryElement(StackElem* elem, int16_t opcode, XPrimParam param) override
    {
        switch (opcode) {
            case kOpRoute:
                // The machine keeps its place in the frame's fPrimState, which the call updates.
                // It is copied to m_state after the call, so a test sees the new state and not the
                // one the call began with.
                m_result = GotoRoutingSlot(m_dest, &m_slot, elem->fPrimState);
                m_state = elem->fPrimState;
                return m_result;
            case kOpTree:
                // The callback does a script's work in one go, and the tree then returns true.
                // Without a callback the tree just succeeds.
                if (m_onTree) m_onTree(elem);
                return kTrueComplete;
            default:
                return cXPerson::TryElement(elem, opcode, param);
        }
    }
    TreeReturnCode TryIdle(StackElem*, XPrimParam) override { return kEngaged; }
    bool GetLastTransition() override
    {
        // Negative means the person's real answer; 0 and 1 force a tree that failed or succeeded,
        // for tests that pop a frame by hand and so have no tree result.
        return m_lastTransition < 0 ? cXPerson::GetLastTransition() : m_lastTransition != 0;
    }

    // How the last pushed tree ended, when a test says so.
    int32_t m_lastTransition = -1;
    cXObject* m_dest = nullptr;
    RoutingSlot m_slot;
    TreeReturnCode m_result = kEngaged;
    int32_t m_state = 0;
    std::function<void(StackElem*)> m_onTree;
};

// Drives the routing machine in two ways. Most tests call Run, which steps the machine directly
// and keeps its state in m_state; the portal test pushes the main tree and lets Simulate reach the
// machine through TryElement. NextTick separates the steps, because the number of plans made in a
// frame is counted in a static shared by the people. Frames the machine pushes are taken off with
// PopTop.
class PersonRoutingTest : public PortalWorld {
protected:
    void SetUp() override
    {
        // The type rows, tables and tree blocks are filled in before PortalWorld::SetUp, and the
        // room and routing state is reset after it. Additions to the world's data belong in the
        // first part.
        ObjDefinitionRecord router = TypeRow(250, kRouterType);
        router.Set<DL::type>(2);
        ObjDefinitionRecord helper = TypeRow(251, kHelperType);
        // 20 and 30 are the resIDs of the tree table and the slot list built below; the numbers
        // must match for the helper to find its interaction and its slot.
        helper.Set<DL::treeTableID>(20);
        helper.Set<DL::slotsID>(30);
        m_extraRows = {router, helper};
        // The helper stands anywhere, people included.
        ObjectDataFunctionTable helperTrees;
        helperTrees.resID = 251;
        helperTrees.fTreeID[kOEP_init] = int16_t(kHelperInitTree);
        m_extraFunctionTables = {helperTrees};

        ObjectDataTreeTable steps;
        steps.resID = 20;
        ObjectDataTreeTableEntry step;
        // The helper's single interaction carries the entry id that cXPerson uses for stepping
        // aside. Its action reuses the waiting tree, since the tests finish the step by hand.
        step.resID = cXPerson::kMoveOutOfWayEntry;
        step.orderIndex = step.resID;
        step.actionTreeID = int16_t(kWaitTree);
        step.flags = kTTEAllowConsecutive;
        step.joinIndex = -1;
        step.name = u"move";
        steps.entries = {step};
        m_treeTables = {steps};
        ObjectDataSlotList slots;
        slots.resID = 30;
        TStoredRecord<SlotDescriptorLayout> routing;
        // One routing slot is enough: MoveOutOfWay sets its directions, and the tests read them
        // back through GetRoutingSlot(0).
        routing.Set<SlotDescriptorLayout::type>(3);
        slots.slots = {routing};
        m_slotLists = {slots};

        // The feedback tree takes the route's result and the blocker.
        AssembledTree feedback = Tree({Prim(kOpTree, kT, kT)});
        feedback.numParams = 2;
        // Both exits of the route primitive lead to node 1, so the main tree goes on in the same
        // way whether the route succeeded or failed.
        m_globalBlocks = {Block(kMainTree, Tree({Prim(kOpRoute, 1, 1), Prim(0, kT, kT)}), "route"),
                          Block(kScriptTree, Tree({Prim(kOpTree, kT, kT)}), "script"),
                          Block(kHelperInitTree,
                                Tree({Prim(2, 1, 1, Expr(3, 42, 5, 7, 0x3)), Prim(2, 2, 2, Expr(3, 4, 5, 7, 0x1)),
                                      Prim(2, kT, kT, Expr(3, 8, 5, 7, 0x10))}),
                                "helper init")};
        m_typeBlocks = {Block(kWaitTree, Tree({Prim(kOpTree, kT, kT)}), "sg_route waiting animation"),
                        Block(kAskTree, Tree({Prim(kOpTree, kT, kT)}), "sg_route ask to move animation"),
                        Block(kFeedbackTree, feedback, "gl_route failure feedback")};
        PortalWorld::SetUp();

        // The old room manager goes before the world is resized, and the new one is made after it,
        // so the rooms are computed for the 16 by 16 world.
        RoomManager::ResetForTest();
        GetFixedWorld()->SetSize(16, 16, false);
        RoomManager::CreateInstance();
        ComputeRooms();
        ResetSRandSeedForTest();
        // Routes, interactions and people keep static state that outlives a test. Without these
        // resets a queue could start with people from the test before, and the count of plans
        // would not start at zero.
        XRoute::ResetForTest();
        Interaction::ResetStaticsForTest();
        cXPerson::ResetActionStaticsForTest();
        cXPerson::ResetRoutingForTest();
    }
    void TearDown() override
    {
        // The routing queues and the selected person are raw pointers to people, so they are
        // cleared before the base class takes the world down.
        cXPerson::ResetRoutingForTest();
        EGlobal::SetSelectedPerson(nullptr);
        InteractorModule::InteractorManager::ResetForTest();
        XRoute::ResetForTest();
        PortalWorld::TearDown();
    }

    // A person that may route, standing on the tile, heading for dest.
    RoutingPerson* Router(int x, int y, cXObject* dest = nullptr, const RoutingSlot& slot = Front(16, 16, 16))
    {
        RoutingPerson* const p = Make<RoutingPerson>(kRouterType);
        p->SetData(42, 0x3);
        p->SetData(4, 0x1);
        // The bit is added to what the type already set in field 8, while fields 42 and 4 are
        // overwritten. The fields are set before Place, so they already hold when the person is
        // put on its tile.
        p->SetData(8, int16_t(p->GetData(8) | 0x8));
        p->Place(Centre(x, y), 1, nullptr, -1);
        p->m_dest = dest;
        // The slot is copied into the person, because the machine is later given a pointer to it
        // and the caller's slot may be a temporary.
        p->m_slot = slot;
        return p;
    }
    static RoutingSlot Front(int32_t minD, int32_t maxD, int32_t optD)
    {
        // Allows direction 0 alone, which lies in -y of the destination, with 16 units to a tile.
        // Front(16, 16, 16) for a table on (8, 8) therefore gives the single goal (8, 7).
        RoutingSlot s;
        s.AllowDirection(0);
        s.SetDistances(minD, maxD, optD);
        s.SetMultiplier(0, 1);
        return s;
    }
    // One run of the machine for the person, as its primitive would make it.
    static TreeReturnCode Run(RoutingPerson* p)
    {
        // m_state takes the place of the frame's fPrimState: it is passed in, changed by the
        // machine and kept for the next call, so successive runs continue the same route.
        p->m_result = p->GotoRoutingSlot(p->m_dest, &p->m_slot, p->m_state);
        return p->m_result;
    }
    // The frame after a tick: the drawables' update walks the people.
    static void NextTick()
    {
        // Both counters go back to zero here; without that, the one plan allowed in a frame would
        // stay used up and nobody else could plan.
        UpdatePersonDrawables(GetObjectModule());
        cXPerson::ResetNumRoutedThisFrame();
        cXPerson::ResetNumTrappedThisFrame();
    }
    // The stack object of the person's top frame; -1 without a frame.
    static int16_t TopObject(cXPerson* p)
    {
        const StackElem* const top = p->GetStack().GetTop();
        return top ? top->fObjectID : int16_t(-1);
    }
    // Pops the person's top frame as a returning tree would.
    static void PopTop(cXPerson* p)
    {
        p->GetStack().Pop();
        // The person has to be told after the pop, when the frame is already gone, just as when a
        // tree returns by itself.
        p->StackJustPopped();
    }
    int32_t CountHelpers() const
    {
        int32_t n = 0;
        for (int32_t i = 0; i < m_module->GetNumObjects(); ++i) {
            const cXObject* const o = m_module->GetObject(i);
            // The comparison adds 0 or 1. Object slots may be null, hence the check before the
            // GUID is read.
            n += o && o->GetGUID() == kHelperType;
        }
        return n;
    }
    static std::vector<cXPerson*> Queued()
    {
        std::vector<cXPerson*> out;
        const cXPerson::PersonQueue& q = cXPerson::GetRoutingQueue();
        // Head first, so a test can compare the order of the queue and not just its members.
        for (uint32_t i = 0; i < q.Count(); ++i) out.push_back(q.Peek(i));
        return out;
    }
};

TEST_F(PersonRoutingTest, SetUpAnswersAtOnceForItselfAndForADestinationOutOfTheWorld)
{
    cXObject* const table = PlacedAt(kPlain, 8, 8);
    cXObject* const away = Add(kPlain);  // never placed
    struct Row {
        const char* what;
        bool toSelf;
        cXObject* dest;
        int16_t data17;
        TreeReturnCode expected;
        int32_t routes;
    };
    // The second row sets field 17, which turns off the quick answer for a person routing to
    // itself, so a route is made as for another object.
    const Row rows[] = {
        {"to itself, facing towards", true, nullptr, 0, kTrueComplete, 0},
        {"to itself with the shortcut off", true, nullptr, 1, kEngaged, 1},
        {"out of the world", false, away, 0, kFalseComplete, 0},
        {"no destination", false, nullptr, 0, kFalseComplete, 0},
        {"an ordinary one", false, table, 0, kEngaged, 1},
    };
    int x = 2;
    for (const Row& row : rows) {
        // A tile of its own for each row, x from 2 to 6, so the people do not stand in each
        // other's way.
        RoutingPerson* const p = Router(x++, 2);
        p->m_dest = row.toSelf ? p : row.dest;
        p->SetData(17, row.data17);
        EXPECT_EQ(Run(p), row.expected) << row.what;
        EXPECT_EQ(p->GetRouteStackSize(), row.routes) << row.what;
        if (row.routes) {
            EXPECT_EQ(p->m_state, cXPerson::RoutingState_FoundGoals) << row.what;
        }
        EXPECT_FALSE(p->IsInRoutingQueue()) << "goals are found without a plan: " << row.what;
    }
}

TEST_F(PersonRoutingTest, OnePlanATickInQueueOrder)
{
    cXObject* const table = PlacedAt(kPlain, 8, 8);
    RoutingPerson* const a = Router(2, 2, table);
    RoutingPerson* const b = Router(2, 12, table);
    RoutingPerson* const c = Router(12, 2, table);
    for (RoutingPerson* p : {a, b, c}) ASSERT_EQ(Run(p), kEngaged);
    for (RoutingPerson* p : {a, b, c}) ASSERT_EQ(p->m_state, cXPerson::RoutingState_FoundGoals);

    NextTick();
    // The first run of a person finds goals without a plan, so the order that counts is the one
    // here: c asks first and plans, and a and b line up behind it.
    for (RoutingPerson* p : {c, a, b}) EXPECT_EQ(Run(p), kEngaged);
    EXPECT_EQ(c->m_state, cXPerson::RoutingState_Walking) << "the first to ask plans";
    EXPECT_EQ(a->m_state, cXPerson::RoutingState_FoundGoals);
    EXPECT_EQ(b->m_state, cXPerson::RoutingState_FoundGoals);
    EXPECT_EQ(Queued(), (std::vector<cXPerson*>{a, b}));
    EXPECT_TRUE(c->GetSAnimator()->IsFollowing());
    EXPECT_GE(c->GetDestList().size(), 2u);

    // b runs first, but a heads the queue.
    NextTick();
    // b cannot plan although the tick's turn is still free, because it is not at the head. a then
    // plans and leaves, which makes b the head for the next tick.
    for (RoutingPerson* p : {b, a}) Run(p);
    EXPECT_EQ(a->m_state, cXPerson::RoutingState_Walking);
    EXPECT_EQ(b->m_state, cXPerson::RoutingState_FoundGoals);
    EXPECT_FALSE(a->IsInRoutingQueue());
    EXPECT_EQ(Queued(), (std::vector<cXPerson*>{b}));

    NextTick();
    Run(b);
    EXPECT_EQ(b->m_state, cXPerson::RoutingState_Walking);
    EXPECT_TRUE(cXPerson::IsRoutingQueueEmpty());
    EXPECT_FALSE(b->IsInRoutingQueue());

    // A person that leaves the lot leaves the queue; the simulator's tick
    // starts the count again.
    RoutingPerson* const d = Router(12, 12, table);
    // The first run finds the goals and the second asks for a plan. b has used the turn of this
    // tick, so d has to stay in the queue.
    Run(d);
    Run(d);
    ASSERT_EQ(Queued(), (std::vector<cXPerson*>{d}));
    m_module->KillObject(int16_t(d->GetID()));
    EXPECT_TRUE(cXPerson::IsRoutingQueueEmpty());
    m_module->KillAllObjects();
    // Removing people does not give the turn back: the 1 is still b's plan, and it takes the
    // simulator's own tick to clear it.
    EXPECT_EQ(cXPerson::GetNumRoutedThisFrame(), 1);
    m_sim->TickAllObjects();
    EXPECT_EQ(cXPerson::GetNumRoutedThisFrame(), 0);
}

TEST_F(PersonRoutingTest, AFullQueueLeavesTheFlagSetAndThePersonPlansOnceItHasDrained)
{
    cXObject* const table = PlacedAt(kPlain, 8, 8);
    std::vector<RoutingPerson*> people;
    // Thirteen people stand on row 1 and thirteen on row 14, at x 1 to 13. One plans at once, the
    // queue fills up behind it, and the last to ask finds no room.
    for (int i = 0; i < 26; ++i) people.push_back(Router(1 + i % 13, i < 13 ? 1 : 14, table));
    for (RoutingPerson* p : people) Run(p);
    NextTick();
    for (RoutingPerson* p : people) Run(p);
    RoutingPerson* const last = people.back();
    ASSERT_EQ(cXPerson::GetRoutingQueue().Count(), cXPerson::kRoutingQueueSize);
    EXPECT_TRUE(last->IsInRoutingQueue()) << "refused, yet marked";
    // The mark and the queue disagree here on purpose. A marked person does not try to join again,
    // so it stays out even after places become free, and it plans only when the queue is empty.
    EXPECT_FALSE(cXPerson::GetRoutingQueue().Contains(last));

    // Each tick the head plans; the one left out never joins behind them.
    for (uint32_t tick = 0; tick < cXPerson::kRoutingQueueSize; ++tick) {
        NextTick();
        // People who have planned are walking and are left alone; running them again would carry
        // their walk on instead of testing the queue.
        for (RoutingPerson* p : people)
            if (p->m_state == cXPerson::RoutingState_FoundGoals) Run(p);
        EXPECT_EQ(last->m_state, cXPerson::RoutingState_FoundGoals) << tick;
        EXPECT_FALSE(cXPerson::GetRoutingQueue().Contains(last)) << tick;
    }
    // With nobody left in the queue there is no head to wait for, so the marked person may plan
    // without ever having joined.
    ASSERT_TRUE(cXPerson::IsRoutingQueueEmpty());
    NextTick();
    Run(last);
    EXPECT_EQ(last->m_state, cXPerson::RoutingState_Walking);
}

TEST_F(PersonRoutingTest, TrappedAPersonThatMovedPlansAgainAndOneThatDidNotGivesUpThroughTheFeedback)
{
    cXObject* const table = PlacedAt(kPlain, 8, 8);
    // No goal can be made: every run of the plan traps the person.
    RoutingSlot nowhere = Front(513, 520, 515);
    // Needed for the last stage: the failure feedback is pushed for a slot that allows failure
    // trees.
    nowhere.SetAllowFailureTrees(true);
    for (const bool moves : {false, true}) {
        RoutingPerson* const p = Router(moves ? 3 : 12, 3, table, nowhere);
        // The two people use different columns, x 12 and x 3, since the first is still on the lot
        // when the second is tested.
        Run(p);
        NextTick();
        EXPECT_EQ(Run(p), kEngaged);
        EXPECT_EQ(p->m_state, cXPerson::RoutingState_Trapped);
        EXPECT_TRUE(p->IsInRoutingQueue()) << "the plan used the tick's turn";
        // The person is moved without its route being told. The next run notices by comparing its
        // place with the route's last location.
        if (moves) p->SetLocation(Centre(3, 5), 1);

        NextTick();
        EXPECT_EQ(Run(p), kEngaged);
        XRoute* const route = p->GetCurrentRoute();
        ASSERT_NE(route, nullptr);
        if (moves) {
            EXPECT_EQ(p->m_state, cXPerson::RoutingState_FoundGoals) << "plans again";
            EXPECT_EQ(route->GetTrapCount(), 0);
            EXPECT_EQ(route->GetLastLocation(), Centre(3, 5));
            continue;
        }
        EXPECT_EQ(p->m_state, cXPerson::RoutingState_Trapped);
        // The trap is counted on the run after the failed plan, not by the plan itself: the first
        // failure leads to the trapped state, the second run raises the count to 1, and the third
        // gives up.
        EXPECT_EQ(route->GetTrapCount(), 1);

        // Nobody to ask: it gives up, and the destination shows why.
        NextTick();
        EXPECT_EQ(Run(p), kStackLoaded);
        EXPECT_EQ(p->m_state, cXPerson::RoutingState_WaitingForFailureFeedback);
        // Person data 28 holds the route's result. It is passed as the first parameter of the
        // feedback tree and must still be there once that tree has returned and the route is gone.
        const int16_t why = p->GetPersonData(28);
        EXPECT_NE(why, 0);
        EXPECT_EQ(TopObject(p), table->GetID());
        ASSERT_NE(p->GetStack().GetTop(), nullptr);
        EXPECT_EQ(p->GetStack().GetTop()->GetParams()[0], why);
        PopTop(p);
        EXPECT_EQ(Run(p), kFalseComplete);
        EXPECT_EQ(p->GetPersonData(28), why);
        EXPECT_FALSE(p->IsRouting());
    }
    EXPECT_EQ(cXPerson::GetTrappedQueue().Count(), 0u) << "nothing fills the trapped queue";
    EXPECT_EQ(cXPerson::GetNumTrappedThisFrame(), 0);
}

TEST_F(PersonRoutingTest, ATrappedPersonAsksTheBlockerAndPlansAgainOnceItHasStepped)
{
    // A corridor one tile wide, the blocker half-way along it.
    WallSquare(8, 2, 8, 8);
    ComputeRooms();
    cXObject* const table = PlacedAt(kPlain, 8, 8);
    RoutingPerson* const asker = Router(8, 3, table);
    // Set before asking, because the step queued for the blocker takes over the asker's current
    // priority.
    asker->SetPersonData(cXPerson::kCurrentActionPriorityField, 42);
    RoutingPerson* const blocker = Router(8, 5);
    Run(asker);
    // The first pass fails to plan and enters the trapped state, the second raises the trap count
    // to 1. Asking comes on the run after that.
    for (int i = 0; i < 2; ++i) {
        NextTick();
        Run(asker);
    }
    ASSERT_EQ(asker->m_state, cXPerson::RoutingState_Trapped);
    XRoute* const route = asker->GetCurrentRoute();
    ASSERT_EQ(route->GetTrapCount(), 1);
    EXPECT_EQ(route->GetResult(), XRoute::kNoPath);

    // Asked, the blocker is shown the asking animation at once.
    m_sim->SetTicksForTest(100);
    NextTick();
    EXPECT_EQ(Run(asker), kStackLoaded);
    EXPECT_EQ(asker->m_state, cXPerson::RoutingState_WaitingForPersonToMove);
    EXPECT_EQ(TopObject(asker), blocker->GetID());
    // The asking tree is on the asker's stack with the blocker as its object; it has to go before
    // the machine can run again.
    PopTop(asker);
    ASSERT_EQ(route->GetMovingPerson(), blocker);
    EXPECT_TRUE(cXPerson::IsAskedToMove(blocker));
    EXPECT_EQ(blocker->GetPersonData(23) & 1, 1);
    ASSERT_EQ(blocker->GetActionQueue().Count(), 1);
    const Interaction& step = blocker->GetActionQueue().Peek(0);
    EXPECT_EQ(step.GetPriority(), 42) << "the asker's priority";
    // The id ties the asker's route to this very step in the blocker's queue.
    EXPECT_EQ(step.GetID(), route->GetMovingInteractionID());
    cXObject* const helper = step.GetStackObject();
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->GetLocation(), blocker->GetLocation());
    // A reference into the helper, which has to stay alive while the route pushed below uses the
    // slot.
    const RoutingSlot& aside = *helper->GetRoutingSlot(0);
    // The asker's way runs along +y: the blocker goes off to either side.
    EXPECT_TRUE(aside.IsDirectionAllowed(2));
    EXPECT_TRUE(aside.IsDirectionAllowed(6));
    EXPECT_FALSE(aside.IsDirectionAllowed(0));

    // Then it waits, with the waiting animation, for up to 300 ticks.
    m_sim->SetTicksForTest(150);
    NextTick();
    EXPECT_EQ(Run(asker), kStackLoaded);
    EXPECT_EQ(TopObject(asker), asker->GetID());
    // Still 100 at tick 150: a further run does not restart the wait, so 50 of the 300 ticks are
    // used.
    EXPECT_EQ(route->GetWaitStartTicks(), 100);
    PopTop(asker);

    // The blocker steps aside: finishing its route while the step runs
    // tells the asker it worked.
    blocker->m_bActionExecuting = true;
    blocker->GetRouteStack().push_back(XRoute(blocker, helper, &aside));
    blocker->CleanUpAfterFinishingRoute(cXPerson::RoutingState_Succeeded);
    EXPECT_EQ(route->GetMovingPerson(), nullptr);
    EXPECT_TRUE(route->GetMoveSuccess());
    // The blocker is put outside the corridor by hand. Left on (8, 5), it would block the new plan
    // as it did the first.
    blocker->SetLocation(Centre(10, 7), 1);

    NextTick();
    EXPECT_EQ(Run(asker), kEngaged);
    EXPECT_EQ(asker->m_state, cXPerson::RoutingState_FoundGoals) << "plans again";
    EXPECT_EQ(route->GetTrapCount(), 0);
    NextTick();
    Run(asker);
    EXPECT_EQ(asker->m_state, cXPerson::RoutingState_Walking);
}

TEST_F(PersonRoutingTest, AskingStopsAtThePersonThePlayerDrives)
{
    RecordingTool<> direct;
    struct Row {
        const char* what;
        bool interactor;
        bool playerControl;
        bool asked;
    };
    // An ask is refused when both conditions hold: a direct interactor is installed and the
    // selected person is under player control. Either one alone does not stop it.
    const Row rows[] = {
        {"nobody drives", false, true, true},
        {"the player drives the selected person", true, true, false},
        {"the selected person is on free will", true, false, true},
    };
    for (const Row& row : rows) {
        // Every row starts with no people and no routing statics, so a helper or an asked mark
        // from the row before cannot be counted again.
        m_module->KillAllObjects();
        cXPerson::ResetRoutingForTest();
        cXObject* const table = PlacedAt(kPlain, 8, 8);
        RoutingPerson* const asker = Router(8, 2, table);
        // The selected person stands at (13, 13), away from the route, and the blocker is somebody
        // else. The second row therefore shows that the blocker goes unasked while another person
        // is being driven.
        RoutingPerson* const selected = Router(13, 13);
        RoutingPerson* const blocker = Router(8, 5);
        EGlobal::SetSelectedPerson(selected);
        selected->GetSAnimator()->SetPlayerControl(row.playerControl);
        InteractorModule::InteractorManager::GetSingleton()->SetPlayerInteractorForTest(
            0, InteractorModule::DIRECT_INTERACTOR, row.interactor ? &direct : nullptr);
        // The route is passed in directly and is not on the asker's stack, so asking is tested
        // without the trap sequence that leads to it.
        XRoute route(asker, table, &asker->m_slot);
        EXPECT_EQ(asker->AskOthersToMove(&route), row.asked) << row.what;
        EXPECT_EQ(cXPerson::IsAskedToMove(blocker), row.asked) << row.what;
        EXPECT_EQ(route.GetMovingPerson(), row.asked ? blocker : nullptr) << row.what;
        EXPECT_EQ(CountHelpers(), row.asked ? 1 : 0) << row.what;
    }

    // An asker that is not idling asks nobody.
    m_module->KillAllObjects();
    // Takes the direct interactor away, so that being driven cannot be the reason for the refusal
    // below.
    InteractorModule::InteractorManager::ResetForTest();
    cXObject* const table = PlacedAt(kPlain, 8, 8);
    RoutingPerson* const asker = Router(8, 2, table);
    Router(8, 5);
    // Person data 0 must be 0 for an idle person. A blocker stands in the way as before, so the
    // value 2 is what stops the asker.
    asker->SetPersonData(0, 2);
    XRoute route(asker, table, &asker->m_slot);
    EXPECT_FALSE(asker->AskOthersToMove(&route));
    EXPECT_EQ(CountHelpers(), 0);
}

TEST_F(PersonRoutingTest, SteppingAsideOnRequestMakesOneHelperOnly)
{
    RoutingPerson* const p = Router(5, 5);
    EXPECT_TRUE(p->MoveOutOfWay(7));
    ASSERT_EQ(CountHelpers(), 1);
    ASSERT_EQ(p->GetActionQueue().Count(), 1);
    const Interaction& step = p->GetActionQueue().Peek(0);
    EXPECT_TRUE(cXPerson::IsMoveOutOfWay(&step));
    EXPECT_EQ(step.GetPriority(), 7);
    EXPECT_EQ(step.GetStackObject()->GetLocation(), p->GetLocation());
    const RoutingSlot& slot = *step.GetStackObject()->GetRoutingSlot(0);
    // With no route to keep clear of, the four even directions 0, 2, 4 and 6 are open and the
    // diagonals are shut; a request with a path leaves the sides of that path.
    for (int32_t d = 0; d < 8; ++d) EXPECT_EQ(slot.IsDirectionAllowed(d), d % 2 == 0) << d;
    EXPECT_EQ(p->GetPersonData(23) & 1, 1);

    EXPECT_FALSE(p->MoveOutOfWay(9)) << "already asked";
    EXPECT_EQ(CountHelpers(), 1) << "and no second helper";
    EXPECT_EQ(p->GetActionQueue().Count(), 1);
    TileList path;
    // The path runs from (5, 2) to (5, 9), straight over the person on (5, 5). There is a reason
    // to step aside, and the refusal comes from the request already made.
    path.push_back(Centre(5, 2));
    path.push_back(Centre(5, 9));
    XRoute route(p, p, nullptr);
    EXPECT_FALSE(p->MoveOutOfWay(&route, path));
    EXPECT_EQ(CountHelpers(), 1);
}

TEST_F(PersonRoutingTest, ChairsAndSittingPeople)
{
    cXObject* const table = PlacedAt(kPlain, 8, 8);
    TestObject* const chair = Make<TestObject>(kChairType);
    chair->AddObjectSlot();
    chair->SetData(42, 0x3);
    chair->SetData(4, 0x1);
    // Direction 4 is +y, so the chair on (8, 6) faces the table on (8, 8).
    chair->SetData(1, 4);
    chair->Place(Centre(8, 6), 1, nullptr, -1);
    RoutingSlot seat;
    seat.AllowDirection(0);
    // The range reaches from one tile to two: 16 units give (8, 7), and 32 give (8, 6), where the
    // chair stands. A maximum of 16 would leave the chair out.
    seat.SetDistances(16, 32, 16);
    seat.SetMultiplier(1, 1);

    // Already on the goal's chair: done, no walk.
    RoutingPerson* const sitter = Router(2, 2, table, seat);
    // The sitter goes into slot 0 of the chair, and person data 0 is set to sitting to match. The
    // machine looks at both, as the next person shows.
    sitter->Place(Centre(8, 6), 1, chair, 0);
    sitter->SetPersonData(0, 1);
    const FTilePt seated = sitter->GetLocation();
    EXPECT_EQ(Run(sitter), kTrueComplete);
    EXPECT_FALSE(sitter->IsRouting());
    EXPECT_FALSE(sitter->GetSAnimator()->IsFollowing());
    EXPECT_EQ(sitter->GetLocation(), seated);
    EXPECT_EQ(sitter->GetPersonData(28), 0);

    // Sitting with nothing to sit on is a tree error.
    RoutingPerson* const lost = Router(3, 3, table, seat);
    lost->SetPersonData(0, 1);
    // Cleared first, so that finding it true afterwards is the work of this run.
    g_bTreeAssert = false;
    EXPECT_EQ(Run(lost), kError);
    EXPECT_EQ(lost->GetError(), 53);
    EXPECT_TRUE(g_bTreeAssert);

    // A standing person plans to the free chair and its sit tree is pushed.
    sitter->Pickup();
    sitter->SetPersonData(0, 0);
    RoutingPerson* const guest = Router(12, 12, table, seat);
    Run(guest);
    NextTick();
    EXPECT_EQ(Run(guest), kStackLoaded);
    EXPECT_EQ(guest->m_state, cXPerson::RoutingState_WaitingForSit);
    EXPECT_EQ(TopObject(guest), chair->GetID());
    // The sit tree did not seat it: the reason it left stands.
    guest->SetPersonData(28, 9);
    PopTop(guest);
    guest->m_lastTransition = 0;
    EXPECT_EQ(Run(guest), kFalseComplete);
    EXPECT_EQ(guest->GetPersonData(28), 9);
    EXPECT_FALSE(guest->IsRouting());
}

TEST_F(PersonRoutingTest, AtTheGoalAPersonThatCannotStandThereFailsOnlyWhenIdle)
{
    struct Row {
        const char* what;
        bool blocked;
        int16_t idleState;
        TreeReturnCode expected;
        int16_t routeResult;
    };
    const Row rows[] = {
        {"free", false, 0, kTrueComplete, 0},
        {"blocked and idle", true, 0, kFalseComplete, 1},
        {"blocked while busy", true, 2, kTrueComplete, 0},
    };
    int x = 2;
    for (const Row& row : rows) {
        cXObject* const table = PlacedAt(kPlain, 8, 8);
        RoutingPerson* const p = Router(x, 3, table);
        // A known facing to start from, so the last check can tell a person who was turned from
        // one who was not.
        p->SetData(1, 0);
        Run(p);
        // The object lands on the person's own tile after the route was made, so what fails is
        // standing there at the end and not the planning.
        if (row.blocked) PlacedAt(kPlain, x, 3);
        p->SetPersonData(0, row.idleState);
        // The end of a walk is written by hand: two points whose difference gives the facing, and
        // then the state of a route that has arrived. The next run does just the finishing work.
        p->GetDestList().clear();
        p->GetDestList().push_back(Centre(x, 2));
        p->GetDestList().push_back(Centre(x + 1, 3));
        p->m_state = cXPerson::RoutingState_Succeeded;
        EXPECT_EQ(Run(p), row.expected) << row.what;
        EXPECT_EQ(p->GetPersonData(28), row.routeResult) << row.what;
        EXPECT_FALSE(p->IsRouting()) << row.what;
        // A blocked person keeps facing 0 even in the busy row, where the route succeeds: success
        // alone does not turn it.
        EXPECT_EQ(p->GetData(1), row.blocked ? 0 : Centre(x, 2).GetApproximateDirection(Centre(x + 1, 3)))
            << "faces along the last step when it stands: " << row.what;
        x += 3;
    }
}

// Outdoors (room 0) and a walled room joined by a door in its west wall:
// the door's outer part on (5, 7), its inner part on (6, 7).
TEST_F(PersonRoutingTest, AScriptedPortalTreeTakesThePersonIntoTheNextRoomWhereItReachesTheSlot)
{
    WallSquare(6, 5, 10, 10);
    ComputeRooms();
    auto door = Door();
    door.first->SetData(42, 0x3);
    door.first->SetData(4, 0x1);
    door.first->Place(Centre(5, 7), 1, nullptr, -1);
    cXObject* const target = PlacedAt(kPlain, 8, 8);
    RoutingPerson* const p = Router(2, 7, target);
    // Without two different rooms the route would need no portal and the test would prove nothing.
    ASSERT_NE(p->GetRoom(), target->GetRoom());
    std::vector<int16_t> portalsRun;
    // Takes the place of the door's script: it notes the object it was run for and puts the person
    // on (7, 7), inside the room. One tile is left to walk, so the route has to carry on after the
    // portal.
    p->m_onTree = [&](StackElem* elem) {
        portalsRun.push_back(elem->fObjectID);
        p->Place(Centre(7, 7), 1, nullptr, -1);
    };
    // Here the machine runs from a real frame, so its state is kept in that frame and m_state is
    // just a copy.
    ASSERT_TRUE(p->Gosub(p->GetBehavior(), TreeArgs{}, int16_t(kMainTree)));

    // The game runs, so the frame's walk moves the person on.
    m_sim->SetSpeedForDOVandCAP();
    m_sim->SetGlobal(cSimulator::kGlobalPauseFlags, 0);
    int32_t tick = 0;
    // Ends at the first tick that leaves a result other than kEngaged. The 600 is a bound, so a
    // route that never finishes fails the checks below instead of hanging.
    for (; tick < 600 && p->m_result == kEngaged; ++tick) {
        NextTick();
        p->Simulate(tick);
    }
    EXPECT_EQ(p->m_result, kTrueComplete);
    // A single entry: the door's tree ran once, and the plan made inside the room did not lead
    // back through it.
    EXPECT_EQ(portalsRun, (std::vector<int16_t>{door.first->GetID()}));
    EXPECT_EQ(p->GetRoom(), target->GetRoom());
    EXPECT_EQ(p->GetLocation(), Centre(8, 7)) << "the slot in front of the target";
    EXPECT_EQ(p->GetData(1), 4) << "facing the target";
    EXPECT_FALSE(p->IsRouting());
    EXPECT_EQ(p->GetPersonData(28), 0);
    EXPECT_GT(tick, 3) << "it walked";
}

TEST_F(PersonRoutingTest, AnInvalidatedWalkStopsAndPlansAgain)
{
    cXObject* const table = PlacedAt(kPlain, 8, 8);
    RoutingPerson* const p = Router(8, 2, table);
    Run(p);
    NextTick();
    Run(p);
    ASSERT_EQ(p->m_state, cXPerson::RoutingState_Walking);
    // Comes during the walk. The route stays on the stack but is no longer valid, so the same
    // route is planned again and no new one is pushed.
    p->InvalidateRoutes();
    NextTick();
    // The walk cut short stops this tick and plans the next.
    EXPECT_EQ(Run(p), kEngaged);
    EXPECT_FALSE(p->GetSAnimator()->IsFollowing());
    NextTick();
    EXPECT_EQ(Run(p), kEngaged);
    EXPECT_EQ(p->m_state, cXPerson::RoutingState_FoundGoals);
    EXPECT_FALSE(p->GetSAnimator()->IsFollowing());
    // Finding the goals again makes the route valid; otherwise the next run would stop once more.
    EXPECT_TRUE(p->GetCurrentRoute()->GetValid());
}

}  // namespace

namespace {

TEST_F(PersonRoutingTest, ThePlannedPathEndsInTheFacingPointTheSlotAsks)
{
    cXObject* const table = PlacedAt(kPlain, 8, 8);
    RoutingPerson* const p = Router(8, 3, table);
    // Direction 6 is none of the facings the rows expect (4, 0 and 2), so a path that just kept
    // the person's own facing would fail.
    p->SetData(1, 6);
    const FTilePt goal = Centre(8, 7);
    // The point one step from the goal in a direction. The path ends in such a point, which is
    // there to face and not to walk to; the goal itself is the last but one.
    const auto step = [&](int32_t dir) {
        FTilePt f = goal;
        f += FTilePt(dir);
        return f;
    };
    struct Row {
        const char* what;
        int32_t facing;
        bool anyRotation;
        FTilePt expected;
    };
    // The goal lies in +y of the walk and -y of the table (direction 0).
    const Row rows[] = {
        {"towards the table", RoutingSlot::kFacingTowards, false, step(4)},
        {"away from the table", RoutingSlot::kFacingAway, false, step(0)},
        {"a fixed facing", 2, false, step(2)},
        {"towards, any rotation: the table itself", RoutingSlot::kFacingTowards, true, table->GetLocation()},
    };
    for (const Row& row : rows) {
        RoutingSlot slot = Front(16, 16, 16);
        slot.facing = row.facing;
        if (row.anyRotation) slot.AllowAnyRotation();
        XRoute route(p, table, &slot);
        // The goals must exist before InitRoute, which picks one of them and plans the path to it.
        route.BuildGoalList();
        EXPECT_EQ(p->InitRoute(&route), TreeReturnCode(2)) << row.what;
        const TileList& path = p->GetDestList();
        // At least a start, the goal and the facing point; the index size() - 2 below depends on
        // it.
        ASSERT_GE(path.size(), 3u) << row.what;
        EXPECT_EQ(path[path.size() - 2], goal) << row.what;
        EXPECT_EQ(path.back(), row.expected) << row.what;
        EXPECT_EQ(p->GetPersonData(18), route.GetCurrentGoal()->entryDirFlag) << row.what;
    }

    // Any facing: the last step goes on.
    RoutingSlot any = Front(16, 16, 16);
    any.AllowAnyFacing();
    XRoute route(p, table, &any);
    route.BuildGoalList();
    ASSERT_EQ(p->InitRoute(&route), TreeReturnCode(2));
    const TileList& path = p->GetDestList();
    // The step into the goal is repeated beyond it. If the point before the goal (8, 7) is (8, 6),
    // the step is one tile in +y and the path has to end in (8, 8).
    FTilePt last = path[path.size() - 2];
    last -= path[path.size() - 3];
    FTilePt expected = goal;
    expected += last;
    EXPECT_EQ(path.back(), expected);
}

}  // namespace
