// The lifecycle and movement primitives: idle with and without skipped
// ticks and its wake-up, kill, random, distance and direction, tree break,
// update, check object, grab and drop, and snap with its failure reports.
#include "tests/target/game/simulator/object/ObjectWorld.h"
#include "tests/target/game/simulator/object/RecordingAnimator.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/animation/EVok.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/core/Neighbor.h"
#include "target/game/simulator/core/PlacementError.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/objectdata/ObjFnTable.h"
#include "target/game/simulator/qdata/TreeTableRecords.h"
#include "target/game/simulator/utility/SimRandom.h"
#include "target/game/simulator/utility/StandInLog.h"
#include "tests/target/game/interactor/ToolDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int32_t kLifeThing = 0xB00;
constexpr int32_t kLifePerson = 0xB01;
constexpr int32_t kLifeInset = 0xB02;
constexpr int16_t kOpIdleForInput = 17;
constexpr int16_t kOpIdleAnimate = 64;
// Each of these trees starts with a different kind of step, and the notify test tells from the
// waiter's current node what has to be ended.
constexpr int16_t kForInputTree = 393;
constexpr int16_t kAnimateTree = 394;
constexpr int16_t kBadParamTree = 395;
constexpr int16_t kBusyTree = 396;

// An object that idles with the real primitive, with slots to hold things.
class LifeThing : public cXObject {
public:
    using cXObject::cXObject;
    // Offsets are in the slot's own units, where 16 make a tile. The list already has an entry in
    // front of the object slots, so object slot 0 is at index 1, as SetHeldID reckons.
    void AddObjectSlot(float x = 0.0f, float y = 0.0f)
    {
        ObjectSlot slot;
        slot.xoffset = x;
        slot.yoffset = y;
        fHierSlots.push_back(slot);
    }
    void AddRoutingSlot(const RoutingSlot& slot) { fRoutingSlots.push_back(slot); }
    // A saved record may name any object in a slot, this one's holder too.
    void SetHeldID(int32_t slot, int16_t id) { fHierSlots[size_t(slot) + 1].objectID = id; }
    // The lot's own placement rules are not what these tests are about.
    bool refusePlace = false;
    // The flag stands in for every reason a placement can fail, without setting a placement error.
    bool CanPlace(const FTilePt&, int32_t, cXObject*, int32_t) override { return !refusePlace; }
};

class LifePerson : public cXPerson {
public:
    using cXPerson::cXPerson;
    void AddObjectSlot() { fHierSlots.emplace_back(); }
    // When set, every placement is refused as blocked by this object.
    cXObject* blockedBy = nullptr;
    // The refusal is reported in the way a caller of CanPlace reads it, through the two globals:
    // an error code and the object in the way. Snap copies that object's id to data 54.
    bool CanPlace(const FTilePt&, int32_t, cXObject*, int32_t) override
    {
        if (!blockedBy) return true;
        gPlacementError = 11;
        gPlacementConflict = blockedBy;
        return false;
    }
};

// Operand bytes, big-endian words.
std::array<uint8_t, 8> Ops(std::initializer_list<int16_t> words)
{
    // Each word goes in high byte first, so -1 becomes FF FF, and the bytes not given stay 0. The
    // array holds four words, which is the most a caller may pass.
    std::array<uint8_t, 8> b{};
    size_t i = 0;
    for (const int16_t w : words) {
        b[i++] = uint8_t(uint16_t(w) >> 8);
        b[i++] = uint8_t(w);
    }
    return b;
}

class LifecyclePrimitivesTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        // The size matters to the snap test, where x = 16 is the first tile outside. Room 1 is set
        // everywhere so that a test has to create a room border on purpose.
        GetFixedWorld()->SetSize(16, 16, false);
        SetRoomEverywhere(1);
        ObjDefinitionRecord person = TypeRow(171, kLifePerson);
        person.Set<DL::type>(2);
        // Half a tile narrower on its left side while it faces 0.
        ObjDefinitionRecord inset = TypeRow(172, kLifeInset);
        inset.Set<DL::footprintInsetMask>(int16_t(0x8000));
        // What a person asked to step aside walks to: it stands anywhere,
        // people included, with one routing slot and one action.
        ObjDefinitionRecord helper = TypeRow(173, cXPerson::kMoveOutOfWayGUID);
        // These ids link the records: table 20 and slot list 30 are built below under the same
        // numbers, and the function table carries the 173 of the type itself. If one number
        // changes, its partner has to follow or the helper has no action or no slot.
        helper.Set<DL::treeTableID>(20);
        helper.Set<DL::slotsID>(30);
        ObjectDataFunctionTable helperTrees;
        helperTrees.resID = 173;
        helperTrees.fTreeID[kOEP_init] = 392;
        ObjectDataTreeTable steps;
        steps.resID = 20;
        // The action is filed under the entry number that cXPerson looks for, and it runs tree
        // 4096, which is added to the tree set below.
        ObjectDataTreeTableEntry step;
        step.resID = cXPerson::kMoveOutOfWayEntry;
        step.orderIndex = step.resID;
        step.actionTreeID = 4096;
        step.flags = kTTEAllowConsecutive;
        step.joinIndex = -1;
        step.name = u"move";
        steps.entries = {step};
        m_treeTables = {steps};
        ObjectDataSlotList slots;
        slots.resID = 30;
        TStoredRecord<SlotDescriptorLayout> routing;
        routing.Set<SlotDescriptorLayout::type>(3);
        slots.slots = {routing};
        m_slotLists = {slots};
        AddTreeSet(101, {Block(4096, Tree({Prim(0, kT, kT)}), "move")});

        // Main trees that wait in the three ways a notification ends, one
        // that waits on a parameter the frame does not have, and one that
        // does not wait.
        AssembledTree idle = Tree({Prim(0, 0, 0)});
        // Each main tree declares one parameter, because the waits keep their count in a parameter
        // of the frame and the tests write 30 there.
        idle.numParams = 1;
        AssembledTree forInput = Tree({Prim(kOpIdleForInput, 0, 0)});
        forInput.numParams = 1;
        AssembledTree animate = Tree({Prim(kOpIdleAnimate, 0, 0)});
        animate.numParams = 1;
        // Operand 3 points at a fourth parameter, while the frame has only one, so both the wait
        // and its notification must reject it.
        AssembledTree badParam = Tree({Prim(kOpIdleForInput, 0, 0, {3})});
        badParam.numParams = 1;
        // The first node is an expression and not a wait, so a notification has nothing to end.
        AssembledTree busy = Tree({Prim(2, 0, 0, Expr(8, 0, 5, 7, 1))});
        busy.numParams = 1;
        Load({TypeRow(170, kLifeThing), person, inset, helper},
             {{391, idle},
              {392, Tree({Prim(2, 1, 1, Expr(3, 42, 5, 7, 0x3)), Prim(2, 2, 2, Expr(3, 4, 5, 7, 0x1)),
                          Prim(2, kT, kT, Expr(3, 8, 5, 7, 0x10))})},
              {kForInputTree, forInput},
              {kAnimateTree, animate},
              {kBadParamTree, badParam},
              {kBusyTree, busy}},
             {helperTrees});
        // The two stand three tiles apart along x, which gives the distance 3 and the direction 2
        // expected further down.
        m_me = Thing(3, 3);
        m_other = Thing(6, 3);
    }
    // Tests point these globals at their own locals or switch them for one case. They are put back
    // before the world is torn down, so that an early exit from a failed ASSERT does not leak into
    // the next test.
    void TearDown() override
    {
        cXPerson::ResetRoutingForTest();
        Globs::pHouse = nullptr;
        TreeZad::sInMainZad = false;
        EGlobal::SetSelectedPerson(nullptr);
        InteractorModule::InteractorManager::ResetForTest();
        ObjectWorld::TearDown();
    }

    // Data 29 is the object's room and is set by hand. A negative x skips the placing, which
    // leaves a thing that is nowhere and can go into a slot or be grabbed.
    LifeThing* Thing(int x, int y)
    {
        LifeThing* const t = Make<LifeThing>(kLifeThing);
        t->SetData(29, 1);
        if (x >= 0) t->SetLocation(FTilePt(x, y), 1);
        return t;
    }

    // There is one buffer for all frames. A test that needs state to last between runs, such as a
    // count or fPrimState, calls this once and reuses the pointer.
    StackElem* Frame(int16_t stackObject, const std::vector<int16_t>& params = {})
    {
        m_frameBytes.fill(0);
        auto* const frame = new (m_frameBytes.data()) StackElem;
        frame->fObjectID = stackObject;
        frame->fNumParams = uint8_t(params.size());
        for (size_t i = 0; i < params.size(); ++i) frame->GetParams()[i] = params[i];
        return frame;
    }

    // Runs one primitive on who through the dispatcher, as a tree node would.
    TreeReturnCode Run(cXObject* who, int16_t opcode, StackElem* frame, const std::array<uint8_t, 8>& ops)
    {
        // The error is cleared so that each check sees only its own run, and the operands are
        // copied to a member because the parameter only points at them.
        who->ClearError();
        m_ops = ops;
        return who->TryElement(frame, opcode, XPrimParam(m_ops.data()));
    }

    LifeThing* m_me = nullptr;
    LifeThing* m_other = nullptr;
    std::array<uint8_t, 8> m_ops{};
    alignas(8) std::array<uint8_t, 128> m_frameBytes{};
};

TEST_F(LifecyclePrimitivesTest, IdleWaitsTheSameTicksWithOrWithoutSkipping)
{
    for (const bool optimised : {true, false}) {
        SCOPED_TRACE(optimised ? "skipping" : "counting");
        // Data 25 switches the shortcut off when it is not 0. Both modes have to take the same
        // number of ticks, or turning it on would change the timing of trees.
        m_me->SetData(25, optimised ? 0 : 1);
        ASSERT_EQ(m_me->AllowIdleOptimization(), optimised);
        for (const int16_t wait : {1, 3}) {
            // The value -1 means that no idle is under way, and it has to be back there once the
            // wait is over.
            m_me->SetIdleStatus(-1);
            StackElem* const frame = Frame(0, {wait});
            int ticks = 0;
            TreeReturnCode rc = kEngaged;
            // The limit of ten ticks ends the loop if the wait never does, so a fault shows as a
            // failed check and not as a hang.
            while (rc == kEngaged && ticks < 10) {
                // The tick skips an object whose status is above 0 and
                // counts it down instead of running its tree.
                if (m_me->GetIdleStatus() > 0) {
                    // For a wait of 3 with skipping, the first tick runs the primitive and leaves
                    // 2, the next two count down to 0, and the fourth runs it again and ends: wait
                    // + 1 ticks.
                    m_me->SetIdleStatus(m_me->GetIdleStatus() - 1);
                } else {
                    rc = Run(m_me, 0, frame, Ops({0}));
                }
                ++ticks;
            }
            EXPECT_EQ(rc, kTrueComplete);
            EXPECT_EQ(ticks, wait + 1) << "wait " << wait;
            EXPECT_EQ(m_me->GetIdleStatus(), -1);
        }
    }
    // A negative count ends at once; a bad parameter stops the object.
    EXPECT_EQ(Run(m_me, 0, Frame(0, {-4}), Ops({0})), kTrueComplete);
    // The frame has one parameter, number 0, so operand 1 asks for one that does not exist.
    EXPECT_EQ(Run(m_me, 0, Frame(0, {2}), Ops({1})), kError);
    EXPECT_EQ(m_me->GetError(), 8);
}

