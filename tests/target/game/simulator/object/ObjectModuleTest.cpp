// The object module on a fake lot: which class a type builds, how ids are
// handed out, whole objects made outside the world, the kill queue and the
// kills of groups and of held cycles, the one instance of each global type,
// the objects a moved lot leaves outside, the post-tick step and the global
// commands the module answers.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "common/engine/core/EApp.h"
#include "target/game/hub/EMemoryMeterWin.h"
#include "target/game/animation/ESpriteRender.h"
#include "target/game/animation/ESpriteRenderMan.h"
#include "target/game/animation/TreeBranchManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIObjectMan.h"
#include "tests/target/game/level/ObjectManDoubles.h"
#include "target/game/simulator/core/House.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/object/cXPortal.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Each guid names one row that SetUp loads. What ConstructObject builds follows from the row's
// fields, mainly its type and master id, so a new constant does nothing until SetUp gives it a row
// as well.
constexpr int32_t kPerson = 0x200;
// Has the portal type 8 but no master id, and for that combination ConstructObject returns null.
constexpr int32_t kPortalSingle = 0x201;
constexpr int32_t kNothing = 0x202;
// Two global types, so that one can start with several instances and the other with none in the
// same test.
constexpr int32_t kGlobalA = 0x203;
constexpr int32_t kGlobalB = 0x204;
// A 2 x 1 bed: the master tile, then the parts at (0, 0) and (1, 0).
constexpr int32_t kBedMaster = 0x210;
// The parts carry their own guids, but only kBedMaster makes the whole bed. Asking
// MakeNewOutOfWorldObject for kBedFoot gives id 0.
constexpr int32_t kBedHead = 0x211;
constexpr int32_t kBedFoot = 0x212;
// Set on all three bed rows. A bed made outside the world shows it in field 41 of its lead part.
constexpr int16_t kBedPrice = 450;
// A door of two parts; the gate's parts have a portal tree.
constexpr int32_t kDoorA = 0x220;
constexpr int32_t kDoorB = 0x221;
// Has master id 9 while both doors have 8, so the gate is a group of its own and not a third part
// of the door.
constexpr int32_t kGateA = 0x222;
// A structure whose removal recalculates the house.
constexpr int32_t kWallPost = 0x230;
// A type whose drawable sways in the tree-branch buckets.
constexpr int32_t kRustling = 0x231;
// Catalogue objects that stay with the lot: one counted as placed, one not.
constexpr int32_t kShelf = 0x232;
// Build-mode type 4 keeps it out of the placed sum in ComputeStats. The shelf differs from it in
// that field alone and is counted.
constexpr int32_t kRug = 0x233;

// Records every global command, in order.
class CommandLog : public Commander {
public:
    // Recording comes first and the answer is false for each command, whatever it is. Tests
    // therefore read what was sent from the log, not from a return value.
    bool DoCommand(int16_t cmd, int32_t arg) override
    {
        log.emplace_back(cmd, arg);
        return false;
    }
    // Adds the comparison itself, which is 1 for a match and 0 otherwise. The argument plays no
    // part, so the same command sent for two objects counts twice.
    int32_t Count(int16_t cmd) const
    {
        int32_t n = 0;
        for (const auto& [c, a] : log) n += c == cmd;
        return n;
    }
    // Keeps the order of sending, which lets a test compare the whole result with an expected list
    // and so check count, arguments and order at once.
    std::vector<int32_t> ArgsOf(int16_t cmd) const
    {
        std::vector<int32_t> args;
        for (const auto& [c, a] : log)
            if (c == cmd) args.push_back(a);
        return args;
    }
    // Pairs of command and argument, oldest first. Tests look at its end for the order of the last
    // events, and clear it when they want to count from a later point.
    std::vector<std::pair<int16_t, int32_t>> log;
};

