// The person's routing primitives on an open 16 x 16 lot: the slot each of
// go-to-slot (45) and go-to-relative (27) hands the routing machine and the
// errors that stop them first, the waits, callback schedule and slot errors
// of following (71), when a followed target counts as moved, and the three
// points of a look (22).
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/animation/PersonDrawables.h"
#include "target/game/simulator/object/XRoute.h"
#include "target/game/simulator/object/cXPerson.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

// Numbers private to these tests: the two object types loaded in SetUp, the callback tree named in
// each follow operand, the opcode that Follower intercepts, and the frame state in which a
// follower waits without a route.
constexpr int32_t kSlotObjectGUID = 0x500;
constexpr int32_t kFollowerGUID = 0x501;
constexpr int16_t kCallbackTree = 300;
constexpr int16_t kOpCallback = 240;
constexpr int32_t kReRoute = 21;

// A person whose follow callback records its arguments and the temp 0 it
// was run with, scribbles on temp 0, and answers as the test says.
class Follower : public cXPerson {
public:
    using cXPerson::cXPerson;

    // Opcode 240 is the one instruction of the callback tree and is answered here. Every other
    // opcode goes on to cXPerson, so the routing primitives under test run the real code.
    TreeReturnCode TryElement(StackElem* elem, int16_t opcode, XPrimParam param) override
    {
        if (opcode != kOpCallback) return cXPerson::TryElement(elem, opcode, param);
        // Both parameters exist because SetUp gives the callback tree numParams = 2. The first is
        // the whole tiles still ahead, the second the time in units.
        m_callbacks.push_back({elem->GetParams()[0], elem->GetParams()[1]});
        // A value that no test expects in temp 0. If the follow did not put temp 0 back after the
        // callback, its wait count would read 999 and the checks on temp 0 would fail.
        SetTemp(0, 999);
        // The callback tree returns true or false straight from this answer, so m_goOn = false is
        // how a test tells the follow to stop.
        return m_goOn ? kTrueComplete : kFalseComplete;
    }

    struct Callback {
        int16_t remaining;
        int16_t time;
    };
    std::vector<Callback> m_callbacks;
    bool m_goOn = true;

    // Slots are numbered in the order they are added, starting at 0. That number is what a literal
    // slot operand or a parameter names.
    void AddRoutingSlot(const RoutingSlot& slot) { fRoutingSlots.push_back(slot); }
};

class SlotObject : public TestObject {
public:
    using TestObject::TestObject;
    void AddRoutingSlot(const RoutingSlot& slot) { fRoutingSlots.push_back(slot); }
};

using Operand = std::array<uint8_t, kPrimParamSize>;

// The type says how value is read: 0 is the index of a parameter that holds the slot number, 1 is
// the slot number itself, 2 is a global slot. The tests use 3 as a kind that does not exist. The
// lowest flag bit turns the slot's failure trees off.
Operand SlotOperand(int16_t value, int16_t type, uint8_t flags = 0)
{
    using L = GotoRoutingSlotParamLayout;
    TStoredRecord<L> r;
    r.Set<L::paramValue>(value);
    r.Set<L::paramType>(type);
    r.Set<L::flags>(flags);
    return OperandBytes(r);
}

// Direction 0 to 7 is a facing, -1 accepts any facing and -2 faces towards the object; values
// outside -2 to 7 are refused. Flag 0x2 turns failure trees off and 0x4 allows different
// altitudes.
Operand RelativeOperand(int8_t location, int8_t direction, uint8_t flags = 0)
{
    using L = GotoRelativeParamLayout;
    TStoredRecord<L> r;
    r.Set<L::relLocation>(location);
    r.Set<L::relDirection>(direction);
    r.Set<L::flags>(flags);
    return OperandBytes(r);
}

// Value and type name the slot on the target in the same way as in a go-to-slot operand. The
// callback is tree 300 in every follow, so a Follower sees each callback run.
Operand FollowOperand(int16_t value, int16_t type, uint8_t flags = 0)
{
    using L = FollowVoksParamLayout;
    TStoredRecord<L> r;
    r.Set<L::paramValue>(value);
    r.Set<L::paramType>(type);
    r.Set<L::flags>(flags);
    r.Set<L::callbackValue>(kCallbackTree);
    return OperandBytes(r);
}

// Type 0 looks at nothing, 1 at the camera, 2 at the stack object and 3 away from it. Other values
// are errors once the person's model is loaded.
Operand LookOperand(int16_t type)
{
    using L = LookTowardsParamLayout;
    TStoredRecord<L> r;
    r.Set<L::typeOfLook>(type);
    return OperandBytes(r);
}

// Two points made here lie whole tiles apart on each axis, so distances between them are multiples
// of 16 sixteenths, and offsets added with Beside can be read straight off the numbers.
FTilePt Centre(int x, int y)
{
    FTilePt p(x, y);
    p.CenterOnTile();
    return p;
}