TEST_F(LifecyclePrimitivesTest, NotifyingAnOptimisedIdlerWakesItAtTheNextTick)
{
    // This builds the main stack on the idle tree. Notify looks at the waiter's main element, so a
    // frame from Frame() would not be found.
    m_other->TreeZad::Reset(m_other->GetBehavior(), cXObject::kGlobalMainTreeID);
    StackElem* const main = m_other->GetMainZadElem();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->fNumParams, 1);
    m_other->SetData(25, 0);
    // The first run uses one of the 30 ticks and leaves 29 in the status, which is what lets the
    // tick skip this object.
    main->GetParams()[0] = 30;
    ASSERT_EQ(Run(m_other, 0, main, Ops({0})), kEngaged);
    ASSERT_EQ(m_other->GetIdleStatus(), 29);

    // Both numbers have to go to 0. A status left at 29 would keep the tree from being run, and a
    // parameter left above 0 would make the idle start to wait again.
    EXPECT_EQ(Run(m_me, 49, Frame(m_other->GetID()), Ops({})), kTrueComplete);
    EXPECT_EQ(main->GetParams()[0], 0);
    EXPECT_EQ(m_other->GetIdleStatus(), 0);
    EXPECT_EQ(Run(m_other, 0, main, Ops({0})), kTrueComplete);

    EXPECT_EQ(Run(m_me, 49, Frame(0), Ops({})), kError);
    EXPECT_EQ(m_me->GetError(), 21);
}

TEST_F(LifecyclePrimitivesTest, NotifyEndsTheWaitTheStackObjectStandsOn)
{
    LifePerson* const person = Make<LifePerson>(kLifePerson);
    // Each kind of wait keeps its count in a different place, so each row expects different
    // numbers to be cleared: the parameter and status for idle, the parameter alone for idle for
    // input, the loop count alone for idle animate. The other values must survive.
    struct Case {
        const char* name;
        bool onPerson;
        int16_t tree;
        TreeReturnCode rc;
        int16_t error;
        // The wait's parameter, the waiter's idle status and the person's
        // idle loop count afterwards (30, 12 and 5 before).
        int16_t param;
        int32_t status;
        int16_t loops;
    } const cases[] = {
        {"idle", false, cXObject::kGlobalMainTreeID, kTrueComplete, 0, 0, 0, 5},
        {"idle for input", false, kForInputTree, kTrueComplete, 0, 0, 12, 5},
        {"idle for input on a parameter the frame lacks", false, kBadParamTree, kError, 8, 30, 12, 5},
        {"idle animate", true, kAnimateTree, kTrueComplete, 0, 30, 12, 0},
        {"idle animate on a thing", false, kAnimateTree, kError, 28, 30, 12, 5},
        {"no wait", true, kBusyTree, kTrueComplete, 0, 30, 12, 5},
    };
    for (const Case& c : cases) {
        cXObject* const waiter = c.onPerson ? static_cast<cXObject*>(person) : m_other;
        // The waiter is put at the start of the tree under test, so its first node is the one that
        // the notification finds.
        waiter->TreeZad::Reset(waiter->GetBehavior(), c.tree);
        StackElem* const main = waiter->GetMainZadElem();
        ASSERT_NE(main, nullptr) << c.name;
        ASSERT_EQ(main->fNumParams, 1) << c.name;
        // All three counts are set again for each row, as an earlier row may have cleared them.
        // The errors are raised on m_me, which sends the notification, and not on the object that
        // waits.
        main->GetParams()[0] = 30;
        waiter->SetIdleStatus(12);
        person->SetIdleLoopCount(5);
        EXPECT_EQ(Run(m_me, 49, Frame(waiter->GetID()), Ops({})), c.rc) << c.name;
        EXPECT_EQ(m_me->GetError(), c.error) << c.name;
        EXPECT_EQ(main->GetParams()[0], c.param) << c.name;
        EXPECT_EQ(waiter->GetIdleStatus(), c.status) << c.name;
        EXPECT_EQ(person->GetIdleLoopCount(), c.loops) << c.name;
    }
}

