// Creating objects where a tree asks (the placement rules, their refusals,
// the hand-over to the new object, types still loading), preloading a type,
// and starting fires under the lot's cap.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "target/game/simulator/machine/TreeZad.h"
#include "target/game/simulator/object/cXMTObject.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <tuple>
#include <vector>

namespace {

// Drives the object-creating, preloading and burning calls on a small simulated lot and checks
// what each leaves behind. The fixture loads a handful of types with hand-assembled init trees,
// stands the acting object m_me on tile (5, 5), and offers helpers that pack a primitive's eight
// operand bytes and build the caller's stack frame. A test sets object data and tile state, makes
// the call, then reads the return code, m_me's error, the frame's stack object and the module's
// object list. That list is the common measure: a refusal must leave its length as it was.
constexpr int32_t kLoading = 0x101;
constexpr int32_t kFire = 0x24C95F99;
// The bench uses three type numbers in a row, 0x800 to 0x802, so this value names the lead and
// kBench + i names part i.
constexpr int32_t kBench = 0x800;
constexpr int32_t kVisitor = 0x900;
constexpr int32_t kResident = 0x901;

class CreatePrimitivesTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        GetFixedWorld()->SetSize(16, 16, false);
        // A new object of the plain type turns in quarter steps and waits in
        // a main tree with one parameter; author mode keeps it from running.
        ObjectDataFunctionTable table;
        // Trees are tied to a type by resource number. Rows 128 and 129 share init tree 301 and
        // main tree 391, so an object of the loading type starts out just as a plain one does.
        table.resID = 128;
        table.fTreeID[kOEP_init] = 301;
        table.fTreeID[kOEP_main] = 391;
        ObjectDataFunctionTable loadingTable = table;
        loadingTable.resID = 129;
        // Made objects may stand on floor and on grass, at ground height.
        ObjectDataFunctionTable fireTable;
        fireTable.resID = 130;
        fireTable.fTreeID[kOEP_init] = 302;
        // Both exits of the single node lead back to node 0, so the tree does not end by itself.
        // Its one parameter is the slot in which the hand-over test looks for the creator's id or
        // the temp.
        AssembledTree idle = Tree({Prim(0, 0, 0)});
        idle.numParams = 1;
        std::vector<ObjDefinitionRecord> rows = {TypeRow(128, kPlain), TypeRow(129, kLoading), TypeRow(130, kFire)};
        // Two kinds of person, alike but that one is a visitor (person data
        // 13); both have an "init visitor" tree that marks data 20.
        for (const auto& [resID, guid, init] :
             {std::tuple{int16_t(131), kVisitor, int16_t(303)}, std::tuple{int16_t(132), kResident, int16_t(304)}}) {
            ObjDefinitionRecord row = TypeRow(resID, guid);
            row.Set<DL::type>(2);
            rows.push_back(row);
            ObjectDataFunctionTable personTable;
            personTable.resID = resID;
            personTable.fTreeID[kOEP_init] = init;
            m_personTables.push_back(personTable);
        }
        // The expression reads as owner 3 (own data), index 20, operation 5 (assign), owner 7
        // (constant), value 7. The init trees below follow the same pattern, and none of them
        // writes data 20, so a 7 there proves that this tree ran.
        AddTreeSet(101, {Block(4096, Tree({Prim(2, kT, kT, Expr(3, 20, 5, 7, 7))}), "init visitor")});
        // A bench of three parts along x.
        for (int16_t i = 0; i < 3; ++i) {
            ObjDefinitionRecord row = TypeRow(int16_t(140 + i), kBench + i);
            row.Set<DL::masterID>(1);
            // The part's x offset sits in the high byte: 0, 0x100 and 0x200 for i = 0, 1 and 2.
            // With the lead on x = 3 the parts stand on 3, 4 and 5, as the group test checks.
            row.Set<DL::subIndex>(int16_t(i << 8));
            row.Set<DL::interactionGroup>(int16_t(i == 0 ? -2 : 2));
            rows.push_back(row);
        }
        for (size_t def : {size_t(1), size_t(2)}) {
            ObjectDataResData data;
            data.definition = uint32_t(def);
            m_resData.push_back(data);
        }
        // Tree 301 alone also writes 2 to data 23, the quarter-step turn that the direction test
        // relies on. Tree 303 differs from 304 just by setting person data 13, the visitor mark,
        // to 1.
        Load(rows,
             {{301, Tree({Prim(2, 1, 1, Expr(3, 23, 5, 7, 2)), Prim(2, 2, 2, Expr(3, 42, 5, 7, 3)),
                          Prim(2, kT, kT, Expr(3, 4, 5, 7, 1))})},
              {302, Tree({Prim(2, 1, 1, Expr(3, 42, 5, 7, 3)), Prim(2, kT, kT, Expr(3, 4, 5, 7, 1))})},
              {303, Tree({Prim(2, 1, 1, Expr(3, 42, 5, 7, 3)), Prim(2, 2, 2, Expr(3, 4, 5, 7, 1)),
                          Prim(2, kT, kT, Expr(18, int16_t(cXPerson::TranslasteToOldPersonDataIndex(13)), 5, 7, 1))})},
              {304, Tree({Prim(2, 1, 1, Expr(3, 42, 5, 7, 3)), Prim(2, kT, kT, Expr(3, 4, 5, 7, 1))})},
              {391, idle}},
             {table, loadingTable, fireTable, m_personTables[0], m_personTables[1]});
        // Tiles 1 to 14 on both axes get flag 0x01, while the border rows and columns 0 and 15 go
        // without. The refusal test leans on that: from (14, 14) facing direction 3, the tile in
        // front is (15, 15), outside the lot.
        for (int x = 1; x < 15; ++x)
            for (int y = 1; y < 15; ++y) GetFixedWorld()->SetFlags(CTilePt(x, y, 1), 0x01);
        GameData::SetAuthorMode(true);
        // This static decides whether creating a type that is still loading waits or goes ahead.
        // It outlives the fixture, so it is set here and cleared again in TearDown, or one test
        // would change the next.
        TreeZad::sInMainZad = false;
        // Starting a fire needs the fire type's data to be in. The burn refusals take this state
        // away at their end to get error 68.
        Type(kFire)->SetActualPreloadState(ObjSelector::kDataLoaded);
        // m_me faces direction 0 until a test writes its data 1, so the tile in front is (5, 4).
        // Directions count in eighths of a turn: 0 is towards -y, 2 towards +x, 4 towards +y and 6
        // towards -x.
        m_me = Make(kPlain);
        m_me->Place(FTilePt(5, 5), 1, nullptr, 0);
    }
    void TearDown() override
    {
        TreeZad::sInMainZad = false;
        ObjectWorld::TearDown();
    }

    ObjSelector* Type(int32_t guid) { return m_folder.GetSelectorByGUID(guid); }

    // Data 1 is the direction and is written before placing. The object takes up its tile against
    // later creations unless the test then sets bit 0x4 in its data 8.
    TestObject* PlacedAt(int x, int y, int16_t dir = 0)
    {
        TestObject* const obj = Make(kPlain);
        obj->SetData(1, dir);
        obj->Place(FTilePt(x, y), 1, nullptr, 0);
        return obj;
    }

    // Builds the caller's frame by placement new in a zeroed member buffer, so the frame with its
    // parameters and locals has to fit in 128 bytes. One buffer serves all calls: the next Frame
    // overwrites it, and a pointer from an earlier call then shows the new contents. Read the
    // resulting stack object before building another frame.
    StackElem* Frame(int16_t stackObject, const std::vector<int16_t>& locals = {},
                     const std::vector<int16_t>& params = {})
    {
        m_frameBytes.fill(0);
        auto* const frame = new (m_frameBytes.data()) StackElem;
        frame->fObjectID = stackObject;
        frame->fNumParams = uint8_t(params.size());
        frame->fNumLocalVars = uint8_t(locals.size());
        for (size_t i = 0; i < params.size(); ++i) frame->GetParams()[i] = params[i];
        for (size_t i = 0; i < locals.size(); ++i) frame->GetLocals()[i] = locals[i];
        return frame;
    }

    // Packs the type high byte first, so kFire becomes 24 C9 5F 99, followed by rule, flags and
    // local index. Flag 0x01 refuses a second object of the type on the tile, 0x08 any object
    // there, 0x02 hands over my id, 0x10 my temp 0, 0x04 takes the type from a neighbour and 0x20
    // turns the new object. The error is cleared first, so GetError speaks of this call alone.
    TreeReturnCode Create(StackElem* frame, int32_t guid, int8_t where, uint8_t flags, int8_t local = 0)
    {
        const std::array<uint8_t, 8> bytes{uint8_t(uint32_t(guid) >> 24),
                                           uint8_t(uint32_t(guid) >> 16),
                                           uint8_t(uint32_t(guid) >> 8),
                                           uint8_t(guid),
                                           uint8_t(where),
                                           flags,
                                           uint8_t(local),
                                           0};
        m_me->ClearError();
        return m_me->TryCreateObject(frame, XPrimParam(bytes.data()));
    }
    // The flags fill bytes 4 and 5 high byte first, so flag 1, which asks for an unload, ends up
    // in byte 5. The call uses the shared frame buffer and so overwrites a frame the test still
    // holds.
    TreeReturnCode Preload(int32_t guid, int16_t flags)
    {
        const std::array<uint8_t, 8> bytes{uint8_t(uint32_t(guid) >> 24),
                                           uint8_t(uint32_t(guid) >> 16),
                                           uint8_t(uint32_t(guid) >> 8),
                                           uint8_t(guid),
                                           uint8_t(flags >> 8),
                                           uint8_t(flags),
                                           0,
                                           0};
        return m_me->TryPreloadObject(Frame(0), XPrimParam(bytes.data()));
    }
    // A null target becomes stack object 0, which raises error 21. Operand 0 burns at the stack
    // object itself, 1 on the tile in front of it, and bit 0x1 of the flags lets a busy object
    // burn as well.
    TreeReturnCode Burn(cXObject* target, uint8_t what, uint8_t flags = 0)
    {
        const std::array<uint8_t, 8> bytes{what, flags, 0, 0, 0, 0, 0, 0};
        m_me->ClearError();
        return m_me->TryBurn(Frame(target ? target->GetID() : int16_t(0)), XPrimParam(bytes.data()));
    }

    // The module's object count is the size of its id table, which a kill
    // leaves as it was: only the object list tells what is alive.
    int32_t Live() const
    {
        int32_t n = 0;
        for (cXObject* o = m_module->GetFirst(); o; o = o->GetNext()) ++n;
        return n;
    }
    int32_t CountOf(int32_t guid) const
    {
        int32_t n = 0;
        for (cXObject* o = m_module->GetFirst(); o; o = o->GetNext())
            if (o->GetGUID() == guid) ++n;
        return n;
    }
    // Compares whole tile numbers, so a fire on the centre of the tile matches; the level is not
    // looked at. The pointers come from the module's list and hold until the fire is killed.
    std::vector<cXObject*> FiresAt(int x, int y) const
    {
        std::vector<cXObject*> out;
        for (cXObject* o = m_module->GetFirst(); o; o = o->GetNext())
            if (o->GetGUID() == kFire && o->GetLocation().x.Integer() == x && o->GetLocation().y.Integer() == y)
                out.push_back(o);
        return out;
    }
    // Fires made out of the world count towards the cap without taking a tile. The check wants
    // exactly n on the list, so call this before another fire exists.
    std::vector<int16_t> AddFires(int32_t n)
    {
        std::vector<int16_t> ids;
        for (int32_t i = 0; i < n; ++i) ids.push_back(m_module->MakeNewOutOfWorldObject(Type(kFire)));
        EXPECT_EQ(CountOf(kFire), n);
        return ids;
    }
    // A burnable object takes no room of its own, so a fire fits on its tile.
    TestObject* Burnable(int x, int y)
    {
        TestObject* const obj = PlacedAt(x, y);
        // Bit 0x20 of data 40 marks the object as burnable, and bit 0x4 of data 8 lets others
        // share its tile.
        obj->SetData(40, 0x20);
        obj->SetData(8, 0x4);
        return obj;
    }

    // A burnable bench with its lead at (x, y).
    std::vector<cXMTObject*> BurnableBench(int x, int y)
    {
        std::vector<cXMTObject*> parts;
        for (int32_t i = 0; i < 3; ++i) {
            // The first part is built without a lead and then serves as lead for the other two, so
            // it has to come first.
            auto* const part = new cXMTObject(Type(kBench + i), parts.empty() ? nullptr : parts[0], m_module.get());
            EXPECT_NE(m_module->AddObject(part, 0, true), 0);
            part->Initialize();
            parts.push_back(part);
        }
        // Offsets are assigned once all three parts exist. Placing the lead then carries the
        // others along, so one Place call sets the whole bench down.
        parts[0]->AssignOffsets();
        FTilePt at(x, y);
        at.CenterOnTile();
        parts[0]->Place(at, 1, nullptr, 0);
        for (cXMTObject* part : parts) {
            part->SetData(40, 0x20);
            part->SetData(8, 0x4);
        }
        return parts;
    }

    std::vector<ObjectDataFunctionTable> m_personTables;
    TestObject* m_me = nullptr;
    alignas(8) std::array<uint8_t, 128> m_frameBytes{};
};

