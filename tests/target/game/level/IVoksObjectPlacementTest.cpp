// Where object models stand: on a tile, against a wall, as a stretched
// hedge, as a counter with a top over its sink, in slots of turned
// containers, in a person's hand and on a carried plate; and the tile
// rectangle multi-tile objects are centred by; the wall piece a door or
// window sits in and the room beyond it.
#include "tests/target/game/level/DrawableWorld.h"

#include "target/game/hub/SpriteTables.h"
#include "target/game/animation/EVok.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/animation/AnimatorFactory.h"
#include "target/game/level/EIObjTileBoundRect.h"
#include "target/game/level/EIWallPart.h"
#include "target/game/level/ERoom.h"
#include "target/game/level/WallTables.h"
#include "target/game/simulator/object/cXPortal.h"
#include "target/game/simulator/object/Slots.h"
#include "tools/SpriteTablesWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace object_placement_test {

// The order here is that of the rows in SetUp, so kThingGUID is row 0 and kWindowGUID row 9. A
// name put in the middle shifts GUIDs but not the row numbers written out there.
enum : int32_t { kThingGUID = 0x1200, kWallGUID, kHedgeGUID, kCounterGUID, kSinkGUID, kStrangeCounterGUID,
                 kPersonGUID, kBoneGUID, kDoorGUID, kWindowGUID };
constexpr uint32_t kThing = 0x7311;
constexpr uint32_t kHedge = 0xBFB9EE2A;
constexpr uint32_t kCounter = 0x7312;
constexpr uint32_t kStrangeCounter = 0x7313;
constexpr uint32_t kSink = 0x7314;
constexpr uint32_t kCounterBase = 0x7315;
constexpr uint32_t kCounterTop = 0x7316;
constexpr float kPi = 3.1415927f;

// The matrices keep their translation in the fourth row, not in the fourth column.
EVec3 Translation(const EMat4& m) { return EVec3(m[3][0], m[3][1], m[3][2]); }

class IVoksObjectPlacementTest : public DrawableWorld {
protected:
    void SetUp() override
    {
        DrawableWorld::SetUp();
        // Moves an object from the corner of its tile to the middle: tile (3, 4) stands at (3.5,
        // 4.5) on the lot. The positions expected below all contain this half tile.
        m_house.m_vHouse_off = EVec2(0.5f, 0.5f);
        ResDataRecord wall;
        wall.Set<ResDataLayout::bIsWallObj>(1);
        ResDataRecord counter;
        counter.Set<ResDataLayout::bIsCounter>(1);
        ResDataRecord sink;
        sink.Set<ResDataLayout::bIsSink>(1);
        std::vector<ObjDefinitionRecord> rows = {
            TypeRow(160, kThingGUID), TypeRow(161, kWallGUID),    TypeRow(162, kHedgeGUID),
            TypeRow(163, kCounterGUID), TypeRow(164, kSinkGUID), TypeRow(165, kStrangeCounterGUID),
            TypeRow(166, kPersonGUID), TypeRow(167, kBoneGUID), TypeRow(168, kDoorGUID), TypeRow(169, kWindowGUID)};
        // Type 2 makes a person. Row 6 gets no Drawn call, as the tests give their persons a
        // drawable themselves.
        rows[6].Set<DL::type>(2);
        // Turns upright, not with the hand.
        rows[7].Set<DL::shouldNotUseBoneOrientation>(1);
        Drawn(0, {{.model = kThing}});
        Drawn(1, {{.model = kThing}}, wall);
        // The hedge has no record of its own. Its model id is all that sets it apart from the
        // plain thing, and it is enough to get an IShrubObject.
        Drawn(2, {{.model = kHedge}});
        // The counter and the strange counter share one record and differ only in their model.
        // That isolates the lookup in the counter table, which goes by model.
        Drawn(3, {{.model = kCounter}}, counter);
        Drawn(4, {{.model = kSink}}, sink);
        Drawn(5, {{.model = kStrangeCounter}}, counter);
        Drawn(7, {{.model = kThing}});
        // Doors and windows are both of type 8. This one keeps the default master ID and wall
        // style, unlike the window below.
        rows[8].Set<DL::type>(8);
        Drawn(8, {{.model = kThing}});
        // A window of a multi-tile type, cut into walls in the custom window
        // style with the table's first window model.
        rows[9].Set<DL::type>(8);
        rows[9].Set<DL::masterID>(0x0900);
        rows[9].Set<DL::wallStyle>(kCustomWindowStyle);
        Drawn(9, {{.model = kThing}});
        Load(rows);
        // The counter's base and top belong to no type, so they have to be added by name; a change
        // to a model that is not there would wait instead of showing.
        for (const uint32_t id : {kThing, kHedge, kCounter, kStrangeCounter, kSink, kCounterBase, kCounterTop})
            AddModel(id);
        // Wall pieces with a model learn the rooms on their two sides.
        for (int32_t v = 0; v < NUM_WALL_VARIANTS; ++v)
            for (const int32_t row : {0, wall_tables::kFirstWindowRow}) AddModel(WallTableAt(row, v));
    }

