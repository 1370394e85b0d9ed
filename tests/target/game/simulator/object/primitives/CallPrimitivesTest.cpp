// The primitives that reach beyond their object: calls by name, pushed
// actions, user events, the tutorial, budgets, the dialog walk and the
// breakpoint handler, run on objects of a small world whose private trees,
// string sets and dialogs are assembled here.
#include "target/game/simulator/object/ActionQueue.h"
#include "target/game/simulator/object/Interaction.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <tuple>
#include <vector>

namespace call_prims {

// Each GUID matches a definition row built in SetUp. The lead and part GUIDs are the two halves of
// one multi-part type and are constructed by hand in the test that needs them.
constexpr int32_t kCallerGUID = 0x100, kPersonGUID = 0x300, kLeadGUID = 0x400, kPartGUID = 0x401;
// Used as resource ID, order index and operand value alike. They must fit in a byte, because the
// push operand stores the entry index in eight bits.
constexpr int16_t kPlainEntry = 100, kAgainEntry = 101;
// Trees from 4096 live in the private tree set and the one at 8192 in the semi-global set, so the
// ID of the tree a frame runs shows which namespace the call comes from.
constexpr int16_t kPing = 4096, kNope = 4097, kPushPing = 4098, kPushNope = 4099, kDialogs = 4100, kSemiDialogs = 8192;
// Trees of the global set. The first just waits; the second is the action tree that both table
// entries name.
constexpr int16_t kGlobalTree = 300, kDoneTree = 320;
// String sets: 500 in both the private and the semi-global file, 501 only
// in the private one.
constexpr int16_t kBothSets = 500, kPrivateOnlySet = 501, kNoSet = 777;
// An opcode CallObject handles itself, so a tree built from it leaves a trace of having run
// without depending on a real primitive.
constexpr int16_t kOpNote = 240;

// What a note node saw: who ran it, its stack object and the node's tag.
struct Note {
    int16_t runner;
    int16_t stackObject;
    int16_t tag;
    // Lets a whole vector of notes be compared in one expectation, which checks order and count as
    // well as content.
    bool operator==(const Note&) const = default;
};

// One list shared by all objects, so that the order of notes across different runners can be
// checked. SetUp empties it, and tests clear it again before a step whose notes they compare.
std::vector<Note>& Notes()
{
    static std::vector<Note> notes;
    return notes;
}

// One dialog the walk handed on, and the frame it came with.
struct ShownDialog {
    int32_t message;
    int32_t kind;
    bool semiStrings;
    int16_t treeID;
    int16_t node;
    int16_t stackObject;
    uint8_t numParams;
    uint8_t numLocals;
    // True when every parameter and local of the frame read 0 at the time of the call. It is taken
    // then because the frame may be gone once the walk moves on.
    bool valuesZero;
    bool flag;
};

// Notes its runs of the note opcode and records the dialogs it is asked to
// show; a modal dialog stays open when holdModal is set.
class CallObject : public TestObject {
public:
    using TestObject::TestObject;

    // The note opcode succeeds every time, so whether a tree answers true or false is decided by
    // its node's exits: Ping's node leads to a true return on both, Nope's to a false one.
    TreeReturnCode TryElement(StackElem* elem, int16_t opcode, XPrimParam param) override
    {
        if (opcode != kOpNote) return TestObject::TryElement(elem, opcode, param);
        Notes().push_back({GetID(), elem->fObjectID, param.GetParam(0)});
        return kTrueComplete;
    }

    // Stands in for the real dialog primitive, so the tests see what the walk passes on without
    // any dialog being opened.
    TreeReturnCode TryDialog(StackElem* frame, XPrimParam param, bool flag) override
    {
        const DialogParam d = param.dialog();
        bool zero = true;
        // Reads locals through the parameter pointer, which relies on the locals directly
        // following the parameters in the frame.
        for (int32_t i = 0; i < frame->fNumParams + frame->fNumLocalVars; ++i)
            zero = zero && frame->GetParams()[i] == 0;
        m_shown.push_back({d.messageStr(), d.GetType(), d.IsUsingSemiGlobalStrings(), frame->GetTreeID(),
                           frame->fNodeNum, frame->fObjectID, frame->fNumParams, frame->fNumLocalVars, zero, flag});
        const int32_t kind = d.GetType();
        // Kinds 0, 3 and 4 are the modal ones here. With holdModal set they report themselves
        // still engaged, as an open dialog would, while the other kinds complete at once.
        return m_holdModal && (kind == 0 || kind == 3 || kind == 4) ? kGlobalEngaged : kTrueComplete;
    }

    // Kept per object, unlike the notes, so a test can tell which object was asked to show a
    // dialog.
    std::vector<ShownDialog> m_shown;
    bool m_holdModal = false;
};

class CallPrimitivesTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        Notes().clear();
        // The dialog walk keeps its progress in statics, and a finished walk stays finished.
        // Without this reset a second test would find nothing left to show.
        cXObject::ResetDialogWalkForTest();
        Interaction::ResetStaticsForTest();
        cXPerson::ResetActionStaticsForTest();
        m_display.emplace();
        m_display->MakePanels();
        // One test changes this process-wide switch, so its value is saved here and put back in
        // TearDown.
        m_breakSwitch = TreeZad::sBreakOnCallTreeStringFailure;

        // Three files: 0 is global, 1 private and 2 semi-global. Each gets its own tree set, and
        // file 1 names file 2 as its semi-global file, which is the link the name fallback
        // follows.
        ObjectDataImage image = Files(3, 0);
        image.files[0].treeSetId = 100;
        image.files[1].treeSetId = 101;
        image.files[2].treeSetId = 102;
        image.files[1].semiGlobalFile = 2;

