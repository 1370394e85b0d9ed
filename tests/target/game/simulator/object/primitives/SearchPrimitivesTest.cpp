// The search primitives on a small lot: stepping a variable through objects,
// people, parts, tiles, neighbours and houses (31); picking the best object
// for a function with scripted check trees (14) and running its function
// tree (20); type tests (32); and the doorway test (19).
#include "tests/target/game/simulator/object/PortalWorld.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/simulator/core/Neighbor.h"
#include "tests/target/game/PrimaryNeighbor.h"
#include "tests/target/game/interactor/ToolDoubles.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int32_t kThing = 0xC00;
constexpr int32_t kCooker = 0xC01;
constexpr int32_t kCookVeto = 0xC02;
constexpr int32_t kCookZero = 0xC03;
constexpr int32_t kCookRerate = 0xC04;
constexpr int32_t kEverything = 0xC05;
constexpr int32_t kPartLead = 0xC06;
constexpr int32_t kPartMiddle = 0xC07;  // the only part that is an interaction tile
constexpr int32_t kPartLast = 0xC08;
constexpr int32_t kPartMaster = 0xC09;
// The two person types differ so that neighbours and people in the doorway can be told apart by
// type.
constexpr int32_t kPersonB = 0xC10;
constexpr int32_t kPersonC = 0xC11;

constexpr uint16_t kFrameTree = 600;
constexpr uint16_t kCookAndCallTree = 601;
constexpr uint16_t kCheckFalse = 550;
constexpr uint16_t kCheckZero = 551;
constexpr uint16_t kCheckRerate = 552;
constexpr int16_t kRerated = 90;
// Each functional entry point has a tree of its own, so a test sees which
// one was pushed.
constexpr uint16_t FunctionTree(int32_t entry) { return uint16_t(500 + entry); }

constexpr uint8_t kF = kBehaviorReturnFalse;

// The primitives' opcodes, passed straight to TryElement by the helpers below.
enum : int16_t { kOpFind = 14, kOpIsPersonInArea = 19, kOpCall = 20, kOpSetToNext = 31, kOpTestType = 32 };
// The set-to-next flags byte holds the kind in its low bits and these three above it. Kind 12 with
// skip is 0x0C | 0x40 = 0x4C.
enum : uint8_t { kGuidFromTemps = 0x20, kSkip = 0x40, kOwnVariable = 0x80 };

// The operand has eight bytes and a layout may fill fewer; the rest stay 0. A layout stored in
// more than eight bytes would write past the array.
template <class Layout>
std::array<uint8_t, 8> OpsOf(const TStoredRecord<Layout>& r)
{
    std::array<uint8_t, 8> b{};
    std::memcpy(b.data(), r.Bytes(), Layout::kStoredSize);
    return b;
}

// A step's answer and the variable after it.
struct Step {
    TreeReturnCode rc;
    int16_t value;
};

// The searching object m_me holds a single frame, and most tests call one primitive on it
// directly. Kind, variable and type go in through the operand, and the answer is read from a temp
// or from the frame's stack object.
class SearchPrimitivesTest : public PortalWorld {
protected:
    // All rows, function tables and trees are collected before PortalWorld::SetUp runs, since that
    // call builds the world from them. Objects can be made only after it.
    void SetUp() override
    {
        std::vector<ObjDefinitionRecord> rows;
        // The reference points into the vector, so it holds only until the next row is added and
        // the vector may move. Each caller finishes with it before that.
        const auto row = [&](int16_t resID, int32_t guid) -> ObjDefinitionRecord& {
            rows.push_back(TypeRow(resID, guid));
            return rows.back();
        };
        row(300, kThing);
        // A type's function table is matched to its definition by resource ID. Each cooker type
        // has the same cook tree and differs only in the check tree that may veto or rate it; 0
        // means no check tree.
        const auto cook = [&](int16_t resID, int32_t guid, uint16_t check) {
            row(resID, guid);
            ObjectDataFunctionTable t;
            t.resID = resID;
            t.fTreeID[kOEP_cook] = int16_t(FunctionTree(kOEP_cook));
            t.fCheckTreeID[kOEP_cook] = int16_t(check);
            m_extraFunctionTables.push_back(t);
        };
        cook(301, kCooker, 0);
        cook(302, kCookVeto, kCheckFalse);
        cook(303, kCookZero, kCheckZero);
        cook(304, kCookRerate, kCheckRerate);
        row(305, kEverything);
        ObjectDataFunctionTable all;
        all.resID = 305;
        // This type has a tree of its own for each entry point, so a search or a call on it
        // depends only on the function number asked for.
        for (int32_t ep = kOEP_servingSurface; ep <= kOEP_listenForInput; ++ep)
            all.fTreeID[size_t(ep)] = int16_t(FunctionTree(ep));
        m_extraFunctionTables.push_back(all);
        // Three parts along x and their master tile.
        const int32_t parts[] = {kPartLead, kPartMiddle, kPartLast, kPartMaster};
        // All four rows share master ID 40. The three parts get sub-indices 0, 256 and 512, their
        // place along x in the high byte, and the master itself has -1.
        for (int16_t i = 0; i < 4; ++i) {
            ObjDefinitionRecord& part = row(int16_t(306 + i), parts[i]);
            part.Set<DL::masterID>(40);
            part.Set<DL::subIndex>(i == 3 ? int16_t(-1) : int16_t(i << 8));
            // The group -1 is what makes the middle part count when skip is set. The other two
            // belong to group 1 and are passed over.
            part.Set<DL::interactionGroup>(parts[i] == kPartMiddle ? int16_t(-1) : int16_t(1));
        }
        row(310, kPersonB).Set<DL::type>(2);
        row(311, kPersonC).Set<DL::type>(2);
        m_extraRows = rows;

        AssembledTree frame = Tree({Prim(0, kT, kT)});
        frame.numParams = 1;
        // Two locals make indices 0 and 1 valid and 2 the first that fails.
        frame.numLocals = 2;
        m_globalBlocks.push_back(Block(kFrameTree, frame, "frame"));
        for (int32_t ep = kOEP_servingSurface; ep <= kOEP_listenForInput; ++ep) {
            // Leaves the stack object's id in my temp 6 and the second
            // argument in temp 5.
            AssembledTree fn = Tree({Prim(2, 1, 1, Expr(8, 6, 5, 10, 0)), Prim(2, kT, kT, Expr(8, 5, 5, 9, 1))});
            // The four parameters receive the caller's temps 0 to 3. The second of them is what
            // this tree copies to temp 5.
            fn.numParams = 4;
            m_globalBlocks.push_back(Block(FunctionTree(ep), fn, "function"));
        }
        // Both exits of this tree return false, so it vetoes its object whatever the comparison
        // gives.
        m_globalBlocks.push_back(Block(kCheckFalse, Tree({Prim(2, kF, kF, Expr(7, 0, 2, 7, 0))}), "veto"));
        // This check and the next one answer true but write field 66 of the searching object,
        // where the rating under consideration is kept: one writes 0, the other 90.
        m_globalBlocks.push_back(Block(kCheckZero, Tree({Prim(2, kT, kT, Expr(3, 66, 5, 7, 0))}), "zero"));
        m_globalBlocks.push_back(Block(kCheckRerate, Tree({Prim(2, kT, kT, Expr(3, 66, 5, 7, kRerated))}), "rerate"));
        // Node 0 finds the best cooker and puts it in the frame's stack object, node 1 runs that
        // object's cook tree, and node 2 idles. A false from either of the first two ends the tree
        // with false.
        m_globalBlocks.push_back(
            Block(kCookAndCallTree, Tree({Prim(kOpFind, 1, kF, {1}), Prim(kOpCall, 2, kF, {1}), Prim(0, kT, kT)}),
                  "cook"));
        PortalWorld::SetUp();

        // This is the first object made, so a walk of the object list that starts from 0 comes to
        // it before the objects a test adds.
        m_me = Make<TestObject>(kThing);
        m_me->SetLocation(Centre(2, 2), 1);
        ResetFrame();
    }