// A point a fraction of a tile away along x, in sixteenths.
FTilePt Beside(const FTilePt& p, int32_t sixteenths)
{
    // The whole part of a coordinate counts sixteenths of a tile, so 16 is one tile and 24 is a
    // tile and a half.
    FTilePt q = p;
    q.x.whole += sixteenths;
    return q;
}

// p moved by whole tiles.
FTilePt Plus(const FTilePt& p, int dx, int dy)
{
    FTilePt q = p;
    q += FTilePt(dx, dy);
    return q;
}

// Each test pushes a frame with Frame, then calls one primitive on it through Run, once per
// simulated tick. The outcome is read from the return code, the frame's state, the person's error
// and the route stack.
class RoutePrimitivesTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        // The game runs, so each frame's walk moves the people on.
        m_sim->SetSpeedForDOVandCAP();
        m_sim->SetGlobal(cSimulator::kGlobalPauseFlags, 0);
        ObjDefinitionRecord person = TypeRow(129, kFollowerGUID);
        // Type 2 is what marks a definition row as a person; the slot object's row keeps the type
        // that TypeRow gave it.
        person.Set<DL::type>(2);
        AssembledTree callback = Tree({Prim(kOpCallback, kBehaviorReturnTrue, kBehaviorReturnFalse)});
        callback.numParams = 2;
        // Tree 391 does nothing of interest. It is there because Frame names it as the tree of the
        // frames it pushes.
        Load({TypeRow(128, kSlotObjectGUID), person}, {{kCallbackTree, callback}, {391, Tree({Prim(0, 0, 0)})}});
        RoomManager::ResetForTest();
        // The lot gets its size and its rooms before anyone is placed. The route searches of the
        // tests then run on a 16 by 16 grid with computed rooms.
        GetFixedWorld()->SetSize(16, 16, false);
        RoomManager::CreateInstance();
        GetFixedWorld()->ComputeRooms(0);
        GetRoomManager()->ComputeRooms();
        // Routing keeps static state that outlives a person, such as the count of routes made in a
        // frame. It is reset here and again in TearDown so that one test's routes do not limit the
        // next one's.
        XRoute::ResetForTest();
        cXPerson::ResetRoutingForTest();
        m_person = NewPerson(Centre(4, 4));
        m_obj = Make<SlotObject>(kSlotObjectGUID);
        // The object stands four tiles from the person in +x, with open floor between them.
        Stand(m_obj, Centre(8, 4));
        GetULMGlobals()->m_vCameraRotDegrees = 0.0f;
    }
    void TearDown() override
    {
        // The look test turns the camera through this global, so it is put back for whichever test
        // runs next.
        GetULMGlobals()->m_vCameraRotDegrees = 0.0f;
        XRoute::ResetForTest();
        cXPerson::ResetRoutingForTest();
        ObjectWorld::TearDown();
    }

    // Placed on the lot, allowed to route.
    Follower* NewPerson(const FTilePt& at)
    {
        Follower* const p = Make<Follower>(kFollowerGUID);
        Stand(p, at);
        // The bit is or-ed in, so the other flags in field 8 keep the values that placing the
        // person gave them.
        p->SetData(8, int16_t(p->GetData(8) | 0x8));
        return p;
    }
    static void Stand(cXObject* o, const FTilePt& at)
    {
        o->SetData(42, 0x3);
        o->SetData(4, 0x1);
        // Level 1, with no container: nullptr and slot -1 put the object on the floor itself.
        o->Place(at, 1, nullptr, -1);
    }

    // A person to follow, with one routing slot in front of it.
    Follower* Leader(const FTilePt& at)
    {
        // The leader's only slot is number 0, in front of it at direction 0. FollowOperand(0, 1)
        // names it as a literal, and literal 1 is already past the last slot.
        Follower* const leader = NewPerson(at);
        RoutingSlot front;
        front.AllowDirection(0);
        front.SetMultiplier(0, 1);
        leader->AddRoutingSlot(front);
        return leader;
    }

    // A frame on the person's stack with obj as its stack object.
    StackElem* Frame(cXPerson* p, const cXObject* obj, const std::vector<int16_t>& params = {})
    {
        // Each call pushes a new frame on top and nothing pops the old ones, so a test that loops
        // over rows starts each row with a fresh primitive state. An object ID of 0 stands for no
        // stack object.
        StackElem header;
        header.fTreeID = 391;
        header.fObjectID = obj ? obj->GetID() : int16_t(0);
        header.fNumParams = uint8_t(params.size());
        header.SetBehavior(p->GetBehavior());
        EXPECT_TRUE(p->GetStack().Push(header, TreeArgs{params.data(), int32_t(params.size())}));
        return p->GetStack().GetTop();
    }
    // The primitive on the person's top frame.
    static TreeReturnCode Run(cXPerson* p, int16_t opcode, const Operand& operand)
    {
        // The primitive is called directly on the top frame, without the tree interpreter. One
        // call is therefore one tick, and a result of kEngaged leaves the frame in place for the
        // next call.
        return p->TryElement(p->GetStack().GetTop(), opcode, XPrimParam(operand.data()));
    }
    static int32_t State(cXPerson* p) { return p->GetStack().GetTop()->fPrimState; }
    static const XRoute* Route(cXPerson* p)
    {
        // The last route on the stack is the one in progress. The empty check is needed because
        // back() on an empty container is undefined.
        return p->GetRouteStack().empty() ? nullptr : &p->GetRouteStack().back();
    }

    Follower* m_person = nullptr;
    SlotObject* m_obj = nullptr;
};