        ObjectDataTreeTable table;
        table.resID = 10;
        // The second entry may be queued twice in a row, the first may not. Tests that push
        // repeatedly without caring about this rule use the second.
        table.entries = {Entry(kPlainEntry, 0), Entry(kAgainEntry, kTTEAllowConsecutive)};
        image.files[1].treeTables = {table};
        ObjDefinitionRecord caller = TypeRow(128, kCallerGUID);
        caller.Set<DL::treeTableID>(10);
        // The person row gets no tree table, which the error cases rely on when they offer a
        // person as the object to interact with.
        ObjDefinitionRecord person = TypeRow(129, kPersonGUID);
        person.Set<DL::type>(2);
        // A two-part type whose first part leads the interactions; only it
        // has an interaction table.
        ObjDefinitionRecord lead = TypeRow(130, kLeadGUID);
        ObjDefinitionRecord part = TypeRow(131, kPartGUID);
        for (ObjDefinitionRecord* row : {&lead, &part}) {
            row->Set<DL::masterID>(40);
            // The lead gets sub-index 0 and the part 1 << 8 = 256. The shared master ID 40 ties
            // the two rows into one type.
            row->Set<DL::subIndex>(int16_t(row == &lead ? 0 : 1 << 8));
            row->Set<DL::interactionGroup>(int16_t(row == &lead ? -1 : 1));
        }
        lead.Set<DL::treeTableID>(10);
        image.files[1].definitions = {caller, person, lead, part};

        // Operands count names from 1, so in set 500 index 1 is "Ping", index 2 is empty in the
        // private file but "Nope" in the semi-global one, and index 3 is "Ghost", which no tree is
        // called.
        image.files[1].stringSets = {{kBothSets, {"Ping", "", "Ghost"}}, {kPrivateOnlySet, {"Ping"}}};
        image.files[2].stringSets = {{kBothSets, {"Ping", "Nope", "Ghost"}}};