    void TearDown() override
    {
        // These globals can point at people and tools that belong to one test. They are cleared
        // before the base class takes the world down.
        SetPrimaryNeighbor(nullptr);
        EGlobal::SetSelectedPerson(nullptr);
        InteractorModule::InteractorManager::ResetForTest();
        PortalWorld::TearDown();
    }

    // My stack holds one frame with one parameter and two locals.
    StackElem* ResetFrame()
    {
        // The qualified name calls TreeZad's own Reset even if a derived class overrides it. It
        // leaves the stack with this one frame, so whatever an earlier call pushed is gone.
        m_me->TreeZad::Reset(m_me->GetBehavior(), kFrameTree);
        StackElem* const frame = m_me->GetCurElem();
        EXPECT_NE(frame, nullptr);
        return frame;
    }
    StackElem* Frame() { return m_me->GetCurElem(); }

    TreeReturnCode Run(int16_t opcode, const std::array<uint8_t, 8>& ops)
    {
        // An error from an earlier step would otherwise still be read after a step that raised
        // none.
        m_me->ClearError();
        // The operand bytes are kept in a member, because the array passed in is often a temporary
        // and the primitive gets only a pointer.
        m_ops = ops;
        return m_me->TryElement(Frame(), opcode, XPrimParam(m_ops.data()));
    }

    // Set-to-next on my temp 7, which holds v before the step.
    Step Next(uint8_t flags, int16_t v, int32_t guid = 0, uint8_t local = 0)
    {
        TStoredRecord<SetToNextParamLayout> r;
        // With this flag the variable is the one named by owner and data, here owner 8, the temps,
        // at index 7. Without it the primitive steps the frame's stack object instead.
        r.Set<SetToNextParamLayout::flags>(uint8_t(flags | kOwnVariable));
        r.Set<SetToNextParamLayout::targOwner>(8);
        r.Set<SetToNextParamLayout::targData>(7);
        r.Set<SetToNextParamLayout::guid>(guid);
        r.Set<SetToNextParamLayout::local>(local);
        m_me->SetTemp(7, v);
        const TreeReturnCode rc = Run(kOpSetToNext, OpsOf(r));
        return {rc, m_me->GetTemp(7)};
    }

    // The winner is left in the frame's stack object, which is also where Call looks for the
    // object whose tree it runs.
    TreeReturnCode Find(int16_t function)
    {
        TStoredRecord<FindFunctionalObjectParamLayout> r;
        r.Set<FindFunctionalObjectParamLayout::whichFunction>(function);
        return Run(kOpFind, OpsOf(r));
    }

    TreeReturnCode Call(int16_t function)
    {
        TStoredRecord<CallFunctionalTreeParamLayout> r;
        r.Set<CallFunctionalTreeParamLayout::whichFunction>(function);
        return Run(kOpCall, OpsOf(r));
    }

    // Owner 7 makes the operand's data a constant, so the object's ID goes in directly without
    // first storing it in a variable.
    TreeReturnCode TestType(int16_t id, int32_t guid, uint8_t flags)
    {
        TStoredRecord<TestObjectTypeParamLayout> r;
        r.Set<TestObjectTypeParamLayout::guid>(guid);
        r.Set<TestObjectTypeParamLayout::idOwner>(7);
        r.Set<TestObjectTypeParamLayout::idData>(id);
        r.Set<TestObjectTypeParamLayout::flags>(flags);
        return Run(kOpTestType, OpsOf(r));
    }

    // The search radius is not in the operand. It is read from temp 0 of the searching object,
    // where 0 means the default.
    TreeReturnCode InDoorway(int16_t portalID, uint8_t who = 0)
    {
        TStoredRecord<IsPersonInAreaParamLayout> r;
        r.Set<IsPersonInAreaParamLayout::targetOwner>(7);
        r.Set<IsPersonInAreaParamLayout::targetData>(portalID);
        r.Set<IsPersonInAreaParamLayout::targetType>(who);
        return Run(kOpIsPersonInArea, OpsOf(r));
    }

    // SetLocation gives the object a place but does not enter it in its tile's list of objects.
    // Tests that walk a tile use Place, and those that need the tile map set it themselves.
    cXObject* At(int32_t guid, int x, int y, cXMTObject* lead = nullptr)
    {
        cXObject* const o = Add(guid, lead);
        o->SetLocation(Centre(x, y), 1);
        return o;
    }
    // The three-part object: lead, middle, last.
    std::array<cXObject*, 3> ThreeParts(int x, int y)
    {
        // The lead must exist before the other two, as they are attached to it. Braces evaluate
        // left to right, so the middle is added before the last and list order follows x order.
        auto* const lead = static_cast<cXMTObject*>(At(kPartLead, x, y));
        return {lead, At(kPartMiddle, x + 1, y, lead), At(kPartLast, x + 2, y, lead)};
    }