TEST_F(RoutePrimitivesTest, APersonWhoseModelIsNotLoadedWaitsInEveryRoutingPrimitive)
{
    // The switch must be thrown before the person is made. m_person was created in SetUp and
    // already has its model.
    EGlobal::SetPersonInstanceFailsForTest(true);
    Follower* const bare = NewPerson(Centre(2, 2));
    ASSERT_FALSE(bare->IsModelLoaded());
    // Each operand would be refused if it were looked at: slot kind 3, facing 8, follow kind 3 and
    // look 9, and the frame has no stack object either. Error 0 therefore shows that the wait for
    // the model comes before any check.
    const struct {
        int16_t opcode;
        Operand operand;
    } rows[] = {{45, SlotOperand(0, 3)}, {27, RelativeOperand(0, 8)}, {71, FollowOperand(0, 3)}, {22, LookOperand(9)}};
    for (const auto& row : rows) {
        Frame(bare, nullptr);
        EXPECT_EQ(Run(bare, row.opcode, row.operand), kEngaged) << row.opcode;
        EXPECT_EQ(bare->GetError(), 0) << row.opcode << ": nothing is checked before the model is there";
        EXPECT_EQ(State(bare), 0) << row.opcode;
    }
}

TEST_F(RoutePrimitivesTest, GoToSlotErrorsStopBeforeAnyRoute)
{
    RoutingSlot slot;
    // Two slots make 0 and 1 valid and 2 the first slot past the end, which the literal row and
    // the parameter row both ask for.
    m_obj->AddRoutingSlot(slot);
    m_obj->AddRoutingSlot(slot);
    // A bad parameter index gives error 8, while a parameter that holds a bad slot number gives
    // 37. With parameters {0, 1} index 2 fails as an index; with {2}, index 0 is fine but slot 2
    // does not exist.
    const struct {
        const char* what;
        bool withObject;
        int16_t value, type;
        std::vector<int16_t> params;
        int16_t error;
    } rows[] = {
        {"no stack object", false, 0, 1, {}, 53},
        {"unknown kind", true, 0, 3, {}, 37},
        {"parameter index at the count", true, 2, 0, {0, 1}, 8},
        {"negative parameter index", true, -1, 0, {0}, 8},
        {"parameter names a slot past the last", true, 0, 0, {2}, 37},
        {"parameter names a negative slot", true, 0, 0, {-1}, 37},
        {"literal slot past the last", true, 2, 1, {}, 37},
        {"global slot the module lacks", true, 0, 2, {}, 37},
    };
    for (const auto& row : rows) {
        // Each row has to raise the assert flag itself, so it is lowered first; likewise the
        // error, which would otherwise remain from the row before.
        g_bTreeAssert = false;
        m_person->ClearError();
        Frame(m_person, row.withObject ? m_obj : nullptr, row.params);
        EXPECT_EQ(Run(m_person, 45, SlotOperand(row.value, row.type)), kError) << row.what;
        EXPECT_EQ(m_person->GetError(), row.error) << row.what;
        EXPECT_TRUE(g_bTreeAssert) << row.what;
        EXPECT_EQ(State(m_person), 0) << row.what;
        EXPECT_TRUE(m_person->GetRouteStack().empty()) << row.what;
    }
}