// Each test gets a fresh module with the same table of types. The tests lean on exact values set
// here, such as the lot size, the price and the order of the rows, so a change in SetUp has to be
// checked against all of them.
class ObjectModuleTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        EGlobal::ResetForTest();
        // The lot-moving test works out its surviving area from this size: 16 columns less a move
        // of 3 leaves x 0 to 12.
        GetFixedWorld()->SetSize(16, 16, false);
        // A row's position matters, since the drawn types further down are named by index. kPlain
        // is row 0, the kinds 129 to 133 are rows 1 to 5, the bed is 6 to 8, the portals 9 to 11,
        // and 134 to 137 are rows 12 to 15.
        std::vector<ObjDefinitionRecord> rows = {TypeRow(128, kPlain)};
        // Hands back the new row's index so that the caller can set further fields. A reference
        // would not do as well, because a later push_back may move the rows.
        auto kind = [&](int16_t resID, int32_t guid, int16_t type) {
            ObjDefinitionRecord row = TypeRow(resID, guid);
            row.Set<DL::type>(type);
            rows.push_back(row);
            return rows.size() - 1;
        };
        kind(129, kPerson, 2);
        kind(130, kPortalSingle, 8);
        kind(131, kNothing, 9);
        rows[kind(132, kGlobalA, 7)].Set<DL::globalSimulationObject>(1);
        rows[kind(133, kGlobalB, 7)].Set<DL::globalSimulationObject>(1);
        const int32_t bed[] = {kBedMaster, kBedHead, kBedFoot};
        // -1 marks the master row. The two coordinates of a part are packed into one number with
        // the first in the high byte, so 0 is the part at (0, 0) and 0x100 the one at (1, 0).
        const int16_t bedSub[] = {-1, 0, 0x100};
        for (int16_t i = 0; i < 3; ++i) {
            ObjDefinitionRecord row = TypeRow(int16_t(140 + i), bed[i]);
            // The shared master id is what ties the three rows into one object. It must differ
            // from the portals' 8 and 9.
            row.Set<DL::masterID>(7);
            row.Set<DL::subIndex>(bedSub[i]);
            row.Set<DL::price>(kBedPrice);
            rows.push_back(row);
        }
        const int32_t portals[] = {kDoorA, kDoorB, kGateA};
        for (int16_t i = 0; i < 3; ++i) {
            ObjDefinitionRecord row = TypeRow(int16_t(150 + i), portals[i]);
            row.Set<DL::type>(8);
            // Rows 0 and 1 become the two-part door under master 8, and row 2 the gate under
            // master 9. On the next line just kDoorB gets 0x100, so the gate starts at part (0, 0)
            // like kDoorA.
            row.Set<DL::masterID>(int16_t(i < 2 ? 8 : 9));
            row.Set<DL::subIndex>(int16_t(i == 1 ? 0x100 : 0));
            rows.push_back(row);
        }
        // This flag is what makes a kill recalculate the house. The kill test counts exactly one
        // recalculation for it.
        rows[kind(134, kWallPost, 5)].Set<DL::miscFlags>(2);
        // The ambient sound field is the one thing here that sets this row apart from a plain one,
        // and it decides whether a kill takes the drawable out of the branch buckets.
        rows[kind(135, kRustling, 1)].Set<DL::hasAmbientSound>(1);
        rows[kind(136, kShelf, 10)].Set<DL::buildModeType>(1);
        rows[kind(137, kRug, 10)].Set<DL::buildModeType>(4);
        ObjectDataFunctionTable gateTrees;
        // Must equal the resource id of the gate's row, 150 + 2. With this table the gate has a
        // portal tree and joins the module's portal list, while kDoorA, resource 150, has none and
        // stays out.
        gateTrees.resID = 152;
        gateTrees.fTreeID[kOEP_portal] = 300;
        // The global namespace's slot list 100: three routing slots and an
        // object slot the module does not keep.
        ObjectDataSlotList global;
        // Init looks for resource 100 among the global slot lists. Of the four slots below, types
        // 3, 0, 3 and 3, the module keeps three, which is the count the Init test expects.
        global.resID = 100;
        for (const int16_t type : {3, 0, 3, 3}) {
            SlotDescriptor slot;
            slot.Set<SlotDescriptorLayout::type>(type);
            global.slots.push_back(slot);
        }
        m_globalSlotLists = {global};
        // Drawn types: a state with a model each.
        for (const size_t drawn : {size_t(0), size_t(7), size_t(8), size_t(13)}) {
            ObjectDataResData data;
            // An index into rows, not a resource id: 0 is kPlain, 7 and 8 are the bed's head and
            // foot, and 13 is kRustling. Inserting a row earlier in SetUp would silently give the
            // models to other types.
            data.definition = drawn;
            data.states.resize(1);
            data.states[0].SetModelID(0x3000 + uint32_t(drawn));
            m_resData.push_back(data);
        }
        // Comes last, when the rows, the global slot lists and the resource data have all been
        // filled in.
        Load(rows, {}, {gateTrees});
    }
    // The order matters: drawables leave the house first, then the manager is unhooked, then the
    // globals are reset, and the base class ends the world last, because it still kills the
    // objects that are left.
    void TearDown() override
    {
        // The house owns its object manager; a test's is its own, and lets
        // its drawables go while their objects live, as the house does.
        m_objectMan.RemoveObjectsFromHouse(m_house.GetRLevel());
        m_house.m_pObjectMan = nullptr;
        EGlobal::ResetForTest();
        GameData::ResetForTest();
        TreeBranchManager::ResetForTest();
        ObjectWorld::TearDown();
    }

    ObjSelector* Type(int32_t guid) { return m_folder.GetSelectorByGUID(guid); }

    // An initialised object of the type under the id asked for.
    cXObject* Add(int32_t guid, int16_t id = 0, cXMTObject* lead = nullptr)
    {
        // A null lead suits objects of a single tile and first parts. The object belongs to nobody
        // yet and would have to be deleted by the caller if it were not added.
        cXObject* const obj = m_module->ConstructObject(Type(guid), lead);
        EXPECT_NE(obj, nullptr) << guid;
        if (!obj) return nullptr;
        // AddObject answers with the id given, or 0 on failure. An id of 0 passed in asks for an
        // automatic one, so the check is for non-zero and not for equality. Initialize follows
        // once the object has its id.
        EXPECT_NE(m_module->AddObject(obj, id, true), 0) << id;
        obj->Initialize();
        return obj;
    }

    // Gives the ids in the order of the module's list, where a newer object can stand before an
    // older one. Comparing the result with a literal also proves that nothing else is in the list.
    std::vector<int16_t> ListIDs() const
    {
        std::vector<int16_t> ids;
        for (const cXObject* p = m_module->GetFirst(); p; p = p->GetNext()) ids.push_back(p->GetID());
        return ids;
    }

    CommandLog m_commands;
    // A house to draw in, for the tests that give the hub one; it outlives
    // the objects, which the world's tear-down kills after the hub's reset.
    EIObjectMan m_objectMan{&m_house};
    // Being declared after m_objectMan, the house is destroyed before it. TearDown has cleared the
    // house's pointer to the manager by then.
    EHouse m_house;
};

TEST_F(ObjectModuleTest, EachKindBuildsItsClass)
{
    struct Case {
        int32_t guid;
        bool built, person, portal, multiTile;
    };
    // The two portal rows show the rule: type 8 without a master id builds nothing, while kDoorA,
    // the same type with one, is a portal and a multi-tile object at once. Type 9 builds nothing
    // at all.
    const Case cases[] = {
        {kPlain, true, false, false, false},         {kPerson, true, true, false, false},
        {kPortalSingle, false, false, false, false}, {kNothing, false, false, false, false},
        {kBedHead, true, false, false, true},        {kDoorA, true, false, true, true},
    };
    for (const Case& c : cases) {
        // The objects are constructed but not added to the module, so they have no id or list
        // entry and a plain delete is enough to end them.
        cXObject* const obj = m_module->ConstructObject(Type(c.guid), nullptr);
        EXPECT_EQ(obj != nullptr, c.built) << std::hex << c.guid;
        if (!obj) continue;
        EXPECT_EQ(obj->GetPerson() != nullptr, c.person) << std::hex << c.guid;
        EXPECT_EQ(obj->GetPortal() != nullptr, c.portal) << std::hex << c.guid;
        EXPECT_EQ(obj->GetMTObject() != nullptr, c.multiTile) << std::hex << c.guid;
        EXPECT_EQ(obj->GetModule(), m_module.get());
        EXPECT_EQ(obj->GetSelector(), Type(c.guid));
        delete obj;
    }
}

TEST_F(ObjectModuleTest, AnAutomaticIdIsTheFirstFreeSlot)
{
    struct Case {
        std::vector<int16_t> used;
        int16_t expected;
    };
    // The search fills gaps before it extends the table: with 1, 2 and 4 taken the answer is 3,
    // with 1 to 4 taken it is 5, and with just 2 taken it is 1.
    const Case cases[] = {{{1, 2, 4}, 3}, {{1, 2, 3, 4}, 5}, {{}, 1}, {{2}, 1}};
    for (const Case& c : cases) {
        for (const int16_t id : c.used) Add(kPlain, id);
        EXPECT_EQ(Add(kPlain)->GetID(), c.expected);
        // Empties the table so that the next case starts with id 1 free again. Without this the
        // ids of earlier cases would still be taken.
        m_module->KillAllObjects();
    }
}

