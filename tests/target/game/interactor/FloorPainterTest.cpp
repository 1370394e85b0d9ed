// The floor painter over a small lot: a floor set of four types (0 none, 1
// and 2 in the catalogue, 3 hidden), every tile buildable, the family's
// funds, and the screen's notifications and the UI sounds recorded.
#include "target/game/interactor/FloorPainter.h"

#include "target/game/hub/EGlobal.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "tests/target/game/level/WallSetData.h"
#include "tests/target/game/simulator/object/LotGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

using InteractorModule::FloorPainter;
using InteractorModule::InvStock;
using IIM = InteractorModule::InteractorInputManager;

// The sound the tests expect whenever a command is turned down: an unchanged rectangle, a fill
// that fails, an eyedropper miss, or leaving with an anchor set.
constexpr uint32_t kFloorRefusal = 0x6E2778B7;
// Two different prices let a total show which floors were counted, as in the removal test, where
// two oak and one tile make 2 * 10 + 5 = 25.
constexpr int32_t kOakCost = 10;
constexpr int32_t kTileCost = 5;
// This is the entry's position in the list built by SetUp, so the two must change together.
constexpr int32_t kHiddenFloor = 3;

// One notification, copied out while the callback runs. The stock is held by value because the
// callback's data reaches it through a pointer.
struct FloorNotice {
    InteractorModule::Interactor::ClientNotificationState state;
    int32_t tiles;
    std::vector<InvStock> stock;
};
// Kept at file scope because the listener is a plain function that receives nothing but the
// callback data. SetUp empties it, and tests clear it again before a step whose notices they
// count.
std::vector<FloorNotice> s_floorNotices;

void ListenToFloorPainter(InteractorModule::Interactor::CallbackData* data)
{
    // The cast is unchecked, so this listener may be given only to a tool that sends
    // FloorPainter::CallbackData.
    const auto* const floor = static_cast<FloorPainter::CallbackData*>(data);
    FloorNotice h{data->state, floor->m_TileCount, {}};
    // A null list leaves the stock empty, so the tests see no difference between no list and an
    // empty one.
    if (floor->m_pInvStockList) h.stock = *floor->m_pInvStockList;
    s_floorNotices.push_back(h);
}

// The painter as the tests drive it: the cursor goes where the test says.
class TestFloorPainter : public FloorPainter {
public:
    using FloorPainter::SetFloorTile;
    // World axes are the tile's swapped, and the half puts the cursor at the tile's centre: tile
    // (3, 5) becomes the position (5.5, 3.5).
    void Over(int32_t x, int32_t y) { SnapToPos(EVec3(float(y) + 0.5f, float(x) + 0.5f, 0.0f)); }
    void Press(IIM::InteractorCommand command) { OnCommandPressed(command, 0.0f); }
    // The build view keeps the cursor where the test put it through an update.
    void UpdateInBuildView(int32_t x, int32_t y)
    {
        // Both modes get the same value, so comparing them shows no change of view during the
        // update.
        m_blueprintMode = m_lastBlueprintMode = 1;
        GetPos() = EVec3(float(y) + 0.5f, float(x) + 0.5f, 0.0f);
        Update(0.02f);
    }
    // Anchor at one tile, apply at the other.
    void Drag(int32_t x0, int32_t y0, int32_t x1, int32_t y1)
    {
        // The tool must have no anchor on entry. A refused second press leaves the anchor set, and
        // the first press of another Drag would then apply that old selection.
        Over(x0, y0);
        Press(IIM::EICMD_ACCEPT_1);
        Over(x1, y1);
        Press(IIM::EICMD_ACCEPT_1);
    }
};