    TestObject* m_me = nullptr;
    std::array<uint8_t, 8> m_ops{};
};

// ------------------------------------------------------------ set to next

TEST_F(SearchPrimitivesTest, TheVariableMustHoldStorageAndDefaultsToTheStackObject)
{
    cXObject* const a = At(kThing, 3, 3);
    cXObject* const b = At(kThing, 4, 3);
    // An operand of all zeros means kind 0 on the frame's stack object. Starting at a, the step
    // goes to b, the next object made.
    Frame()->fObjectID = a->GetID();
    TStoredRecord<SetToNextParamLayout> r;
    EXPECT_EQ(Run(kOpSetToNext, OpsOf(r)), kTrueComplete);
    EXPECT_EQ(Frame()->fObjectID, b->GetID()) << "kind 0 from a, written to the frame's stack object";

    r.Set<SetToNextParamLayout::flags>(kOwnVariable);
    // Owner 7 is a constant and has no storage, which is error 19. Further down, temp 9 lies past
    // the eight temps, and that lookup fails with its own error 2 instead.
    r.Set<SetToNextParamLayout::targOwner>(7);
    EXPECT_EQ(Run(kOpSetToNext, OpsOf(r)), kError);
    EXPECT_EQ(m_me->GetError(), 19) << "a constant cannot be written";
    r.Set<SetToNextParamLayout::targOwner>(8);
    r.Set<SetToNextParamLayout::targData>(9);
    EXPECT_EQ(Run(kOpSetToNext, OpsOf(r)), kError);
    EXPECT_EQ(m_me->GetError(), 2) << "the operand's own error stands";
}