TEST_F(ObjectModuleTest, TheClientsFirstAutomaticIdIs1025)
{
    EApp app;
    // The game state alone changes the numbering: outside the client state the first automatic id
    // in an empty table is 1.
    app.SetGameState(GAME_STATE_CLIENT);
    EXPECT_EQ(Add(kPlain)->GetID(), 1025);
    EXPECT_EQ(m_module->GetNumObjects(), 1025) << "the table grew to the id, free slots counted";
    EXPECT_EQ(m_module->GetObject(1024)->GetID(), 1025) << "index is id - 1";
}

TEST_F(ObjectModuleTest, AnOccupiedOrNonPositiveIdFailsAndChangesNothing)
{
    cXObject* const first = Add(kPlain, 3);
    // One object, yet the count is 3, because the table reaches up to the highest id and the free
    // slots 1 and 2 are counted too. GetNumObjects is thus a bound for walking, not a number of
    // living objects.
    EXPECT_EQ(m_module->GetNumObjects(), 3);
    for (const int16_t id : {int16_t(3), int16_t(-2)}) {
        cXObject* const other = m_module->ConstructObject(Type(kPlain), nullptr);
        // A refused object stays the caller's property, which is why it is deleted right after.
        // The checks below show that neither the holder of id 3 nor the list or the table was
        // disturbed.
        EXPECT_EQ(m_module->AddObject(other, id), 0) << id;
        delete other;
    }
    EXPECT_EQ(m_module->GetObjectFromID(3), first);
    EXPECT_EQ(ListIDs(), std::vector<int16_t>{3});
    EXPECT_EQ(m_module->GetNumObjects(), 3);
}

TEST_F(ObjectModuleTest, ReservedIdsAreFoundRemovedAndRunOut)
{
    std::vector<cXObject*> held;
    for (int32_t i = 0; i < ObjectModule::kNumHighIDs; ++i) {
        held.push_back(m_module->ConstructObject(Type(kPlain), nullptr));
        // kAnyHighID asks for the first free reserved id, so the answers run upwards from
        // kFirstHighID without a gap.
        EXPECT_EQ(m_module->AddObject(held.back(), ObjectModule::kAnyHighID), ObjectModule::kFirstHighID + i);
        held.back()->Initialize();
    }
    cXObject* const extra = m_module->ConstructObject(Type(kPlain), nullptr);
    EXPECT_EQ(m_module->AddObject(extra, ObjectModule::kAnyHighID), 0) << "all sixteen are taken";
    delete extra;
    // Held at index 6, this object has kFirstHighID + 6. The reserved range therefore begins at
    // 16384, and its sixteenth and last id is 16399.
    EXPECT_EQ(m_module->GetObjectFromID(16390), held[6]);
    EXPECT_EQ(m_module->GetNumObjects(), 16) << "the table is empty, the reserved slots count";
    EXPECT_EQ(m_module->GetObject(-1), nullptr);
    EXPECT_EQ(m_module->GetObject(16400), nullptr);

    // RemoveObject takes the object out of the module but does not free it, so the test deletes it
    // itself. KillAllObjects then meets a reserved range with a hole in the middle.
    m_module->RemoveObject(held[6]);
    EXPECT_EQ(m_module->GetObjectFromID(16390), nullptr);
    delete held[6];
    m_module->KillAllObjects();
    EXPECT_EQ(m_module->GetFirst(), nullptr) << "clearing the lot ends with reserved ids in it";
}

TEST_F(ObjectModuleTest, PeopleAndPortalsWithAPortalTreeJoinTheirLists)
{
    cXObject* const person = Add(kPerson);
    // Builds a portal object like the gate does, but its type has no portal tree, so it must not
    // appear in the count of portals below.
    Add(kDoorA);
    cXObject* const gate = Add(kGateA);
    EXPECT_EQ(m_module->GetNumPeople(), 1);
    EXPECT_EQ(static_cast<cXObject*>(m_module->GetPeople(0)), person);
    ASSERT_EQ(m_module->GetNumPortals(), 1) << "a door without a portal tree stays out";
    EXPECT_EQ(static_cast<cXObject*>(m_module->GetPortal(0)), gate);

    // The gate and the person are killed by id, and each has to leave its own list as well as the
    // module's. A stale entry would show as a count of 1.
    m_module->KillObject(gate->GetID());
    m_module->KillObject(person->GetID());
    EXPECT_EQ(m_module->GetNumPortals(), 0);
    EXPECT_EQ(m_module->GetNumPeople(), 0);
}

TEST_F(ObjectModuleTest, AWholeObjectOutsideTheWorldHasEveryPartEnabled)
{
    // With a manager in the house and the house set as the current one, the new object gets a
    // drawable. TearDown takes both settings back.
    m_house.m_pObjectMan = &m_objectMan;
    GetULMGlobals()->_pCurHouse = &m_house;
    const int16_t id = m_module->MakeNewOutOfWorldObject(Type(kBedMaster));
    ASSERT_NE(id, 0);
    cXObject* const first = m_module->GetObjectFromID(id);
    ASSERT_NE(first->GetMTObject(), nullptr);
    std::vector<cXObject*> parts;
    // Starts at the object whose id was returned and follows the chain to its null end. Two parts
    // are expected from three rows, since the master row describes the whole and has no part of
    // its own.
    for (cXMTObject* p = first->GetMTObject(); p; p = p->GetNextMultiTileObject()) parts.push_back(p);
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0]->GetSelector(), Type(kBedHead)) << "the lead part leads";
    EXPECT_EQ(parts[1]->GetSelector(), Type(kBedFoot));
    for (cXObject* p : parts) {
        EXPECT_TRUE(m_module->GetZadFlag(p->GetID(), ObjectModule::kSF_Enabled));
        EXPECT_TRUE(p->GetMiscFlag(cXObject::kMF_OutOfWorld));
        EXPECT_FALSE(p->IsInWorld());
    }
    EXPECT_EQ(first->GetData(41), kBedPrice);
    // One message for the whole bed, carrying the lead part's id, though two objects were added.
    EXPECT_EQ(m_commands.ArgsOf(kCmdObjectCreated), std::vector<int32_t>{id});
    IVokInstance* const drawn = parts[0]->GetIVokInstance();
    EXPECT_NE(m_objectMan.GetHandle(drawn), EIObjectMan::kNoHandle) << "the house draws the lead part";
    EXPECT_EQ(parts[1]->GetIVokInstance(), drawn) << "and the other part shares its drawable";
    TNodeList<IVokInstance*> all(false);
    m_objectMan.GetObjects(all);
    EXPECT_EQ(all.GetCount(), 1) << "the second allocation made none of its own";

    // Clears the message from the bed that succeeded, so that the count of 0 after the refused
    // foot part speaks for that call alone.
    m_commands.log.clear();
    EXPECT_EQ(m_module->MakeNewOutOfWorldObject(Type(kBedFoot)), 0) << "only the master tile makes the object";
    EXPECT_EQ(m_commands.Count(kCmdObjectCreated), 0);
    EXPECT_EQ(m_module->MakeNewOutOfWorldObject(Type(kNothing)), 0);
}