// Sets up the lot, the floor set and a created tool, which each test then starts with the floor
// and mode it needs. Floors can be written straight to the world with Fill or through the tool;
// only the second way leaves notices, sounds and an undo command to check.
class FloorPainterTest : public LotGrid {
protected:
    void SetUp() override
    {
        LotGrid::SetUp();
        TileSetsData sets;
        // A floor's id is its index here, and Start looks the entry up by it. The default entry at
        // 0 stands for no floor, so adding a floor in front of another changes the ids the tests
        // use.
        sets.floors = {FloorTileEntry{}, FloorTileEntry{uint32_t(kOakCost), u"oak", 0, 0x1111},
                       FloorTileEntry{uint32_t(kTileCost), u"tile", 0, 0x2222},
                       FloorTileEntry{7, u"hidden", 0, 0x3333, 0, false}};
        m_tiles = EnterTileSets(sets);
        for (int32_t x = 0; x < World().GetXSize(); ++x)
            for (int32_t y = 0; y < World().GetYSize(); ++y) World().SetFlags(At(x, y), 0x01);
        // Expected values are worked out from this sum, such as 1000 / 30 = 33 affordable tiles,
        // so changing it changes them too.
        SetSimulatorFunds(1000);
        // Sounds and notices outlive a single test, so both are emptied before the tool is
        // created.
        UIAUDIO::Instance()->ResetForTest();
        s_floorNotices.clear();
        m_tool.OnCreate();
    }
    void TearDown() override
    {
        // The tool goes first, while the floor set and the world it worked on still exist; the
        // base fixture's world goes last.
        m_tool.OnDestroy();
        InteractorModule::BlueprintInteractor::ResetStaticsForTest();
        // The cheat is a global that the funds test switches on; left on, it would make later
        // tests count unlimited tiles.
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = false;
        ReleaseWallSet(m_tiles);
        UIAUDIO::Instance()->ResetForTest();
        LotGrid::TearDown();
    }

    // Starts the tool on a floor id, which must be an index of the set because it is not checked.
    // The tile count is the stock the tool begins with, so laying 6 of the default 100 leaves 94.
    // A test may call it again to change floor or mode.
    void Start(int32_t floor, bool place = true, int32_t tiles = 100)
    {
        FloorPainter::FloorPainterParams params;
        params.floorData.id = floor;
        params.floorData.floorTile = GetULMGlobals()->GetFloorSet().entries()[uint32_t(floor)];
        params.tileCount = tiles;
        params.bIsPlaceMode = place;
        params.fnNotificationCallBack = ListenToFloorPainter;
        m_tool.OnStart(&params);
    }
    // Both corners are included, and the first must not exceed the second on either axis or
    // nothing is filled.
    static void Fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t floor)
    {
        for (int32_t x = x0; x <= x1; ++x)
            for (int32_t y = y0; y <= y1; ++y) World().SetFloor(At(x, y), floor);
    }
    // For a tile split by a diagonal this gives kDummyFloor; the floors of its halves have to be
    // read from its walls.
    static int32_t FloorAt(int32_t x, int32_t y) { return World().GetFloor(At(x, y)); }
    static std::vector<uint32_t> Sounds() { return UIAUDIO::Instance()->PlayedForTest(); }
    static bool Heard(uint32_t sound)
    {
        // Sounds returns a new vector on each call, so one copy is kept to make begin and end
        // belong to the same list.
        const std::vector<uint32_t> played = Sounds();
        return std::find(played.begin(), played.end(), sound) != played.end();
    }
    // A room of the given tiles, made by hand as the room computation would.
    static Room& MakeRoom(uint16_t id, const std::vector<CTilePt>& tiles)
    {
        Room& room = *Rooms().GetNewRoom(id);
        // Room membership is recorded twice, in the room's tile list and as a room number on each
        // tile, and the two must agree.
        room.AbsorbNewRoomList(tiles);
        for (const CTilePt& t : tiles) World().SetRoom(t, id);
        return room;
    }
    static const FloorNotice* LastSuccess()
    {
        // Searches from the newest notice back, passing over other states, and gives null if no
        // operation succeeded. The pointer is into s_floorNotices, so it must not be used after
        // another notice arrives or the list is cleared.
        for (auto it = s_floorNotices.rbegin(); it != s_floorNotices.rend(); ++it)
            if (it->state == InteractorModule::Interactor::CNS_OPERATION_STATE_SUCCESS) return &*it;
        return nullptr;
    }

    // Held from SetUp until TearDown hands it to ReleaseWallSet.
    ERQuickdata* m_tiles = nullptr;
    TestFloorPainter m_tool;
};