// Two kinds of failure are kept apart. Bad operands give kError with a code: 12 for type 0, 8 for
// a parameter or local slot out of range. A place or type that is not there gives kFalseComplete
// and error 0. With one local in the frame, index 1 is out of range under rule 8, while index 0 is
// valid but holds 99, which names no object.
TEST_F(CreatePrimitivesTest, BadOperandsRaiseAndMissingPlacesRefuse)
{
    struct Case {
        const char* name;
        int32_t guid;
        int8_t where;
        int8_t local;
        bool withLocal;
        TreeReturnCode rc;
        int16_t error;
    } const cases[] = {
        {"no type", 0, 5, 0, false, kError, 12},
        {"rule 7 without parameters", kPlain, 7, 0, false, kError, 8},
        {"rule 8 local out of range", kPlain, 8, 1, true, kError, 8},
        {"rule 9 local out of range", kPlain, 9, 3, true, kError, 8},
        {"rule 3 without stack object", kPlain, 3, 0, false, kFalseComplete, 0},
        {"rule 4 without stack object", kPlain, 4, 0, false, kFalseComplete, 0},
        {"rule 8 local names nothing", kPlain, 8, 0, true, kFalseComplete, 0},
        {"unknown rule", kPlain, 10, 0, false, kFalseComplete, 0},
        {"unknown type", 0x7777, 5, 0, false, kFalseComplete, 0},
    };
    for (const Case& c : cases) {
        const int32_t before = Live();
        StackElem* const frame = Frame(0, c.withLocal ? std::vector<int16_t>{99} : std::vector<int16_t>{});
        EXPECT_EQ(Create(frame, c.guid, c.where, 0, c.local), c.rc) << c.name;
        EXPECT_EQ(m_me->GetError(), c.error) << c.name;
        EXPECT_EQ(Live(), before) << c.name;
        EXPECT_EQ(frame->fObjectID, 0) << c.name;
    }
}