        AddTreeSet(100, {Block(kGlobalTree, Tree({Prim(0, 0, 0)})), Block(kDoneTree, Tree({Prim(kOpNote, kT, kT)})),
                         Block(391, Tree({Prim(0, 0, 0)}))});
        // Ping's frames have room for the values the tests put in them.
        AssembledTree ping = Tree({Prim(kOpNote, kT, kT, {1})});
        // FrameOn checks the values it is given against these counts, so a test that needs more
        // than four of either must raise them.
        ping.numParams = 4;
        ping.numLocals = 4;
        // The tree names matter here, since calls look trees up by them. Nope's false exits make
        // it answer false although its note succeeds.
        AddTreeSet(101, {Block(kPing, ping, "Ping"), Block(kNope, Tree({Prim(kOpNote, kF, kF, {2})}), "Nope"),
                         Block(kPushPing, PushCaller(2), "push ping"), Block(kPushNope, PushCaller(2, 2), "push nope"),
                         Block(kDialogs, DialogTree(), "dialogs")});
        // Node 0 waits and node 1 holds the dialog, so the walk has to follow the tree past its
        // first node to find it.
        AddTreeSet(102, {Block(kSemiDialogs, Tree({Prim(0, 1, 1), Dialog(0, 7, 0, false, kT)}), "semi dialogs")});
        TreeWorld::Load(image);
    }

    void TearDown() override
    {
        // Restored even when a test ends early on a failed assertion, since TearDown still runs
        // then.
        TreeZad::sBreakOnCallTreeStringFailure = m_breakSwitch;
        cXObject::ResetDialogWalkForTest();
        // The display goes before the world beneath it, the reverse of the order in SetUp.
        m_display.reset();
        cXPerson::ResetActionStaticsForTest();
        Interaction::ResetStaticsForTest();
        ObjectWorld::TearDown();
    }

    static constexpr uint8_t kF = kBehaviorReturnFalse;

    // Uses one number as both resource ID and order index, so the entry index read back from a
    // queued interaction can be compared with the same constant that went into the operand.
    static ObjectDataTreeTableEntry Entry(int16_t resID, uint32_t flags)
    {
        ObjectDataTreeTableEntry e;
        e.resID = resID;
        e.orderIndex = resID;
        e.actionTreeID = kDoneTree;
        e.flags = flags;
        e.joinIndex = -1;
        e.name = u"entry";
        return e;
    }

    // Builds the operand of a call by name. With flags 0 the set follows the calling tree and can
    // fall back to the semi-global file; 3 keeps it to the private one. A how of 0 runs the tree
    // on the caller, 1 on the stack object, and 2 pushes it as a sub-tree of the caller.
    static std::array<int16_t, 4> NamedCall(int16_t set, int16_t flags, uint8_t index, uint8_t how)
    {
        TStoredRecord<CallNamedTreeParamLayout> r;
        r.Set<CallNamedTreeParamLayout::stringsID>(set);
        r.Set<CallNamedTreeParamLayout::flags>(flags);
        r.Set<CallNamedTreeParamLayout::stringIndex>(index);
        r.Set<CallNamedTreeParamLayout::how>(how);
        return AssembleOperands(r);
    }

    // Calls name index of set 500 pushed as a sub-tree, then notes 10 on
    // the true branch and 11 on the false one, and waits.
    static AssembledTree PushCaller(uint8_t how, uint8_t index = 1)
    {
        // Node 0 makes the call and goes to node 1 on true or node 2 on false. Both notes lead to
        // node 3, which waits on itself, so the tree stays put once the branch has been recorded.
        return Tree({Prim(28, 1, 2, NamedCall(kBothSets, 0, index, how)), Prim(kOpNote, 3, 3, {10}),
                     Prim(kOpNote, 3, 3, {11}), Prim(0, 0, 0)});
    }

    // Both exits lead to next, so the answer of a dialog does not change the path. The kind sits
    // in the high four bits, so kind 4 is stored as 0x40, and bit 0x80 of the flags selects
    // semi-global strings.
    static AssembledNode Dialog(int32_t kind, uint8_t message, uint8_t title, bool semi, uint8_t next)
    {
        TStoredRecord<DialogParamLayout> r;
        r.Set<DialogParamLayout::messageStr>(message);
        r.Set<DialogParamLayout::titleStr>(title);
        r.Set<DialogParamLayout::typeAndPlayerIDType>(uint8_t(kind << 4));
        r.Set<DialogParamLayout::flags>(uint8_t(semi ? 0x80 : 0));
        return Prim(36, next, next, AssembleOperands(r));
    }

    // Entered at a wait that leads on; the last dialog is reached by no node.
    static AssembledTree DialogTree()
    {
        // Node 2 is a plain modal dialog, and node 4 repeats its message, title and string file.
        // Node 5 has the same message number but takes semi-global strings, which makes it a
        // different dialog. Node 3 has kind 5 and node 6 message 255; neither is expected to be
        // shown. Node 8 is the one no node leads to.
        AssembledTree t = Tree({Prim(0, 1, 1), Dialog(1, 1, 0, false, 2), Dialog(0, 2, 9, false, 3),
                                Dialog(5, 3, 0, false, 4), Dialog(3, 2, 9, false, 5), Dialog(4, 2, 9, true, 6),
                                Dialog(2, 255, 0, false, 7), Dialog(2, 8, 0, false, kT), Dialog(0, 6, 0, false, kT)});
        // Two different non-zero counts, so a test can see that the walk's frame takes its size
        // from this tree and not from the caller's frame.
        t.numParams = 2;
        t.numLocals = 3;
        return t;
    }

    template <class T = CallObject>
    T* MakeOne(int32_t guid)
    {
        return Make<T>(guid);
    }

    // The object's stack holds one frame of tree, whose stack object is
    // stackObject and whose parameters and locals are given (no more than
    // the tree has room for).
    StackElem* FrameOn(cXObject* obj, int16_t tree, int16_t stackObject, std::vector<int16_t> params = {},
                       std::vector<int16_t> locals = {})
    {
        // Restarts the stack on the tree, so frames left by an earlier call, such as a pushed
        // tree, do not carry over into the next step.
        obj->TreeZad::Reset(obj->GetBehavior(), tree);
        StackElem* const frame = obj->GetCurElem();
        EXPECT_NE(frame, nullptr);
        // The function returns a value, so a fatal assertion cannot be used here. The plain check
        // keeps a failed reset from being followed by reads through a null frame.
        if (!frame) return nullptr;
        // Checked before the counts are overwritten below, while they still give the room the tree
        // reserved.
        EXPECT_LE(params.size(), frame->fNumParams);
        EXPECT_LE(locals.size(), frame->fNumLocalVars);
        frame->fObjectID = stackObject;
        // Shrinks the counts to the values given. Ping has room for four locals, but a frame made
        // with none reports none, which is how the tests provoke reads past the end.
        frame->fNumParams = uint8_t(params.size());
        frame->fNumLocalVars = uint8_t(locals.size());
        for (size_t i = 0; i < params.size(); ++i) frame->GetParams()[i] = params[i];
        for (size_t i = 0; i < locals.size(); ++i) frame->GetLocals()[i] = locals[i];
        return frame;
    }

    // Lays the record's stored bytes into the eight-byte fixture buffer and wraps it. The buffer
    // is a member, so it outlives this call, but the next operand built overwrites it; build one
    // right before each primitive call.
    template <class Layout>
    XPrimParam Operand(const TStoredRecord<Layout>& r)
    {
        m_operand.fill(0);
        for (uint32_t i = 0; i < Layout::kStoredSize; ++i) m_operand[i] = r.Bytes()[i];
        return XPrimParam(m_operand.data());
    }

    // Runs the primitive directly on the given frame, without the machine stepping the node, so
    // the return code seen is the primitive's own.
    TreeReturnCode CallNamed(cXObject* me, StackElem* frame, int16_t set, int16_t flags, uint8_t index, uint8_t how)
    {
        const std::array<int16_t, 4> words = NamedCall(set, flags, index, how);
        m_operand.fill(0);
        for (size_t i = 0; i < words.size(); ++i) {
            // Stores each word high byte first: 500 is 0x01F4 and becomes 0x01, 0xF4. The cast to
            // unsigned comes before the shift so that a negative word is not sign-extended.
            m_operand[2 * i] = uint8_t(uint16_t(words[i]) >> 8);
            m_operand[2 * i + 1] = uint8_t(words[i]);
        }
        // Errors stay on the object until cleared, so without this an earlier refusal could be
        // mistaken for this call's result.
        Clear(me);
        return me->TryCallNamedTree(frame, XPrimParam(m_operand.data()));
    }

    // Clears both places an error shows up, since Raised looks at the object's error and at the
    // global flag together.
    static void Clear(cXObject* obj)
    {
        obj->ClearError();
        g_bTreeAssert = false;
    }

    // Optional so that it can be built after the world exists and destroyed before the world is
    // torn down.
    std::optional<LiveDisplay> m_display;
    std::array<uint8_t, 8> m_operand{};
    bool m_breakSwitch = true;
};

// Whether the result is the error exit with that tree error.
::testing::AssertionResult Raised(cXObject* obj, TreeReturnCode rc, int16_t code)
{
    // All three signs are required: the error return, the expected code on the object and the
    // global assert flag. A stale flag would weaken the check, hence the calls to Clear before
    // each attempt.
    if (rc == kError && obj->GetError() == code && g_bTreeAssert) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "result " << rc << ", error " << obj->GetError();
}