TEST_F(FloorPainterTest, ARectangleOfTheChosenFloorCountsNothingAndIsRefused)
{
    Fill(3, 3, 4, 4, 1);
    Start(1);
    m_tool.Over(3, 3);
    m_tool.Press(IIM::EICMD_ACCEPT_1);
    m_tool.Over(4, 4);
    // Starts at -1 so that a result of 0 proves the call wrote the count.
    int32_t count = -1;
    EXPECT_FALSE(m_tool.CurrentSelectionIsValid(count));
    EXPECT_EQ(count, 0);

    // Emptied after the anchor is set, so a refusal heard below can come only from the second
    // accept.
    UIAUDIO::Instance()->ResetForTest();
    m_tool.Press(IIM::EICMD_ACCEPT_1);
    EXPECT_TRUE(Heard(kFloorRefusal));
    EXPECT_TRUE(m_tool.IsInAnchorState()) << "the selection stays to be changed or cancelled";
    EXPECT_EQ(m_tool.GetUndoRedoCommand().m_CommandID, kUndoNothing);
    EXPECT_EQ(LastSuccess(), nullptr);
}

TEST_F(FloorPainterTest, PaintingOverAnotherFloorReturnsItToStockOnePerTile)
{
    // Oak covers x 3 to 4 and y 3 to 5. The drag covers four of those tiles and two bare ones, and
    // leaves the oak at y 5 outside.
    Fill(3, 3, 4, 5, 1);
    Start(2);
    m_tool.Drag(3, 3, 5, 4);  // 3 x 2 tiles, the last row of x bare

    for (int32_t x = 3; x <= 5; ++x)
        for (int32_t y = 3; y <= 4; ++y) EXPECT_EQ(FloorAt(x, y), 2) << x << "," << y;
    EXPECT_EQ(FloorAt(3, 5), 1) << "outside the rectangle";
    const FloorNotice* const done = LastSuccess();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->tiles, 6);
    ASSERT_EQ(done->stock.size(), 1u) << "bare tiles return nothing";
    EXPECT_EQ(done->stock[0].guid, 1);
    EXPECT_EQ(done->stock[0].count, 4);
    EXPECT_EQ(m_tool.GetUndoRedoCommand().m_CommandID, kUndoFloorLaid);
    // The price is for the six tiles laid, 6 * 5 = 30; the four oak tiles come back as stock and
    // do not lower it.
    EXPECT_EQ(m_tool.GetUndoRedoCommand().m_Price, 6 * kTileCost);
    EXPECT_EQ(m_tool.GetTilesAvailable(), 100 - 6);
    EXPECT_TRUE(m_tool.IsInFreeState());
}

TEST_F(FloorPainterTest, ARectangleFloorsBothHalvesOfASplitTile)
{
    AddWalls(5, 5, kVertDiag);
    AddWalls(6, 5, kHorizDiag);
    for (const int32_t x : {5, 6}) {
        // The wall is changed in a local copy, so the new floor values reach the world only
        // through SetWall.
        TileWalls w = World().GetWall(At(x, 5));
        w.SetFloorValue(1, kLeft);
        w.SetFloorValue(1, kRight);
        World().SetWall(At(x, 5), w);
    }
    Start(2);
    m_tool.Drag(5, 5, 6, 5);

    for (const int32_t x : {5, 6}) {
        const TileWalls w = World().GetWall(At(x, 5));
        EXPECT_EQ(w.GetFloorValue(kLeft), 2) << x;
        EXPECT_EQ(w.GetFloorValue(kRight), 2) << x;
        EXPECT_EQ(FloorAt(x, 5), kDummyFloor) << x;
    }
    const FloorNotice* const done = LastSuccess();
    ASSERT_NE(done, nullptr);
    // A split tile is laid as one tile but gives back a floor for each half, so two tiles laid
    // return 2 * 2 = 4 oak.
    EXPECT_EQ(done->tiles, 2);
    ASSERT_EQ(done->stock.size(), 1u);
    EXPECT_EQ(done->stock[0].count, 4) << "each half counts like a tile";
}