// Objects made by earlier cases stay on the lot, so each case aims at a different tile. With m_me
// turned to 4, rule 0 gives (5, 6). The stack object at (9, 9) faces 2, so rule 3 gives (10, 9).
// Rule 9 adds local 2 to my 4 and gets 6, which is (4, 5).
TEST_F(CreatePrimitivesTest, RulesPlaceTheNewObjectAndMakeItTheStackObject)
{
    TestObject* const stack = PlacedAt(9, 9, 2);
    // Without room of its own, so the new object fits on its tile.
    TestObject* const other = PlacedAt(3, 3);
    other->SetData(8, 0x4);
    m_me->SetData(1, 4);
    struct Case {
        const char* name;
        int8_t where;
        std::vector<int16_t> locals;
        std::vector<int16_t> params;
        int x, y;
    } const cases[] = {
        {"0: a tile in my direction", 0, {}, {}, 5, 6},
        {"3: a tile in the stack object's direction", 3, {}, {}, 10, 9},
        {"7: beside the object in parameter 0", 7, {}, {other->GetID()}, 3, 3},
        {"9: local turns the wall side from my direction", 9, {2}, {}, 4, 5},
    };
    for (const Case& c : cases) {
        StackElem* const frame = Frame(stack->GetID(), c.locals, c.params);
        ASSERT_EQ(Create(frame, kPlain, c.where, 0), kTrueComplete) << c.name << " " << m_me->GetError();
        // On success the frame's stack object is replaced by the new object's id, which is how the
        // caller gets hold of what was made.
        cXObject* const made = m_module->GetObjectFromID(frame->fObjectID);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_NE(made, stack) << c.name;
        EXPECT_EQ(made->GetGUID(), kPlain) << c.name;
        EXPECT_EQ(made->GetLocation(), FTilePt(c.x, c.y)) << c.name;
        EXPECT_EQ(made->GetLevel(), 1) << c.name;
    }
}

