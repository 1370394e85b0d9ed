// The tree machine's step: primitive results and targets, tree calls and
// their entry nodes and arguments, returns, the iteration limit, ticks that
// wait, check trees, and the frame queries.
#include "tests/target/game/simulator/machine/MachineWorld.h"

#include <gtest/gtest.h>

namespace {

// Used as transitions, kT and kF name no node: they end the tree and hand true or false to whoever
// called it.
constexpr uint8_t kT = kBehaviorReturnTrue;
constexpr uint8_t kF = kBehaviorReturnFalse;

class TreeZadTest : public MachineWorld {
protected:
    // Meant for one run per test. Tests with several cases make a new TestZad for each, because
    // the error, the recorded calls and the stack carry over from run to run.
    TestZad m_zad;
};

TEST_F(TreeZadTest, LoopingTreeStopsAtTheIterationLimit)
{
    // The one node leads back to itself on true and on false, so only the iteration limit can end
    // the run.
    Behavior* const beh = Trees({TreeOf({Prim(0, 0, 0)})});
    m_zad.Start(beh, 4096);
    EXPECT_FALSE(m_zad.Simulate(0));
    // The limit is checked before the primitive runs, so a limit of N lets N - 1 primitives run.
    // The next test shows the same edge: with a limit of 1 nothing is called.
    EXPECT_EQ(m_zad.m_calls.size(), 24999u);
    EXPECT_EQ(m_zad.GetError(), kTreeErrTooManyIterations);
    EXPECT_TRUE(g_bTreeAssert);
    EXPECT_EQ(m_zad.m_errors, std::vector<int16_t>{kTreeErrTooManyIterations});
}

TEST_F(TreeZadTest, LimitOfZeroOrBelowStopsTheFirstNode)
{
    Behavior* const beh = Trees({TreeOf({Prim(0, 0, 0)})});
    // The count only grows, so stopping just when it equals the limit would never catch 0 or -5.
    // The value 1 is the edge at which the first node is already one too many.
    for (int16_t limit : {int16_t(0), int16_t(-5), int16_t(1)}) {
        // The limit is a static shared by all machines, so it is set before the new zad runs and
        // not on the zad itself.
        TreeZad::sMaxIterations = limit;
        TestZad zad;
        // Bounded, so a limit that never stops the loop fails rather than hangs.
        zad.m_script = [](TestZad& z, StackElem*) { return z.m_calls.size() < 100 ? kTrueComplete : kGlobalEngaged; };
        zad.Start(beh, 4096);
        EXPECT_FALSE(zad.Simulate(0)) << limit;
        EXPECT_TRUE(zad.m_calls.empty()) << limit;
        EXPECT_EQ(zad.GetError(), kTreeErrTooManyIterations) << limit;
    }
}

TEST_F(TreeZadTest, EngagedEndsTheTickAndRerunsTheNode)
{
    // Node 0 would go to node 1 on either result. Finding the frame still at node 0 therefore
    // shows that waiting takes no transition.
    Behavior* const beh = Trees({TreeOf({Prim(0, 1, 1), Prim(0, 0, 0)})});
    m_zad.m_script = [](TestZad& z, StackElem* e) {
        // A marker value: a waiting primitive must find its own state again on the next tick,
        // whereas a transition clears it to 0.
        e->fPrimState = 7;
        return z.m_calls.size() == 1 ? kEngaged : kGlobalEngaged;
    };
    m_zad.Start(beh, 4096);
    // True means that the tick is over and the tree goes on next time; false means that the run
    // has stopped.
    EXPECT_TRUE(m_zad.Simulate(0));
    EXPECT_EQ(m_zad.Iterations(), 1);
    EXPECT_EQ(m_zad.GetCurElem()->fNodeNum, 0);
    EXPECT_EQ(m_zad.GetCurElem()->fPrimState, 7);
    // kGlobalEngaged stops the run without an error.
    EXPECT_FALSE(m_zad.Simulate(0));
    ASSERT_EQ(m_zad.m_calls.size(), 2u);
    // The second tick calls node 0 again, not its successor.
    EXPECT_EQ(m_zad.m_calls[1].node, 0);
    EXPECT_EQ(m_zad.GetError(), 0);
    EXPECT_TRUE(m_zad.m_errors.empty());
}

TEST_F(TreeZadTest, PrimitiveResultsPickTheTargetOrStop)
{
    // tickEnds marks the cases that take a transition and reach node 1. Simulate returns false for
    // these too, since node 1 has no handler; what differs is the error and where the frame
    // stands.
    const struct {
        TreeReturnCode answer;
        uint8_t trueTrans, falseTrans;
        bool tickEnds;
        int16_t error;
        int16_t nextNode;
    } cases[] = {
        {kTrueComplete, 1, 253, true, 0, 1},   // the false target is not checked
        {kFalseComplete, 253, 1, true, 0, 1},
        {kTrueComplete, 253, 1, false, kTreeErrBadTarget, 0},
        {kFalseComplete, 1, 253, false, kTreeErrBadTarget, 0},
        {kError, 1, 1, false, 0, 0},
        {TreeReturnCode(kDead), 1, 1, false, 0, 0},
        {TreeReturnCode(99), 1, 1, false, 0, 0},
    };
    // Node 1 is the retired opcode 34, which has no handler: the run stops
    // there.
    std::vector<AssembledTree> trees;
    // Each case gets its own tree, numbered upwards from 4096 in table order. The treeID++ below
    // relies on this to pair each case with its tree.
    for (const auto& c : cases) trees.push_back(TreeOf({Prim(0, c.trueTrans, c.falseTrans), Prim(34, 1, 1)}));
    Behavior* const beh = Trees(trees);
    int16_t treeID = 4096;
    for (const auto& c : cases) {
        TestZad zad;
        const TreeReturnCode answer = c.answer;
        zad.m_script = [answer](TestZad&, StackElem* e) {
            // A nonzero state tells the outcomes apart: it is cleared to 0 when the machine moves
            // to node 1 and is still 3 when the run stops at node 0.
            e->fPrimState = 3;
            return answer;
        };
        zad.Start(beh, treeID++);
        EXPECT_FALSE(zad.Simulate(0));
        // One call in every case: node 1 stops the run before a primitive is recorded for it.
        EXPECT_EQ(zad.m_calls.size(), 1u);
        EXPECT_EQ(zad.GetCurElem()->fNodeNum, c.nextNode) << int(c.answer);
        if (c.tickEnds) {
            EXPECT_EQ(zad.GetError(), kTreeErrNoHandler);
            EXPECT_EQ(zad.GetCurElem()->fPrimState, 0);
            // The last result is that of node 0, the last primitive to complete; the failure at
            // node 1 does not replace it.
            EXPECT_EQ(zad.GetLastResult(), c.answer == kTrueComplete ? 1 : 0);
            EXPECT_EQ(zad.LastTrans(), 1);
        } else {
            // Only a bad target sets an error code here. kError, kDead and the unknown code 99
            // stop the run with the error still 0.
            EXPECT_EQ(zad.GetError(), c.error) << int(c.answer);
            EXPECT_EQ(zad.GetCurElem()->fPrimState, 3);
        }
    }
}

TEST_F(TreeZadTest, ReturnsResolveOrUnderflow)
{
    // 4096: call 4097, true to node 1 (waits), false to node 2 (waits with
    // another state). 4097 returns what its primitive answers.
    Behavior* const beh = Trees({TreeOf({AssembledNode{4097, 1, 2, kDefaultTreeCallParams}, Prim(0, 1, 1), Prim(0, 2, 2)}),
                                 TreeOf({Prim(0, kT, kF)})});
    for (TreeReturnCode answer : {kTrueComplete, kFalseComplete}) {
        TestZad zad;
        // The first call is the primitive inside 4097, which gives the answer under test. The
        // second is node 1 or 2 of the caller, which waits so that the frame can be inspected
        // there.
        zad.m_script = [answer](TestZad& z, StackElem*) { return z.m_calls.size() == 1 ? answer : kEngaged; };
        zad.Start(beh, 4096);
        // The call, the return and the caller's next node all happen within this one tick.
        EXPECT_TRUE(zad.Simulate(0));
        ASSERT_EQ(zad.GetStackSize(), 1);
        EXPECT_EQ(zad.GetCurElem()->fNodeNum, answer == kTrueComplete ? 1 : 2);
        // After the return, the last transition is the caller's own target, 1 or 2, and not the kT
        // or kF that ended 4097.
        EXPECT_EQ(zad.LastTrans(), answer == kTrueComplete ? 1 : 2);
        EXPECT_EQ(zad.GetLastResult(), answer == kTrueComplete ? 1 : 0);
    }

    // Returning from the only frame underflows.
    Behavior* const lone = beh;
    TestZad zad;
    zad.m_script = [](TestZad&, StackElem*) { return kTrueComplete; };
    // Started directly, 4097 has no caller to take its true.
    zad.Start(lone, 4097);
    EXPECT_FALSE(zad.Simulate(0));
    EXPECT_EQ(zad.GetError(), kTreeErrUnderflow);
    // The frame is not popped on underflow, so the stack still holds it.
    EXPECT_EQ(zad.GetStackSize(), 1);
}

TEST_F(TreeZadTest, BadTargetsAndMissingTreesStop)
{
    Behavior* const beh = Trees({TreeOf({Prim(0, 0, 0)}), TreeOf({Call(4200)})});
    const struct {
        int16_t node;
        int16_t error;
    } targets[] = {{251, kTreeErrBadTarget}, {252, kTreeErrBadTarget}, {253, kTreeErrBadTarget},
                   {-1, kTreeErrBadTarget}, {256, kTreeErrBadTarget}, {1, kTreeErrNotFound}};
    // Node 1 is an acceptable number, but the tree has only node 0, so it is not found. The other
    // values are refused as node numbers, whatever the size of the tree.
    for (const auto& t : targets) {
        TestZad zad;
        zad.Start(beh, 4096);
        // Writing the node into the frame bypasses the check made when a transition is taken, so
        // this exercises the check made before a node runs.
        zad.GetCurElem()->fNodeNum = t.node;
        EXPECT_FALSE(zad.Simulate(0)) << t.node;
        EXPECT_EQ(zad.GetError(), t.error) << t.node;
        EXPECT_TRUE(zad.m_calls.empty());
    }
    // A call to a tree that does not exist.
    TestZad zad;
    zad.Start(beh, 4097);
    EXPECT_FALSE(zad.Simulate(0));
    EXPECT_EQ(zad.GetError(), kTreeErrNotFound);
    // An empty stack: an error with a main tree, the tick's end without.
    TestZad empty;
    EXPECT_FALSE(empty.Simulate(0));
    EXPECT_EQ(empty.GetError(), kTreeErrNotFound);
    TestZad noMain;
    // Without a main tree an empty stack is a normal state, so the tick ends with true and no
    // error.
    noMain.SetNoMainTreeZad(true);
    EXPECT_TRUE(noMain.Simulate(0));
    EXPECT_EQ(noMain.GetError(), 0);
}

TEST_F(TreeZadTest, CallerEntryTreesStartAtTheirFirstArgument)
{
    std::vector<AssembledNode> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(Prim(0, 1, 1));
    // With 400 nodes, entry node 300 does exist in this tree, so refusing it cannot be due to the
    // tree's length.
    std::vector<AssembledNode> many(400, Prim(0, 1, 1));
    const auto call = [](int16_t tree, int16_t first) {
        return AssembledNode{tree, kT, kT, {first, 0, 0, 0}};
    };
    // In order: 4096 has ten nodes and 4097 has 400; 4098, 4099 and 4101 call 4096 with 1000, -1
    // and 4; 4100 calls 4097 with 300.
    Behavior* const beh = Trees({TreeOf(ten, 1, 0, 4), TreeOf(many, 1, 0, 4), TreeOf({call(4096, 1000)}),
                                 TreeOf({call(4096, -1)}), TreeOf({call(4097, 300)}), TreeOf({call(4096, 4)})});
    // An argument past the end is pulled back to the last node: 1000 in a tree of ten starts at
    // node 9. A negative one is a bad entry node. 300 lies inside its tree but is refused as a
    // target, and 4 is used as it is. A node of -1 means that no primitive may run.
    const struct {
        int16_t tree;
        int16_t error;
        int16_t node;
    } cases[] = {{4098, 0, 9}, {4099, kTreeErrBadEntryNode, -1}, {4100, kTreeErrBadTarget, -1}, {4101, 0, 4}};
    for (const auto& c : cases) {
        TestZad zad;
        // Waiting at once leaves exactly one recorded call, which is the entry node.
        zad.m_script = [](TestZad&, StackElem*) { return kEngaged; };
        zad.Start(beh, c.tree);
        zad.Simulate(0);
        EXPECT_EQ(zad.GetError(), c.error) << c.tree;
        if (c.node >= 0) {
            ASSERT_EQ(zad.m_calls.size(), 1u) << c.tree;
            EXPECT_EQ(zad.m_calls[0].node, c.node) << c.tree;
        } else {
            EXPECT_TRUE(zad.m_calls.empty()) << c.tree;
        }
    }
}

TEST_F(TreeZadTest, CalledTreesGetTheirArgumentsAndClearedLocals)
{
    // 4097 has six parameters and three locals.
    Behavior* const beh = Trees({TreeOf({AssembledNode{4097, kT, kT, kDefaultTreeCallParams}}),
                                 TreeOf({Prim(0, kT, kT)}, 6, 3),
                                 TreeOf({AssembledNode{4097, kT, kT, {11, -2, 33, 44}}})});
    // Eight distinct temporaries, of which the six parameters must take the first six in order;
    // 106 and 107 stay unused.
    for (int16_t i = 0; i < 8; ++i) m_zad.SetTemp(i, int16_t(100 + i));
    m_zad.m_script = [](TestZad&, StackElem*) { return kEngaged; };

    m_zad.Start(beh, 4096);
    // Set on the caller's frame before the call, to show that the called tree's frame takes over
    // the same object.
    m_zad.GetCurElem()->fObjectID = 77;
    m_zad.Simulate(0);
    ASSERT_EQ(m_zad.m_calls.size(), 1u);
    EXPECT_EQ(m_zad.m_calls[0].treeID, 4097);
    EXPECT_EQ(m_zad.m_calls[0].params, (std::vector<int16_t>{100, 101, 102, 103, 104, 105}));
    EXPECT_EQ(m_zad.m_calls[0].locals, (std::vector<int16_t>{0, 0, 0}));
    EXPECT_EQ(m_zad.GetCurElem()->fObjectID, 77);

    // A new machine for the call with explicit operands, which must be used in place of the
    // temporaries.
    TestZad zad;
    zad.m_script = [](TestZad&, StackElem* e) {
        e->GetLocals()[0] = 9;
        return kEngaged;
    };
    zad.Start(beh, 4098);
    zad.Simulate(0);
    ASSERT_EQ(zad.m_calls.size(), 1u);
    // Four operands given; the parameters past them are 0.
    EXPECT_EQ(zad.m_calls[0].params, (std::vector<int16_t>{11, -2, 33, 44, 0, 0}));
}

TEST_F(TreeZadTest, FramesWithoutBehaviourArePoppedAboveAnother)
{
    Behavior* const beh = Trees({TreeOf({Prim(0, 0, 0)})});
    m_zad.m_script = [](TestZad&, StackElem*) { return kEngaged; };
    m_zad.Start(beh, 4096);
    StackElem sentinel;
    sentinel.fTreeID = StackElem::kSentinelTreeID;
    // Pushed straight onto the stack, above the running frame, so no call sets up a behaviour for
    // it.
    ASSERT_TRUE(m_zad.GetStack().Push(sentinel, TreeArgs{}));
    EXPECT_TRUE(m_zad.Simulate(0));
    // One tick both drops the sentinel and runs the frame below it, hence the single call.
    EXPECT_EQ(m_zad.GetStackSize(), 1);
    EXPECT_EQ(m_zad.m_calls.size(), 1u);

    TestZad lone;
    ASSERT_TRUE(lone.GetStack().Push(sentinel, TreeArgs{}));
    // With no frame beneath it there is nothing to go back to, so the same sentinel is an
    // underflow.
    EXPECT_FALSE(lone.Simulate(0));
    EXPECT_EQ(lone.GetError(), kTreeErrUnderflow);
}

TEST_F(TreeZadTest, CheckTreesAnswerThroughTheirReturn)
{
    // 4097: return true; 4098: return false; 4099: waits; 4100 calls 4097
    // through a second frame and returns the opposite.
    Behavior* const beh = Trees({TreeOf({Prim(0, 0, 0)}), TreeOf({Prim(1, kT, kT)}), TreeOf({Prim(1, kF, kF)}),
                                 TreeOf({Prim(0, kT, kT)}), TreeOf({Call(4097, kF)})});
    m_zad.m_script = [](TestZad&, StackElem*) { return kEngaged; };
    m_zad.Start(beh, 4096);
    m_zad.Simulate(0);
    // The count after one tick of the main tree alone. The second machine runs the same tick and
    // then several check trees, and must report the same number, so check trees may not add to the
    // main tree's count.
    const int32_t iterations = m_zad.Iterations();

    // Opcode 1 answers through a recording TryGenericVokCall.
    struct : TestZad {
        TreeReturnCode TryGenericVokCall(StackElem* e, XPrimParam) override
        {
            seenObject = e->fObjectID;
            // Read while the check tree runs, because the flag is back to true as soon as
            // RunCheckTree returns.
            inMain = TreeZad::IsExecutingInMainZad();
            return kTrueComplete;
        }
        // Both fields start at values the test does not expect, so a hook that is never called
        // fails the checks.
        int16_t seenObject = 0;
        bool inMain = true;
    } zad;
    zad.m_script = [](TestZad&, StackElem*) { return kEngaged; };
    zad.Start(beh, 4096);
    zad.Simulate(0);
    EXPECT_TRUE(zad.RunCheckTree(beh, 55, 4097, TreeArgs{}));
    EXPECT_EQ(zad.seenObject, 55);
    EXPECT_FALSE(zad.inMain);
    EXPECT_TRUE(TreeZad::IsExecutingInMainZad());
    EXPECT_FALSE(zad.RunCheckTree(beh, 0, 4098, TreeArgs{}));
    // 4097 returns true, which takes the call's true transition, kF, so 4100 answers false.
    EXPECT_FALSE(zad.RunCheckTree(beh, 0, 4100, TreeArgs{}));
    EXPECT_EQ(zad.GetStackSize(), 1);
    EXPECT_EQ(zad.Iterations(), iterations);
    EXPECT_EQ(zad.GetError(), 0);

    // A missing tree pops the sentinel again.
    EXPECT_FALSE(zad.RunCheckTree(beh, 0, 4500, TreeArgs{}));
    EXPECT_EQ(zad.GetStackSize(), 1);

    // A check tree may not wait: 1103, and the frames stay for the object's
    // error handling.
    EXPECT_FALSE(zad.RunCheckTree(beh, 0, 4099, TreeArgs{}));
    EXPECT_EQ(zad.GetError(), kTreeErrCheckTreeYielded);
    // The main frame, the sentinel and the frame of 4099 that tried to wait.
    EXPECT_EQ(zad.GetStackSize(), 3);
    EXPECT_EQ(zad.GetMainZadElem(), zad.GetNthElem(0));

    // With fError set nothing runs.
    const size_t calls = zad.m_calls.size();
    // 4097 answered true above; now the pending error makes it false before any frame is pushed.
    EXPECT_FALSE(zad.RunCheckTree(beh, 0, 4097, TreeArgs{}));
    EXPECT_EQ(zad.m_calls.size(), calls);
    EXPECT_EQ(zad.GetStackSize(), 3);
}

TEST_F(TreeZadTest, CheckTreeErrorsAreHandledByTheObject)
{
    // 4097 calls a tree that does not exist: the object is marked by the
    // raise, so the check tree hands it to the object's error handling.
    Behavior* const beh = Trees({TreeOf({Prim(0, 0, 0)}), TreeOf({Call(4400)})});
    m_zad.m_script = [](TestZad&, StackElem*) { return kEngaged; };
    m_zad.Start(beh, 4096);
    m_zad.m_marked = true;  // an earlier mark is cleared first
    EXPECT_FALSE(m_zad.RunCheckTree(beh, 0, 4097, TreeArgs{}));
    // Exactly one entry: the error is raised once, not again while the check tree unwinds.
    EXPECT_EQ(m_zad.m_errors, std::vector<int16_t>{kTreeErrNotFound});
    EXPECT_EQ(m_zad.m_handled, 1);
    // Only the main frame is left, unlike the check tree that tried to wait, which left three
    // frames behind.
    EXPECT_EQ(m_zad.GetStackSize(), 1);
    EXPECT_EQ(m_zad.GetCurElem()->GetTreeID(), 4096);
}

TEST_F(TreeZadTest, FrameQueries)
{
    Behavior* const one = Trees({TreeOf({Call(4097, 0)}), TreeOf({Call(4098, 0)}), TreeOf({Prim(42, 0, 0)})});
    Behavior* const other = MakeBehavior(1);
    ASSERT_NE(one->GetHandle(), other->GetHandle());
    // On an empty stack the frame queries give null and the primitive query gives -1.
    EXPECT_EQ(m_zad.GetHighLevelAction(), nullptr);
    EXPECT_EQ(m_zad.GetMainZadElem(), nullptr);
    EXPECT_EQ(m_zad.GetCurrentPrimitive(), -1);

    m_zad.Start(one, 4096);
    // Three frames result, with GetNthElem counting from the bottom: 0 for the main tree, 1 for
    // the behaviour `other`, 2 for tree 4098 on top.
    ASSERT_TRUE(m_zad.Gosub(other, TreeArgs{}, 4097));
    ASSERT_TRUE(m_zad.Gosub(nullptr, TreeArgs{}, 4098));
    EXPECT_EQ(m_zad.GetHighLevelAction(), m_zad.GetNthElem(1));
    EXPECT_EQ(m_zad.GetMainZadElem(), m_zad.GetNthElem(2));
    // 42 is the opcode of node 0 in tree 4098 of `one`.
    EXPECT_EQ(m_zad.GetCurrentPrimitive(), 42);
    // Tree 4098 has only node 0, so the frame now points past its end and there is no opcode to
    // report.
    m_zad.GetCurElem()->fNodeNum = 5;
    EXPECT_EQ(m_zad.GetCurrentPrimitive(), -1);
    EXPECT_EQ(m_zad.GetNthElem(3), nullptr);
    EXPECT_EQ(m_zad.GetNthElem(-1), nullptr);

    // Tree ids keep the breakpoint bit apart; a sentinel keeps -1.
    StackElem* const top = m_zad.GetCurElem();
    top->SetBreak(true);
    EXPECT_EQ(top->GetTreeID(), 4098);
    // Giving the frame a new tree must not lose its breakpoint.
    top->SetTreeID(4099);
    EXPECT_TRUE(top->GetBreak());
    EXPECT_EQ(top->GetTreeID(), 4099);
    m_zad.HandleBreakpoint(top, 0);
    // Handling a breakpoint clears it on that frame, which is the same frame as `top`.
    EXPECT_FALSE(m_zad.GetNthElem(2)->GetBreak());
    StackElem sentinel;
    sentinel.SetTreeID(-1);
    sentinel.SetBreak(true);
    // A sentinel is recognised by the whole value -1, so a change to even one bit would turn it
    // into an ordinary tree id.
    EXPECT_EQ(sentinel.fTreeID, -1);

    // Check frames lie above a sentinel: the main frame is the one below.
    StackElem s;
    s.fTreeID = StackElem::kSentinelTreeID;
    m_zad.GetStack().Push(s, TreeArgs{});
    // The sentinel now sits at index 3, which makes index 2 the frame directly below it.
    EXPECT_EQ(m_zad.GetMainZadElem(), m_zad.GetNthElem(2));

    // A handle whose behaviour is gone reads as none.
    const uint32_t handle = other->GetHandle();
    m_behaviors.pop_back();
    EXPECT_EQ(Behavior::FromHandle(handle), nullptr);
    // Frames hold a handle and look the behaviour up on each use, so a frame that outlives its
    // behaviour gets null and not a dangling pointer.
    EXPECT_EQ(m_zad.GetNthElem(1)->GetBehavior(), nullptr);
    EXPECT_EQ(Behavior::FromHandle(0), nullptr);
}

}  // namespace