TEST_F(LifecyclePrimitivesTest, UpdateTellsTheRoomOrTheLot)
{
    Room* const room = RoomManager::CreateInstance()->GetNewRoom(1);
    ASSERT_NE(room, nullptr);
    // It only has to exist for the lot's data to be computed. The global points at this local and
    // is cleared at the end of the test, before the house goes away.
    House house;
    struct Case {
        const char* name;
        // The first operand picks me with 0 or the stack object with 1. The room -5 marks a split
        // tile, which has no room of its own to tell.
        int16_t who;
        int16_t what;
        int16_t room;
        bool withHouse;
        bool dirty;
        bool lotData;
    } const cases[] = {
        {"my lighting", 0, 1, 1, false, true, false},
        {"my lighting on a split tile", 0, 1, -5, false, false, false},
        {"the stack object's lighting", 1, 1, 1, false, true, false},
        {"the stack object's score", 1, 2, 1, false, true, false},
        {"my score on a split tile", 0, 2, -5, false, false, false},
        {"nothing", 0, 0, 1, true, false, false},
        {"the lot's data", 0, 4, 1, true, false, true},
        {"the lot's data without a house", 0, 4, 1, false, false, false},
    };
    for (const Case& c : cases) {
        // The object not named stands in the other kind of room, so taking
        // one for the other shows.
        cXObject* const named = c.who == 0 ? m_me : m_other;
        cXObject* const other = c.who == 0 ? m_other : m_me;
        // For a row with my room at -5 the other object stands in room 1. If the primitive read
        // the wrong object, room 1 would become dirty and the row would fail.
        named->SetData(29, c.room);
        other->SetData(29, int16_t(c.room == 1 ? -5 : 1));
        room->SetDirty(false);
        // Values no lot can have, so a recomputation shows.
        m_sim->SetObjectsValue(-7);
        m_sim->SetArchValue(-7);
        Globs::pHouse = c.withHouse ? &house : nullptr;
        EXPECT_EQ(Run(m_me, 7, Frame(m_other->GetID()), Ops({c.who, c.what})), kTrueComplete) << c.name;
        EXPECT_EQ(room->IsDirty(), c.dirty) << c.name;
        // Both values have to change from -7 before the lot counts as recomputed. A row that
        // expects false is met as soon as one is untouched.
        const bool lotData = m_sim->GetObjectsValue() != -7 && m_sim->GetArchValue() != -7;
        EXPECT_EQ(lotData, c.lotData) << c.name;
    }
    Globs::pHouse = nullptr;
}

TEST_F(LifecyclePrimitivesTest, KillingMyselfInTheMainStepWaitsOneTick)
{
    TreeZad::sInMainZad = true;
    StackElem* const frame = Frame(m_other->GetID());
    // The first run queues the kill and marks the frame, then holds the tree for this tick. The
    // second run sees the mark and only finishes, so the object is not queued twice.
    EXPECT_EQ(Run(m_me, 18, frame, Ops({0, 0})), kEngaged);
    EXPECT_EQ(frame->fPrimState, 1);
    EXPECT_EQ(GetObjectModule()->CountKillQueue(), 1);
    EXPECT_EQ(Run(m_me, 18, frame, Ops({0, 0})), kTrueComplete);
    EXPECT_EQ(GetObjectModule()->CountKillQueue(), 1) << "the second run kills nothing";

    // The wait needs three things together: the main step, myself as target and the flag clear.
    // The first three rows each drop one of them and still queue the kill; the last two name no
    // target and queue nothing.
    struct Case {
        std::string name;
        bool mainZad;
        int16_t who;
        uint8_t flags;
        TreeReturnCode rc;
        int16_t error;
        int32_t queued;
    } const cases[] = {
        {"return immediately", true, 0, 1, kTrueComplete, 0, 1},
        {"outside the main step", false, 0, 0, kTrueComplete, 0, 1},
        {"the stack object", true, 1, 0, kTrueComplete, 0, 1},
        {"nobody", true, 2, 0, kFalseComplete, 0, 0},
        {"bad who", true, 3, 0, kError, 9, 0},
    };
    for (const Case& c : cases) {
        // The queue keeps what earlier rows put in it, so it is emptied to make the count belong
        // to one row.
        GetObjectModule()->ClearKillQueue();
        TreeZad::sInMainZad = c.mainZad;
        StackElem* const f = Frame(m_other->GetID());
        // The target is the first word and the flags are the single byte after it, so a flag given
        // through Ops, which fills the low byte of a word, would land one byte too far.
        const std::array<uint8_t, 8> ops{0, uint8_t(c.who), c.flags, 0, 0, 0, 0, 0};
        EXPECT_EQ(Run(m_me, 18, f, ops), c.rc) << c.name;
        EXPECT_EQ(m_me->GetError(), c.error) << c.name;
        EXPECT_EQ(GetObjectModule()->CountKillQueue(), c.queued) << c.name;
        EXPECT_EQ(f->fPrimState, 0) << c.name;
    }
}

TEST_F(LifecyclePrimitivesTest, AKilledPersonsPersistentDataIsSaved)
{
    cXPerson* const person = Make<cXPerson>(kLifePerson);
    Neighbor* const n = m_hood->AddNewNeighbor(person->GetSelector());
    ASSERT_NE(n, nullptr);
    person->SetNeighborID(n->GetID());
    // An old version number makes the save visible, because saving stamps the record with the
    // latest one. The kill is asked for by another object and so does not wait.
    n->SetPersonDataVersion(0);
    EXPECT_EQ(Run(m_me, 18, Frame(person->GetID()), Ops({1, 0})), kTrueComplete);
    EXPECT_EQ(n->GetPersonDataVersion(), Neighbor::GetLatestPersDataVersion());
    EXPECT_EQ(GetObjectModule()->CountKillQueue(), 1);
}

TEST_F(LifecyclePrimitivesTest, RandomDrawsBelowTheRangeAndRefusesZero)
{
    // A fixed seed gives the same 200 draws on each run. With five possible values, that many
    // draws leave next to no chance that one is missing from the set.
    SetSRandSeed(7);
    std::set<int16_t> seen;
    // The range is exclusive: 5 yields 0 to 4. The four words are destination data, destination
    // owner, range data and range owner.
    m_me->SetTemp(1, 5);
    for (int i = 0; i < 200; ++i) {
        // Destination temp 0 (owner 8), range from temp 1.
        ASSERT_EQ(Run(m_me, 8, Frame(0), Ops({0, 8, 1, 8})), kTrueComplete);
        seen.insert(m_me->GetTemp(0));
    }
    EXPECT_EQ(seen, (std::set<int16_t>{0, 1, 2, 3, 4}));
    // Into my data field 20 (owner 3).
    ASSERT_EQ(Run(m_me, 8, Frame(0), Ops({20, 3, 3, 7})), kTrueComplete);
    // Read as unsigned, a negative result would be huge, so this one comparison bounds it on both
    // sides.
    EXPECT_LT(uint16_t(m_me->GetData(20)), 3);
    // The range is the literal 0, from which nothing can be drawn, and this raises error 4.
    EXPECT_EQ(Run(m_me, 8, Frame(0), Ops({0, 8, 0, 7})), kError);
    EXPECT_EQ(m_me->GetError(), 4);
    // A literal is no place to write.
    EXPECT_EQ(Run(m_me, 8, Frame(0), Ops({0, 7, 5, 7})), kError);
    EXPECT_EQ(m_me->GetError(), 19);
}