// The setups run in table order and their effects pile up: the unroutable flag, the room number
// and the blocker stay for the later rows. The row outside the lot moves m_me away from (5, 5), so
// it has to stay last.
TEST_F(CreatePrimitivesTest, TileRulesRefuseWithoutLeavingAnObject)
{
    TestObject* const stack = PlacedAt(9, 9);
    struct Case {
        const char* name;
        int8_t where;
        uint8_t flags;
        std::function<void()> setup;
        // Local 0 of the frame, when it has one.
        std::vector<int16_t> locals = {};
    } const cases[] = {
        {"my own tile is taken by me", 5, 0, [] {}},
        {"same type on the tile", 4, 0x01, [] {}},
        {"any object on the tile", 4, 0x08, [] {}},
        {"unroutable tile", 0, 0, [] { GetFixedWorld()->SetFlags(CTilePt(5, 4, 1), 0x10); }},
        {"another room", 3, 0,
         [&] {
             GetFixedWorld()->SetRoom(CTilePt(9, 8, 1), 7);
             stack->SetData(29, 3);
         }},
        {"the wall side of rule 9 is blocked",
         9,
         0,
         [&] {
             // Local 4 turns the tile above me round to the one below, whose
             // side 0 faces me; a blocker there closes that side.
             TestObject* const blocker = PlacedAt(5, 6);
             blocker->SetData(8, 0x4);
             blocker->SetData(53, 0x01);
         },
         {4}},
        {"outside the lot", 0, 0,
         [&] {
             m_me->Pickup();
             m_me->SetLocation(FTilePt(14, 14), 1);
             m_me->SetData(1, 3);
         }},
    };
    for (const Case& c : cases) {
        c.setup();
        // Counted after the setup, because the row with the blocker adds an object of its own.
        const int32_t before = Live();
        StackElem* const frame = Frame(stack->GetID(), c.locals);
        EXPECT_EQ(Create(frame, kPlain, c.where, c.flags), kFalseComplete) << c.name;
        EXPECT_EQ(m_me->GetError(), 0) << c.name;
        EXPECT_EQ(Live(), before) << c.name << ": no stray object";
        EXPECT_EQ(frame->fObjectID, stack->GetID()) << c.name;
    }
}