TEST_F(SearchPrimitivesTest, ListWalksSkipWhatTheirKindPassesOver)
{
    // The walks follow the order in which the objects are made here: me, person, grouped, outside,
    // plain, then the three parts. Each expected value below relies on that order.
    cXObject* const person = Person(3, 3, 1);
    cXObject* const grouped = At(kThing, 4, 4);
    grouped->SetData(59, 7);
    // Add without a location leaves this object out of the world. Kind 6 still takes it because
    // its group matches, while kind 12 passes over it on its way to the plain object.
    cXObject* const outside = Add(kThing);
    outside->SetData(59, 7);
    cXObject* const plain = At(kThing, 5, 5);
    // Kind 6 compares field 59 of each object with the first parameter of the frame.
    Frame()->GetParams()[0] = 7;
    const auto parts = ThreeParts(8, 8);

    struct Case {
        std::string name;
        uint8_t flags;
        int16_t from;
        TreeReturnCode rc;
        int16_t value;
    } const cases[] = {
        {"kind 0 from the start", 0, 0, kTrueComplete, m_me->GetID()},
        {"kind 0 after me", 0, m_me->GetID(), kTrueComplete, person->GetID()},
        {"kind 0 after the last", 0, parts[2]->GetID(), kFalseComplete, parts[2]->GetID()},
        {"kind 0 from a missing object", 0, 99, kFalseComplete, 99},
        {"kind 0 with skip passes over parts", kSkip, parts[0]->GetID(), kTrueComplete, parts[1]->GetID()},
        {"kind 2 passes over people", 2, m_me->GetID(), kTrueComplete, grouped->GetID()},
        {"kind 6 takes the frame's group", 6, 0, kTrueComplete, grouped->GetID()},
        {"kind 6 goes on to the next of the group", 6, grouped->GetID(), kTrueComplete, outside->GetID()},
        {"kind 6 ends after the group", 6, outside->GetID(), kFalseComplete, outside->GetID()},
        {"kind 12 only objects in the world", 12, grouped->GetID(), kTrueComplete, plain->GetID()},
        {"kind 12 never skips", 12 | kSkip, parts[0]->GetID(), kTrueComplete, parts[1]->GetID()},
        {"kind 10 finds nothing", 10, 0, kFalseComplete, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Step s = Next(c.flags, c.from);
        EXPECT_EQ(s.rc, c.rc);
        EXPECT_EQ(s.value, c.value);
    }
    // The last part is no interaction tile: with skip, nothing comes after
    // the middle one.
    EXPECT_EQ(Next(kSkip, parts[1]->GetID()).rc, kFalseComplete);
    // Kind 12 pays no heed to the skip flag, so it goes on to the last part where kind 0 with skip
    // ended.
    EXPECT_EQ(Next(12 | kSkip, parts[1]->GetID()).value, parts[2]->GetID());
}

TEST_F(SearchPrimitivesTest, AFrameWithoutParametersOrLocalsReadsNoneOfThem)
{
    cXObject* const grouped = At(kThing, 4, 4);
    grouped->SetData(59, 7);
    // The missing parameter reads as 0, and m_me comes first in the list. With its own group left
    // at 0 it would be the answer instead of the ungrouped object.
    m_me->SetData(59, 3);
    cXObject* const ungrouped = At(kThing, 5, 5);
    // This tree has neither parameters nor locals, unlike the usual test frame. Kind 6 then falls
    // back to group 0, while kind 9, which needs a local for its anchor, raises error 8.
    m_me->TreeZad::Reset(m_me->GetBehavior(), kCookAndCallTree);
    ASSERT_EQ(Frame()->fNumParams, 0);
    EXPECT_EQ(Next(6, 0).value, ungrouped->GetID()) << "the group number reads 0";
    EXPECT_EQ(Next(9, 0).rc, kError);
    EXPECT_EQ(m_me->GetError(), 8);
}

TEST_F(SearchPrimitivesTest, KindsThirteenToFifteenRaiseThirtyOnceTheyHaveAStart)
{
    // The start object is looked up first. ID 99 does not exist and gives a plain false, while 0
    // starts the walk from the first object and reaches error 30.
    for (const uint8_t kind : {13, 14, 15}) {
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(Next(kind, 99).rc, kFalseComplete) << "no start object: plain false";
        EXPECT_EQ(Next(kind, 0).rc, kError);
        EXPECT_EQ(m_me->GetError(), 30);
    }
}

TEST_F(SearchPrimitivesTest, PeopleRunOutWithZeroAndStartAgain)
{
    cXPerson* const first = Person(3, 3, 1);
    At(kThing, 4, 4);
    // This person has no place in the world and is found all the same. The object made between the
    // two people is passed over.
    cXPerson* const last = Add(kPersonB)->GetPerson();
    const Step a = Next(1, 0);
    EXPECT_EQ(a.rc, kTrueComplete);
    EXPECT_EQ(a.value, first->GetID());
    EXPECT_EQ(Next(1, first->GetID()).value, last->GetID());
    // At the end the variable becomes 0 instead of keeping its value, and 0 is also the start. A
    // loop that ignores the false answer would therefore go round again. Starting from an object
    // that is no person ends in the same way.
    const Step end = Next(1, last->GetID());
    EXPECT_EQ(end.rc, kFalseComplete);
    EXPECT_EQ(end.value, 0);
    EXPECT_EQ(Next(1, end.value).value, first->GetID());
    const Step notAPerson = Next(1, m_me->GetID());
    EXPECT_EQ(notAPerson.rc, kFalseComplete);
    EXPECT_EQ(notAPerson.value, 0);
}

TEST_F(SearchPrimitivesTest, PartsCycleThroughTheirLead)
{
    // The cycle is lead, middle, last and back to the lead. With skip only the middle counts: from
    // the last part the walk passes the lead and finds it, but from the middle it comes round to
    // where it began and answers false.
    const auto parts = ThreeParts(5, 5);
    cXObject* const single = At(kThing, 3, 3);
    struct Case {
        std::string name;
        uint8_t flags;
        int16_t from;
        TreeReturnCode rc;
        int16_t value;
    } const cases[] = {
        {"a single tile is its own part", 3, single->GetID(), kTrueComplete, single->GetID()},
        {"a missing object", 3, 99, kFalseComplete, 0},
        {"lead to middle", 3, parts[0]->GetID(), kTrueComplete, parts[1]->GetID()},
        {"last back to the lead", 3, parts[2]->GetID(), kTrueComplete, parts[0]->GetID()},
        {"skip finds the interaction tile", 3 | kSkip, parts[2]->GetID(), kTrueComplete, parts[1]->GetID()},
        {"skip coming back to v", 3 | kSkip, parts[1]->GetID(), kFalseComplete, parts[1]->GetID()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Step s = Next(c.flags, c.from);
        EXPECT_EQ(s.rc, c.rc);
        EXPECT_EQ(s.value, c.value);
    }
}

TEST_F(SearchPrimitivesTest, ObjectsOfATypeAreFoundByIdFromTheGuidOrTheTemps)
{
    cXObject* const a = At(kCooker, 3, 3);
    At(kThing, 4, 4);
    cXObject* const b = At(kCooker, 5, 5);
    const auto parts = ThreeParts(8, 8);
    EXPECT_EQ(Next(4, 0, kCooker).value, a->GetID());
    EXPECT_EQ(Next(4, a->GetID(), kCooker).value, b->GetID());
    const Step end = Next(4, b->GetID(), kCooker);
    EXPECT_EQ(end.rc, kFalseComplete);
    EXPECT_EQ(end.value, 0);
    EXPECT_EQ(Next(4, 999, kCooker).value, a->GetID()) << "v past the objects starts over";
    EXPECT_EQ(Next(4, 0, 0xBAD).value, 0) << "an unknown type";

    // The type's ID is split over two temps, the high half in temp 1 and the low half in temp 2.
    // For 0xC01 these are 0 and 0xC01. The operand's own 0xBAD is then ignored.
    m_me->SetTemp(1, int16_t(kCooker >> 16));
    m_me->SetTemp(2, int16_t(kCooker & 0xFFFF));
    EXPECT_EQ(Next(4 | kGuidFromTemps, a->GetID(), 0xBAD).value, b->GetID());
    EXPECT_EQ(Next(4 | kSkip, 0, kPartLast).rc, kFalseComplete) << "the last part is no interaction tile";
    EXPECT_EQ(Next(4, 0, kPartLast).value, parts[2]->GetID());
}

TEST_F(SearchPrimitivesTest, TheObjectsOfATileWrapRound)
{
    auto* const table = Make<TestObject>(kThing);
    // The two slots hold the cup and the plate, so three objects share one tile.
    table->AddObjectSlot();
    table->AddObjectSlot();
    table->Place(Centre(5, 5), 1, nullptr, -1);
    cXObject* const cup = Add(kThing);
    cXObject* const plate = Add(kThing);
    cup->Place(Centre(5, 5), 1, table, 0);
    plate->Place(Centre(5, 5), 1, table, 1);
    std::vector<cXObject*> here;
    for (ObjectIterator it = ObjectsAtTile(Centre(5, 5), 1); !it.finished(); ++it) here.push_back(*it);
    // The cases below depend on this order, container first and then its contents by slot, so it
    // is checked before any step is taken.
    ASSERT_EQ(here, (std::vector<cXObject*>{table, cup, plate}));
    cXObject* const alone = Add(kThing);
    alone->Place(Centre(9, 9), 1, nullptr, -1);
    // Placed by SetLocation alone, this object has coordinates, but its tile's list does not hold
    // it. The walk cannot find its place there and answers false.
    cXObject* const offTile = At(kThing, 12, 12);
    cXObject* const outside = Add(kThing);

    struct Case {
        std::string name;
        uint8_t flags;
        int16_t from;
        TreeReturnCode rc;
        int16_t value;
    } const cases[] = {
        {"the next on the tile", 8, table->GetID(), kTrueComplete, cup->GetID()},
        {"after the last, the first", 8, plate->GetID(), kTrueComplete, table->GetID()},
        {"alone, it is its own next", 8, alone->GetID(), kTrueComplete, alone->GetID()},
        {"with skip, coming back to v", 8 | kSkip, alone->GetID(), kFalseComplete, alone->GetID()},
        {"with skip, the next that counts", 8 | kSkip, plate->GetID(), kTrueComplete, table->GetID()},
        {"v = 0", 8, 0, kFalseComplete, 0},
        {"v out of the world", 8, outside->GetID(), kFalseComplete, outside->GetID()},
        {"v not registered on its tile", 8, offTile->GetID(), kFalseComplete, offTile->GetID()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Step s = Next(c.flags, c.from);
        EXPECT_EQ(s.rc, c.rc);
        EXPECT_EQ(s.value, c.value);
    }
    // A missing object is error 51 for this kind, unlike v = 0, which is a plain false. Kinds 0
    // and 3 answer false for a missing object too.
    EXPECT_EQ(Next(8, 99).rc, kError);
    EXPECT_EQ(m_me->GetError(), 51);
}

TEST_F(SearchPrimitivesTest, NeighboursOfTheAnchorComeEastSouthWestNorthInItsRoom)
{
    cXObject* const anchor = At(kThing, 5, 5);
    // Kind 9 looks up the object on each neighbouring tile through the tile map, so a neighbour
    // has to be entered there as well as given a place and a room.
    const auto register_ = [&](int x, int y, uint16_t room) {
        cXObject* const o = At(kThing, x, y);
        o->SetData(29, int16_t(room));
        m_module->SetTileObjectID(x, y, o->GetID());
        return o;
    };
    anchor->SetData(29, 1);
    cXObject* const east = register_(6, 5, 1);
    cXObject* const south = register_(5, 6, 2);
    cXObject* const west = register_(4, 5, 1);
    cXObject* const north = register_(5, 4, 1);
    // The operand's local field says which local holds the anchor, here number 1. The variable
    // itself only tells how far the sequence has come.
    Frame()->GetLocals()[1] = anchor->GetID();

    EXPECT_EQ(Next(9, 0, 0, 1).value, east->GetID()) << "v = 0 starts with (+1, 0)";
    // The variable's object is matched to a side of the anchor and the search goes on from the
    // next side. From the east at (6, 5) it tries (5, 6), finds room 2 instead of 1, and moves on
    // to (4, 5).
    EXPECT_EQ(Next(9, east->GetID(), 0, 1).value, west->GetID()) << "the south one is in another room";
    EXPECT_EQ(Next(9, west->GetID(), 0, 1).value, north->GetID());
    const Step after = Next(9, north->GetID(), 0, 1);
    EXPECT_EQ(after.rc, kFalseComplete) << "north of the anchor the sequence is over";
    EXPECT_EQ(after.value, north->GetID());
    south->SetData(29, 1);
    EXPECT_EQ(Next(9, east->GetID(), 0, 1).value, south->GetID());


    EXPECT_EQ(Next(9, 0, 0, 2).rc, kError);
    EXPECT_EQ(m_me->GetError(), 8) << "local 2 of a frame with two";
    // Local 0 is within range but names no object, which is error 10, whereas an index past the
    // locals is error 8.
    Frame()->GetLocals()[0] = 99;
    EXPECT_EQ(Next(9, 0, 0, 0).rc, kError);
    EXPECT_EQ(m_me->GetError(), 10);
}

TEST_F(SearchPrimitivesTest, TilesOutsideTheGridArePassedOverThoughTheMapReachesThem)
{
    // With 16 tiles the last column is 15, so the anchor stands on the edge and its east neighbour
    // at x = 16 is off the grid. That object has the right room and a map entry, so only the grid
    // check can pass it over.
    GetFixedWorld()->SetSize(16, 16, false);
    cXObject* const anchor = At(kThing, 15, 5);
    cXObject* const beyond = At(kThing, 16, 5);
    cXObject* const south = At(kThing, 15, 6);
    for (cXObject* const o : {anchor, beyond, south}) {
        o->SetData(29, 1);
        m_module->SetTileObjectID(o->GetCTilePt(), o->GetID());
    }
    Frame()->GetLocals()[0] = anchor->GetID();
    EXPECT_EQ(Next(9, 0).value, south->GetID());
}

TEST_F(SearchPrimitivesTest, NeighboursStepByIdAndByType)
{
    ObjSelector* const b = m_folder.GetSelectorByGUID(kPersonB);
    ObjSelector* const c = m_folder.GetSelectorByGUID(kPersonC);
    // The IDs have gaps, so the next neighbour cannot be found by adding 1 to the variable. Two of
    // the three share a type, which lets kind 7 show that it passes over ID 4.
    ASSERT_TRUE(m_hood->AddNeighbor(Neighbor(2, b)));
    ASSERT_TRUE(m_hood->AddNeighbor(Neighbor(4, c)));
    ASSERT_TRUE(m_hood->AddNeighbor(Neighbor(7, b)));
    EXPECT_EQ(Next(5, 0).value, 2);
    EXPECT_EQ(Next(5, 2).value, 4);
    const Step end = Next(5, 7);
    EXPECT_EQ(end.rc, kFalseComplete);
    EXPECT_EQ(end.value, 0);

    EXPECT_EQ(Next(7, 0, kPersonC).value, 4);
    const Step nextB = Next(7, 2, kPersonB);
    EXPECT_EQ(nextB.rc, kTrueComplete);
    EXPECT_EQ(nextB.value, 7) << "passing over 4";
    const Step noMore = Next(7, 4, kPersonC);
    EXPECT_EQ(noMore.rc, kFalseComplete);
    EXPECT_EQ(noMore.value, 0);
    // The type comes from the temps here, 0 and 0xC10. The answer is neighbour 2 of that type, not
    // neighbour 4 of the type in the operand.
    m_me->SetTemp(1, 0);
    m_me->SetTemp(2, int16_t(kPersonB));
    EXPECT_EQ(Next(7 | kGuidFromTemps, 0, kPersonC).value, 2);
}

TEST_F(SearchPrimitivesTest, HousesNeverEndOnceVIsFound)
{
    const Step none = Next(11, 0);
    EXPECT_EQ(none.rc, kFalseComplete);
    EXPECT_EQ(none.value, 0);
    m_hood->SetNeighborHousesForTest({2, 5, 9});
    EXPECT_EQ(Next(11, 0).value, 2);
    EXPECT_EQ(Next(11, 2).value, 5);
    // After the last house the walk goes back to the first and still answers true. A tree that
    // loops over houses has to notice the first one coming round again, since no false will end
    // it.
    const Step wrapped = Next(11, 9);
    EXPECT_EQ(wrapped.rc, kTrueComplete);
    EXPECT_EQ(wrapped.value, 2);
    const Step unknown = Next(11, 4);
    EXPECT_EQ(unknown.rc, kFalseComplete);
    EXPECT_EQ(unknown.value, 4);
}

// ----------------------------------------------------- functional objects

TEST_F(SearchPrimitivesTest, TheBestScoreWinsAndTheEarlierKeepsATie)
{
    // Both cookers are three tiles away, one along each axis, so distance treats them alike and
    // the rating alone decides. At 40 against 40 the object found first stays.
    m_me->SetLocation(Centre(5, 5), 1);
    cXObject* const a = At(kCooker, 5, 8);
    cXObject* const b = At(kCooker, 8, 5);
    for (const auto& [ratingA, ratingB, winner] :
         {std::tuple{40, 40, a}, std::tuple{40, 41, b}, std::tuple{41, 40, a}}) {
        a->SetData(32, int16_t(ratingA));
        b->SetData(32, int16_t(ratingB));
        // The stack object is cleared so that a winner left over from the previous ratings cannot
        // pass for this one.
        Frame()->fObjectID = 0;
        EXPECT_EQ(Find(1), kTrueComplete);
        EXPECT_EQ(Frame()->fObjectID, winner->GetID()) << ratingA << " against " << ratingB;
    }
}

TEST_F(SearchPrimitivesTest, AFarObjectStillScoresOne)
{
    m_me->SetLocation(Centre(1, 1), 1);
    // A low rating at 59 tiles on each axis would lose all its value to distance. The score does
    // not drop below 1, so the object still counts, while one rated 0 is not considered at all.
    cXObject* const far = At(kCooker, 60, 60);
    far->SetData(32, 10);
    EXPECT_EQ(Find(1), kTrueComplete);
    EXPECT_EQ(Frame()->fObjectID, far->GetID());
}

TEST_F(SearchPrimitivesTest, ObjectsThatCannotServeArePassedOver)
{
    // Any nonzero rating of the first object is 60, which beats the fallback's 30, except for the
    // one rated 1. That one wins only because its check tree raises it to 90.
    struct Case {
        std::string name;
        int32_t type;
        int16_t rating;
        int16_t busy;
        bool burning;
        bool chosen;
    } const cases[] = {
        {"a plain cooker", kCooker, 60, 0, false, true},
        {"rated 0", kCooker, 0, 0, false, false},
        {"busy", kCooker, 60, 1, false, false},
        {"idle counter below 0", kCooker, 60, -1, false, true},
        {"burning", kCooker, 60, 0, true, false},
        {"its check tree says no", kCookVeto, 60, 0, false, false},
        {"its check tree zeroes the rating", kCookZero, 60, 0, false, false},
        {"its check tree rates it anew", kCookRerate, 1, 0, false, true},
        {"no cook tree", kThing, 60, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cXObject* const o = At(c.type, 3, 3);
        o->SetData(32, c.rating);
        o->SetData(25, c.busy);
        // The burning flag is or-ed into field 8 so that the object's other flags stay set.
        if (c.burning) o->SetData(8, int16_t(o->GetData(8) | 0x200));
        // A worse cooker further off, found when the first is passed over.
        cXObject* const fallback = At(kCooker, 9, 9);
        fallback->SetData(32, 30);
        EXPECT_EQ(Find(1), kTrueComplete);
        EXPECT_EQ(Frame()->fObjectID, (c.chosen ? o : fallback)->GetID());
        // Both objects go before the next row, or the cookers left behind would compete in its
        // search.
        m_module->KillObject(o->GetID());
        m_module->KillObject(fallback->GetID());
    }
    At(kCookRerate, 3, 3)->SetData(32, 1);
    ASSERT_EQ(Find(1), kTrueComplete);
    EXPECT_EQ(m_me->GetData(66), kRerated) << "the rating the check tree left";
}

TEST_F(SearchPrimitivesTest, EachFunctionRatesByItsOwnField)
{
    cXObject* const o = At(kEverything, 3, 3);
    // Each rating field holds 100 plus its function number, so a search that read another
    // function's field would show a wrong number. Functions with no field are rated 50. Functions
    // 4, 5, 9 and 16 are not found here, although the call primitive can run trees for them.
    struct Case {
        int16_t function;
        int32_t field;  // 0: no rating field
        bool found;
    } const cases[] = {
        {0, 31, true},  {1, 32, true},  {2, 33, true},   {3, 36, true},  {4, 0, false},   {5, 0, false},
        {6, 37, true},  {7, 38, true},  {8, 0, true},    {9, 0, false},  {10, 61, true},  {11, 39, true},
        {12, 64, true}, {13, 0, false}, {14, 15, true},  {15, 0, true},  {16, 0, false},  {17, 0, false},
        {-1, 0, false},
    };
    for (const Case& c : cases)
        if (c.field) o->SetData(c.field, int16_t(100 + c.function));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        Frame()->fObjectID = 0;
        // The rating is read back from field 66, and -1 keeps the value of the previous search
        // from being taken for this one's.
        m_me->SetData(66, -1);
        EXPECT_EQ(Find(c.function), c.found ? kTrueComplete : kFalseComplete);
        EXPECT_EQ(Frame()->fObjectID, c.found ? o->GetID() : 0);
        if (c.found) {
            EXPECT_EQ(m_me->GetData(66), c.field ? 100 + c.function : 50);
        }
    }
}

TEST_F(SearchPrimitivesTest, CallingAFunctionPushesTheStackObjectsTreeWithMyTemps)
{
    cXObject* const o = At(kEverything, 3, 3);
    // Indexed by function number. Function 13 has no entry point, marked here by the count itself,
    // and 17 lies past the table; for both the call answers false and pushes nothing.
    const ObjEntryPoint entries[] = {kOEP_prep, kOEP_cook, kOEP_surface, kOEP_dispose, kOEP_food,
                                     kOEP_pickupFromSlot, kOEP_washDish, kOEP_eatingSurface, kOEP_sit,
                                     kOEP_stand, kOEP_servingSurface, kOEP_clean, kOEP_gardening,
                                     kOEP_numEntryPoints, kOEP_repair, kOEP_weatherEffects, kOEP_listenForInput};
    for (int16_t f = 0; f <= 17; ++f) {
        SCOPED_TRACE(f);
        StackElem* const caller = ResetFrame();
        caller->fObjectID = o->GetID();
        // The temps run from 10 to 17, so the four arguments of the pushed frame show that temps 0
        // to 3 were passed, in that order.
        for (int16_t t = 0; t < 8; ++t) m_me->SetTemp(t, int16_t(10 + t));
        const int32_t depth = m_me->GetStackSize();
        const bool none = f == 13 || f == 17;
        ASSERT_EQ(Call(f), none ? kFalseComplete : kStackLoaded);
        ASSERT_EQ(m_me->GetStackSize(), none ? depth : depth + 1);
        // This has to come before the table is read: the table has 17 entries, so index 17 would
        // be past its end.
        if (none) continue;
        const StackElem* const pushed = m_me->GetCurElem();
        EXPECT_EQ(pushed->GetTreeID(), FunctionTree(entries[f]));
        EXPECT_EQ(pushed->fObjectID, o->GetID());
        ASSERT_EQ(pushed->fNumParams, 4);
        EXPECT_EQ(std::vector<int16_t>(pushed->GetParams(), pushed->GetParams() + 4),
                  (std::vector<int16_t>{10, 11, 12, 13}));
    }
    ResetFrame()->fObjectID = m_me->GetID();
    EXPECT_EQ(Call(1), kFalseComplete) << "my type has no cook tree";
    // An object without the tree gives a plain false, but a stack object that does not exist is
    // error 21.
    Frame()->fObjectID = 99;
    EXPECT_EQ(Call(1), kError);
    EXPECT_EQ(m_me->GetError(), 21);
}

TEST_F(SearchPrimitivesTest, ATreeFindsACookerAndRunsItsCookTree)
{
    // This cooker is nearer and has the higher rating, 90 against 40, so it would win if its check
    // tree did not say no.
    At(kCookVeto, 3, 3)->SetData(32, 90);
    cXObject* const cooker = At(kCooker, 9, 9);
    cooker->SetData(32, 40);
    m_me->SetTemp(1, 77);
    m_me->TreeZad::Reset(m_me->GetBehavior(), kCookAndCallTree);
    // Here the interpreter runs the tree itself: the search leaves the cooker in the frame's stack
    // object, and the call then pushes the cook tree with that object. The cook tree's writes to
    // temps 5 and 6 are what the checks below read.
    m_me->Simulate(0);
    EXPECT_EQ(m_me->GetError(), 0);
    EXPECT_EQ(m_me->GetTemp(6), cooker->GetID()) << "the cook tree ran on the cooker";
    EXPECT_EQ(m_me->GetTemp(5), 77) << "with my temp 1 as its second argument";
    EXPECT_EQ(m_me->m_idles, 1) << "the tree went on after the call";
}

// ------------------------------------------------------------- type tests

TEST_F(SearchPrimitivesTest, TypeTestsCompareStoreOrMatchTheMaster)
{
    const auto parts = ThreeParts(5, 5);
    const int16_t lead = parts[0]->GetID();
    // The high halves of both 16-bit parts are 8 or more, so each half turns negative in a temp.
    // Reading them back as unsigned shows that no bits were lost or spread.
    const int32_t wide = int32_t(0x8001ABCD);
    // Flag 0x01 compares semi-global groups, 0x02 stores the object's type instead of comparing,
    // and 0x04 takes the type from the temps. With 0x06 the temps are compared and nothing is
    // stored.
    struct Case {
        std::string name;
        int32_t guid;
        uint8_t flags;
        TreeReturnCode rc;
    } const cases[] = {
        {"its own type", kPartLead, 0, kTrueComplete},
        {"its master's type", kPartMaster, 0, kTrueComplete},
        {"another part's type", kPartMiddle, 0, kFalseComplete},
        {"temps hold its type", 0xBAD, 0x04, kTrueComplete},
        {"the temps win over storing", kPartMiddle, 0x06, kTrueComplete},
        {"a known type of the same semi-global group", kThing, 0x01, kTrueComplete},
        {"an unknown type", 0xBAD, 0x01, kFalseComplete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_me->SetTemp(1, 0);
        m_me->SetTemp(2, int16_t(kPartLead));
        EXPECT_EQ(TestType(lead, c.guid, c.flags), c.rc);
        EXPECT_EQ(m_me->GetTemp(2), int16_t(kPartLead)) << "nothing stored";
    }
    m_me->SetTemp(2, 0xBAD);
    EXPECT_EQ(TestType(lead, wide, 0x06), kFalseComplete);
    EXPECT_EQ(m_me->GetTemp(2), 0xBAD);
    // Storing splits the operand's value into 0x8001 in temp 1 and 0xABCD in temp 2, and always
    // answers true here. The compare that follows reads these halves and fails, since the lead is
    // of another type.
    EXPECT_EQ(TestType(lead, wide, 0x02), kTrueComplete);
    EXPECT_EQ(uint16_t(m_me->GetTemp(1)), 0x8001);
    EXPECT_EQ(uint16_t(m_me->GetTemp(2)), 0xABCD);
    EXPECT_EQ(TestType(lead, 0xBAD, 0x04), kFalseComplete) << "the stored halves name another type";

    EXPECT_EQ(TestType(99, kThing, 0), kError);
    EXPECT_EQ(m_me->GetError(), 23);
}

// ------------------------------------------------------------ the doorway

class DoorwayTest : public SearchPrimitivesTest {
protected:
    void SetUp() override
    {
        SearchPrimitivesTest::SetUp();
        const auto [front, back] = Door();
        Stand(front, 5, 5, 1);
        Stand(back, 6, 5, 2);
        // Facing 2 points along +x, so the doorway's axis runs from the front part in room 1 to
        // the back part in room 2.
        front->SetData(1, 2);
        m_door = front;
        m_centre = Centre(5, 5);
        // Half a tile further along x, the centre lies on the border between the two parts' tiles.
        m_centre.x.whole += 8;
    }

    // A person dx, dy sixteenths from the doorway's centre, turned so that
    // it faces along (cos a, -sin a).
    cXPerson* PersonAt(int32_t guid, int dx, int dy, float facing, uint16_t room = 1)
    {
        cXPerson* const p = Add(guid)->GetPerson();
        FTilePt at = m_centre;
        at.x.whole += dx;
        at.y.whole += dy;
        p->SetLocation(at, 1);
        // The room is set by hand after the move, so a case can put a person in a room that does
        // not match where it stands.
        p->SetData(29, int16_t(room));
        EXPECT_NE(p->GetSAnimator(), nullptr);
        // The direction is written straight into the animator, so the person faces the right way
        // at once, without ticks spent on turning.
        if (p->GetSAnimator()) p->GetSAnimator()->m_Dir = facing;
        return p;
    }

    cXObject* m_door = nullptr;
    FTilePt m_centre;
};

constexpr float kTowardsPlusX = 0.0f;
constexpr float kTowardsMinusX = 3.1415927f;

TEST_F(DoorwayTest, APersonCountsOnlyCloseOnTheAxisAndFacingTheCentre)
{
    // The default radius is 28 sixteenths: at 28 a person counts, at 29 not. A radius of 48 in
    // temp 0 lets in one at 40. From (-18, 8) the way to the centre is (18, -8), about 24 degrees,
    // which is the 0.418879 radians given. At (-5, 3), under 6 sixteenths away, facing no longer
    // matters.
    struct Case {
        std::string name;
        int dx, dy;
        float facing;
        uint16_t room;
        uint16_t radius;
        TreeReturnCode rc;
    } const cases[] = {
        {"on the axis facing the centre", -20, 0, kTowardsPlusX, 1, 0, kTrueComplete},
        {"from the other room", 20, 0, kTowardsMinusX, 2, 0, kTrueComplete},
        {"facing away", -20, 0, kTowardsMinusX, 1, 0, kFalseComplete},
        {"45 degrees off the axis", -14, 14, kTowardsPlusX, 1, 0, kFalseComplete},
        {"25 degrees off the axis, facing the centre", -18, 8, 0.418879f, 1, 0, kTrueComplete},
        {"just beyond the default radius", -29, 0, kTowardsPlusX, 1, 0, kFalseComplete},
        {"at the default radius", -28, 0, kTowardsPlusX, 1, 0, kTrueComplete},
        {"within a larger radius", -40, 0, kTowardsPlusX, 1, 48, kTrueComplete},
        {"within a person's width, facing away", -5, 3, kTowardsMinusX, 1, 0, kTrueComplete},
        {"in neither room", -20, 0, kTowardsPlusX, 3, 0, kFalseComplete},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cXPerson* const p = PersonAt(kPersonType, c.dx, c.dy, c.facing, c.room);
        m_me->SetTemp(0, int16_t(c.radius));
        EXPECT_EQ(InDoorway(m_door->GetID()), c.rc);
        m_module->KillObject(p->GetID());
    }
}

TEST_F(DoorwayTest, TheFirstGhostEndsTheSearch)
{
    // The ghost is 100 sixteenths away and could not count in any case. It is made first, so the
    // search meets it before the person who would count, and stops with false.
    cXPerson* const ghost = PersonAt(kPersonB, 100, 0, kTowardsPlusX);
    ghost->GetNeighbor()->SetIsGhost(true);
    cXPerson* const near = PersonAt(kPersonC, -20, 0, kTowardsPlusX);
    EXPECT_EQ(InDoorway(m_door->GetID()), kFalseComplete);
    m_module->KillObject(ghost->GetID());
    // Made anew, the ghost now comes after the person near the doorway, who is found before the
    // search gets to it.
    PersonAt(kPersonB, 100, 0, kTowardsPlusX)->GetNeighbor()->SetIsGhost(true);
    EXPECT_EQ(InDoorway(m_door->GetID()), kTrueComplete) << "a ghost after the one who counts";
    EXPECT_NE(near, nullptr);
}

TEST_F(DoorwayTest, WhoCountsFollowsThePrimaryAndTheSelectedPerson)
{
    cXPerson* const primary = PersonAt(kPersonB, -20, 0, kTowardsPlusX);
    SetPrimaryNeighbor(primary->GetNeighbor());
    // Kind 1 leaves the primary person out, kind 2 takes only the primary, and kind 3 asks for the
    // selected person while player 0 holds a tool that is not autonomous.
    EXPECT_EQ(InDoorway(m_door->GetID(), 1), kFalseComplete) << "only the primary stands there";
    EXPECT_EQ(InDoorway(m_door->GetID(), 2), kTrueComplete);
    EXPECT_EQ(InDoorway(m_door->GetID(), 4), kTrueComplete) << "4 and above count anyone";

    EGlobal::SetSelectedPerson(primary);
    EXPECT_EQ(InDoorway(m_door->GetID(), 3), kFalseComplete) << "no tool in player 0's hand";
    struct Tool : InteractorModule::DirectInteractor {
        bool autonomous = false;
        bool IsAutonomous() const override { return autonomous; }
    } tool;
    InteractorModule::InteractorManager::GetSingleton()->SetPlayerInteractorForTest(
        0, InteractorModule::DIRECT_INTERACTOR, &tool);
    EXPECT_EQ(InDoorway(m_door->GetID(), 3), kTrueComplete);
    tool.autonomous = true;
    EXPECT_EQ(InDoorway(m_door->GetID(), 3), kFalseComplete) << "the tool runs on free will";
    tool.autonomous = false;
    // The selection passes to someone well away from the doorway. The earlier person still stands
    // in it but is no longer the one kind 3 asks about.
    EGlobal::SetSelectedPerson(PersonAt(kPersonC, 40, 40, kTowardsPlusX));
    EXPECT_EQ(InDoorway(m_door->GetID(), 3), kFalseComplete);
}

TEST_F(DoorwayTest, TheTargetMustBeADoorwayWithTwoSides)
{
    // This person stands where one counts for the doorway, so each false below comes from the
    // target and not from a lack of people.
    PersonAt(kPersonType, -20, 0, kTowardsPlusX);
    EXPECT_EQ(InDoorway(At(kThing, 8, 8)->GetID()), kFalseComplete) << "no portal";
    const auto [window, pane] = TwoParts(kWindowFront, kWindowBack);
    Stand(window, 5, 5, 1);
    EXPECT_EQ(InDoorway(window->GetID()), kFalseComplete) << "a window has no other side";
    // A missing target is an error, while an object that is no doorway is a plain false.
    EXPECT_EQ(InDoorway(99), kError);
    EXPECT_EQ(m_me->GetError(), 23) << "a missing doorway is reported, not rerun every tick";
    EXPECT_NE(pane, nullptr);
}

}  // namespace