TEST_F(LifecyclePrimitivesTest, DistanceWritesMinusOneForAMissingObjectWhileDirectionRaises)
{
    // From: my data field 11 by default.
    m_me->SetData(11, m_me->GetID());
    // The 99 shows that the temp was written at all. The expected distance is 6 - 3 = 3 tiles.
    m_me->SetTemp(2, 99);
    EXPECT_EQ(Run(m_me, 11, Frame(m_other->GetID()), Ops({2, 0, 0})), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(2), 3);
    // From the stack object to itself, given explicitly: the from bit, a
    // literal id (owner 7).
    EXPECT_EQ(Run(m_me, 11, Frame(m_other->GetID()), {0, 2, 0x01, 7, 0, uint8_t(m_other->GetID()), 0, 0}),
              kTrueComplete);
    // The explicit id has to override data 11, which still names m_me: ignoring the from bit would
    // give 3 here and not 0.
    EXPECT_EQ(m_me->GetTemp(2), 0);
    // A tree can test for the -1, so a missing target is a normal result for distance. The
    // destination is still checked, and temp 8 is refused because the temps end at 7.
    EXPECT_EQ(Run(m_me, 11, Frame(0), Ops({2, 0, 0})), kTrueComplete);
    EXPECT_EQ(m_me->GetTemp(2), -1);
    EXPECT_EQ(Run(m_me, 11, Frame(m_other->GetID()), Ops({8})), kError);
    EXPECT_EQ(m_me->GetError(), 2);

    // Direction into temp 3: (destData 3, destOwner 8).
    EXPECT_EQ(Run(m_me, 12, Frame(m_other->GetID()), Ops({3, 8, 0, 0})), kTrueComplete);
    // Direction has no number to spare for a missing object, so either end raises its own error:
    // 21 for the stack object and 23 for the one named by data 11.
    EXPECT_EQ(m_me->GetTemp(3), 2) << "due east along x";
    EXPECT_EQ(Run(m_me, 12, Frame(0), Ops({3, 8, 0, 0})), kError);
    EXPECT_EQ(m_me->GetError(), 21);
    m_me->SetData(11, 0);
    EXPECT_EQ(Run(m_me, 12, Frame(m_other->GetID()), Ops({3, 8, 0, 0})), kError);
    EXPECT_EQ(m_me->GetError(), 23);
}

TEST_F(LifecyclePrimitivesTest, TreeBreakUpdateAndCheckObjectChoices)
{
    // For opcode 15 the words are a value, its owner and the flags: a break needs a value other
    // than 0, the break bit set and the log bit clear. For opcode 53 they are an object id, its
    // owner and the question.
    struct Case {
        std::string name;
        int16_t opcode;
        std::array<uint8_t, 8> ops;
        TreeReturnCode rc;
        int16_t error;
    } const cases[] = {
        {"break all, value set", 15, Ops({1, 7, 2}), kError, 62},
        {"break all, value 0", 15, Ops({0, 7, 2}), kTrueComplete, 0},
        {"log only", 15, Ops({1, 7, 3}), kTrueComplete, 0},
        {"break-all clear", 15, Ops({1, 7, 0}), kTrueComplete, 0},
        {"update who 2", 7, Ops({2, 0}), kError, 3},
        {"update what 5", 7, Ops({0, 5}), kError, 3},
        {"update the missing stack object", 7, Ops({1, 0}), kError, 21},
        {"update the drawable", 7, Ops({0, 3}), kTrueComplete, 0},
        {"check exists", 53, Ops({m_other->GetID(), 7, 1}), kTrueComplete, 0},
        {"check a thing is a person", 53, Ops({m_other->GetID(), 7, 2}), kFalseComplete, 0},
        {"check a missing object", 53, Ops({999, 7, 1}), kFalseComplete, 0},
        {"check relationship type 10", 53, Ops({m_other->GetID(), 7, 4}), kError, 20},
        {"check an unknown choice", 53, Ops({m_other->GetID(), 7, 9}), kFalseComplete, 0},
    };
    for (const Case& c : cases) {
        // The relationship question takes its type from temp 0, and 10 is just outside the
        // accepted ones. The other rows do not read it.
        m_me->SetTemp(0, 10);
        // One row is found by its name to run without a stack object, so renaming that row means
        // changing this line too.
        EXPECT_EQ(Run(m_me, c.opcode, Frame(c.name == "update the missing stack object" ? 0 : m_other->GetID()), c.ops),
                  c.rc)
            << c.name;
        EXPECT_EQ(m_me->GetError(), c.error) << c.name;
    }
}