TEST_F(CreatePrimitivesTest, RuleSixMakesItOutOfTheWorldPastEveryTileTest)
{
    // The none tile is unroutable and outside the lot; only the duplicate
    // and empty-tile tests still look at it, and find nothing there.
    StackElem* const frame = Frame(0);
    // 0x09 combines 0x01 and 0x08. Other plain objects do exist, m_me among them, but none of them
    // stands on the none tile.
    ASSERT_EQ(Create(frame, kPlain, 6, 0x09), kTrueComplete);
    cXObject* const made = m_module->GetObjectFromID(frame->fObjectID);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(made->IsInWorld());
}

TEST_F(CreatePrimitivesTest, ATypeStillLoadingWaitsOnlyInTheMainStep)
{
    // Inside the main step the call answers kEngaged and makes nothing, so the node has to be run
    // again. Outside it the same call makes the object at once, though the type's load state has
    // not changed in between.
    TreeZad::sInMainZad = true;
    const int32_t before = Live();
    EXPECT_EQ(Create(Frame(0), kLoading, 0, 0), kEngaged);
    EXPECT_EQ(Live(), before);
    TreeZad::sInMainZad = false;
    StackElem* const frame = Frame(0);
    EXPECT_EQ(Create(frame, kLoading, 0, 0), kTrueComplete);
    EXPECT_EQ(CountOf(kLoading), 1);
}

TEST_F(CreatePrimitivesTest, TheNewObjectTurnsToTheStackObjectsDirection)
{
    // It turns in quarter steps, so an odd direction is never met: four
    // steps bring it round to where it started.
    struct Case {
        int16_t dir;
        int x, y;
        int16_t expect;
    } const cases[] = {{0, 3, 10, 0}, {2, 6, 10, 2}, {4, 9, 10, 4}, {6, 12, 10, 6}, {3, 5, 3, 0}};
    // The new object starts at 0 and adds 2 per step: direction 4 is met after two steps, while
    // for 3 it goes 2, 4, 6 and back to 0. The five targets, (3, 9), (7, 10), (9, 11), (11, 10)
    // and (6, 4), are all free.
    for (const Case& c : cases) {
        TestObject* const stack = PlacedAt(c.x, c.y, c.dir);
        StackElem* const frame = Frame(stack->GetID());
        ASSERT_EQ(Create(frame, kPlain, 3, 0x20), kTrueComplete) << c.dir;
        EXPECT_EQ(m_module->GetObjectFromID(frame->fObjectID)->GetData(1), c.expect) << c.dir;
    }
}