    void TearDown() override
    {
        // The walls are made by BuildWalls and held by the house, so they go before the base class
        // takes its world down. A test that built none passes here too.
        m_house.DestroyWalls();
        if (m_counterTable) {
            // The global pointer is cleared before the manager that holds the table shuts down, so
            // it does not point at a table that is gone. The table itself is not deleted here,
            // having been handed to the manager.
            GetULMGlobals()->m_pSpriteIdToResId = nullptr;
            _quickdataman.Shutdown();
        }
        DrawableWorld::TearDown();
    }

    // The hub's counter table: the counter model has a base and a top, the
    // strange counter's model no row.
    void CounterTable()
    {
        QuickdataImageBuilder b;
        b.SetImageName("sprites");
        // The columns are the counter's model, its top and its base, in that order. Swapping the
        // middle two would show the top as the counter and hang the base on it.
        AddCounterModelTable(b, {{kCounter, kCounterTop, kCounterBase, 0}});
        std::vector<uint8_t> entry;
        const WriteStatus status = b.Build(entry);
        // A failed ASSERT leaves only this function, not the test. Callers therefore wrap the call
        // in ASSERT_NO_FATAL_FAILURE, or they would go on without a table.
        ASSERT_TRUE(status.Ok()) << status.Message();
        _quickdataman.Init("quickdatas");
        // The member is set before the checks that follow, so TearDown still shuts the manager
        // down if one of them fails.
        m_counterTable = new ERQuickdata;
        EMemoryFile file(entry.data(), uint32_t(entry.size()));
        ASSERT_TRUE(m_counterTable->Load(file, 0, uint32_t(entry.size())));
        ASSERT_TRUE(_quickdataman.AddResource(m_counterTable, EGlobal::kSpriteIdToResIdID));
        GetULMGlobals()->m_pSpriteIdToResId = m_counterTable;
    }

    // Makes an object of the given type with its drawable and puts it straight on the floor tile,
    // in no container. The direction counts eighths of a turn, so 2 is a quarter turn; it goes
    // into data field 1 before the object is placed.
    template <class T = TestObject>
    T* At(int32_t guid, int32_t x, int32_t y, int16_t direction = 0)
    {
        T* const obj = MakeDrawn<T>(guid);
        obj->SetData(1, direction);
        obj->Place(FTilePt(x, y), 1, nullptr, 0);
        return obj;
    }

    // A person holding nothing yet, with a drawable and an animator whose
    // hand a test sets.
    cXPerson* Holder()
    {
        cXPerson* const person = Make<cXPerson>(kPersonGUID);
        // The drawable is the fixture's own member, lent to the person and shared by every holder
        // made in a test.
        person->SetEVokPerson(&m_vok);
        // The carrying tests set the hand through GetSAnimator, so the person needs an animator
        // before the first of them asks for it.
        person->ReplaceSAnimator(AnimatorFactory::GetSingleton().CreateAnimator(0));
        return person;
    }