TEST_F(CallPrimitivesTest, NamespacesFollowTheCallingTreeAndFallBack)
{
    CallObject* const me = MakeOne(kCallerGUID);
    CallObject* const other = MakeOne(kCallerGUID);
    const int16_t them = other->GetID();

    // A global tree has no namespace of its own: refused before any set is
    // read, or the missing set would have raised 44.
    EXPECT_TRUE(Raised(me, CallNamed(me, FrameOn(me, kGlobalTree, them), kNoSet, 0, 1, 0), 45));
    // Counts of zero in both the private and the semi-global file show that the refusal came
    // before either was searched.
    EXPECT_EQ(m_folder.GetNamespaceSelector(1)->GetMissingCount(kNoSet), 0u);
    EXPECT_EQ(m_folder.GetNamespaceSelector(2)->GetMissingCount(kNoSet), 0u);
    // The same call named as private reads the private set.
    EXPECT_EQ(CallNamed(me, FrameOn(me, kGlobalTree, them), kBothSets, 3, 1, 1), kTrueComplete);

    // Name 2 of the private set is empty: the semi-global set of the same
    // id names "Nope", which answers false.
    Notes().clear();
    // The private set has the index but an empty string there, and that counts as not having the
    // name.
    EXPECT_EQ(CallNamed(me, FrameOn(me, kPing, them), kBothSets, 0, 2, 1), kFalseComplete);
    // The tree ran on the stack object's machine, and its own frame still has that same object as
    // stack object.
    EXPECT_EQ(Notes(), (std::vector<Note>{{them, them, 2}}));
    // Named as private only, nothing falls back: the empty name is false.
    Notes().clear();
    EXPECT_EQ(CallNamed(me, FrameOn(me, kPing, them), kBothSets, 3, 2, 1), kFalseComplete);
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(me->GetError(), 0);
}

TEST_F(CallPrimitivesTest, MissingNamesAndTrees)
{
    CallObject* const me = MakeOne(kCallerGUID);
    const int16_t them = MakeOne(kCallerGUID)->GetID();
    // With the switch on, a missing string set is raised as error 44. With it off, further down,
    // the same call just answers false.
    TreeZad::sBreakOnCallTreeStringFailure = true;
    // Both sets missing; then a private set without the name whose
    // semi-global fallback is missing: the last set tried decides.
    EXPECT_TRUE(Raised(me, CallNamed(me, FrameOn(me, kPing, them), kNoSet, 0, 1, 0), 44));
    // Set 501 exists in the private file with a single name, so index 5 finds nothing there and
    // the search moves on to a semi-global set 501 that does not exist.
    EXPECT_TRUE(Raised(me, CallNamed(me, FrameOn(me, kPing, them), kPrivateOnlySet, 0, 5, 0), 44));
    // Both sets there, the name in neither.
    EXPECT_EQ(CallNamed(me, FrameOn(me, kPing, them), kBothSets, 0, 9, 0), kFalseComplete);
    // The switch is still on here, so a name absent from sets that do exist is an ordinary false
    // and not an error.
    EXPECT_EQ(me->GetError(), 0);
    TreeZad::sBreakOnCallTreeStringFailure = false;
    EXPECT_EQ(CallNamed(me, FrameOn(me, kPing, them), kNoSet, 0, 1, 0), kFalseComplete);
    EXPECT_EQ(me->GetError(), 0);
    // A name no tree has.
    EXPECT_EQ(CallNamed(me, FrameOn(me, kPing, them), kBothSets, 0, 3, 0), kFalseComplete);
    // Index 3 resolves to "Ghost", so the string is found and it is the tree lookup that fails.
    EXPECT_EQ(me->GetError(), 0);
    // A stack object is needed, and only three ways to run.
    EXPECT_TRUE(Raised(me, CallNamed(me, FrameOn(me, kPing, 0), kBothSets, 0, 1, 0), 21));
    // The values 0 to 2 are the valid ways to run. 3 raises 45, the same code as a call from a
    // tree without a namespace.
    EXPECT_TRUE(Raised(me, CallNamed(me, FrameOn(me, kPing, them), kBothSets, 0, 1, 3), 45));
}

TEST_F(CallPrimitivesTest, CheckTreesRunOnTheMachineTheCallNames)
{
    CallObject* const me = MakeOne(kCallerGUID);
    CallObject* const other = MakeOne(kCallerGUID);
    const int16_t them = other->GetID();
    // Taken before the calls because a new object may already have frames of its own; the test
    // needs them unchanged, not absent.
    const int32_t theirs = other->GetStackSize();

    EXPECT_EQ(CallNamed(me, FrameOn(me, kPing, them), kBothSets, 0, 1, 0), kTrueComplete);
    EXPECT_EQ(CallNamed(me, FrameOn(me, kPing, them), kBothSets, 0, 1, 1), kTrueComplete);
    // The runner changes with the way of running while the stack object stays the same, so the two
    // calls differ in whose machine runs the tree and not in what it acts on.
    EXPECT_EQ(Notes(), (std::vector<Note>{{me->GetID(), them, 1}, {them, them, 1}}));
    // Check trees leave both stacks as they were: mine holds the calling
    // frame alone.
    EXPECT_EQ(me->GetStackSize(), 1);
    EXPECT_EQ(other->GetStackSize(), theirs);
}

TEST_F(CallPrimitivesTest, APushedTreeAnswersForTheNodeWhenItReturns)
{
    // The tag doubles as the string index: 1 calls Ping, which answers true and leads to note 10,
    // and 2 calls Nope, found through the semi-global fallback, which answers false and leads to
    // note 11.
    for (const auto& [tree, tag, branch] : {std::tuple{kPushPing, 1, 10}, std::tuple{kPushNope, 2, 11}}) {
        SCOPED_TRACE(tree);
        Notes().clear();
        CallObject* const me = MakeOne(kCallerGUID);
        CallObject* const other = MakeOne(kCallerGUID);
        StackElem* const frame = FrameOn(me, tree, other->GetID());
        // The node alone: the tree is pushed and the node waits for it.
        EXPECT_EQ(CallNamed(me, frame, kBothSets, 0, uint8_t(tag), 2), kStackLoaded);
        EXPECT_EQ(me->GetStackSize(), 2);
        // Element 0 is the calling frame. Its non-zero state marks the node as already started, so
        // that on return it takes the sub-tree's answer instead of pushing the tree again.
        EXPECT_EQ(me->GetNthElem(0)->fPrimState, 1);
        EXPECT_EQ(me->GetCurElem()->GetTreeID(), tag == 1 ? kPing : kNope);

        // Through the machine: the pushed tree runs on me, returns, and the
        // node takes its branch.
        FrameOn(me, tree, other->GetID());
        // One step is enough for the push, the sub-tree's run and the branch, because nothing
        // waits until the last node of the calling tree.
        EXPECT_TRUE(me->Simulate(0));
        // Both notes name the caller as runner, since a pushed tree runs on the caller's own
        // stack, with the stack object passed along.
        EXPECT_EQ(Notes(), (std::vector<Note>{{me->GetID(), other->GetID(), int16_t(tag)},
                                              {me->GetID(), other->GetID(), int16_t(branch)}}));
        EXPECT_EQ(me->GetError(), 0);
    }
}