TEST_F(FloorPainterTest, ARoomFillFloorsOnlyTheHalvesBesideTheRoom)
{
    // Tile (5,5) is split; only its neighbour at x - 1 belongs to the room.
    AddWalls(5, 5, kVertDiag);
    MakeRoom(7, {At(3, 5), At(4, 5), At(5, 5)});
    // Marks the tile's floor as held by its halves, which is still its value after the fill.
    World().SetFloor(At(5, 5), kDummyFloor);
    Start(2);
    m_tool.Over(3, 5);
    // This command selects the room under the cursor for filling; the accept that follows paints
    // it.
    m_tool.Press(IIM::EICMD_ACCEPT_4);
    ASSERT_TRUE(m_tool.IsInFillState());
    m_tool.Press(IIM::EICMD_ACCEPT_1);

    const TileWalls w = World().GetWall(At(5, 5));
    EXPECT_EQ(w.GetFloorValue(kLeft), 2) << "the half beside the room";
    EXPECT_EQ(w.GetFloorValue(kRight), 0) << "the other room's half";
    EXPECT_EQ(FloorAt(5, 5), kDummyFloor);
    EXPECT_EQ(FloorAt(3, 5), 2);
    EXPECT_EQ(FloorAt(4, 5), 2);
    const FloorNotice* const done = LastSuccess();
    ASSERT_NE(done, nullptr);
    // The split tile counts as a whole one though just one half was painted, which makes three
    // with (3,5) and (4,5).
    EXPECT_EQ(done->tiles, 3);
    EXPECT_TRUE(Heard(0x80E1A9CD));
}

TEST_F(FloorPainterTest, UndoPaysBackAndAgainChargesAndRepaints)
{
    Fill(3, 3, 4, 4, 1);
    Start(2);
    m_tool.Drag(3, 3, 4, 4);
    ASSERT_EQ(FloorAt(3, 3), 2);
    const int32_t price = 4 * kTileCost;
    ASSERT_EQ(m_tool.GetUndoRedoCommand().m_Price, price);

    struct Step {
        int32_t funds, floor, command;
    };
    // Each undo leaves the opposite command behind, so pressing again redoes. The funds go 1020,
    // 1000, 1020: the drag itself left them at 1000, and the price of 20 moves only on undo and
    // redo.
    const Step steps[] = {{1000 + price, 1, kUndoFloorRemoved}, {1000, 2, kUndoFloorLaid}, {1000 + price, 1, kUndoFloorRemoved}};
    for (const Step& s : steps) {
        s_floorNotices.clear();
        EXPECT_TRUE(m_tool.OnUndoButton());
        EXPECT_EQ(GetSimulatorFunds(), s.funds);
        EXPECT_EQ(FloorAt(3, 3), s.floor);
        EXPECT_EQ(FloorAt(4, 4), s.floor);
        EXPECT_EQ(m_tool.GetUndoRedoCommand().m_CommandID, s.command);
        ASSERT_EQ(s_floorNotices.size(), 1u);
        EXPECT_EQ(s_floorNotices[0].state, InteractorModule::Interactor::CNS_EVENT_UNDO);
    }
}

TEST_F(FloorPainterTest, TheTwoRotateButtonsTogetherUndoAndNothingElseDoes)
{
    Start(2);
    EXPECT_FALSE(m_tool.OnUndoButton()) << "nothing to undo yet";
    // Both corners on the same tile make a rectangle of one tile.
    m_tool.Drag(3, 3, 3, 3);
    m_tool.Press(IIM::EICMD_CURSOR_ROTATE_CW);
    EXPECT_EQ(FloorAt(3, 3), 2) << "one rotate button alone";
    m_tool.Press(IIM::EICMD_UNDO);
    EXPECT_EQ(FloorAt(3, 3), 0);
}

TEST_F(FloorPainterTest, ARoomTheFloorTableCannotHoldStaysUnchanged)
{
    // A checkerboard makes far more strips than the table takes.
    for (int32_t x = 1; x < World().GetXSize() - 1; ++x)
        for (int32_t y = 1; y < World().GetYSize() - 1; ++y) World().SetFloor(At(x, y), 1 + (x + y) % 2);
    // In the checkerboard (3,3) already has floor 1 while (3,4) and (4,3) have floor 2, so a fill
    // with floor 1 that went through would show on those two.
    MakeRoom(4, {At(3, 3), At(3, 4), At(4, 3)});
    Start(1);
    m_tool.Over(3, 3);
    m_tool.Press(IIM::EICMD_ACCEPT_4);
    m_tool.Press(IIM::EICMD_ACCEPT_1);

    EXPECT_EQ(FloorAt(3, 4), 2);
    EXPECT_EQ(FloorAt(4, 3), 2);
    EXPECT_TRUE(Heard(kFloorRefusal));
    EXPECT_EQ(LastSuccess(), nullptr) << "no tiles reported";
    EXPECT_EQ(m_tool.GetTilesAvailable(), 100);
    EXPECT_EQ(m_tool.GetUndoRedoCommand().m_CommandID, kUndoNothing);
}