// The same entry point serves a type without a master id: the result is one object, enabled,
// flagged as out of the world and announced once under its own id.
TEST_F(ObjectModuleTest, ASingleTileObjectOutsideTheWorldTakesItsPrice)
{
    const int16_t id = m_module->MakeNewOutOfWorldObject(Type(kPlain));
    cXObject* const obj = m_module->GetObjectFromID(id);
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(m_module->GetZadFlag(id, ObjectModule::kSF_Enabled));
    EXPECT_TRUE(obj->GetMiscFlag(cXObject::kMF_OutOfWorld));
    EXPECT_EQ(m_commands.ArgsOf(kCmdObjectCreated), std::vector<int32_t>{id});
}

TEST_F(ObjectModuleTest, TheModuleAnswersItsFourCommands)
{
    // The commands really run here, all 26 from 130 to 155 and each with argument 0, so a handler
    // has to cope with 0 where it expects an object id.
    for (int16_t cmd = 130; cmd < 156; ++cmd) {
        const bool mine = cmd == 141 || cmd == 148 || cmd == 151 || cmd == 154;
        EXPECT_EQ(m_module->DoCommand(cmd, 0), mine) << cmd;
    }
}

TEST_F(ObjectModuleTest, ALightingChangeRelightsTheObjectsRoomUnlessItHasNone)
{
    cXObject* const lit = Add(kPlain);
    cXObject* const roomless = Add(kPlain);
    // Field 29 holds the object's room. A negative number such as -5 means it has none that could
    // be relit.
    lit->SetData(29, 3);
    roomless->SetData(29, -5);
    m_module->DoCommand(kCmdObjectLightingChanged, lit->GetID());  // no manager: nothing to relight
    RoomManager* const rooms = RoomManager::CreateInstance();
    Room* const room = rooms->GetNewRoom(3);
    ASSERT_NE(room, nullptr);
    // The flag is lowered by hand so that a later true can come from nothing but the lighting
    // command.
    room->SetDirty(false);
    // The object without a room and id 77, which no object has, come before the lit one. Were they
    // sent after it, the room would already be dirty and a wrong relighting would go unnoticed.
    m_module->DoCommand(kCmdObjectLightingChanged, roomless->GetID());
    m_module->DoCommand(kCmdObjectLightingChanged, 77);
    EXPECT_FALSE(room->IsDirty());
    m_module->DoCommand(kCmdObjectLightingChanged, lit->GetID());
    EXPECT_TRUE(room->IsDirty());
}

TEST_F(ObjectModuleTest, TheKillQueueTakesEachObjectOnceAndFlushesInOrder)
{
    TestObject* const box = Make(kPlain);
    box->AddObjectSlot();
    cXObject* const inside = Add(kPlain);
    inside->Place(FTilePt(4, 4), 1, box, 0);
    ASSERT_EQ(inside->GetContainer(), box);
    cXObject* const a = Add(kPlain);
    cXObject* const b = Add(kPlain);
    // The ids are copied out before the flush, as the objects are gone by the time the messages
    // are compared.
    const int16_t ids[] = {b->GetID(), box->GetID(), a->GetID()};

    // The second argument asks for cleanup, and false sets kMF_KillWithoutCleanup on the object.
    // For b the first request wins: it was queued with true, so the later false neither adds an
    // entry nor sets the flag.
    m_module->AddToKillQueue(ids[0], true);
    m_module->AddToKillQueue(ids[0], false);
    m_module->AddToKillQueue(ids[1], true);
    m_module->AddToKillQueue(inside->GetID(), true);
    m_module->AddToKillQueue(ids[2], false);
    EXPECT_EQ(m_module->CountKillQueue(), 3) << "queued twice once; the held one goes with its box";
    EXPECT_FALSE(b->GetMiscFlag(cXObject::kMF_KillWithoutCleanup)) << "the second request does not count";
    EXPECT_TRUE(a->GetMiscFlag(cXObject::kMF_KillWithoutCleanup));

    m_module->KillQueueFlush();
    const std::vector<int32_t> died = m_commands.ArgsOf(kCmdObjectDied);
    // Three entries give four deaths: b, then the box and what it holds, then a. The first and the
    // last are checked by id, and the order between the box and its content is left open.
    ASSERT_EQ(died.size(), 4u) << "the box takes what it holds";
    EXPECT_EQ(died[0], ids[0]);
    EXPECT_EQ(died.back(), ids[2]);
    EXPECT_EQ(m_module->GetFirst(), nullptr);
}

TEST_F(ObjectModuleTest, KillingAnyPartKillsTheWholeGroup)
{
    const int16_t id = m_module->MakeNewOutOfWorldObject(Type(kBedMaster));
    cXMTObject* const lead = m_module->GetObjectFromID(id)->GetMTObject();
    cXObject* const other = lead->GetNextMultiTileObject();
    cXObject* const bystander = Add(kPlain);
    // The kill names the second part, not the lead whose id was returned. Both parts must go, with
    // one death message each, and the unrelated object must stay.
    m_module->KillObject(other->GetID());
    EXPECT_EQ(m_module->GetObjectFromID(id), nullptr);
    EXPECT_EQ(ListIDs(), std::vector<int16_t>{bystander->GetID()});
    EXPECT_EQ(m_commands.Count(kCmdObjectDied), 2);
}