TEST_F(CallPrimitivesTest, PushedActionsQueueForTheStackPerson)
{
    CallObject* const me = MakeOne(kCallerGUID);
    CallObject* const thing = MakeOne(kCallerGUID);
    cXPerson* const person = Make<cXPerson>(kPersonGUID);
    // Pushes onto the queue of the frame's stack object, which must be a person; the runner merely
    // executes the primitive. The where argument picks the parameter or local holding the object
    // to interact with, counted from 0.
    auto push = [&](cXObject* runner, StackElem* frame, uint8_t entry, uint8_t priority, uint8_t flags,
                    uint8_t where = 0, uint8_t iconLocal = 0) {
        TStoredRecord<PushActionParamLayout> r;
        r.Set<PushActionParamLayout::interactionIndex>(entry);
        r.Set<PushActionParamLayout::dataForInteractingObject>(where);
        r.Set<PushActionParamLayout::priority>(priority);
        r.Set<PushActionParamLayout::flags>(flags);
        r.Set<PushActionParamLayout::stackLocalForIconObject>(iconLocal);
        Clear(runner);
        return runner->TryPushAction(frame, Operand(r));
    };
    const int16_t pid = person->GetID(), tid = thing->GetID();

    // Priority by the operand; an object that is no person inherits 1, a
    // person its current action's priority.
    person->SetPersonData(cXPerson::kCurrentActionPriorityField, 7);
    // Operand 0 inherits, 1 gives 100, 2 gives 2 and 3 gives 50. The numbers do not rise with the
    // operand, so they cannot be computed from it.
    for (const auto& [runner, priority, expected] :
         {std::tuple<cXObject*, uint8_t, int32_t>{me, 0, 1}, {person, 0, 7}, {me, 1, 100}, {me, 2, 2}, {me, 3, 50}}) {
        // Emptied each round so that Peek(0) is the interaction just pushed and not one left from
        // the round before.
        person->GetActionQueue().Clear();
        EXPECT_EQ(push(runner, FrameOn(runner, kPing, pid, {tid}), kAgainEntry, priority, 0), kTrueComplete);
        ASSERT_EQ(person->GetActionQueue().Count(), 1);
        const Interaction& ia = person->GetActionQueue().Peek(0);
        EXPECT_EQ(ia.GetPriority(), expected) << int(priority);
        EXPECT_EQ(ia.GetStackObject(), thing);
        EXPECT_EQ(ia.GetTreeTabEntryIndex(), kAgainEntry);
    }
    EXPECT_TRUE(Raised(me, push(me, FrameOn(me, kPing, pid, {tid}), kAgainEntry, 4, 0), 46));

    // Entry from a temp; object and icon from locals; the flags carried.
    person->GetActionQueue().Clear();
    // With flag 0x40 the entry operand names a temp: operand 3 reads temp 3, which holds 101.
    me->SetTemp(3, kAgainEntry);
    // Flag 0x02 takes the object from local 1 and 0x01 takes the icon from local 2. Local 0 is
    // left at 0, so an index off by one would not find the right object.
    EXPECT_EQ(push(me, FrameOn(me, kPing, pid, {}, {0, tid, me->GetID()}), 3, 1,
                   0x40 | 0x02 | 0x01 | 0x08 | 0x10 | 0x20, 1, 2),
              kTrueComplete);
    ASSERT_EQ(person->GetActionQueue().Count(), 1);
    const Interaction& flagged = person->GetActionQueue().Peek(0);
    EXPECT_EQ(flagged.GetTreeTabEntryIndex(), kAgainEntry);
    EXPECT_EQ(flagged.GetStackObject(), thing);
    EXPECT_EQ(flagged.GetIconObject(), me);
    EXPECT_TRUE(flagged.GetCarryNameOver() && flagged.GetPushToHead() && flagged.GetRunAsSub());
    // 0x04, the continuation flag, is the one bit left out of the operand above.
    EXPECT_FALSE(flagged.GetContinuation());
    // An icon local naming nobody leaves no icon.
    person->GetActionQueue().Clear();
    // The icon is optional: an ID that matches no object drops it and the push still succeeds,
    // whereas the same ID for the object to interact with is error 23 in the test below.
    EXPECT_EQ(push(me, FrameOn(me, kPing, pid, {tid}, {999}), kAgainEntry, 1, 0x01), kTrueComplete);
    ASSERT_EQ(person->GetActionQueue().Count(), 1);
    EXPECT_EQ(person->GetActionQueue().Peek(0).GetIconObject(), nullptr);

    // A plain entry refuses to follow itself: AddAction's no is false.
    person->GetActionQueue().Clear();
    EXPECT_EQ(push(me, FrameOn(me, kPing, pid, {tid}), kPlainEntry, 1, 0), kTrueComplete);
    // The first push is still waiting in the queue, so this one would put the entry directly
    // behind itself.
    EXPECT_EQ(push(me, FrameOn(me, kPing, pid, {tid}), kPlainEntry, 1, 0), kFalseComplete);
    EXPECT_EQ(me->GetError(), 0);

    // A continuation needs something running.
    person->GetActionQueue().Clear();
    // The queue was just emptied and the person has run nothing, so there is no action to
    // continue. The refusal also leaves nothing queued.
    EXPECT_TRUE(Raised(me, push(me, FrameOn(me, kPing, pid, {tid}), kAgainEntry, 1, 0x04), 75));
    EXPECT_EQ(person->GetActionQueue().Count(), 0);
}