TEST_F(LifecyclePrimitivesTest, CheckObjectCountsRelationshipsAndAsksAboutTheSelectedPerson)
{
    cXPerson* const person = Make<cXPerson>(kLifePerson);
    person->SetNeighbor(nullptr);
    // A person without a neighbour record counts none; a thing is no person.
    for (cXObject* who : {static_cast<cXObject*>(person), static_cast<cXObject*>(m_other)}) {
        // Temp 0 is input and output at once: it brings the type, 6, and takes the count away, 0.
        // It therefore has to be set again for each object.
        m_me->SetTemp(0, 6);
        EXPECT_EQ(Run(m_me, 53, Frame(0), Ops({who->GetID(), 7, 4})), kTrueComplete);
        EXPECT_EQ(m_me->GetTemp(0), 0);
    }
    // Type 0 is refused even though this person has no relationships to count, so the type is
    // checked for a person without a neighbour as well.
    m_me->SetTemp(0, 0);
    EXPECT_EQ(Run(m_me, 53, Frame(0), Ops({person->GetID(), 7, 4})), kError);
    EXPECT_EQ(m_me->GetError(), 20);

    RecordingTool<> direct;
    auto* const players = InteractorModule::InteractorManager::GetSingleton();
    // Choice 0 is true for the selected person while player 0 has a direct tool, and choice 5 for
    // the selected person without one. When the person is not selected both are false, so the two
    // are not opposites.
    struct Case {
        bool selected;
        bool hasDirect;
        TreeReturnCode choice0;
        TreeReturnCode choice5;
    } const cases[] = {
        {true, true, kTrueComplete, kFalseComplete},
        {true, false, kFalseComplete, kTrueComplete},
        {false, true, kFalseComplete, kFalseComplete},
        {false, false, kFalseComplete, kFalseComplete},
    };
    for (const Case& c : cases) {
        EGlobal::SetSelectedPerson(c.selected ? person : nullptr);
        // The manager keeps a pointer to a tool on the stack. The last row passes null, so nothing
        // refers to the tool when the test ends.
        players->SetPlayerInteractorForTest(0, InteractorModule::DIRECT_INTERACTOR, c.hasDirect ? &direct : nullptr);
        EXPECT_EQ(Run(m_me, 53, Frame(0), Ops({person->GetID(), 7, 0})), c.choice0) << c.selected << c.hasDirect;
        EXPECT_EQ(Run(m_me, 53, Frame(0), Ops({person->GetID(), 7, 5})), c.choice5) << c.selected << c.hasDirect;
    }
}

TEST_F(LifecyclePrimitivesTest, APersonsGrabMarksTheDrawablesDownTheChain)
{
    LifePerson* const person = Make<LifePerson>(kLifePerson);
    person->AddObjectSlot();
    person->SetLocation(FTilePt(4, 4), 1);
    EVok vok;
    if (!person->GetEVokPerson()) person->SetEVokPerson(&vok);
    person->SetData(1, 2);

    // Both start nowhere on the lot. The cup goes into the tray and the tray into the person's
    // hand, which makes a chain of two drawables.
    LifeThing* const tray = Thing(-1, 0);
    LifeThing* const cup = Thing(-1, 0);
    tray->AddObjectSlot();
    IVokInstance trayInst;
    IVokInstance cupInst;
    tray->SetIVokInstance(&trayInst);
    cup->SetIVokInstance(&cupInst);
    ASSERT_TRUE(cup->CanPlace(FTilePt(-1, -1), 1, tray, 0));
    cup->Place(FTilePt(-1, -1), 1, tray, 0);
    ASSERT_EQ(tray->GetContainedObject(0), cup);

    // A plain grab sets 0xC0. Bit 0 of the operand adds 0x100, but not when bit 1 is set as well,
    // so 3 gives the same as 0.
    struct Case {
        uint8_t flags;
        uint32_t expect;
    } const cases[] = {{0, 0xC0}, {1, 0x1C0}, {3, 0xC0}};
    for (const Case& c : cases) {
        // The tray starts with a bit of its own and the cup with none. For flags 1 the tray ends
        // at 0x1C1, and the cup must show 0x1C1 too, which proves that the tray's whole value is
        // handed down and not just the new bits.
        trayInst.SetCursFlags(0x1);
        cupInst.SetCursFlags(0);
        // The grab of the row before left the tray in the hand, and the next grab has to start
        // from a free object.
        if (tray->GetContainer()) tray->Pickup();
        EXPECT_EQ(Run(person, 4, Frame(tray->GetID()), {c.flags, 0, 0, 0, 0, 0, 0, 0}), kTrueComplete);
        EXPECT_EQ(person->GetContainedObject(0), tray);
        EXPECT_EQ(trayInst.GetCursFlags(), c.expect | 0x1) << int(c.flags);
        EXPECT_EQ(cupInst.GetCursFlags(), c.expect | 0x1) << "the nested one takes the grabbed one's flags";
    }
    // A saved cycle of first slots: the walk stops instead of looping.
    tray->Pickup();
    // The slot is filled directly with the tray's id, past the placement rules, which gives tray,
    // cup and tray again. The walk has to finish and still mark the cup once.
    cup->AddObjectSlot();
    cup->SetHeldID(0, tray->GetID());
    ASSERT_EQ(cup->GetContainedObject(0), tray);
    cupInst.SetCursFlags(0);
    trayInst.SetCursFlags(0);
    EXPECT_EQ(Run(person, 4, Frame(tray->GetID()), Ops({})), kTrueComplete);
    EXPECT_EQ(cupInst.GetCursFlags(), 0xC0u);
    // The cycle is undone at once so that the grabs and drops after it work on a proper chain.
    cup->SetHeldID(0, 0);
    // A thing grabbing marks nothing; a missing object is false.
    trayInst.SetCursFlags(0);
    tray->Pickup();
    EXPECT_EQ(Run(m_me, 4, Frame(tray->GetID()), Ops({})), kTrueComplete);
    EXPECT_EQ(trayInst.GetCursFlags(), 0u);
    EXPECT_EQ(Run(m_me, 4, Frame(0), Ops({})), kFalseComplete);

    // Drop puts it one tile ahead of the person (facing 2).
    tray->Pickup();
    EXPECT_EQ(Run(person, 4, Frame(tray->GetID()), Ops({})), kTrueComplete);
    // A refused drop must leave the tray in the hand, which the next drop relies on to succeed.
    // After that the hand is empty, and one more drop is false.
    tray->refusePlace = true;
    EXPECT_EQ(Run(person, 5, Frame(0), Ops({})), kFalseComplete);
    tray->refusePlace = false;
    EXPECT_EQ(Run(person, 5, Frame(0), Ops({})), kTrueComplete);
    // From 4, 4 one step in direction 2 leads to 5, 4.
    FTilePt ahead(4, 4);
    ahead += FTilePt(2);
    EXPECT_EQ(tray->GetLocation(), ahead);
    EXPECT_EQ(tray->GetContainer(), nullptr);
    EXPECT_EQ(Run(person, 5, Frame(0), Ops({})), kFalseComplete);
}