    // A door or window of the type placed on tile (x, y); wallFlags is its
    // data field 13 (0x1: it needs the top-right segment).
    cXPortal* Portal(int32_t guid, int32_t x, int32_t y, int16_t wallFlags = 0)
    {
        auto* const portal = new cXPortal(m_folder.GetSelectorByGUID(guid), nullptr, m_module.get());
        // EXPECT rather than ASSERT, because an ASSERT cannot leave a function that returns a
        // value.
        EXPECT_NE(m_module->AddObject(portal, 0, true), 0);
        portal->Initialize();
        // The flags and the drawable both have to be there before Place, since placing a portal
        // already deals with the wall it goes into.
        portal->SetData(13, wallFlags);
        EGlobal::AllocInstance(portal);
        portal->Place(FTilePt(x, y), 1, nullptr, -1);
        return portal;
    }

    // The house's walls as a house load builds them from the world's.
    ERoom* BuildWalls()
    {
        // Drops the walls of an earlier call first, so a loop can build them anew for each case.
        // The new walls reflect the world at this moment; segments added later need another call.
        m_house.DestroyWalls();
        m_house.m_pWallMan = new ERoom;
        m_house.m_pWallMan->Init();
        return m_house.m_pWallMan;
    }

    // Adds segments to one tile of level 1 and gives just those segments the style. It starts from
    // the walls already there, so two calls on one tile leave both segments standing.
    static void AddWalls(int32_t x, int32_t y, int32_t segments, int32_t style = kNormalStyle)
    {
        const CTilePt t(x, y, 1);
        TileWalls w = GetFixedWorld()->GetWall(t);
        w.AddWall(segments);
        w.SetStyle(style, segments);
        GetFixedWorld()->SetWall(t, w);
    }

    EVok m_vok;
    ERQuickdata* m_counterTable = nullptr;
};

TEST_F(IVoksObjectPlacementTest, AnObjectStandsOnItsTileTurnedByItsDirection)
{
    TestObject* const obj = At(kThingGUID, 3, 4, 2);
    IVoksObjectModel* const model = ModelOf(obj);
    ASSERT_NE(model, nullptr);
    model->SetObjOrient();
    // Direction 2 of eight is a quarter turn, 2 * pi / 4.
    EXPECT_FLOAT_EQ(model->hold_ftheta, 0.5f * kPi);
    const EVec3 at = Translation(model->GetOrient());
    EXPECT_FLOAT_EQ(at.x, 4.5f) << "lot (3.5, 4.5) with x and y exchanged";
    EXPECT_FLOAT_EQ(at.y, 3.5f);
    EXPECT_FLOAT_EQ(at.z, 0.0f);
    EXPECT_TRUE(model->m_bAmOutside) << "no room there";
}

TEST_F(IVoksObjectPlacementTest, ADoorLearnsTheRoomsOnItsTwoSides)
{
    cXPortal* const door = Portal(kDoorGUID, 5, 5);
    ASSERT_TRUE(door->IsPortal());
    // The door's middle is at 5.5 in y. Half a tile ahead is 6.0, in tile 6 with room 3; half a
    // tile back is 5.0, still tile 5 with room 4.
    GetFixedWorld()->SetRoom(CTilePt(5, 6, 1), 3);
    GetFixedWorld()->SetRoom(CTilePt(5, 5, 1), 4);
    IVoksObjectModel* const model = ModelOf(door);
    ASSERT_NE(model, nullptr);
    model->SetObjOrient();
    EXPECT_EQ(model->GetThisSideFn(), &PortalRoom);
    EXPECT_EQ(model->GetThisSideData(), 3u) << "half a tile ahead in y";
    EXPECT_EQ(model->GetOtherSideFn(), &PortalRoom);
    EXPECT_EQ(model->GetOtherSideData(), 4u);
    // BuildWalls was not called, so there is no piece to look across, although the rooms on both
    // sides are known.
    EXPECT_EQ(model->GetAdjacentRoom(true), -1) << "no wall piece";
}