TEST_F(CallPrimitivesTest, PushActionErrors)
{
    CallObject* const me = MakeOne(kCallerGUID);
    CallObject* const thing = MakeOne(kCallerGUID);
    cXPerson* const person = Make<cXPerson>(kPersonGUID);
    const int16_t pid = person->GetID(), tid = thing->GetID();
    // One push that differs from a working one in a single respect, together with the error code
    // expected for it.
    struct Case {
        const char* what;
        int16_t stackObject;
        std::vector<int16_t> params, locals;
        uint8_t entry, flags, where, iconLocal;
        int16_t error;
    };
    // Indexes count from 0. With one local, local 1 is past the end and gives 52; with one
    // parameter, parameter 1 gives 8. In the last case the frame has no locals, so even icon local
    // 0 is out of range and gives 52 as well.
    const std::vector<Case> cases = {
        {"object local past the locals", pid, {tid}, {tid}, kAgainEntry, 0x02, 1, 0, 52},
        {"object parameter past the parameters", pid, {tid}, {}, kAgainEntry, 0, 1, 0, 8},
        {"no object of that id", pid, {999}, {}, kAgainEntry, 0, 0, 0, 23},
        {"temp 8", pid, {tid}, {}, 8, 0x40, 0, 0, 2},
        {"object without a table", pid, {pid}, {}, kAgainEntry, 0, 0, 0, 31},
        {"no such entry", pid, {tid}, {}, 99, 0, 0, 0, 22},
        {"no stack object", 0, {tid}, {}, kAgainEntry, 0, 0, 0, 21},
        {"stack object no person", tid, {tid}, {}, kAgainEntry, 0, 0, 0, 28},
        {"icon local past the locals", pid, {tid}, {}, kAgainEntry, 0x01, 0, 0, 52},
    };
    for (const Case& c : cases) {
        TStoredRecord<PushActionParamLayout> r;
        r.Set<PushActionParamLayout::interactionIndex>(c.entry);
        r.Set<PushActionParamLayout::dataForInteractingObject>(c.where);
        // Priority 1 is valid and inherits nothing, so no case can fail because of it.
        r.Set<PushActionParamLayout::priority>(1);
        r.Set<PushActionParamLayout::flags>(c.flags);
        r.Set<PushActionParamLayout::stackLocalForIconObject>(c.iconLocal);
        Clear(me);
        const TreeReturnCode rc = me->TryPushAction(FrameOn(me, kPing, c.stackObject, c.params, c.locals), Operand(r));
        EXPECT_TRUE(Raised(me, rc, c.error)) << c.what;
    }
    // Checked once after all the cases: a push that raises an error must not leave a half-made
    // interaction behind.
    EXPECT_EQ(person->GetActionQueue().Count(), 0);
}

TEST_F(CallPrimitivesTest, AMultiTilePartPushesItsLeadersInteraction)
{
    CallObject* const me = MakeOne(kCallerGUID);
    cXPerson* const person = Make<cXPerson>(kPersonGUID);
    // Built step by step because the part has to be constructed into the lead's multi-tile object,
    // which exists only once the lead does. The lead itself is given none.
    cXObject* const lead = m_module->ConstructObject(m_folder.GetSelectorByGUID(kLeadGUID), nullptr);
    ASSERT_NE(lead, nullptr);
    ASSERT_NE(m_module->AddObject(lead, 0, true), 0);
    lead->Initialize();
    cXObject* const part =
        m_module->ConstructObject(m_folder.GetSelectorByGUID(kPartGUID), static_cast<cXMTObject*>(lead->GetMTObject()));
    ASSERT_NE(part, nullptr);
    ASSERT_NE(m_module->AddObject(part, 0, true), 0);
    part->Initialize();
    // Checked first, so that a failure in the grouping fields of the definitions is not mistaken
    // for one in the push.
    ASSERT_EQ(part->GetInteractionLeader(), lead);

    TStoredRecord<PushActionParamLayout> r;
    r.Set<PushActionParamLayout::interactionIndex>(uint8_t(kAgainEntry));
    r.Set<PushActionParamLayout::priority>(1);
    // The part has no interaction table of its own, so the push can succeed only by looking the
    // entry up in its leader's table.
    EXPECT_EQ(me->TryPushAction(FrameOn(me, kPing, person->GetID(), {part->GetID()}), Operand(r)), kTrueComplete);
    ASSERT_EQ(person->GetActionQueue().Count(), 1);
    EXPECT_EQ(person->GetActionQueue().Peek(0).GetStackObject(), lead);
}

TEST_F(CallPrimitivesTest, AUserEventTakesThreeTicks)
{
    CallObject* const me = MakeOne(kCallerGUID);
    const int16_t them = MakeOne(kCallerGUID)->GetID();
    // One call is one tick. Progress carries over between calls on the same frame, so the sequence
    // has to be repeated on that frame; a new FrameOn starts it again.
    auto event = [&](StackElem* frame, uint16_t timeout, uint8_t flags) {
        g_bTreeAssert = false;
        TStoredRecord<UserEventParamLayout> r;
        r.Set<UserEventParamLayout::timeout>(timeout);
        r.Set<UserEventParamLayout::flags>(flags);
        r.Set<UserEventParamLayout::strIndex>(4);
        return me->TryUserEvent(frame, Operand(r));
    };
    // With flag 0x20 the timeout operand is the index of a local, so timeout 0 reads local 0,
    // which holds 30.
    StackElem* frame = FrameOn(me, kPing, them, {}, {30});
    EXPECT_EQ(event(frame, 0, 0x20), kEngaged);
    EXPECT_EQ(event(frame, 0, 0x20), kEngaged);
    EXPECT_EQ(event(frame, 0, 0x20), kTrueComplete);
    EXPECT_EQ(me->GetError(), 0);

    // The stack object is asked for at the second tick.
    frame = FrameOn(me, kPing, 0);
    // The first tick still succeeds without a stack object; the error comes at the second.
    EXPECT_EQ(event(frame, 5, 0), kEngaged);
    EXPECT_TRUE(Raised(me, event(frame, 5, 0), 23));

    // A timeout local the frame lacks fails as the operand read does.
    Clear(me);
    frame = FrameOn(me, kPing, them, {}, {30});
    // Local 4 does not exist in a frame with one local, yet the first tick passes, because the
    // timeout is not read until the second.
    EXPECT_EQ(event(frame, 4, 0x20), kEngaged);
    EXPECT_EQ(event(frame, 4, 0x20), kError);
    EXPECT_NE(me->GetError(), 0);
}