TEST_F(CreatePrimitivesTest, APersonThatDoesNotFitStepsAside)
{
    // A person does not fit on my tile any more than a thing does (see the
    // tile rules), but gets a free tile beside it.
    const int32_t before = Live();
    StackElem* const frame = Frame(0);
    ASSERT_EQ(Create(frame, kResident, 5, 0), kTrueComplete);
    cXObject* const person = m_module->GetObjectFromID(frame->fObjectID);
    ASSERT_NE(person, nullptr);
    EXPECT_TRUE(person->IsPerson());
    EXPECT_TRUE(person->IsInWorld());
    EXPECT_NE(person->GetCTilePt(), m_me->GetCTilePt());
    EXPECT_EQ(Live(), before + 1);

    // With every tile around taken too, the person goes as well.
    for (int x = 4; x <= 6; ++x)
        for (int y = 4; y <= 6; ++y)
            if (x != 5 || y != 5) PlacedAt(x, y);
    // The things cover all eight tiles around me, including the one the person got. Lifting the
    // person leaves the things alone to close the ring, and the count is taken after that.
    person->Pickup();
    const int32_t crowded = Live();
    EXPECT_EQ(Create(Frame(0), kResident, 5, 0), kFalseComplete);
    EXPECT_EQ(Live(), crowded);
}

TEST_F(CreatePrimitivesTest, ANeighbourMadeAsAVisitorRunsInitVisitor)
{
    // The mark is what data 20 should hold: 7 if "init visitor" ran, 0 if not. It takes both
    // conditions, a type whose init tree sets person data 13 and creation from a neighbour; either
    // one alone gives 0.
    struct Case {
        const char* name;
        int32_t type;
        bool fromNeighbour;
        int16_t mark;
    } const cases[] = {
        {"a visiting neighbour", kVisitor, true, 7},
        {"a neighbour who is no visitor", kResident, true, 0},
        {"a visitor made by type", kVisitor, false, 0},
    };
    for (const Case& c : cases) {
        Neighbor* const n = m_hood->AddNewNeighbor(Type(c.type));
        ASSERT_NE(n, nullptr);
        StackElem* const frame = Frame(n->GetID());
        // With flag 0x04 the frame's stack object is read as a neighbour's id and the type comes
        // from there, so the type operand may be 0, which otherwise raises error 12. Rule 6 keeps
        // the tile tests out of the way.
        ASSERT_EQ(Create(frame, c.fromNeighbour ? 0 : c.type, 6, c.fromNeighbour ? 0x04 : 0), kTrueComplete) << c.name;
        cXObject* const made = m_module->GetObjectFromID(frame->fObjectID);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made->GetGUID(), c.type) << c.name;
        EXPECT_EQ(made->GetData(20), c.mark) << c.name;
    }
}

TEST_F(CreatePrimitivesTest, HandOversReachTheNewObjectsFirstFrame)
{
    TestObject* const stack = PlacedAt(9, 9);
    m_me->SetTemp(0, 77);
    StackElem* frame = Frame(stack->GetID());
    ASSERT_EQ(Create(frame, kPlain, 6, 0x02), kTrueComplete);
    cXObject* made = m_module->GetObjectFromID(frame->fObjectID);
    ASSERT_GT(made->GetStackSize(), 0);
    // The new object's first frame has the creator in parameter 0 and the caller's former stack
    // object as its own, even though the caller's frame already points at the new object by now.
    EXPECT_EQ(made->GetNthElem(0)->GetParams()[0], m_me->GetID());
    EXPECT_EQ(made->GetNthElem(0)->fObjectID, stack->GetID());

    frame = Frame(stack->GetID());
    // Flag 0x10 puts my temp 0 into that same parameter. It and 0x02 compete for one slot, so
    // asking for both, 0x12, raises error 55 below.
    ASSERT_EQ(Create(frame, kPlain, 6, 0x10), kTrueComplete);
    made = m_module->GetObjectFromID(frame->fObjectID);
    EXPECT_EQ(made->GetNthElem(0)->GetParams()[0], 77);

    // Both at once: the object is made, placed in front of me and kept; the
    // caller's frame is not changed.
    const int32_t before = CountOf(kPlain);
    frame = Frame(stack->GetID());
    EXPECT_EQ(Create(frame, kPlain, 0, 0x12), kError);
    EXPECT_EQ(m_me->GetError(), 55);
    EXPECT_EQ(CountOf(kPlain), before + 1);
    EXPECT_EQ(frame->fObjectID, stack->GetID());
    int32_t inFront = 0;
    for (cXObject* o = m_module->GetFirst(); o; o = o->GetNext())
        if (o->IsInWorld() && o->GetLocation() == FTilePt(5, 4)) ++inFront;
    EXPECT_EQ(inFront, 1);
}