TEST_F(FloorPainterTest, AvailableTilesFollowFundsUnlessFreeOrPriceless)
{
    struct Case {
        bool free;
        int32_t price, want;
    };
    // In order: 1000 / 30 rounds down to 33, a price of 0 must not be divided by, free items
    // override the price, and a price above the funds gives 0.
    const Case cases[] = {{false, 30, 33}, {false, 0, INT_MAX}, {true, 30, INT_MAX}, {false, 2000, 0}};
    for (const Case& c : cases) {
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = c.free;
        EXPECT_EQ(FloorPainter::CalculateAvailableItemCount(c.price), c.want) << c.free << " " << c.price;
    }
}

TEST_F(FloorPainterTest, TheEyedropperTakesOnlyACatalogueFloorFromAWholeTile)
{
    AddWalls(6, 6, kVertDiag);
    World().SetFloor(At(3, 3), 1);
    World().SetFloor(At(4, 4), kHiddenFloor);
    struct Case {
        int32_t x, y;
        bool refused;
        int32_t floor;
    };
    // The two refusals come first, so the selected floor still being 2 shows that a refused pick
    // changes nothing; the last case then takes floor 1.
    const Case cases[] = {{6, 6, true, 2}, {4, 4, true, 2}, {3, 3, false, 1}};
    // Started in removing mode so that the check for place mode at the end proves the switch.
    Start(2, false);
    for (const Case& c : cases) {
        UIAUDIO::Instance()->ResetForTest();
        m_tool.Over(c.x, c.y);
        m_tool.Press(IIM::EICMD_CLONE);
        EXPECT_EQ(Heard(kFloorRefusal), c.refused) << c.x;
        EXPECT_EQ(m_tool.GetSelectedFloorData().id, c.floor) << c.x;
    }
    EXPECT_TRUE(m_tool.IsInPlaceMode()) << "the eyedropper switches to laying";
    EXPECT_EQ(m_tool.GetTilesAvailable(), 1000 / kOakCost);
    ASSERT_FALSE(s_floorNotices.empty());
    EXPECT_EQ(s_floorNotices.back().state, InteractorModule::Interactor::CNS_EVENT_EYEDROPPER_ACTIVATED);
}

TEST_F(FloorPainterTest, RemovingCountsOnlyCatalogueFloorsAndUndoChargesThem)
{
    Fill(3, 3, 4, 3, 1);
    World().SetFloor(At(3, 4), 2);
    World().SetFloor(At(4, 4), kHiddenFloor);
    Start(0, false);
    m_tool.Drag(3, 3, 4, 4);

    EXPECT_EQ(FloorAt(3, 3), 0);
    EXPECT_EQ(FloorAt(3, 4), 0);
    EXPECT_EQ(FloorAt(4, 4), kHiddenFloor) << "a floor the catalogue hides stays";
    const FloorNotice* const done = LastSuccess();
    ASSERT_NE(done, nullptr);
    // This count is of tiles laid, so a removal reports 0 and the floors taken up appear in the
    // stock, in order of id.
    EXPECT_EQ(done->tiles, 0);
    ASSERT_EQ(done->stock.size(), 2u);
    EXPECT_EQ(done->stock[0].guid, 1);
    EXPECT_EQ(done->stock[0].count, 2);
    EXPECT_EQ(done->stock[1].guid, 2);
    EXPECT_EQ(done->stock[1].count, 1);
    EXPECT_EQ(m_tool.GetUndoRedoCommand().m_CommandID, kUndoFloorRemoved);
    EXPECT_EQ(m_tool.GetUndoRedoCommand().m_Price, 2 * kOakCost + kTileCost);

    EXPECT_TRUE(m_tool.OnUndoButton());
    // Undoing a removal lays the floors again and charges for them: 1000 - 25 = 975.
    EXPECT_EQ(GetSimulatorFunds(), 1000 - (2 * kOakCost + kTileCost));
    EXPECT_EQ(FloorAt(3, 3), 1);
}