TEST_F(CallPrimitivesTest, OneTutorialObjectAtATime)
{
    CallObject* const me = MakeOne(kCallerGUID);
    CallObject* const other = MakeOne(kCallerGUID);
    // Action 0 claims the tutorial role and 1 gives it up. The frame is null because the primitive
    // needs nothing from it for these actions.
    auto tutorial = [&](cXObject* who, uint8_t action) {
        TStoredRecord<TutorialParamLayout> r;
        r.Set<TutorialParamLayout::action>(action);
        Clear(who);
        return who->TryTutorial(nullptr, Operand(r));
    };
    EXPECT_EQ(tutorial(me, 0), kTrueComplete);
    // Claiming is refused while anyone holds the role, even when the claimant is the holder.
    EXPECT_EQ(tutorial(me, 0), kFalseComplete);
    EXPECT_EQ(tutorial(other, 0), kFalseComplete);
    // Only the holder can release; an attempt by another object answers false and leaves the
    // holder in place.
    EXPECT_EQ(tutorial(other, 1), kFalseComplete);
    EXPECT_EQ(m_module->GetTutorialObject(), me);
    EXPECT_EQ(tutorial(me, 1), kTrueComplete);
    EXPECT_EQ(m_module->GetTutorialObject(), nullptr);
    EXPECT_EQ(tutorial(other, 0), kTrueComplete);
    EXPECT_TRUE(Raised(me, tutorial(me, 2), 54));
    // An unknown action changes nothing, so the object that claimed last still holds the role.
    EXPECT_EQ(m_module->GetTutorialObject(), other);
}

TEST_F(CallPrimitivesTest, BudgetsSpendOnlyWhatThereIs)
{
    CallObject* const me = MakeOne(kCallerGUID);
    // Bit 0 asks for a test without changing anything and bit 1 selects adding. Subtracting is the
    // absence of bit 1, so subtract with test is 1 and add with test is 3.
    enum : int16_t { kSubtract = 0, kJustTest = 1, kAdd = 2 };
    struct Case {
        // Type 0 is the funds and type 2 the aspiration points.
        uint8_t type;
        int32_t before;
        int16_t amount;
        int16_t flags;
        TreeReturnCode result;
        int32_t after;
    };
    const Case cases[] = {
        {0, 40, 50, kSubtract, kFalseComplete, 40},
        {0, 50, 50, kSubtract, kTrueComplete, 0},
        {0, 50, 50, kSubtract | kJustTest, kTrueComplete, 50},
        {0, 40, 50, kSubtract | kJustTest, kFalseComplete, 40},
        {0, 0, 30, kAdd, kTrueComplete, 30},
        {0, 10, -30, kAdd, kFalseComplete, 10},
        {0, 10, -5, kAdd, kTrueComplete, 5},
        {0, 10, 30, kAdd | kJustTest, kTrueComplete, 10},
        {2, 100, 40, kSubtract, kTrueComplete, 60},
        {2, 30, 40, kSubtract, kFalseComplete, 30},
        {2, 999989, 20, kAdd, kTrueComplete, 999999},
    };
    for (const Case& c : cases) {
        // The budget not under test is set to 0, so that the last expectation of the loop catches
        // an amount booked to the wrong one.
        m_sim->SetFunds(c.type == 0 ? c.before : 0);
        m_hood->SetTotalAspirationPoints(c.type == 2 ? c.before : 0);
        TStoredRecord<BudgetParamLayout> r;
        r.Set<BudgetParamLayout::budgetType>(c.type);
        // Owner 7 makes the data word the amount itself rather than a place to read it from.
        r.Set<BudgetParamLayout::amountOwner>(7);
        r.Set<BudgetParamLayout::amountData>(c.amount);
        r.Set<BudgetParamLayout::flags>(c.flags);
        EXPECT_EQ(me->TryBudget(nullptr, Operand(r)), c.result) << int(c.type) << " " << c.before << " " << c.amount;
        // The result must not go below zero: 10 plus -30 would be -20, so it is refused and 10
        // stays, while 10 plus -5 gives 5. Going over the top is no refusal: 999989 plus 20 would
        // be 1000009 and is held at 999999, with a true answer.
        EXPECT_EQ(c.type == 0 ? m_sim->GetFunds() : m_hood->GetTotalAspirationPoints(), c.after);
        EXPECT_EQ(c.type == 0 ? m_hood->GetTotalAspirationPoints() : m_sim->GetFunds(), 0);
    }

    // No budget of type 1: it reads 0, so only a positive amount passes,
    // and it changes nothing.
    m_sim->SetFunds(70);
    m_hood->SetTotalAspirationPoints(80);
    // Starting from 0, -5 would go negative and is refused, while 5 passes, although neither real
    // budget moves.
    for (const auto& [amount, result] : {std::pair<int16_t, TreeReturnCode>{-5, kFalseComplete}, {5, kTrueComplete}}) {
        TStoredRecord<BudgetParamLayout> r;
        r.Set<BudgetParamLayout::budgetType>(1);
        r.Set<BudgetParamLayout::amountOwner>(7);
        r.Set<BudgetParamLayout::amountData>(amount);
        r.Set<BudgetParamLayout::flags>(kAdd);
        EXPECT_EQ(me->TryBudget(nullptr, Operand(r)), result);
    }
    EXPECT_EQ(m_sim->GetFunds(), 70);
    EXPECT_EQ(m_hood->GetTotalAspirationPoints(), 80);

    // A bad amount operand is the operand reader's error.
    TStoredRecord<BudgetParamLayout> bad;
    bad.Set<BudgetParamLayout::amountOwner>(8);
    bad.Set<BudgetParamLayout::amountData>(9);
    EXPECT_EQ(me->TryBudget(nullptr, Operand(bad)), kError);
    // The amount is read before anything is spent, so the 70 set earlier is untouched.
    EXPECT_EQ(m_sim->GetFunds(), 70);
}