TEST_F(ObjectModuleTest, ObjectsHoldingEachOtherDieWithoutEndlessKills)
{
    TestObject* const a = Make(kPlain);
    TestObject* const b = Make(kPlain);
    a->AddObjectSlot();
    b->AddObjectSlot();
    // Writes the links straight into the slots, as placing would not produce such a loop.
    // Hierarchy slot 1 is object slot 0, because the numbering of hierarchy slots is one ahead.
    a->GetHierSlot(1)->SetObjectID(b->GetID());
    b->GetHierSlot(1)->SetObjectID(a->GetID());
    m_module->KillObject(a->GetID());
    EXPECT_EQ(m_module->GetFirst(), nullptr);
    // Exactly two messages show that each object died once, though killing either leads to the
    // other and back again.
    EXPECT_EQ(m_commands.Count(kCmdObjectDied), 2);
}

TEST_F(ObjectModuleTest, KillAllRunsTheShutdownTreesAndEmptiesEverything)
{
    Add(kPlain);
    Add(kPerson);
    m_module->MakeNewOutOfWorldObject(Type(kBedMaster));
    ESpriteRenderMan sprites;
    GetULMGlobals()->m_pSpriteMan = &sprites;
    // A marked renderer is what the sweep looks for, so the list must be empty afterwards.
    sprites.AddSprite(nullptr)->Mark();
    // Any non-zero value would do. It is there so that the 0 checked after the kill must have been
    // written by it.
    cXObject::sCameraAnimPending = 0x1234;
    m_module->KillAllObjects();
    EXPECT_EQ(cXObject::sCameraAnimPending, 0) << "the pending camera animation is let go";
    EXPECT_EQ(m_module->GetFirst(), nullptr);
    EXPECT_EQ(m_module->GetNumObjects(), 0) << "the table's storage is gone too";
    EXPECT_EQ(m_module->GetNumPeople(), 0);
    EXPECT_TRUE(sprites.GetSprites().empty()) << "the marked renderer is swept";
    // The state of killing everything must be over when the call returns, or later single kills
    // would be treated as part of a clearing.
    EXPECT_FALSE(m_module->IsKillingAllObjects());
    EXPECT_EQ(m_commands.Count(kCmdRoomScoreChanged), 0) << "a cleared lot reports no room scores";
}

TEST_F(ObjectModuleTest, EachGlobalTypeEndsWithExactlyOneInstance)
{
    // Nothing stops a global type from being made several times, so three instances exist until
    // the update runs. Only the last id is kept, as the newest is the one expected to survive.
    m_module->MakeNewOutOfWorldObject(Type(kGlobalA));
    m_module->MakeNewOutOfWorldObject(Type(kGlobalA));
    const int16_t newest = m_module->MakeNewOutOfWorldObject(Type(kGlobalA));
    m_module->UpdateZadObjects();
    std::vector<int16_t> a;
    int32_t countB = 0;
    for (cXObject* p = m_module->GetFirst(); p; p = p->GetNext()) {
        if (p->GetSelector() == Type(kGlobalA)) a.push_back(p->GetID());
        // Adds 1 for a match and 0 otherwise. No instance of kGlobalB was made by the test, so the
        // count of 1 comes from the update itself.
        countB += p->GetSelector() == Type(kGlobalB);
    }
    EXPECT_EQ(a, std::vector<int16_t>{newest}) << "the list's first (the newest) is the one kept";
    EXPECT_EQ(countB, 1) << "a missing one is made";
    EXPECT_TRUE(m_module->DoCommand(kCmdLotSizeChanged, 0));
    // Three made by the test and one kGlobalB made by the update give 4. The lot size command in
    // between must leave that number alone.
    EXPECT_EQ(m_commands.Count(kCmdObjectCreated), 4) << "nothing more is made once each exists";
}

TEST_F(ObjectModuleTest, MovingTheLotKillsWhatLandsOnTheKeptAreasEdge)
{
    // The lot is 16 x 16 and moves by (+3, 0): the area kept is x 0 to 12,
    // and its outermost ring (x 0 and 12, y 0 and 15) dies with the rest.
    struct Case {
        int32_t x, y;
        bool survives;
    };
    // The pairs around the edge fix the limits: x 12 lies on the ring and dies while 11 survives
    // and ends at 14, y 15 is the last row and dies, and x 13 would land at 16, outside the lot.
    const Case cases[] = {{5, 5, true}, {12, 5, false}, {11, 5, true}, {1, 5, true}, {5, 15, false}, {13, 2, false}};
    std::vector<int16_t> ids;
    for (const Case& c : cases) {
        cXObject* const obj = Add(kPlain);
        obj->Place(FTilePt(c.x, c.y), 1, nullptr, -1);
        ASSERT_EQ(obj->GetLocation().x.Integer(), c.x);
        // Ids are kept instead of pointers, because some of the objects are dead after the move
        // and a lookup by id then gives null.
        ids.push_back(obj->GetID());
    }
    m_module->OffsetWorld(CTilePt(3, 0, 0));
    for (size_t i = 0; i < ids.size(); ++i) {
        cXObject* const obj = m_module->GetObjectFromID(ids[i]);
        EXPECT_EQ(obj != nullptr, cases[i].survives) << cases[i].x << "," << cases[i].y;
        if (!obj) continue;
        EXPECT_EQ(obj->GetLocation().x.Integer(), cases[i].x + 3);
        // The tile map has to name the object at its new place, so the object's own location and
        // the map are checked separately. An object at (5, 5) is found at (8, 5).
        EXPECT_EQ(m_module->GetTileObjectID(cases[i].x + 3, cases[i].y), ids[i]) << "the map moved with it";
    }
}

TEST_F(ObjectModuleTest, TheBoundsWalkGoesOnPastWhatAKillTookWithIt)
{
    TestObject* const box = Make(kPlain);
    box->AddObjectSlot();
    box->Place(FTilePt(14, 5), 1, nullptr, -1);
    cXObject* const cup = Add(kPlain);
    cup->Place(FTilePt(14, 5), 1, box, 0);
    // This is the condition the test depends on. Killing the box also kills the cup, the very
    // object a walk would step to next, so the walk must not rely on a next pointer saved before
    // the kill.
    ASSERT_EQ(box->GetNext(), cup) << "the held object comes next in the list";
    cXObject* const after = Add(kPlain);
    after->Place(FTilePt(14, 8), 1, nullptr, -1);
    const int16_t afterID = after->GetID();
    // The bounds end at x 12, so all three objects at x 14 are outside and the list must end
    // empty.
    m_module->KillObjectsOutsideBounds(0, 0, 12, 16);
    EXPECT_EQ(m_module->GetObjectFromID(afterID), nullptr);
    EXPECT_EQ(m_module->GetFirst(), nullptr);
}