TEST_F(IVoksObjectPlacementTest, AWindowFindsThePieceOfTheWallItIsCutInto)
{
    struct Case {
        const char* what;
        int16_t wallFlags;
        std::vector<std::pair<int32_t, int32_t>> walls;  // segment, style
        TileWallsSegment piece;                          // kNoWalls: none
    };
    // The window's own style is the custom one. The first case still takes a normal segment
    // because flag 0x1 asks for the top-right one; without the flag the style decides, so the
    // second case passes over the top-left segment.
    const Case cases[] = {
        {"the segment it needs", 0x1, {{kTopRight, kNormalStyle}}, kTopRight},
        {"the first segment in its style", 0, {{kTopLeft, kNormalStyle}, {kTopRight, kCustomWindowStyle}},
         kTopRight},
        {"no segment in its style", 0, {{kTopLeft, kNormalStyle}}, kNoWalls},
        {"a diagonal in its style", 0, {{kHorizDiag, kCustomWindowStyle}}, kNoWalls},
        {"no wall on its tile", 0, {}, kNoWalls},
    };
    for (const Case& c : cases) {
        // A run of three tiles in y, the window on the middle one.
        for (int32_t y = 4; y <= 6; ++y)
            for (const auto& [seg, style] : c.walls) AddWalls(5, y, seg, style);
        cXPortal* const window = Portal(kWindowGUID, 5, 5, c.wallFlags);
        ASSERT_TRUE(window->IsWindow()) << c.what;
        // The walls are built only after the window was placed, so whatever Place found is out of
        // date and the piece has to be looked up again below.
        BuildWalls();
        IVoksObjectModel* const model = ModelOf(window);
        ASSERT_NE(dynamic_cast<IVoksMultiTileObjectModel*>(model), nullptr) << c.what;

        // Placing the window and asking for its piece find the same one.
        model->m_pWall = nullptr;
        model->SetObjOrient();
        // Kept to compare the two ways of finding a piece. They have to agree when there is none
        // as well, where both give null.
        const EIWallPart* const placed = model->m_pWall;
        model->SetWallForPortal();
        EXPECT_EQ(model->m_pWall, placed) << c.what;
        if (c.piece == kNoWalls) {
            EXPECT_EQ(model->m_pWall, nullptr) << c.what;
        } else {
            ASSERT_NE(model->m_pWall, nullptr) << c.what;
            // The run has three tiles with the same segments, so the segment alone would not show
            // that the piece on the window's own tile was chosen.
            EXPECT_EQ(model->m_pWall->GetSeg(), c.piece) << c.what;
            EXPECT_EQ(model->m_pWall->GetTile(), CTilePt(5, 5, 1)) << c.what;
        }
        // Clears the tiles for the next case: the window leaves the world and all three tiles lose
        // their walls, otherwise segments of different cases would pile up.
        window->Pickup();
        for (int32_t y = 4; y <= 6; ++y) GetFixedWorld()->SetWall(CTilePt(5, y, 1), TileWalls());
    }
}