TEST_F(RoutePrimitivesTest, GoToSlotHandsTheNamedSlotOnWithItsFailureTreesFromTheOperand)
{
    for (int32_t i = 0; i < 3; ++i) {
        RoutingSlot slot;
        slot.AllowDirection(0);
        // The distance serves as a name for the slot: slots 0, 1 and 2 have minimum distances of
        // 16, 32 and 48, so the route's copy shows which one was chosen.
        slot.SetDistances(16 * (i + 1), 16 * (i + 1), 16 * (i + 1));
        slot.SetMultiplier(0, 1);
        // Slot 2 starts with failure trees off and the other two with them on. The rows then show
        // the operand overriding the slot both ways: flags 0 turn them on for slot 2, flag 1 turns
        // them off for slot 1.
        slot.SetAllowFailureTrees(i != 2);
        m_obj->AddRoutingSlot(slot);
    }
    // In the first row parameter 1 of {7, 2} holds 2, so slot 2 is used. The last row sets every
    // flag bit but the lowest, and failure trees stay on, so only bit 0 counts.
    const struct {
        int16_t value, type;
        std::vector<int16_t> params;
        uint8_t flags;
        int32_t slot;
        bool failureTrees;
    } rows[] = {
        {1, 0, {7, 2}, 0, 2, true},
        {0, 0, {1}, 1, 1, false},
        {2, 1, {}, 0, 2, true},
        {0, 1, {}, 0xFE, 0, true},
    };
    for (const auto& row : rows) {
        // The previous row left its route in progress. Without clearing it, Route could return
        // that one and hide a row that pushed nothing.
        m_person->GetRouteStack().clear();
        Frame(m_person, m_obj, row.params);
        EXPECT_EQ(Run(m_person, 45, SlotOperand(row.value, row.type, row.flags)), kEngaged) << row.slot;
        EXPECT_NE(State(m_person), 0) << row.slot << ": the machine runs with the frame's state";
        const XRoute* const route = Route(m_person);
        ASSERT_NE(route, nullptr) << row.slot;
        EXPECT_EQ(route->GetRoutingSlot().GetMinDist(), 16 * (row.slot + 1));
        EXPECT_EQ(route->GetRoutingSlot().GetAllowFailureTrees(), row.failureTrees) << row.slot;
        EXPECT_EQ(m_obj->GetRoutingSlot(row.slot)->GetAllowFailureTrees(), row.failureTrees)
            << row.slot << ": the object's own slot takes the operand's flag";
    }
}

TEST_F(RoutePrimitivesTest, GoRelativeBuildsItsSlotFromLocationFacingAndFlags)
{
    constexpr int32_t kOnTop = 0;
    // The low eight bits of rsFlags hold one bit per direction. An odd location allows the two
    // directions beside it: 3 gives bits 2 and 4, 0x14, and 7 wraps round to bits 6 and 0, 0x41.
    // Location -2 is on top and allows none. Locations outside the known ones get all four
    // straight sides, 0x55, and a maximum of two tiles.
    const struct {
        int8_t location, direction;
        uint8_t flags;
        int32_t directions;  // rsFlags & 0xFF
        int32_t maxDist;
        int32_t facing;
        bool failureTrees, differentAlts;
    } rows[] = {
        {0, 4, 0, 0x01, 16, 4, true, false},
        {3, -2, 0, 0x14, 16, RoutingSlot::kFacingTowards, true, false},
        {7, -1, 0x2, 0x41, 16, RoutingSlot::kFacingAny, false, false},
        {1, 0, 0x4, 0x05, 16, 0, true, true},
        {-2, 7, 0x6, kOnTop, 16, 7, false, true},
        {-1, -2, 0, 0x55, 32, RoutingSlot::kFacingTowards, true, false},
        {9, -2, 0, 0x55, 32, RoutingSlot::kFacingTowards, true, false},
        {-3, -2, 0, 0x55, 32, RoutingSlot::kFacingTowards, true, false},
    };
    for (const auto& row : rows) {
        m_person->GetRouteStack().clear();
        Frame(m_person, m_obj);
        EXPECT_EQ(Run(m_person, 27, RelativeOperand(row.location, row.direction, row.flags)), kEngaged)
            << int(row.location);
        const XRoute* const route = Route(m_person);
        ASSERT_NE(route, nullptr) << int(row.location);
        const RoutingSlot& slot = route->GetRoutingSlot();
        EXPECT_EQ(slot.rsFlags & 0xFF, row.directions) << int(row.location);
        EXPECT_EQ(slot.GetMinDist(), 16) << int(row.location);
        EXPECT_EQ(slot.GetMaxDist(), row.maxDist) << int(row.location);
        EXPECT_EQ(slot.GetOptimalDist(), 16) << int(row.location);
        EXPECT_EQ(slot.GetMultiplier(0), 1) << int(row.location);
        EXPECT_EQ(slot.GetFacingDirection(), row.facing) << int(row.location);
        EXPECT_EQ(slot.GetAllowFailureTrees(), row.failureTrees) << int(row.location);
        EXPECT_EQ(slot.GetAllowDifferentAlts(), row.differentAlts) << int(row.location);
    }
}