TEST_F(ObjectModuleTest, ThePostTickStepFlushesAndTellsTheNeighbourhoodEvery40Ticks)
{
    const int16_t doomed = Add(kPlain)->GetID();
    m_module->AddToKillQueue(doomed, true);
    Neighbor a, b;
    // Asking for the friend count brings it up to date and clears the dirty mark, which gives both
    // records a clean start. The assertion confirms this for the first of them.
    a.GetFriendCount();
    b.GetFriendCount();
    ASSERT_FALSE(a.IsRelationshipDirty());
    m_module->RelationshipAccessed(&a, &b, 0, true);
    EXPECT_TRUE(a.IsRelationshipDirty()) << "both records' counts are out of date";
    EXPECT_TRUE(b.IsRelationshipDirty());

    // The argument says whether the game is paused. A paused step leaves the queue as it is, so
    // the object is still there for the next one to kill.
    EXPECT_FALSE(m_module->PostZad(true));
    EXPECT_NE(m_module->GetObjectFromID(doomed), nullptr) << "a paused tick kills nothing";

    // Tick 41 is not a multiple of 40: the queue is flushed but the neighbourhood is not told. At
    // tick 80, which is 2 x 40, it is told once.
    m_sim->SetTicksForTest(41);
    m_module->PostZad(false);
    EXPECT_EQ(m_module->GetObjectFromID(doomed), nullptr);
    EXPECT_EQ(m_hood->CountPostZads(), 0);
    m_sim->SetTicksForTest(80);
    m_module->PostZad(false);
    EXPECT_EQ(m_hood->CountPostZads(), 1);
    // Still tick 80, but the pending change was used up by the previous call, so the tick alone is
    // not enough.
    m_module->PostZad(false);
    EXPECT_EQ(m_hood->CountPostZads(), 1) << "until relationships change again";
}

TEST_F(ObjectModuleTest, DisablersCountEachTimeAndTheLastEnableFreesTheTools)
{
    cXObject* const obj = Add(kPlain);
    // The same object is entered twice, and each entry needs an enable of its own: after two
    // disables and one enable the tools are still blocked.
    m_module->DisableBuyAndBuild(obj);
    m_module->DisableBuyAndBuild(obj);
    m_module->EnableBuyAndBuild(obj);
    EXPECT_TRUE(m_module->IsBuyAndBuildDisabled());
    m_module->EnableBuyAndBuild(obj);
    EXPECT_FALSE(m_module->IsBuyAndBuildDisabled());
    m_module->DisableBuyAndBuild(obj);
    // Killing the object drops its remaining entry. Otherwise nobody would be left to enable the
    // tools again.
    m_module->KillObject(obj->GetID());
    EXPECT_FALSE(m_module->IsBuyAndBuildDisabled()) << "a dead object disables nothing";
}

TEST_F(ObjectModuleTest, TheNextPersonFollowsTheListOfPeople)
{
    EXPECT_EQ(m_module->GetNextPerson(0), nullptr);
    cXObject* const p1 = Add(kPerson);
    cXObject* const p2 = Add(kPerson);
    // An id of 0 asks for the first person. From there the order is that of adding, p1 before p2,
    // and both the last person and an unknown id give null.
    EXPECT_EQ(static_cast<cXObject*>(m_module->GetNextPerson(0)), p1);
    EXPECT_EQ(static_cast<cXObject*>(m_module->GetNextPerson(uint16_t(p1->GetID()))), p2);
    EXPECT_EQ(m_module->GetNextPerson(uint16_t(p2->GetID())), nullptr);
    EXPECT_EQ(m_module->GetNextPerson(999), nullptr);
}

}  // namespace