TEST_F(IVoksObjectPlacementTest, TheRoomBeyondAWindowIsTheOneAcrossItsWall)
{
    // Room 3 below the wall at the top-right edge of row 5, room 4 above.
    for (int32_t x = 4; x <= 6; ++x) {
        AddWalls(x, 5, kTopRight);
        GetFixedWorld()->SetRoom(CTilePt(x, 5, 1), 3);
        GetFixedWorld()->SetRoom(CTilePt(x, 4, 1), 4);
    }
    // Flag 0x1 ties the window to the top-right segment, which is of normal style here and would
    // not be found by style.
    cXPortal* const window = Portal(kWindowGUID, 5, 5, 0x1);
    IVoksObjectModel* const model = ModelOf(window);
    EXPECT_EQ(model->GetAdjacentRoom(true), -1) << "the house has no walls yet";
    BuildWalls();
    // Passing false asks for no reset. The piece is found all the same, so the failed lookup
    // before the walls existed was not kept as a final answer.
    EXPECT_EQ(model->GetAdjacentRoom(false), 4);

    // A reset looks again, on the tile without a wall it was moved to.
    window->Pickup();
    window->Place(FTilePt(9, 9), 1, nullptr, -1);
    // Without the reset the window could go on answering from the piece of tile (5, 5), which it
    // has left.
    EXPECT_EQ(model->GetAdjacentRoom(true), -1);

    // The thing stands where the window stood, with the wall and both rooms in place, so the
    // answer depends on the kind of object and not on the tile.
    TestObject* const thing = At(kThingGUID, 5, 5);
    EXPECT_EQ(ModelOf(thing)->GetAdjacentRoom(true), -1) << "not a portal";
}