TEST_F(FloorPainterTest, FloorsOutsideTheSetAreNotCounted)
{
    // A counter per pattern the tile could hold; only the set's may grow.
    std::vector<int32_t> counters(256, 0);
    // Floor 200 lies past the set's four entries. All three tiles must still accept the new floor;
    // what differs is whether the old one is counted.
    World().SetFloor(At(3, 3), 200);
    World().SetFloor(At(3, 4), kDummyFloor);
    World().SetFloor(At(3, 5), 1);
    for (const int32_t y : {3, 4, 5}) EXPECT_TRUE(m_tool.SetFloorTile(At(3, y), 2, counters.data())) << y;
    EXPECT_EQ(counters[200], 0);
    EXPECT_EQ(counters[kDummyFloor], 0);
    EXPECT_EQ(counters[1], 1);
}

TEST_F(FloorPainterTest, EachUpdateReportsWhatTheSelectionWouldChange)
{
    Fill(3, 3, 3, 4, 1);
    World().SetFloor(At(4, 3), 2);
    World().SetFloor(At(4, 4), kHiddenFloor);
    struct Case {
        bool place;
        int32_t floor, tiles;
        std::vector<std::pair<int32_t, int32_t>> stock;
        bool invalid;
    };
    // The rectangle holds floors 1, 1, 2 and 3. Taking up skips the hidden one and finds three,
    // laying 1 changes two tiles, and laying 2 changes three, the hidden floor among them.
    const Case cases[] = {
        {false, 0, 3, {{1, 2}, {2, 1}}, false},  // taking up: catalogue floors by type
        {true, 1, 2, {}, false},                 // laying 1: the tiles not yet of it
        {true, 2, 3, {}, false},
    };
    for (const Case& c : cases) {
        Start(c.floor, c.place);
        m_tool.Over(3, 3);
        m_tool.Press(IIM::EICMD_ACCEPT_1);
        // Cleared after the anchor is set, so the last notice is one sent by the update.
        s_floorNotices.clear();
        m_tool.UpdateInBuildView(4, 4);
        ASSERT_FALSE(s_floorNotices.empty()) << c.floor;
        const FloorNotice& n = s_floorNotices.back();
        EXPECT_EQ(n.state, InteractorModule::Interactor::CNS_EVENT_AVAILABLE_BUILD_ITEM_COUNT_CHANGED);
        EXPECT_EQ(n.tiles, c.tiles) << c.floor;
        std::vector<std::pair<int32_t, int32_t>> stock;
        for (const InvStock& e : n.stock) stock.emplace_back(e.guid, e.count);
        EXPECT_EQ(stock, c.stock) << c.floor;
        EXPECT_EQ(m_tool.IsInInvalidState(), c.invalid) << c.floor;
        // Drops the anchor without painting, so the next case starts free and over the same
        // floors.
        m_tool.Press(IIM::EICMD_CANCEL);
    }
    // Laying over a rectangle already of the floor: nothing to do.
    Start(1);
    m_tool.Over(3, 3);
    m_tool.Press(IIM::EICMD_ACCEPT_1);
    m_tool.UpdateInBuildView(3, 4);
    EXPECT_TRUE(m_tool.IsInInvalidState());
    EXPECT_EQ(s_floorNotices.back().tiles, 0);
}

TEST_F(FloorPainterTest, CancelAndExitRespectTheAnchor)
{
    Start(2);
    m_tool.Over(3, 3);
    m_tool.Press(IIM::EICMD_ACCEPT_1);
    m_tool.Press(IIM::EICMD_EXIT_TOOL);
    EXPECT_TRUE(Heard(kFloorRefusal)) << "no leaving with an anchor set";
    // The first cancel gives up the anchor and keeps the tool; the second, with no anchor left,
    // asks to leave it.
    m_tool.Press(IIM::EICMD_CANCEL);
    EXPECT_TRUE(m_tool.IsInFreeState());
    s_floorNotices.clear();
    m_tool.Press(IIM::EICMD_CANCEL);
    ASSERT_EQ(s_floorNotices.size(), 1u);
    EXPECT_EQ(s_floorNotices[0].state, InteractorModule::Interactor::CNS_EXIT_TOOL);
}

}  // namespace