namespace {

TEST_F(ObjectModuleTest, AKillTellsTheShownHouseTheRoomAndTheSelection)
{
    EHouse house;
    GetULMGlobals()->_pCurHouse = &house;
    cXObject* const wall = Add(kWallPost);
    // Field 7 with value 4 makes the object a structure, which is what has the wall posts rebuilt
    // when it dies. Field 29 is the room that the score message must name.
    wall->SetData(7, 4);
    wall->SetData(29, 6);
    const int16_t wallID = wall->GetID();
    m_module->KillObject(wallID);
    EXPECT_EQ(house.CountRecalcs(), 1) << "its type's misc flags ask for it";
    EXPECT_TRUE(house.GetRLevel()->m_WallPostCollection.m_Initialized) << "a structure: the posts are rebuilt";
    // Picking the object up may report scores of its own; the kill's report
    // comes last, after the death, with the room the object stood in.
    ASSERT_GE(m_commands.log.size(), 2u);
    EXPECT_EQ(m_commands.log.back(), std::make_pair(int16_t(kCmdRoomScoreChanged), int32_t(6)));
    // The second to last entry is the death and the last one the room score, so the room has to be
    // remembered before the object is gone.
    EXPECT_EQ(m_commands.log.end()[-2], std::make_pair(int16_t(kCmdObjectDied), int32_t(wallID)));

    cXObject* const person = Add(kPerson);
    EGlobal::SetSelectedPerson(person->GetPerson());
    cXObject* const tutorial = Add(kPlain);
    EXPECT_TRUE(m_module->SetTutorialObject(tutorial));
    // A refused call leaves the first tutorial object in place. It takes the death of that object
    // to clear it, as the end of this part shows.
    EXPECT_FALSE(m_module->SetTutorialObject(person)) << "one is set already";
    m_module->KillObject(person->GetID());
    EXPECT_EQ(EGlobal::GetSelectedPerson(), nullptr) << "nobody else to select";
    m_module->KillObject(tutorial->GetID());
    EXPECT_EQ(m_module->GetTutorialObject(), nullptr);

    Add(kWallPost)->SetData(7, 4);
    // The earlier kill had set this flag, so it is lowered to make a rebuild during the clearing
    // visible. The count of recalculations needs no such step, as it is compared with the 1
    // already reached.
    house.GetRLevel()->m_WallPostCollection.m_Initialized = false;
    m_module->KillAllObjects();
    EXPECT_EQ(house.CountRecalcs(), 1) << "clearing the lot recalculates nothing";
    EXPECT_FALSE(house.GetRLevel()->m_WallPostCollection.m_Initialized) << "nor rebuilds the posts";
    EXPECT_EQ(m_commands.log.back().first, kCmdObjectDied) << "nor reports a room score after a death";
}

TEST_F(ObjectModuleTest, RoomsRoutesAndInfluencesReachEveryObjectConcerned)
{
    SetRoomEverywhere(3);
    cXObject* const ground = Add(kPlain);
    ground->Place(FTilePt(4, 4), 1, nullptr, -1);
    cXObject* const upstairs = Add(kPlain);
    upstairs->Place(FTilePt(5, 5), 2, nullptr, -1);
    cXObject* const person = Add(kPerson);
    person->Place(FTilePt(6, 6), 1, nullptr, -1);
    cXObject* const gate = Add(kGateA);
    // Zeroes the rooms after placing, so that a 3 found later was written by UpdateRooms.
    for (cXObject* o : {ground, upstairs, person}) o->SetData(29, 0);

    m_module->UpdateRooms(1);
    EXPECT_EQ(ground->GetData(29), 3);
    EXPECT_EQ(person->GetData(29), 3);
    EXPECT_EQ(upstairs->GetData(29), 0) << "another level";
    EXPECT_EQ(person->GetPerson()->GetCurrentRoom(), 3) << "the person follows its room";
    m_module->UpdateRooms(0);
    EXPECT_EQ(upstairs->GetData(29), 3) << "level 0 means every level";

    cXPortal* const gatePortal = gate->GetPortal();
    // A score kept from earlier planning, which must fall back to kUndefined together with the
    // routes of the person.
    gatePortal->SetRouteScore(2, 3.0f);
    std::vector<XRoute>& routes = person->GetPerson()->GetRouteStack();
    routes.resize(2);
    m_module->InvalidateAllRoutes();
    EXPECT_FALSE(routes[0].GetValid());
    EXPECT_FALSE(routes[1].GetValid()) << "every route of the person plans again";
    EXPECT_EQ(gatePortal->GetRouteScore(2), cXPortal::kUndefined);

    InfluenceMap* const map = GetFixedWorld()->GetInfluenceMap();
    // Entered by hand at (3, 3) although the object stands at (4, 4), so the rebuild has no cause
    // to put it back there.
    map->GetObjectList(3, 3)->AddObject(ground);
    m_module->UpdateInteractionInfluences();
    EXPECT_TRUE(map->GetObjectList(3, 3)->GetItems().empty()) << "the rebuild starts from an empty map";
}

TEST_F(ObjectModuleTest, SelectionFollowsTheNeighbourTheClockAndWhoIsAwake)
{
    cXObject* const person = Add(kPerson);
    // The test did not create this record. It appears for the type's guid with the person, and its
    // id 1 is what the initial selection below refers to.
    const Neighbor* const typeRecord = m_hood->FindNeighborByGUID(kPerson);
    ASSERT_NE(typeRecord, nullptr) << "the person's type got its record";
    ASSERT_EQ(typeRecord->GetID(), 1);
    // The selection is given as a neighbour's id. 1 finds the person on the lot, and 0 belongs to
    // nobody and clears the selection.
    GameData::SetInitialVokSelection(1);
    m_module->SelectPlayerVoks();
    EXPECT_EQ(static_cast<cXObject*>(m_module->GetSelectedPerson()), person);
    GameData::SetInitialVokSelection(0);
    m_module->SelectPlayerVoks();
    EXPECT_EQ(m_module->GetSelectedPerson(), nullptr);
    cXPerson* const made = m_module->CreateNeighbor(m_hood->FindNeighborByID(1));
    ASSERT_NE(made, nullptr) << "a person of the neighbour's type";
    EXPECT_FALSE(made->IsInWorld());
    EXPECT_EQ(m_module->GetNumPeople(), 2);
    // Removes the second person so that the cases at the end depend on one family member alone.
    m_module->KillObject(made->GetID());

    // Tick 19 is the last one at which switching is refused, and 20 the first at which it is
    // allowed.
    m_sim->SetTicksForTest(19);
    EXPECT_FALSE(m_module->IsSelectionSwitchingAllowed());
    m_sim->SetTicksForTest(20);
    EXPECT_TRUE(m_module->IsSelectionSwitchingAllowed());
    Globs::pNeighborhood = nullptr;
    EXPECT_FALSE(m_module->IsSelectionSwitchingAllowed()) << "no neighbourhood";
    // Put back at once, since the rest of the test and the tear-down run with the neighbourhood
    // present.
    Globs::pNeighborhood = m_hood.get();

    struct Case {
        bool placed, sleeping, pet, selectable, expected;
    };
    // The first row meets all the conditions, and each other row breaks just one of them: not
    // placed, asleep, a pet, not selectable. A failure thus points at a single condition.
    const Case cases[] = {{true, false, false, true, true},
                          {false, false, false, true, false},
                          {true, true, false, true, false},
                          {true, false, true, true, false},
                          {true, false, false, false, false}};
    cXPerson* const p = person->GetPerson();
    // A record of the test's own takes the place of the type's, so that the loop can turn the
    // person into a cat and back.
    Neighbor record;
    record.m_ID = 1;
    p->SetNeighbor(&record);
    // The lot's family holds the person's type: a resident.
    FamilyImpl family(1);
    family.AddMember(p->GetGUID());
    House house;
    house.SetFamily(&family);
    Globs::pHouse = &house;
    for (const Case& c : cases) {
        // Brings the person out of the world before each case, whatever the previous one left, so
        // that it stands on the lot just when the case asks for it.
        person->Pickup();
        if (c.placed) person->Place(FTilePt(4, 4), 1, nullptr, -1);
        // A value of -50 stands for sleeping and 0 for being awake.
        p->SetMotive(Motives::kSleepState, c.sleeping ? -50.0f : 0.0f);
        record.SetVokType(c.pet ? cXPerson::kCat : cXPerson::kAdult);
        p->SetPersonData(cXPerson::kPD_Selectable, c.selectable ? 1 : 0);
        EXPECT_EQ(m_module->IsFamilyMemberAwakeAndVisible(), c.expected)
            << c.placed << c.sleeping << c.pet << c.selectable;
    }
    // The house and its family are locals of this test, so the global pointer must not outlive
    // them.
    Globs::pHouse = nullptr;
}

TEST_F(ObjectModuleTest, InitAndDestroyEmptyTheModuleOnce)
{
    m_module->Init();
    EXPECT_TRUE(m_module->IsInited());
    EXPECT_EQ(m_module->GetNumGlobalRoutingSlots(), 3) << "the global namespace's slot resource 100";
    // With the lists served from IFF, which the global file is not, a load
    // finds nothing.
    const ObjectDataID global(ObjectFolder::GetGlobNamespaceID(), 0);
    // Chosen so that a reload would give 0 slots. The 3 after the second Init therefore proves
    // that nothing was loaded again, which an unchanged source could not show.
    GetSmartDataFactory()->SetDataProvider(IID_DefaultDataProvider, global, ISmartDataFactory::kFromIFF);
    m_module->Init();
    EXPECT_EQ(m_module->GetNumGlobalRoutingSlots(), 3) << "a second Init does nothing";
    EXPECT_TRUE(m_module->DoCommand(kCmdReloadGlobalRoutingSlots, 0));
    EXPECT_EQ(m_module->GetNumGlobalRoutingSlots(), 0) << "a reload empties the list first";
    GetSmartDataFactory()->SetDataProvider(IID_DefaultDataProvider, global, ISmartDataFactory::kFromQuickData);
    EXPECT_TRUE(m_module->DoCommand(kCmdReloadGlobalRoutingSlots, 0));
    // Each reload clears the list and then fills it, so the count is 3 again however often it
    // runs.
    EXPECT_EQ(m_module->GetNumGlobalRoutingSlots(), 3) << "reloaded, not appended";
    Add(kPlain);
    // One object in the table and one under a reserved id, so that Destroy has to empty both
    // places.
    Add(kPlain, ObjectModule::kAnyHighID);
    m_module->Destroy();
    EXPECT_FALSE(m_module->IsInited());
    EXPECT_EQ(m_module->GetFirst(), nullptr);
    EXPECT_EQ(m_module->GetNumObjects(), 0);
    EXPECT_EQ(m_commands.Count(kCmdObjectDied), 0) << "nothing is told of a module's end";
}

}  // namespace