TEST_F(LifecyclePrimitivesTest, SnapReportsWhyItFailed)
{
    RoutingSlot slot;
    // Sixteen units make one tile, so with the owner at 6, 3 facing 0 this slot lies at 7, 3.
    slot.xoffset = 16.0f;
    m_other->AddRoutingSlot(slot);
    // The operand words are a slot number, the kind of target and flags. Kind 0 reads the slot
    // number from a parameter, 2 is the place in front, 3 a routing slot and 4 a global slot.
    struct Case {
        std::string name;
        std::array<uint8_t, 8> ops;
        std::vector<int16_t> params;
        TreeReturnCode rc;
        int16_t error;
    } const cases[] = {
        {"kind 5", Ops({0, 5, 0}), {}, kError, 36},
        {"routing slot past the count", Ops({1, 3, 0}), {}, kError, 27},
        {"negative routing slot", Ops({-1, 3, 0}), {}, kError, 27},
        {"slot from a bad parameter", Ops({2, 0, 0}), {0}, kError, 8},
        {"slot from a parameter past the count", Ops({0, 0, 0}), {4}, kError, 27},
        {"global slot past the count", Ops({500, 4, 0}), {}, kError, 27},
    };
    for (const Case& c : cases) {
        // The object has one routing slot, so only number 0 is valid. A parameter that exists but
        // holds 4 is a bad slot, error 27, while a parameter that does not exist is error 8.
        EXPECT_EQ(Run(m_me, 46, Frame(m_other->GetID(), c.params), c.ops), c.rc) << c.name;
        EXPECT_EQ(m_me->GetError(), c.error) << c.name;
    }
    EXPECT_EQ(Run(m_me, 46, Frame(0), Ops({0, 2, 0})), kError);
    EXPECT_EQ(m_me->GetError(), 21);

    // In front of the stack object (facing 2): another room refuses without
    // a placement error.
    m_other->SetData(1, 2);
    FTilePt ahead = m_other->GetLocation();
    ahead += FTilePt(2);
    // Only the target tile is moved to room 2. The snapper is in room 1, so the room test refuses
    // before any placement is tried.
    GetFixedWorld()->SetRoom(CTilePt(ahead.x.Integer(), ahead.y.Integer(), 1), 2);
    // Data 52 and 54 carry the reason for a failure and the object in the way. They are filled
    // with 7 to show that snap clears both, even when it has no reason to report.
    m_me->SetData(52, 7);
    m_me->SetData(54, 7);
    EXPECT_EQ(Run(m_me, 46, Frame(m_other->GetID()), Ops({0, 2, 0})), kFalseComplete);
    EXPECT_EQ(gPlacementError, 0);
    EXPECT_EQ(m_me->GetData(52), 0);
    EXPECT_EQ(m_me->GetData(54), 0);
    EXPECT_NE(m_me->GetLocation(), ahead);
    GetFixedWorld()->SetRoom(CTilePt(ahead.x.Integer(), ahead.y.Integer(), 1), 1);
    EXPECT_EQ(Run(m_me, 46, Frame(m_other->GetID()), Ops({0, 2, 0})), kTrueComplete);
    EXPECT_EQ(m_me->GetLocation(), ahead);

    // The routing slot one tile along x, facing kept; ignoring rooms lets it
    // into another room.
    m_other->SetData(1, 0);
    // The snapper is moved back to its start, because the last snap left it on the very tile that
    // is tried next.
    m_me->SetLocation(FTilePt(3, 3), 1);
    GetFixedWorld()->SetRoom(CTilePt(7, 3, 1), 2);
    EXPECT_EQ(Run(m_me, 46, Frame(m_other->GetID()), Ops({0, 3, 0})), kFalseComplete);
    RoutingSlot ignoring = slot;
    ignoring.SetIgnoreRooms(true);
    m_other->AddRoutingSlot(ignoring);
    // The new slot is number 1 and has the same offset, so the flag is the only difference from
    // the attempt that was refused.
    EXPECT_EQ(Run(m_me, 46, Frame(m_other->GetID()), Ops({1, 3, 0})), kTrueComplete);
    EXPECT_EQ(m_me->GetLocation(), FTilePt(7, 3));

    // Past the lot's edge: data 52 says so.
    m_other->SetLocation(FTilePt(15, 3), 1);
    // The holder is on the last column and faces 2, so the tile in front has x = 16 on a lot 16
    // tiles wide.
    m_other->SetData(1, 2);
    m_me->SetLocation(FTilePt(14, 3), 1);
    EXPECT_EQ(Run(m_me, 46, Frame(m_other->GetID()), Ops({0, 2, 0})), kFalseComplete);
    EXPECT_EQ(gPlacementError, 1);
    EXPECT_EQ(m_me->GetData(52), 2);
}