TEST_F(RoutePrimitivesTest, GoRelativeRefusesAFacingOutsideTheRangeAndLeavesAMissingObjectToTheMachine)
{
    // 8 and -3 are the first values on either side of the accepted range -2 to 7. The refusal is a
    // plain false, before any state or route exists.
    for (int8_t direction : {int8_t(8), int8_t(-3), int8_t(100)}) {
        Frame(m_person, m_obj);
        EXPECT_EQ(Run(m_person, 27, RelativeOperand(3, direction)), kFalseComplete) << int(direction);
        EXPECT_EQ(State(m_person), 0) << int(direction);
        EXPECT_TRUE(m_person->GetRouteStack().empty()) << int(direction);
    }
    // Go-to-slot raises error 53 when the frame has no stack object. Here the routing machine
    // itself finds the object missing, and the primitive answers false.
    Frame(m_person, nullptr);
    EXPECT_EQ(Run(m_person, 27, RelativeOperand(3, 2)), kFalseComplete);
    EXPECT_EQ(m_person->GetError(), 0) << "no stack object is not an error here";
    EXPECT_TRUE(m_person->GetRouteStack().empty());
}

TEST_F(RoutePrimitivesTest, AFollowerNearItsTargetWaitsInStateReRouteBeforeItRoutes)
{
    // The nearer the target, the longer the wait: at a tile and a half the follower waits 7 calls,
    // at half a tile 15, and at two and a half tiles it routes on the first call.
    const struct {
        int32_t sixteenths;
        int32_t waits;
    } rows[] = {{24, 7}, {8, 15}, {40, 0}};
    for (const auto& row : rows) {
        Follower* const leader = Leader(Beside(m_person->GetLocation(), row.sixteenths));
        m_person->GetRouteStack().clear();
        // Routes are counted per frame, and this call stands in for the start of a new one, so the
        // count left by earlier rows cannot hold this search back.
        cXPerson::ResetNumRoutedThisFrame();
        Frame(m_person, leader);
        for (int32_t i = 0; i < row.waits; ++i) {
            ASSERT_EQ(Run(m_person, 71, FollowOperand(0, 1)), kEngaged) << row.sixteenths << " call " << i + 1;
            ASSERT_EQ(State(m_person), kReRoute) << row.sixteenths << " call " << i + 1;
            ASSERT_TRUE(m_person->GetRouteStack().empty()) << row.sixteenths << " call " << i + 1;
        }
        // Temp 0 holds the number of waits so far. It still agrees after 15 waits, although the
        // callback runs during some of them and overwrites it.
        EXPECT_EQ(m_person->GetTemp(0), row.waits) << row.sixteenths;
        EXPECT_EQ(Run(m_person, 71, FollowOperand(0, 1)), kEngaged) << row.sixteenths;
        EXPECT_NE(State(m_person), kReRoute) << row.sixteenths << ": it routes";
        EXPECT_NE(Route(m_person), nullptr) << row.sixteenths;
        EXPECT_EQ(m_person->GetTemp(0), 0) << row.sixteenths << ": the wait count starts again once it routes";
        // The route records where the target stood when it was searched; FollowIsPathUpdated later
        // compares the target with that place.
        EXPECT_EQ(m_person->m_TargetLastLoc, leader->GetLocation()) << row.sixteenths;
    }
}

TEST_F(RoutePrimitivesTest, AFollowerThatReachesItsTargetFollowsOnUntilTheCallbackSaysStop)
{
    Follower* const leader = Leader(Plus(m_person->GetLocation(), 4, 0));
    Frame(m_person, leader);
    bool walked = false, arrived = false, ran = false;
    // One pass is one frame: the route count starts again, the primitive runs once, and the
    // drawables' update moves the animator on. Leaving out the update would keep the person from
    // walking.
    for (int32_t tick = 1; tick <= 300; ++tick) {
        cXPerson::ResetNumRoutedThisFrame();
        ASSERT_EQ(Run(m_person, 71, FollowOperand(0, 1)), kEngaged) << tick;
        // A walk's start chooses its style again; the follow asks for the
        // run at every call.
        ran = ran || m_person->GetSAnimator()->GetWalkRunStyle() == SAnimator2::kImmediateRunStyle;
        UpdatePersonDrawables(GetObjectModule());
        walked = walked || m_person->GetSAnimator()->IsFollowing();
        // Waiting in state 21 with no route also happens before a walk, so arrival counts only
        // once the follower has been seen walking.
        arrived = arrived || (walked && State(m_person) == kReRoute && m_person->GetRouteStack().empty());
    }
    EXPECT_TRUE(walked);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(arrived) << "the route ended and the follower waits by its target";
    // Squared distances are in squared sixteenths, where 256 is one tile squared. The limit 2 *
    // 256 allows a diagonal neighbour, about 1.4 tiles away.
    EXPECT_LE(m_person->GetLocation().SquareDist(leader->GetLocation()), 2 * 256);

    m_person->m_goOn = false;
    TreeReturnCode rc = kEngaged;
    // The callback schedule repeats every 25 ticks, so this many are enough to reach a due
    // callback wherever in the cycle the walk ended.
    for (int32_t tick = 1; tick <= 25 && rc == kEngaged; ++tick) {
        cXPerson::ResetNumRoutedThisFrame();
        rc = Run(m_person, 71, FollowOperand(0, 1));
        UpdatePersonDrawables(GetObjectModule());
    }
    EXPECT_EQ(rc, kTrueComplete);
}