TEST_F(CreatePrimitivesTest, PreloadWaitsForTheDataAndUnloadFreesUnusedTypes)
{
    EXPECT_EQ(Preload(0, 0), kFalseComplete);
    EXPECT_EQ(Preload(0x7777, 0), kFalseComplete);
    EXPECT_EQ(Preload(kLoading, 0), kEngaged);
    // The first call set the desired state, but nothing in this test loads data, so asking again
    // still waits until the actual state is set by hand.
    EXPECT_EQ(Preload(kLoading, 0), kEngaged);
    EXPECT_EQ(Type(kLoading)->GetDesiredPreloadState(), ObjSelector::kDataLoaded);
    Type(kLoading)->SetActualPreloadState(ObjSelector::kDataLoaded);
    EXPECT_EQ(Preload(kLoading, 0), kTrueComplete);
    // Flag 1 turns the request round: the desired state falls back to not loaded, because no
    // object of the type is alive.
    EXPECT_EQ(Preload(kLoading, 1), kTrueComplete);
    EXPECT_EQ(Type(kLoading)->GetDesiredPreloadState(), ObjSelector::kNotLoaded) << "no instance holds it";
}

TEST_F(CreatePrimitivesTest, BurnStartsFiresUpToTheCap)
{
    EXPECT_EQ(Burn(nullptr, 0), kError);
    EXPECT_EQ(m_me->GetError(), 21);

    // Bare floor: the fire goes where the stack object stands, once.
    TestObject* const floor = PlacedAt(9, 9);
    floor->SetData(8, 0x4);
    // With 28 fires there is room for two more under the cap of 30. The one at the floor object is
    // the 29th and the target's the 30th, so the last object is refused for the count alone.
    AddFires(28);
    EXPECT_EQ(Burn(floor, 0), kTrueComplete);
    EXPECT_EQ(FiresAt(9, 9).size(), 1u);
    EXPECT_EQ(Burn(floor, 0), kFalseComplete) << "a fire is there already";

    TestObject* const target = Burnable(11, 11);
    EXPECT_EQ(Burn(target, 0), kTrueComplete) << "the 30th fire";
    EXPECT_EQ(FiresAt(11, 11).size(), 1u);
    EXPECT_EQ(CountOf(kFire), 30);
    TestObject* const more = Burnable(12, 12);
    EXPECT_EQ(Burn(more, 0), kFalseComplete) << "30 burn already";
    EXPECT_EQ(CountOf(kFire), 30);
}