TEST_F(CallPrimitivesTest, TheDialogWalkShowsModalKindsFirstAndEachDialogOnce)
{
    CallObject* const me = MakeOne(kCallerGUID);
    StackElem* const frame = FrameOn(me, kPing, 0);
    // No object needs to have this ID; it is a marker to look for in the frames the walk makes.
    frame->fObjectID = 42;
    std::vector<TreeReturnCode> results;
    // Modal dialogs complete at once here, so the walk needs fewer calls than in the next test.
    // The fifth call shows that a finished walk keeps answering true.
    for (int i = 0; i < 5; ++i) results.push_back(me->ShowAllObjectDialogs(frame, nullptr));
    EXPECT_EQ(results, (std::vector<TreeReturnCode>{kGlobalEngaged, kGlobalEngaged, kGlobalEngaged, kTrueComplete,
                                                    kTrueComplete}));

    std::vector<std::tuple<int32_t, int32_t, bool, int16_t>> shown;
    for (const ShownDialog& d : me->m_shown) shown.emplace_back(d.message, d.kind, d.semiStrings, d.treeID);
    // The modal pass comes first, private tree before semi-global tree, and then the modeless
    // kinds 1 and 2. Message 2 appears twice because the second takes its text from the
    // semi-global strings; the kind 3 dialog that repeats the first one is absent.
    EXPECT_EQ(shown, (std::vector<std::tuple<int32_t, int32_t, bool, int16_t>>{{2, 0, false, kDialogs},
                                                                               {2, 4, true, kDialogs},
                                                                               {7, 0, false, kSemiDialogs},
                                                                               {1, 1, false, kDialogs},
                                                                               {8, 2, false, kDialogs}}));
    // The dialog runs on a frame of its own tree, with nothing in it.
    ASSERT_FALSE(me->m_shown.empty());
    const ShownDialog& first = me->m_shown[0];
    // The node number is that of the dialog's own node, not of the wait where the tree is entered.
    EXPECT_EQ(first.node, 2);
    // The stack object is carried over from the frame the walk was called with, although the tree
    // is another one.
    EXPECT_EQ(first.stackObject, 42);
    EXPECT_EQ(first.numParams, 2);
    EXPECT_EQ(first.numLocals, 3);
    EXPECT_TRUE(first.valuesZero);
    EXPECT_TRUE(first.flag);
    EXPECT_EQ(me->m_shown[2].node, 1);
}

TEST_F(CallPrimitivesTest, AnOpenModalDialogHoldsTheWalkUntilTheNextTick)
{
    CallObject* const me = MakeOne(kCallerGUID);
    CallObject* const second = MakeOne(kCallerGUID);
    me->m_holdModal = true;
    StackElem* const frame = FrameOn(me, kPing, 0);
    // One modal dialog a tick, then the second object, whose dialogs were
    // all shown already, then the modeless pass over both.
    const std::vector<size_t> shownAfter = {1, 2, 3, 3, 3, 3, 5, 5};
    // The first three calls add one modal dialog each, the next three add nothing, and the seventh
    // adds both modeless ones together, since those do not hold the walk. The ninth call, after
    // the loop, is the first to report completion.
    for (size_t i = 0; i < shownAfter.size(); ++i) {
        EXPECT_EQ(me->ShowAllObjectDialogs(frame, nullptr), kGlobalEngaged) << i;
        EXPECT_EQ(me->m_shown.size(), shownAfter[i]) << i;
    }
    EXPECT_EQ(me->ShowAllObjectDialogs(frame, nullptr), kTrueComplete);
    // The second object shares the first one's type and so its trees. Dialogs are remembered
    // across objects, which leaves it nothing to show.
    EXPECT_TRUE(second->m_shown.empty());
    // Once per run: later calls are done at once.
    EXPECT_EQ(me->ShowAllObjectDialogs(frame, nullptr), kTrueComplete);
    EXPECT_EQ(me->m_shown.size(), 5u);
}

TEST_F(CallPrimitivesTest, ABreakpointNeverStopsAnObject)
{
    CallObject* const me = MakeOne(kCallerGUID);
    const int16_t them = MakeOne(kCallerGUID)->GetID();
    StackElem* const frame = FrameOn(me, kPing, them);
    frame->SetBreak(true);
    ASSERT_TRUE(frame->GetBreak());
    // Called directly with the break mark set, so the handler itself has to deal with the node
    // instead of pausing on it.
    me->HandleBreakpoint(frame, 0);
    // The frame is fetched again rather than read through the old pointer, because running the
    // node may change the stack.
    ASSERT_NE(me->GetNthElem(0), nullptr);
    EXPECT_FALSE(me->GetNthElem(0)->GetBreak());
    // A single note shows that the marked node was executed exactly once by the handler, not
    // skipped or held.
    EXPECT_EQ(Notes(), (std::vector<Note>{{me->GetID(), them, 1}}));
}

}  // namespace call_prims