TEST_F(RoutePrimitivesTest, ATargetThatMovesAwayMidWalkBendsOrReplansThePath)
{
    // 18 sixteenths is just past the one tile at which a target counts as moved, and the path is
    // bent. 80 sixteenths, five tiles, is far enough for a new search.
    const struct {
        const char* what;
        int32_t dx, dy;  // sixteenths from the follower, where the target goes
        bool bent;
    } rows[] = {
        {"just over a tile away: the path bends to it", 18, 0, true},
        {"far off: the rest of the path is searched again", 0, 5 * 16, false},
    };
    for (const auto& row : rows) {
        Follower* const follower = NewPerson(Centre(3, 5));
        Follower* const leader = Leader(Plus(follower->GetLocation(), 6, 0));
        Frame(follower, leader);
        // The target is moved only when the follower is in the middle of a walk. At the start of a
        // walk there would be no current path to bend.
        const auto walking = [follower] {
            return State(follower) == 3 && follower->GetSAnimator()->IsFollowing() &&
                   follower->GetSAnimator()->GetFollowMode() == SAnimator2::kFollowMiddle;
        };
        for (int32_t tick = 1; tick <= 60 && !walking(); ++tick) {
            cXPerson::ResetNumRoutedThisFrame();
            ASSERT_EQ(Run(follower, 71, FollowOperand(0, 1)), kEngaged) << row.what;
            UpdatePersonDrawables(GetObjectModule());
        }
        ASSERT_EQ(follower->GetSAnimator()->GetFollowMode(), SAnimator2::kFollowMiddle) << row.what;
        const FTilePt here = follower->GetLocation();
        FTilePt there = here;
        there.x.whole += row.dx;
        there.y.whole += row.dy;
        leader->SetLocation(there, 1);
        // The node is read before the call, because the call rewrites the path from that node on.
        const int32_t node = follower->GetSAnimator()->GetCurDestNode();

        cXPerson::ResetNumRoutedThisFrame();
        EXPECT_EQ(Run(follower, 71, FollowOperand(0, 1)), kEngaged) << row.what;
        const TileList& path = follower->fDestList;
        ASSERT_GE(path.size(), 2u) << row.what;
        EXPECT_EQ(path.back(), there) << row.what << ": the target's place is the point faced";
        if (row.bent) {
            // Bending keeps the nodes before the current one, replaces the current one with the
            // follower's own place and adds the target's place. With node 1 that makes three
            // points: index 0, then here at 1 and there at 2.
            EXPECT_EQ(path.size(), size_t(node) + 2) << row.what;
            EXPECT_EQ(path[size_t(node)], here) << row.what;
            EXPECT_NE(follower->m_TargetLastLoc, there) << row.what << ": only a search records the place";
        } else {
            EXPECT_EQ(follower->m_TargetLastLoc, there) << row.what;
        }
    }
}

TEST_F(RoutePrimitivesTest, TheFollowCallbackRunsTenTicksInTwentyFiveWithTheTimeInUnitsAndKeepsTempZero)
{
    Follower* const leader = Leader(Beside(m_person->GetLocation(), 8));
    Frame(m_person, leader);
    std::vector<int32_t> ranOn;
    for (int32_t call = 1; call <= 50; ++call) {
        // Held near the target, the follower only ever waits.
        m_person->SetTemp(0, 1);
        const size_t before = m_person->m_callbacks.size();
        ASSERT_EQ(Run(m_person, 71, FollowOperand(0, 1)), kEngaged) << call;
        // The first call starts the count afresh.
        EXPECT_EQ(m_person->GetTemp(0), call == 1 ? 1 : 2) << call << ": the callback's own use of temp 0 is undone";
        if (m_person->m_callbacks.size() > before) ranOn.push_back(call);
    }
    // In each 25 calls the callback runs on calls 8 to 15 and on 24 and 25, ten in all. The second
    // cycle is the same list plus 25: 33 to 40, then 49 and 50.
    const std::vector<int32_t> expected = {8, 9, 10, 11, 12, 13, 14, 15, 24, 25,
                                           33, 34, 35, 36, 37, 38, 39, 40, 49, 50};
    EXPECT_EQ(ranOn, expected);
    ASSERT_EQ(m_person->m_callbacks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Time counts full cycles of 25 calls. Call 25 still passes 0 and call 50 passes 1, so the
        // count goes up after that call's callback; at the end it stands at 2.
        EXPECT_EQ(m_person->m_callbacks[i].time, i < 10 ? 0 : 1) << "run " << i;
        EXPECT_EQ(m_person->m_callbacks[i].remaining, 0) << "run " << i << ": no route, nothing ahead";
    }
    EXPECT_EQ(m_person->m_time, 2);
    EXPECT_EQ(m_person->m_tick_counter, 0);
}