TEST_F(CreatePrimitivesTest, BurnRefusals)
{
    // The fireproof one cannot burn itself, so only the scan of the whole
    // tile finds it.
    TestObject* const target = Burnable(9, 9);
    TestObject* const proof = Burnable(9, 9);
    proof->SetData(40, 0);
    // 0x0804 is the fireproof bit 0x0800 together with the tile-sharing bit 0x4. Writing back 0x4
    // further down lifts the ban for the rest of the test.
    proof->SetData(8, 0x0804);
    EXPECT_EQ(Burn(target, 0), kFalseComplete) << "a fireproof object on the tile";
    proof->SetData(8, 0x4);

    struct Busy {
        const char* name;
        int16_t data62;
        bool occupied;
    } const busy[] = {{"in use (data 62)", 1, false}, {"occupied", 0, true}};
    for (const Busy& b : busy) {
        target->SetData(62, b.data62);
        // 0x24 is the occupied bit 0x20 with the sharing bit 0x4 kept. Without 0x4 the object
        // would take up its tile, and the refusal could come from that instead.
        target->SetData(8, int16_t(b.occupied ? 0x24 : 0x4));
        EXPECT_EQ(Burn(target, 0), kFalseComplete) << b.name;
        EXPECT_EQ(CountOf(kFire), 0) << b.name;
    }
    // The last row left the target occupied, so this call succeeds through flag 1 and not because
    // the object became free.
    EXPECT_EQ(Burn(target, 0, 1), kTrueComplete) << "busy allowed";
    EXPECT_EQ(FiresAt(9, 9).size(), 1u);

    // What stands on the side of the tile in front that faces the object
    // (each object faces +y from row 3).
    const int32_t facingSide = TileWalls::RotateSegment(kBottomLeft, 2);
    struct Wall {
        const char* name;
        int32_t segment;
        int32_t style;
        TreeReturnCode rc;
    } const walls[] = {
        {"a wall in front", facingSide, kNormalStyle, kFalseComplete},
        {"a door in front", facingSide, kDoorStyle, kTrueComplete},
        {"a diagonal on the tile", kHorizDiag, kNormalStyle, kFalseComplete},
        {"no wall", 0, kNoStyle, kTrueComplete},
    };
    int x = 2;
    for (const Wall& w : walls) {
        // Columns 4, 6, 8 and 10 keep the rows apart, so no row meets the wall or fire of the one
        // before. Each object at (x, 3) faces 4, which makes (x, 4) the tile in front.
        x += 2;
        TestObject* const facing = PlacedAt(x, 3, 4);
        TileWalls wall;
        if (w.segment != 0) {
            wall.AddWall(w.segment);
            wall.SetStyle(w.style, w.segment);
        }
        GetFixedWorld()->SetWall(CTilePt(x, 4, 1), wall);
        EXPECT_EQ(Burn(facing, 1), w.rc) << w.name;
        EXPECT_EQ(FiresAt(x, 4).size(), w.rc == kTrueComplete ? 1u : 0u) << w.name;
    }

    // Nothing to burn and the fire's data not in: an error, not a refusal.
    Type(kFire)->SetActualPreloadState(ObjSelector::kNotLoaded);
    // This part stays last, since the burns above need the fire's data. The object is not burnable
    // but shares its tile, so the lack of data is what stops the fire.
    TestObject* const bare = PlacedAt(12, 12);
    bare->SetData(8, 0x4);
    EXPECT_EQ(Burn(bare, 0), kError);
    EXPECT_EQ(m_me->GetError(), 68);
}

TEST_F(CreatePrimitivesTest, StartFireNeedsBothArgumentsAndABareTile)
{
    TestObject* const target = Burnable(9, 9);
    EXPECT_FALSE(StartFireAtObjectLoc(nullptr, Type(kFire)));
    EXPECT_FALSE(StartFireAtObjectLoc(target, nullptr));
    EXPECT_TRUE(StartFireAtObjectLoc(target, Type(kFire)));
    const std::vector<cXObject*> fires = FiresAt(9, 9);
    ASSERT_EQ(fires.size(), 1u);
    FTilePt centre(9, 9);
    centre.CenterOnTile();
    EXPECT_EQ(fires[0]->GetLocation(), centre);
    // The object is still burnable, but the fire from the first call stands on its tile now.
    EXPECT_FALSE(StartFireAtObjectLoc(target, Type(kFire)));
    EXPECT_EQ(CountOf(kFire), 1);
}

}  // namespace

namespace {

// One part asks and the whole bench is counted: 28 + 3 = 31 is over the cap of 30 and no part
// burns, while 27 + 3 = 30 just fits. Using the middle part shows that the request need not come
// from the lead.
TEST_F(CreatePrimitivesTest, AGroupBurnsWholeOrNotAtAll)
{
    const std::vector<cXMTObject*> bench = BurnableBench(3, 9);
    ASSERT_EQ(bench[2]->GetLocation().x.Integer(), 5) << "the parts stand along x";
    const std::vector<int16_t> fires = AddFires(28);
    EXPECT_EQ(Burn(bench[1], 0), kFalseComplete) << "3 parts and 28 fires pass the cap";
    EXPECT_EQ(CountOf(kFire), 28);

    m_module->KillObject(fires[0]);
    ASSERT_EQ(CountOf(kFire), 27);
    EXPECT_EQ(Burn(bench[1], 0), kTrueComplete);
    for (int x : {3, 4, 5}) EXPECT_EQ(FiresAt(x, 9).size(), 1u) << x;
}

}  // namespace