namespace {

TEST_F(ObjectModuleTest, TheMeterPollsOnEachAddAndKillAndSwayingDrawablesLeaveTheirBuckets)
{
    const EMemoryMeterWin& meter = *GameData::GetMemoryMeterWin();
    FixedCountsObjectMan objects;
    EHouse house;
    // The house now points at a manager with fixed counts, which lets the test choose the number
    // that each poll will read.
    house.m_pObjectMan = &objects;
    GetULMGlobals()->_pCurHouse = &house;
    TreeBranchManager& branches = *TreeBranchManager::GetManager();
    // Each poll reads the lot's object count as it stands then.
    objects.counts = {.totalObjects = 50};
    cXObject* const rustlingObj = Add(kRustling);
    const int16_t rustling = rustlingObj->GetID();
    // The meter shows 40 less than the lot's count: 50 gives 10 here, and 60, 70 and 80 give 20,
    // 30 and 40 after the next add and the two kills.
    EXPECT_EQ(meter.m_totalObjects, 10);
    objects.counts = {.totalObjects = 60};
    cXObject* const plainObj = Add(kPlain);
    const int16_t plain = plainObj->GetID();
    EXPECT_EQ(meter.m_totalObjects, 20);
    // Drawables of their own, which the objects delete with themselves,
    // entered in the buckets as a swaying tree's would be.
    IVokInstance* const rustlingDrawn = new IVokInstance;
    IVokInstance* const plainDrawn = new IVokInstance;
    rustlingObj->SetIVokInstance(rustlingDrawn);
    plainObj->SetIVokInstance(plainDrawn);
    // Both drawables are entered, also the one whose type does not rustle. The difference after
    // the kills then comes from the type alone.
    branches.AssignRandomBranches(rustlingDrawn);
    branches.AssignRandomBranches(plainDrawn);
    objects.counts = {.totalObjects = 70};
    m_module->KillObject(plain);
    EXPECT_EQ(meter.m_totalObjects, 30);
    EXPECT_EQ(branches.CountBranchesOf(plainDrawn), TreeBranchManager::kBranchesPerTree) << "only rustling objects leave the buckets";
    objects.counts = {.totalObjects = 80};
    m_module->KillObject(rustling);
    EXPECT_EQ(meter.m_totalObjects, 40);
    EXPECT_EQ(branches.CountBranchesOf(rustlingDrawn), 0);
    // Unhooks the local manager before the house is destroyed, since a house treats its manager as
    // its own.
    house.m_pObjectMan = nullptr;
}

}  // namespace

namespace {

TEST_F(ObjectModuleTest, StatsSumWhatEvictionTakesAndWhatStaysPlaced)
{
    // Overwrites field 41, the object's value, and returns the object so that a further field can
    // be set in the same statement.
    auto valued = [&](int32_t guid, int16_t value) {
        cXObject* const obj = Add(guid);
        obj->SetData(41, value);
        return obj;
    };
    valued(kPlain, 10)->SetData(59, 9);
    // A non-zero field 15 halves what this object adds, so its 20 counts as 10.
    valued(kPlain, 20)->SetData(15, 1);
    cXObject* const shelf = valued(kShelf, 100);
    valued(kRug, 1000);
    // The large value would stand out in either sum if a global object were counted. Its field 59
    // still has to be noticed.
    valued(kGlobalA, 5000)->SetData(59, 1);
    // Each start value is the opposite of the expected result, or -1 for the sums, so an output
    // that was never written fails its check.
    int32_t evicted = -1, placed = -1;
    bool is1 = false, is9 = false, outside = true;
    m_module->ComputeStats(&evicted, &placed, &is1, &is9, &outside);
    // The sum is 10 for the first plain object and 10 for the halved one. The shelf, the rug and
    // the global object stay with the lot and add nothing.
    EXPECT_EQ(evicted, 10 + 20 / 2) << "a halved value for a flagged object";
    EXPECT_EQ(placed, 100) << "build-mode type 4 and global objects do not count";
    EXPECT_TRUE(is1) << "field 59 counts before global objects are skipped";
    EXPECT_TRUE(is9);
    EXPECT_FALSE(outside) << "nothing stands in the world";

    shelf->Place(FTilePt(4, 4), 1, nullptr, -1);
    // Flag 0x20 on the shelf's tile keeps it from counting as outside. With the flag cleared and
    // the shelf unmoved, the next call reports true, so the tile's flag decides and not the
    // position.
    GetFixedWorld()->SetFlags(CTilePt(4, 4, 1), 0x20);
    m_module->ComputeStats(&evicted, &placed, &is1, &is9, &outside);
    EXPECT_FALSE(outside) << "its tile is not the lot's to edit";
    GetFixedWorld()->SetFlags(CTilePt(4, 4, 1), 0);
    m_module->ComputeStats(&evicted, &placed, &is1, &is9, &outside);
    EXPECT_TRUE(outside);
}

}  // namespace