TEST_F(IVoksObjectPlacementTest, AWallObjectSitsTowardsTheWallItFaces)
{
    struct Case {
        int16_t direction;
        float dx;
        // Offsets are along the lot's axes, 0.45 of a tile towards the wall. Direction 2 moves an
        // object on tile (6, 7) from x 6.5 to 6.05. Direction 5 is a diagonal and moves it
        // nowhere.
        float dy;
    } const cases[] = {{0, 0.0f, 0.45f}, {2, -0.45f, 0.0f}, {4, 0.0f, -0.45f}, {6, 0.45f, 0.0f}, {5, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        TestObject* const obj = At(kWallGUID, 6, 7, c.direction);
        IVoksObjectModel* const model = ModelOf(obj);
        ASSERT_NE(dynamic_cast<IVoksWallObjectModel*>(model), nullptr);
        model->SetObjOrient();
        const EVec3 at = Translation(model->GetOrient());
        // The model's y is the lot's x, so dx is checked against y and dy against x.
        EXPECT_NEAR(at.y, 6.5f + c.dx, 1e-5f) << "direction " << c.direction;
        EXPECT_NEAR(at.x, 7.5f + c.dy, 1e-5f) << "direction " << c.direction;
        EXPECT_EQ(model->GetRot(), 0.0f) << "a wall object keeps the heading it had";
    }
}

TEST_F(IVoksObjectPlacementTest, AHedgeStretchesTowardsItsNeighbouringHedges)
{
    // Direction 3 would turn an ordinary object by 3 * pi / 4; a hedge ignores it.
    TestObject* const middle = At(kHedgeGUID, 10, 10, 3);
    IVoksObjectModel* const model = ModelOf(middle);
    ASSERT_NE(dynamic_cast<IShrubObject*>(model), nullptr);
    model->SetObjOrient();
    EXPECT_EQ(model->hold_vScale, EVec3(1.0f)) << "alone";
    EXPECT_FLOAT_EQ(model->hold_ftheta, 0.5f * kPi) << "whatever its direction";
    // The neighbours differ in tile x, yet the second component of the scale grows, because lot
    // and model have x and y exchanged.
    At(kHedgeGUID, 9, 10);
    At(kHedgeGUID, 11, 10);
    model->SetObjOrient();
    EXPECT_EQ(model->hold_vScale, EVec3(1.0f, 1.32f, 1.0f)) << "left and right";
    At(kHedgeGUID, 10, 9);
    At(kHedgeGUID, 10, 11);
    // The stretch is worked out afresh each time. The first pair keeps its 1.32 and is not
    // stretched again when the second pair arrives.
    model->SetObjOrient();
    EXPECT_EQ(model->hold_vScale, EVec3(1.32f, 1.32f, 1.0f)) << "on all four sides";
}

TEST_F(IVoksObjectPlacementTest, ACounterShowsABaseAndATopOnlyWhileASinkStandsOnIt)
{
    ASSERT_NO_FATAL_FAILURE(CounterTable());
    TestObject* const counter = At(kCounterGUID, 5, 5);
    IVoksObjectModel* const model = ModelOf(counter);
    ASSERT_NE(dynamic_cast<IVoksCounterTopObject*>(model), nullptr);
    model->SetObjOrient();
    EXPECT_EQ(model->GetModelId(), kCounter);
    EXPECT_EQ(model->m_subModelList.GetCount(), 0);

    TestObject* const sink = MakeDrawn(kSinkGUID);
    // The slot has to exist before the sink can be placed in it as number 0.
    counter->AddObjectSlot();
    sink->Place(FTilePt(5, 5), 1, counter, 0);
    // The counter's look is decided here, so it has to be called again after the sink comes and
    // after it goes.
    model->SetObjOrient();
    EXPECT_EQ(model->GetModelId(), kCounterBase);
    ASSERT_EQ(model->m_subModelList.GetCount(), 1);
    IVokInstance* const top = TNodeList<IVokInstance*>::GetData(model->m_subModelList.Head());
    EXPECT_EQ(top->GetModelId(), kCounterTop);
    // The top belongs to the sink, not to the counter it is drawn with.
    EXPECT_EQ(top->GetXOb(), sink);
    EXPECT_EQ(model->GetCurState().GetModelID(), kCounter) << "the state keeps its own model";

    // Taking the sink away undoes both halves of the change: the counter's model returns and the
    // top leaves the list.
    sink->Pickup();
    model->SetObjOrient();
    EXPECT_EQ(model->GetModelId(), kCounter);
    EXPECT_EQ(model->m_subModelList.GetCount(), 0);
}

TEST_F(IVoksObjectPlacementTest, ACounterTheTableDoesNotKnowShowsItsOwnModelUnderASink)
{
    ASSERT_NO_FATAL_FAILURE(CounterTable());
    TestObject* const counter = At(kStrangeCounterGUID, 5, 5);
    counter->AddObjectSlot();
    // The same set-up as with the known counter, sink included. Only the missing row differs, and
    // it leaves the model alone and adds no top.
    MakeDrawn(kSinkGUID)->Place(FTilePt(5, 5), 1, counter, 0);
    IVoksObjectModel* const model = ModelOf(counter);
    model->SetObjOrient();
    EXPECT_EQ(model->GetModelId(), kStrangeCounter);
    EXPECT_EQ(model->m_subModelList.GetCount(), 0);
}

TEST_F(IVoksObjectPlacementTest, ASlotInASlotOfATurnedContainerIsOffsetByBoth)
{
    TestObject* const table = At(kThingGUID, 8, 8, 2);
    table->AddObjectSlot();
    // Slot offsets are in sixteenths of a tile: 16 is one whole tile, and the tray's 8 below is
    // half a tile.
    table->GetObjectSlot(0)->xoffset = 16.0f;
    TestObject* const tray = MakeDrawn(kThingGUID);
    tray->AddObjectSlot();
    tray->GetObjectSlot(0)->yoffset = 8.0f;
    tray->Place(FTilePt(8, 8), 1, table, 0);
    TestObject* const cup = MakeDrawn(kThingGUID);
    cup->Place(FTilePt(8, 8), 1, tray, 0);
    ASSERT_EQ(cup->GetContainer(), tray);
    ASSERT_EQ(tray->GetContainer(), table);
    IVoksObjectModel* const model = ModelOf(cup);
    model->SetObjOrient();
    // The tray's (0, 0.5) turned by its own direction 0, then with the
    // table's (1, 0) by the table's quarter turn back: (0.5, -1).
    const EVec3 at = Translation(model->GetOrient());
    // Subtracting the table's own place leaves only what the two slots add, without the tile and
    // the house offset.
    const EVec3 tile = Translation(ModelOf(table)->GetOrient());
    EXPECT_NEAR(at.x - tile.x, 0.5f, 1e-5f);
    EXPECT_NEAR(at.y - tile.y, -1.0f, 1e-5f);
}

TEST_F(IVoksObjectPlacementTest, AContainmentCycleEndsTheSlotWalk)
{
    TestObject* const a = At(kThingGUID, 8, 8);
    TestObject* const b = MakeDrawn(kThingGUID);
    a->AddObjectSlot();
    b->AddObjectSlot();
    b->Place(FTilePt(8, 8), 1, a, 0);
    // A damaged save: a sits in b's slot while b sits in a's.
    b->GetObjectSlot(0)->SetObjectID(a->GetID());
    // Fields 14 and 26 are written by hand, 26 with b's ID, so that a counts as contained in b
    // without a call to Place.
    a->SetData(14, 1);
    a->SetData(26, b->GetID());
    // Getting back from this call is the main check, since a walk that only stops at an object
    // without a container would go round a and b for ever.
    ModelOf(a)->SetObjOrient();
    EXPECT_TRUE(std::isfinite(Translation(ModelOf(a)->GetOrient()).x));
}

TEST_F(IVoksObjectPlacementTest, TheHandsHeightIsKeptBetweenNothingAndOne)
{
    cXPerson* const person = Holder();
    TestObject* const cup = At(kThingGUID, 4, 4);
    // Data field 2 names the person holding the object; 0 means that nobody does.
    cup->SetData(2, person->GetID());
    IVoksObjectModel* const model = ModelOf(cup);
    struct Case {
        float hand;
        float height;
    } const cases[] = {{0.0005f, 0.0f}, {0.5f, 0.5f}, {1.5f, 1.0f}, {-2.0f, 0.0f}};
    for (const Case& c : cases) {
        person->GetSAnimator()->SetCarryHandForTest(EVec3(0.0f, 0.0f, c.hand), EVec3(1.0f, 0.0f, 0.0f),
                                                    EMat4().Id());
        EXPECT_FLOAT_EQ(model->GetHeightOffset(), c.height) << c.hand;
    }
    cup->SetData(2, 0);
    EXPECT_FLOAT_EQ(model->GetHeightOffset(), 0.0f) << "no holder";
}

TEST_F(IVoksObjectPlacementTest, AHeldObjectTurnsWithTheHandOnlyWhenItsTypeAllows)
{
    cXPerson* const person = Holder();
    EMat4 hand;
    hand.Id();
    hand.RotateX(0.5f);
    // The move comes after the turn, so the fourth row is exactly (2, 3, 0.8), the same point that
    // is passed as the hand's position.
    hand.PostTranslate(2.0f, 3.0f, 0.8f);
    person->GetSAnimator()->SetCarryHandForTest(EVec3(2.0f, 3.0f, 0.8f), EVec3(0.0f, 1.0f, 0.0f), hand);
    struct Case {
        const char* what;
        int32_t guid;
        bool turns;
    } const cases[] = {{"a type that turns with the bone", kThingGUID, true},
                       {"a type kept upright", kBoneGUID, false}};
    for (const Case& c : cases) {
        TestObject* const cup = At(c.guid, 4, 4);
        cup->SetData(2, person->GetID());
        // Field 4 tells the model that the object is at hand height. Together with the holder in
        // field 2 this is what gets it marked as held.
        cup->SetData(4, int16_t(ObjectSlot::GetHeightMask(kHeightHand)));
        IVoksObjectModel* const model = ModelOf(cup);
        model->SetObjOrient();
        EXPECT_EQ(model->GetFlags() & IVokInstance::kTurnsWithBone, c.turns ? IVokInstance::kTurnsWithBone : 0u)
            << c.what;
        ASSERT_NE(model->GetFlags() & IVokInstance::kHeld, 0u) << c.what;
        // Two steps work together: SetObjOrient decides whether the object is held and how it
        // turns, and Update then moves it to the hand. The position could not be checked before
        // this call.
        model->Update();
        const EMat4& m = model->GetOrient();
        EXPECT_NEAR(m[3][0], 2.0f, 1e-5f) << c.what;
        EXPECT_NEAR(m[3][1], 3.0f, 1e-5f) << c.what;
        EXPECT_NEAR(m[3][2], 0.8f, 1e-5f) << c.what;
        if (c.turns) {
            // The hand is tilted by 0.5 about x, so this element is not zero and an upright object
            // would fail the comparison.
            EXPECT_NEAR(m[1][2], hand[1][2], 1e-5f) << c.what << ": tipped with the hand";
            EXPECT_NEAR(m[0][0], -1.0f, 1e-5f) << c.what << ": mirrored in x";
        } else {
            EXPECT_NEAR(m[2][2], 1.0f, 1e-5f) << c.what << ": upright";
            // The hand's direction is (0, 1, 0), whose angle in the plane is pi / 2. The type kept
            // upright takes only this heading and none of the tilt.
            EXPECT_NEAR(model->GetRot(), 0.5f * kPi, 1e-5f) << c.what << ": facing the hand's direction";
        }
    }
}

TEST_F(IVoksObjectPlacementTest, AnObjectOnACarriedPlateFollowsThePlate)
{
    // A carrier counts as a person by its person drawable.
    TestObject* const person = Make(kThingGUID);
    person->SetEVokPerson(&m_vok);
    person->AddObjectSlot();
    TestObject* const plate = MakeDrawn(kThingGUID);
    plate->AddObjectSlot();
    plate->Place(FTilePt(4, 4), 1, person, 0);
    TestObject* const cake = MakeDrawn(kThingGUID);
    cake->Place(FTilePt(4, 4), 1, plate, 0);
    IVoksObjectModel* const plateModel = ModelOf(plate);
    IVoksObjectModel* const cakeModel = ModelOf(cake);
    EMat4 carried;
    carried.Id();
    carried.PostTranslate(9.0f, 2.0f, 0.7f);
    // Set by hand to a place far from tile (4, 4), so that a cake that follows cannot be confused
    // with one that stands by its slots.
    plateModel->SetOrient(carried);
    struct Case {
        uint32_t plateFlags;
        bool follows;
    } const cases[] = {{0, false}, {IVokInstance::kHeld, true}};
    // The plate sits in the person's slot in both rounds. Only the held flag changes, so that flag
    // on the plate decides, not the containment.
    for (const Case& c : cases) {
        plateModel->SetCursFlags(c.plateFlags);
        cakeModel->SetObjOrient();
        cakeModel->Update();
        EXPECT_EQ(Translation(cakeModel->GetOrient()) == Translation(carried), c.follows) << c.plateFlags;
    }
    // Takes the lent drawable back before the world goes down, as it belongs to the fixture and
    // not to the object.
    person->SetEVokPerson(nullptr);
}

TEST(EIObjTileBoundRectTest, ARectangleGrowsByTilesWhoseCentresLieOutside)
{
    // A tile covers half a tile on each side of its number, so (2, 2) alone gives 1.5 to 2.5 both
    // ways. Adding (4, 3) moves the right edge to 4.5 and the top to 3.5.
    EIObjTileBoundRect rect(CTilePt(2, 2, 1));
    rect.AddTilePt(CTilePt(4, 3, 1));
    EXPECT_EQ(rect.m_vLRBT, EVec4(1.5f, 4.5f, 1.5f, 3.5f));
    EVec2 c;
    rect.GetCenter(c);
    EXPECT_EQ(c.x, 3.0f);
    // Halfway between the edges: (1.5 + 4.5) / 2 is 3 and (1.5 + 3.5) / 2 is 2.5. This is not the
    // mean of the tiles added.
    EXPECT_EQ(c.y, 2.5f);
    // The centre (3, 2) is already inside, so the rectangle stays as it is.
    rect.AddTilePt(CTilePt(3, 2, 1));
    EXPECT_EQ(rect.m_vLRBT, EVec4(1.5f, 4.5f, 1.5f, 3.5f));
    EXPECT_FALSE(rect.PtInRect(1.5f, 2.0f)) << "an edge is outside";
    EXPECT_TRUE(EIObjTileBoundRect().m_vLRBT == EVec4(0.0f));
}

}  // namespace object_placement_test