TEST_F(RoutePrimitivesTest, TheCallbackIsToldTheWholeTilesStillAheadOnTheWalkedPath)
{
    Follower* const leader = Leader(Beside(m_person->GetLocation(), 8));
    Frame(m_person, leader);
    // A waiting frame with a route already on the stack is set up by hand, so the call reaches the
    // callback with a known path instead of one found by a search.
    m_person->GetStack().GetTop()->fPrimState = kReRoute;
    m_person->GetRouteStack().emplace_back(m_person, leader, leader->GetRoutingSlot(0));
    // With the animator at node 0 no point has been passed yet, and the distance is counted from
    // the person's own place through all the walked points.
    ASSERT_EQ(m_person->GetSAnimator()->GetCurDestNode(), 0);
    // 2, then 3 and 4.5 tiles; the last point is only faced.
    m_person->fDestList.assign({Centre(4, 6), Centre(7, 6), Beside(Centre(7, 10), 8), Centre(1, 1)});
    // Seven ticks are already counted, so the next call is the eighth, the first on which the
    // callback runs.
    m_person->m_tick_counter = 7;
    EXPECT_EQ(Run(m_person, 71, FollowOperand(0, 1)), kEngaged);
    ASSERT_EQ(m_person->m_callbacks.size(), 1u);
    EXPECT_EQ(m_person->m_callbacks[0].remaining, 9) << "9.5 tiles, truncated";
}

TEST_F(RoutePrimitivesTest, ACallbackThatSaysStopEndsTheFollowWhileItWaits)
{
    Follower* const leader = Leader(Beside(m_person->GetLocation(), 8));
    Frame(m_person, leader);
    m_person->m_goOn = false;
    // The callback is not due during the first seven calls, so an answer of stop that is already
    // waiting has no effect until the eighth.
    for (int32_t call = 1; call <= 7; ++call) EXPECT_EQ(Run(m_person, 71, FollowOperand(0, 1)), kEngaged) << call;
    EXPECT_EQ(m_person->m_time_to_end, 0);
    EXPECT_EQ(Run(m_person, 71, FollowOperand(0, 1)), kTrueComplete) << "the eighth tick asks, and is told to stop";
    EXPECT_EQ(m_person->m_time_to_end, 1);
    EXPECT_TRUE(m_person->GetRouteStack().empty());
}

TEST_F(RoutePrimitivesTest, AFollowWhoseSlotCannotBeFoundEndsInTheError)
{
    // The leader has one slot and the frames have no parameters. Literal 1 is therefore past the
    // end, giving 37, and parameter index 0 is past the count, giving 8.
    const struct {
        bool withTarget;
        int16_t value, type;
        int16_t error;
    } rows[] = {{false, 0, 1, 53}, {true, 0, 3, 37}, {true, 1, 1, 37}, {true, 0, 0, 8}, {true, 0, 2, 37}};
    // At three tiles the follower does not wait first, so the slot is looked up, and fails, on the
    // very first call.
    Follower* const leader = Leader(Beside(m_person->GetLocation(), 48));
    for (const auto& row : rows) {
        m_person->ClearError();
        Frame(m_person, row.withTarget ? leader : nullptr);
        EXPECT_EQ(Run(m_person, 71, FollowOperand(row.value, row.type)), kError) << row.type << " " << row.value;
        EXPECT_EQ(m_person->GetError(), row.error) << row.type << " " << row.value;
        EXPECT_TRUE(m_person->GetRouteStack().empty()) << row.type << " " << row.value << ": no route without a slot";
    }
}

TEST_F(RoutePrimitivesTest, ATargetCountsAsMovedOnlyWhenItChangedRoomsOrMovedAndIsOverATileAway)
{
    const FTilePt here = m_person->GetLocation();
    Follower* const leader = Leader(here);
    // Both halves of the distance rule must hold: a move from 8 to 16 sixteenths ends at exactly
    // one tile and does not count, a move to 17 does. A target at 32 that has not moved does not
    // count either. A change of room counts at any distance.
    const struct {
        const char* what;
        int32_t lastAt, nowAt;  // sixteenths beside the follower
        int16_t room;
        bool moved;
    } rows[] = {
        {"stayed within a tile", 8, 12, 0, false},
        {"moved to exactly one tile", 8, 16, 0, false},
        {"moved past one tile", 8, 17, 0, true},
        {"stood still two tiles off", 32, 32, 0, false},
        {"changed rooms close by", 8, 8, 3, true},
    };
    for (const auto& row : rows) {
        m_person->m_TargetLastLoc = Beside(here, row.lastAt);
        leader->SetLocation(Beside(here, row.nowAt), 1);
        // The room is written after the move, so the row's room is what the check sees, whatever
        // the move did to the field.
        leader->SetData(29, row.room);
        EXPECT_EQ(m_person->FollowIsPathUpdated(leader), row.moved) << row.what;
    }
}