TEST_F(LifecyclePrimitivesTest, ASnapBlockedByAPersonNamesTheBlocker)
{
    LifePerson* const me = Make<LifePerson>(kLifePerson);
    LifePerson* const blocker = Make<LifePerson>(kLifePerson);
    ASSERT_NE(me->GetSAnimator(), nullptr) << "a person with a drawable has an animator";
    // The recorder takes the place of the person's animator and counts how often a displacement is
    // set, which only a successful snap should do.
    RecordingAnimator* const recorder = RecordingAnimator::Install(me);
    me->SetData(29, 1);
    me->SetLocation(FTilePt(3, 5), 1);
    // The tile 7, 3 is the one in front of m_other at 6, 3 facing 2, so the blocker stands where
    // the snap is aimed.
    blocker->SetLocation(FTilePt(7, 3), 1);
    m_other->SetData(1, 2);
    me->blockedBy = blocker;
    // Only with the ask bit is the blocker asked; it agrees, and data 52
    // says so.
    for (const int16_t flags : {0, 2}) {
        // The flags run from 0 to 2 in that order on purpose: being asked to move lasts, so the
        // row that expects no request has to come first. Data 54 names the blocker in both rows,
        // asked or not.
        me->SetData(54, 0);
        EXPECT_EQ(Run(me, 46, Frame(m_other->GetID()), Ops({0, 2, flags})), kFalseComplete) << flags;
        EXPECT_EQ(me->GetData(54), blocker->GetID()) << flags;
        EXPECT_EQ(me->GetData(52), flags == 2 ? 1 : 0) << flags;
        EXPECT_EQ(cXPerson::IsAskedToMove(blocker), flags == 2) << flags;
    }
    me->blockedBy = nullptr;
    me->SetData(54, 9);
    EXPECT_EQ(Run(me, 46, Frame(m_other->GetID()), Ops({0, 2, 0})), kTrueComplete);
    EXPECT_EQ(me->GetData(52), 0);
    // Three snaps were tried and two were refused, so one displacement means that a refused snap
    // leaves the animator alone.
    EXPECT_EQ(recorder->m_DisplacementSets, 1);
}

TEST_F(LifecyclePrimitivesTest, ASnapIntoASlotKeepsItsFootprintOffWalls)
{
    // The holder stands a quarter tile right of a wall on its tile's left
    // edge: the snapper's footprint at the holder misses the wall only when
    // its narrow side faces it, which is when it faces 0.
    LifeThing* const holder = Thing(6, 3);
    holder->AddObjectSlot();
    FTilePt at(6, 3);
    // The fraction counts sixteenths of a tile: 4 is the quarter named above and 8 is the middle,
    // which keeps the footprint clear of the tile's other edges along y.
    at.x.SetFrac(4);
    at.y.SetFrac(8);
    holder->SetLocation(at, 1);
    TileWalls wall;
    wall.AddWall(kTopLeft);
    GetFixedWorld()->SetWall(CTilePt(6, 3, 1), wall);
    // This type has the inset on one side only, so its facing decides whether the footprint
    // reaches the wall.
    LifeThing* const me = Make<LifeThing>(kLifeInset);
    me->SetData(29, 1);
    me->SetData(23, 1);

    // In each row the facing before differs from the target. A placed snapper therefore shows that
    // it turned, and a refused one that the turn was taken back. Flag 0x4 asks for the footprint
    // test; without it the wide side is accepted.
    struct Case {
        const char* name;
        int16_t target;
        int16_t before;
        int16_t flags;
        TreeReturnCode rc;
    } const cases[] = {
        {"narrow side to the wall", 0, 4, 0x4, kTrueComplete},
        {"wide side to the wall", 4, 0, 0x4, kFalseComplete},
        {"across the wall", 2, 0, 0x4, kFalseComplete},
        {"the footprint not asked for", 4, 0, 0x0, kTrueComplete},
    };
    int16_t index = 0;
    for (const Case& c : cases) {
        // A routing slot that snaps into object slot 0, turned to target.
        RoutingSlot slot;
        // The routing slot itself is only the way in: the snap ends inside object slot 0 of the
        // holder and is turned to the single direction allowed here.
        slot.snapTargetSlot = 0;
        slot.rsFlags |= RoutingSlot::kSnapsToDirection;
        slot.AllowDirection(c.target);
        holder->AddRoutingSlot(slot);
        // A snap that succeeded in the row before left the object in the holder's slot, which must
        // be empty for the next one.
        if (me->GetContainer()) me->Pickup();
        me->SetLocation(FTilePt(6, 3), 1);
        me->SetData(1, c.before);
        me->SetData(54, 9);
        // Each row has added one more routing slot to the holder, so the running index picks the
        // one just made for it.
        EXPECT_EQ(Run(me, 46, Frame(holder->GetID()), Ops({index++, 3, c.flags})), c.rc) << c.name;
        const bool placed = c.rc == kTrueComplete;
        EXPECT_EQ(me->GetContainer(), placed ? holder : nullptr) << c.name;
        EXPECT_EQ(me->GetDirecion(), placed ? c.target : c.before) << c.name << ": the facing tried is put back";
        // A wall is no object, so there is no blocker to name and the 9 set before has to become
        // 0.
        if (!placed) {
            EXPECT_EQ(me->GetData(54), 0) << c.name;
        }
    }
}

}  // namespace