TEST_F(RoutePrimitivesTest, LookingRefusesAndFailsBeforeItWalks)
{
    // Looking at nothing succeeds even for a person who is not idling. A person who is busy gets a
    // plain false for the other known looks, while an unknown look is error 39 and a missing
    // object error 21.
    const struct {
        const char* what;
        int16_t look;
        bool idling, withObject;
        TreeReturnCode rc;
        int16_t error;
    } rows[] = {
        {"look at nothing", 0, false, false, kTrueComplete, 0},
        {"unknown look", 4, true, true, kError, 39},
        {"negative look", -1, true, true, kError, 39},
        {"camera, not idling", 1, false, false, kFalseComplete, 0},
        {"object, not idling", 2, false, true, kFalseComplete, 0},
        {"away, not idling", 3, false, true, kFalseComplete, 0},
        {"object missing", 2, true, false, kError, 21},
        {"away from a missing object", 3, true, false, kError, 21},
    };
    for (const auto& row : rows) {
        m_person->ClearError();
        // 0 in this field means idling, so the flag from the row is inverted.
        m_person->SetPersonData(cXPerson::kPD_IdleState, row.idling ? 0 : 1);
        m_person->fDestList.clear();
        Frame(m_person, row.withObject ? m_obj : nullptr);
        EXPECT_EQ(Run(m_person, 22, LookOperand(row.look)), row.rc) << row.what;
        EXPECT_EQ(m_person->GetError(), row.error) << row.what;
        EXPECT_EQ(State(m_person), 0) << row.what;
        EXPECT_TRUE(m_person->fDestList.empty()) << row.what;
    }
}

TEST_F(RoutePrimitivesTest, ALookWalksInPlaceAndTurnsTowardsItsPoint)
{
    const FTilePt here = m_person->GetLocation();
    // Looking away mirrors the object through the person: an object 2 tiles off in +x gives a
    // point 32 sixteenths off in -x. The camera is a point 70 tiles off on each axis, and a
    // quarter turn moves it to the other side in x. Facings run in eighths of a turn from -y: 1 is
    // +x -y, 2 is +x, 6 is -x and 7 is -x -y.
    const struct {
        const char* what;
        int16_t look;
        float camera;
        int32_t objectDx;  // whole tiles from the person along x
        FTilePt facingPoint;
        int16_t facing;
    } rows[] = {
        {"at an object in +x", 2, 0.0f, 2, Beside(here, 32), 2},
        {"away from an object in +x", 3, 0.0f, 2, Beside(here, -32), 6},
        {"away from an object in -x", 3, 0.0f, -3, Beside(here, 48), 2},
        {"at the camera", 1, 0.0f, 0, Plus(here, -70, -70), 7},
        {"at the camera turned a quarter", 1, 90.0f, 0, Plus(here, 70, -70), 1},
    };
    for (const auto& row : rows) {
        GetULMGlobals()->m_vCameraRotDegrees = row.camera;
        m_obj->SetLocation(Beside(here, 16 * row.objectDx), 1);
        // Field 9 starts at 5 so that the 0 checked below must have been written by the look.
        // Facing starts at 4, which no row ends with, so each row has a real turn to make.
        m_person->SetData(9, 5);
        m_person->SetData(1, 4);
        Frame(m_person, m_obj);
        TreeReturnCode rc = kEngaged;
        for (int32_t call = 0; call < 50 && rc == kEngaged; ++call) {
            rc = Run(m_person, 22, LookOperand(row.look));
            EXPECT_EQ(State(m_person), 1) << row.what;
            UpdatePersonDrawables(GetObjectModule());
        }
        EXPECT_EQ(rc, kTrueComplete) << row.what;
        // The first two points are both the person's own place, which makes a walk of no length.
        // The third is only faced, as the last point of a path is in a follow.
        ASSERT_EQ(m_person->fDestList.size(), 3u) << row.what;
        EXPECT_EQ(m_person->fDestList[0], here) << row.what;
        EXPECT_EQ(m_person->fDestList[1], here) << row.what;
        EXPECT_EQ(m_person->fDestList[2], row.facingPoint) << row.what;
        EXPECT_EQ(m_person->GetData(9), 0) << row.what;
        EXPECT_EQ(m_person->GetLocation(), here) << row.what << ": a look does not move the person";
        EXPECT_EQ(m_person->GetData(1), row.facing) << row.what;
    }
}

}  // namespace
