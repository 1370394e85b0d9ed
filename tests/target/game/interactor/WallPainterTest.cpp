// The wallpaper tool over the wall tests' world: a wall line of four tiles
// (and a fence beyond it) and a room of nine tiles cut at a corner by a
// diagonal, a wall set of three papers, the simulator's funds, and the
// notifications the tool sends to the screen that started it.
#include "target/game/interactor/WallPainter.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/camera/EVoksCam.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/targets/CURTarget.h"
#include "tests/target/game/level/WallWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using InteractorModule::Interactor;
using InteractorModule::PatternSellCount;
using InteractorModule::WallPainter;
using IIM = InteractorModule::InteractorInputManager;

// The ids are places in the list that SetUp hands to UseWallSet, with the plain sheet rock at 0. A
// change to the order there has to be made here too, or the prices no longer match.
constexpr int32_t kRed = 1;    // costs 30
constexpr int32_t kGreen = 2;  // costs 10
constexpr int32_t kBlue = 3;   // costs 5
constexpr int32_t kFunds = 1000;

// Bits of the pad's button word, used both in the map of commands and when a test holds buttons
// down.
constexpr uint32_t kRotateLeftButton = 0x1;
constexpr uint32_t kRotateRightButton = 0x2;

// Copies of the tool's own notifications in order of arrival, cleared by SetUp.
std::vector<WallPainter::CallbackData> g_notes;

void Note(Interactor::CallbackData* data)
{
    // Data of another type is left out, so the list holds full copies with the paper id and the
    // sell list.
    if (const auto* const own = dynamic_cast<const WallPainter::CallbackData*>(data)) g_notes.push_back(*own);
}

// The tool with its line and room set directly, as the cursor leaves them.
class PaintTool : public WallPainter {
public:
    void Line(const EVec3& from, const EVec3& to)
    {
        // Keeps the mode that the start chose and drops the rest, so a line after a room, or one
        // after a confirm, begins without leftover bits.
        m_StateFlags = (m_StateFlags & (kPaintMode | kRemoveMode)) | kAnchored;
        m_anchorPoint = from;
        // The snapped end is given directly, without the pull onto a straight line. That is how a
        // bent line can reach the validation at all.
        m_snapPos = to;
        m_pos = to;
        // Fills in the number of affected sides, the validity and the sell list, which the tests
        // and the confirm read.
        ValidateWallSegment();
    }
    // A room is chosen by a single point inside it, so the anchor and the cursor are the same.
    void RoomAt(const EVec3& at)
    {
        m_StateFlags = (m_StateFlags & (kPaintMode | kRemoveMode)) | kRoomPreview;
        m_anchorPoint = at;
        m_pos = at;
        ValidateWallSegment();
    }
    // Carries the confirm out at once. The selection must have been validated by Line or RoomAt
    // before.
    void Confirm()
    {
        m_StateFlags |= kConfirmRequested;
        HandleFinalizeRequest();
    }
    void UseCamera(EVoksCam* camera) { m_pCamera = camera; }
};

int32_t SellCount(const std::vector<PatternSellCount>& list, int32_t pattern)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const PatternSellCount& p) { return p.pattern == pattern; });
    // A paper missing from the list counts as 0, so a test that must rule out extra entries checks
    // the size of the list too.
    return it == list.end() ? 0 : it->sellCount;
}

// Player 0's controller with the buttons mapped, for as long as it lives.
class ScopedPad {
public:
    ScopedPad(EBtnToCmdAssoc* map, int32_t n)
        : m_savedPad(EControllerManager::_ctrlPads[0]), m_savedManager(_pCtrlMan)
    {
        // The count n includes the entry that closes the map.
        m_pad.SetCommandMap(map, n);
        EControllerManager::_ctrlPads[0] = &m_pad;
        _pCtrlMan = &m_manager;
        // Comes after the pad and the manager are in their global places. A constructor cannot
        // return the result, so it is kept for Ready.
        m_ready = m_manager.Init();
    }
    // Puts the old pointers back while the members still exist, so the globals do not point to a
    // destroyed pad.
    ~ScopedPad()
    {
        EControllerManager::_ctrlPads[0] = m_savedPad;
        _pCtrlMan = m_savedManager;
    }
    bool Ready() const { return m_ready; }
    void Hold(uint32_t buttons)
    {
        // Clears the old state and feeds an update with no buttons before the wanted ones, so they
        // arrive as newly pressed even if the last call held the same ones.
        m_pad.ResetControllerData(true);
        m_pad.UpdateButtonData(0);
        m_pad.UpdateButtonData(buttons);
        m_pad.Update();
    }

private:
    EController m_pad;
    EControllerManager m_manager;
    EController* m_savedPad;
    EControllerManager* m_savedManager;
    bool m_ready = false;
};

class WallPainterTest : public WallWorld {
protected:
    void SetUp() override
    {
        WallWorld::SetUp();
        // The order gives the papers their ids: red, at a price of 30, is entry 1.
        UseWallSet({WallTileEntry{0, u"sheet rock", 0x100, 0, true, 0}, WallTileEntry{30, u"red", 0x101, 0, true, 0},
                    WallTileEntry{10, u"green", 0x102, 0, true, 0}, WallTileEntry{5, u"blue", 0x103, 0, true, 0}});
        SetSimulatorFunds(kFunds);
        // With free items the affordable count no longer depends on the funds.
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = false;
        g_notes.clear();
        UIAUDIO::Instance()->ResetForTest();
    }
    void TearDown() override
    {
        // Several tests have stopped the tool already, so the stop has to bear being called twice.
        m_tool.OnStop();
        InteractorModule::InteractorManager::ResetForTest();
        CURTarget::Shutdown();
        WallWorld::TearDown();
    }

    // A wall along tile row x = 4 from tile y = 3 to 6 (the world line
    // (3, 4) to (7, 4)) whose faces on that row carry the patterns, and a
    // fence at y = 7 papered red.
    static void WallLine(const std::vector<int32_t>& patterns)
    {
        // Needs four patterns, the first for y = 3. Each goes on the face that belongs to row 4;
        // the back of the wall is left plain.
        for (int y = 3; y <= 6; ++y) {
            AddWalls(4, y, kTopLeft);
            SetFace(4, y, kTopLeft, patterns[size_t(y - 3)]);
        }
        // The fence is papered red like one of the walls, so a tool that took fences for walls
        // would show up as one red too many.
        AddWalls(4, 7, kTopLeft, kFenceStyle1);
        SetFace(4, 7, kTopLeft, kRed);
    }

    // Changes one face and keeps the rest of the tile. The side matters for a diagonal, which has
    // both its faces within one tile; straight walls use the default.
    static void SetFace(int x, int y, int32_t segment, int32_t pattern,
                        DiagonalSideSelector side = kNotSpecified)
    {
        TileWalls w = World().GetWall(At(x, y));
        w.SetPattern(pattern, segment, side);
        World().SetWall(At(x, y), w);
    }
    static int32_t Face(int x, int y, int32_t segment, DiagonalSideSelector side = kNotSpecified)
    {
        return World().GetWall(At(x, y)).GetPattern(segment, side);
    }

    // The square of tiles 4..6 with its corner (4, 4) cut by a diagonal:
    // room 1 below the diagonal, the outdoors above it.
    void CornerCutRoom()
    {
        // Two walls on each of the two upper sides, as tile (4, 4) gets the diagonal instead. The
        // loop below puts three on each lower side, so the room has 4 + 6 = 10 straight sides.
        for (int i = 5; i <= 6; ++i) AddWalls(4, i, kTopLeft), AddWalls(i, 4, kTopRight);
        for (int i = 4; i <= 6; ++i) AddWalls(6, i, kBottomRight), AddWalls(i, 6, kBottomLeft);
        AddWalls(4, 4, kHorizDiag);
        // The rooms are worked out before the house is rebuilt, so the wall runs are made for
        // finished rooms.
        World().ComputeRooms(0);
        // The house builds its wall runs, which count the room's sides.
        m_house->m_bIsBuilt = true;
        EGlobal::RecalcHouse();
        // A failed assertion leaves just this helper, which is why the caller wraps the call in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(m_house->GetWallMan(), nullptr);
    }

    // The id and the record come from the same entry of the wall set. A budget of -1 sets no
    // limit.
    void Start(bool removeMode, int32_t paper, int32_t budget)
    {
        WallPainter::WallPainterParams params;
        params.fnNotificationCallBack = Note;
        params.m_inRemoveMode = removeMode;
        params.m_paperData.id = paper;
        params.m_paperData.wallTile = GetULMGlobals()->GetWallSet().entries()[uint32_t(paper)];
        params.m_segmentsThatCanBeBuilt = budget;
        m_tool.OnStart(&params);
    }

    // Returns how often the sound was played, so a test can tell one play from two.
    static int32_t Played(uint32_t sound)
    {
        const std::vector<uint32_t>& played = UIAUDIO::Instance()->PlayedForTest();
        return int32_t(std::count(played.begin(), played.end(), sound));
    }

    // Searches from the newest back and gives null if there is none. The result points into the
    // list, so it is good until the next notification is added.
    const WallPainter::CallbackData* LastNote(Interactor::ClientNotificationState state) const
    {
        for (auto it = g_notes.rbegin(); it != g_notes.rend(); ++it)
            if (it->state == state) return &*it;
        return nullptr;
    }

    PaintTool m_tool;
};

// Painting counts the sides whose paper would change, and removing those that have paper. Of
// green, green, plain and red, painting green takes the last two and removing takes all but the
// plain one. A selection with no such side is invalid, and so is one that costs more than the
// budget; removing is valid with a budget of 0.
TEST_F(WallPainterTest, ALineCountsTheWallSidesItWouldChange)
{
    // World x runs along tile y, so x from 3 to 8 covers the four walls and the fence at tile y =
    // 7.
    const EVec3 start(3.0f, 4.0f, 0.0f);
    const EVec3 end(8.0f, 4.0f, 0.0f);  // over the fence too
    struct Case {
        const char* what;
        bool removeMode;
        int32_t budget;
        EVec3 from;
        EVec3 to;
        int32_t affected;
        bool valid;
    };
    const Case cases[] = {
        {"green over green, green, plain, red", false, -1, start, end, 2, true},
        {"exactly paid for", false, 2, start, end, 2, true},
        {"one side paid for, two wanted", false, 1, start, end, 2, false},
        {"only the green sides: nothing changes", false, -1, start, EVec3(5.0f, 4.0f, 0.0f), 0, false},
        {"removing: the plain side is not counted", true, 0, start, end, 3, true},
        {"removing from the plain side alone", true, 0, EVec3(5.0f, 4.0f, 0.0f), EVec3(6.0f, 4.0f, 0.0f), 0, false},
        {"a bent line", false, -1, start, EVec3(6.0f, 6.0f, 0.0f), 0, false},
    };
    WallLine({kGreen, kGreen, kSheetRockPattern, kRed});
    for (const Case& c : cases) {
        m_tool.OnStop();
        Start(c.removeMode, kGreen, c.budget);
        m_tool.Line(c.from, c.to);
        EXPECT_EQ(m_tool.GetAffectedWalls(), c.affected) << c.what;
        EXPECT_EQ(m_tool.IsValidWallSegment(), c.valid) << c.what;
    }
    // The last valid removal's sell list: each paper once per side, the
    // fence's paper left out.
    Start(true, kGreen, 0);
    m_tool.Line(start, end);
    const std::vector<PatternSellCount>& sold = m_tool.GetPatternSellList();
    EXPECT_EQ(SellCount(sold, kGreen), 2);
    EXPECT_EQ(SellCount(sold, kRed), 1);
    EXPECT_EQ(SellCount(sold, kSheetRockPattern), 0);
    // Two entries, green and red. The fence's red would have made the count above 2 instead of 1.
    EXPECT_EQ(sold.size(), 2u);
}

TEST_F(WallPainterTest, AConfirmedLinePapersTheSideTheCameraSeesAndReportsTheSidesUsed)
{
    WallLine({kGreen, kGreen, kSheetRockPattern, kRed});
    // The same wall seen from row 3. Blue there tells the two sides apart: painting green changes
    // all four blue faces, but only two on the other side.
    for (int y = 3; y <= 6; ++y) SetFace(3, y, kBottomRight, kBlue);
    // Looking along +x from the low-y side: the faces of the tiles of row 3.
    EVoksCam camera;
    camera.SetPos(EVec3(5.0f, -6.0f, 8.0f), EVec3(5.0f, 4.0f, 0.0f), EVec3(0.0f, 0.0f, 1.0f));
    Start(false, kGreen, 5);
    // Set before the line, as the side is chosen when the line is validated. The tests that set no
    // camera work on the faces of row 4.
    m_tool.UseCamera(&camera);
    m_tool.Line(EVec3(3.0f, 4.0f, 0.0f), EVec3(7.0f, 4.0f, 0.0f));
    EXPECT_EQ(m_tool.GetAffectedWalls(), 4);
    m_tool.Confirm();
    for (int y = 3; y <= 6; ++y) EXPECT_EQ(Face(3, y, kBottomRight), kGreen) << "seen side, tile y " << y;
    // The pattern given to WallLine, unchanged.
    const int32_t farSide[] = {kGreen, kGreen, kSheetRockPattern, kRed};
    for (int y = 3; y <= 6; ++y) EXPECT_EQ(Face(4, y, kTopLeft), farSide[y - 3]) << "far side, tile y " << y;
    const WallPainter::CallbackData* const done = LastNote(Interactor::CNS_OPERATION_STATE_SUCCESS);
    ASSERT_NE(done, nullptr);
    // The change in what can still be papered: four sides used out of five, which leaves the 1
    // checked at the end.
    EXPECT_EQ(done->m_numChangeInNumSegments, -4);
    EXPECT_EQ(done->m_itemID, uint32_t(kGreen));
    // The papers that were covered are handed back in the list, one for each side, so the receiver
    // can credit them.
    EXPECT_EQ(SellCount(done->m_returnedSellList, kBlue), 4);
    EXPECT_FALSE(m_tool.IsAnchored());
    EXPECT_EQ(m_tool.GetParams().m_segmentsThatCanBeBuilt, 1) << "the budget left carries over";
}

TEST_F(WallPainterTest, ARoomTakesOnlyTheDiagonalsSideThatFacesIt)
{
    ASSERT_NO_FATAL_FAILURE(CornerCutRoom());
    // The diagonal's outer (top) face red, its inner (bottom) face blue.
    SetFace(4, 4, kHorizDiag, kRed, kTop);
    SetFace(4, 4, kHorizDiag, kBlue, kBottom);
    const EVec3 inside(5.5f, 5.5f, 0.0f);

    Start(false, kGreen, -1);
    m_tool.RoomAt(inside);
    // Kept for the checks below, which differ from it by the state of the inner face alone.
    const int32_t forGreen = m_tool.GetAffectedWalls();
    EXPECT_EQ(forGreen, 11) << "ten straight sides and the diagonal's inner face";
    EXPECT_TRUE(m_tool.IsValidWallSegment());
    EXPECT_EQ(SellCount(m_tool.GetPatternSellList(), kBlue), 1);
    EXPECT_EQ(SellCount(m_tool.GetPatternSellList(), kRed), 0) << "the outer face is not the room's";

    m_tool.OnStop();
    Start(false, kBlue, -1);
    m_tool.RoomAt(inside);
    // One side fewer: 11 - 1 = 10.
    EXPECT_EQ(m_tool.GetAffectedWalls(), forGreen - 1) << "the inner face already blue";
    m_tool.OnStop();
    Start(false, kRed, -1);
    m_tool.RoomAt(inside);
    // Red on the outer face must not count as done, so the inner face, still blue, is among the
    // sides to change.
    EXPECT_EQ(m_tool.GetAffectedWalls(), forGreen) << "red only outside";

    m_tool.OnStop();
    Start(false, kGreen, -1);
    m_tool.RoomAt(inside);
    m_tool.Confirm();
    EXPECT_EQ(Face(4, 4, kHorizDiag, kBottom), kGreen);
    EXPECT_EQ(Face(4, 4, kHorizDiag, kTop), kRed);
    EXPECT_EQ(Face(4, 5, kTopLeft), kGreen);
    EXPECT_EQ(Face(6, 5, kBottomRight), kGreen);

    // Stripping the room: whatever was left to pay for is spent.
    m_tool.OnStop();
    // Starts with 7 left, so the 0 at the end is a real change. Only the face towards the room
    // loses its paper.
    Start(true, kGreen, 7);
    m_tool.RoomAt(inside);
    m_tool.Confirm();
    EXPECT_EQ(Face(4, 4, kHorizDiag, kBottom), kSheetRockPattern);
    EXPECT_EQ(Face(4, 4, kHorizDiag, kTop), kRed);
    EXPECT_EQ(m_tool.GetSegmentsThatRemainToBeBuilt(), 0);
}

TEST_F(WallPainterTest, TheAvailableCountIsTheFundsOverThePriceUnlessItemsAreFree)
{
    struct Case {
        bool free;
        int32_t price;
        int32_t count;
    };
    // The price divides the funds and rounds down, 1000 / 30 = 33. A price of 0 cannot be divided
    // by and gives the largest number instead, as do free items whatever the price.
    const Case cases[] = {{false, 30, kFunds / 30}, {false, 0, 0x7FFFFFFF}, {true, 30, 0x7FFFFFFF}};
    for (const Case& c : cases) {
        GetULMGlobals()->Cheats.m_cheatEnableFreeItems = c.free;
        EXPECT_EQ(WallPainter::CalculateAvailableItemCount(c.price), c.count) << c.price << " free " << c.free;
    }
    // The switch is global, so it is put back for the tests that follow.
    GetULMGlobals()->Cheats.m_cheatEnableFreeItems = false;
}

TEST_F(WallPainterTest, UndoTogglesAPaintingAndItsPrice)
{
    WallLine({kSheetRockPattern, kSheetRockPattern, kBlue, kRed});
    Start(false, kGreen, 10);
    m_tool.Line(EVec3(3.0f, 4.0f, 0.0f), EVec3(7.0f, 4.0f, 0.0f));
    m_tool.Confirm();
    ASSERT_EQ(Face(4, 3, kTopLeft), kGreen);
    EXPECT_EQ(m_tool.GetUndoRedoCommand().m_CommandID, kUndoWallpaperApplied);
    // Four sides at the price of the new paper. The worth of the blue and the red it covers is not
    // taken off.
    EXPECT_EQ(m_tool.GetUndoRedoCommand().m_Price, 4 * 10);

    ASSERT_TRUE(m_tool.OnUndoButton());
    // The confirm has not touched the funds, so the undo alone makes 1040.
    EXPECT_EQ(GetSimulatorFunds(), kFunds + 40) << "the catalogue's charge paid back";
    EXPECT_EQ(Face(4, 3, kTopLeft), kSheetRockPattern);
    // The undo brings back what was on each side before, and not just plain walls.
    EXPECT_EQ(Face(4, 5, kTopLeft), kBlue);
    EXPECT_EQ(Played(WallPainter::kUndoPaintSound), 1);
    EXPECT_NE(LastNote(Interactor::CNS_EVENT_UNDO), nullptr);

    // The second press paints again and takes the 40 back, so pressing on cannot gain or lose
    // money.
    ASSERT_TRUE(m_tool.OnUndoButton());
    EXPECT_EQ(GetSimulatorFunds(), kFunds);
    EXPECT_EQ(Face(4, 3, kTopLeft), kGreen);
    EXPECT_EQ(Face(4, 6, kTopLeft), kGreen);

    m_tool.OnStop();
    EXPECT_FALSE(World().HasWallUndoBuffer()) << "stopping drops the undo";
}

TEST_F(WallPainterTest, UndoingARemovalChargesWhatTheRemovalCredited)
{
    WallLine({kRed, kRed, kGreen, kSheetRockPattern});
    Start(true, kGreen, 0);
    // The last of the four sides is plain, so three sides are stripped.
    m_tool.Line(EVec3(3.0f, 4.0f, 0.0f), EVec3(7.0f, 4.0f, 0.0f));
    m_tool.Confirm();
    ASSERT_EQ(Face(4, 3, kTopLeft), kSheetRockPattern);
    // Read before the undo below, whose own notification may move the list that this points into.
    const WallPainter::CallbackData* const done = LastNote(Interactor::CNS_OPERATION_STATE_SUCCESS);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(SellCount(done->m_returnedSellList, kRed), 2);
    EXPECT_EQ(SellCount(done->m_returnedSellList, kGreen), 1);
    EXPECT_EQ(m_tool.GetUndoRedoCommand().m_CommandID, kUndoWallpaperRemoved);

    // Remove, undo, remove again must not pay out twice.
    const int32_t credited = 2 * 30 + 10;
    // Two reds at 30 and one green at 10 make 70. The removal's credit is left to the receiver of
    // the notification, so the undo takes the funds from 1000 to 930 and the next press brings
    // them back.
    ASSERT_TRUE(m_tool.OnUndoButton());
    EXPECT_EQ(GetSimulatorFunds(), kFunds - credited);
    EXPECT_EQ(Face(4, 3, kTopLeft), kRed);
    EXPECT_EQ(Played(WallPainter::kUndoRemovalSound), 1);
    ASSERT_TRUE(m_tool.OnUndoButton());
    EXPECT_EQ(GetSimulatorFunds(), kFunds);
    EXPECT_EQ(Face(4, 5, kTopLeft), kSheetRockPattern);
}

TEST_F(WallPainterTest, OnlyBothRotateButtonsTogetherUndo)
{
    EBtnToCmdAssoc map[] = {{ECTRL_CMD_CURSOR_ROTATE_LEFT, kRotateLeftButton},
                            {ECTRL_CMD_CURSOR_ROTATE_RIGHT, kRotateRightButton},
                            {0x7FFFFFFF, 0}};
    // The size counts the closing entry too. The pad has to live until the tool is stopped at the
    // end of the test.
    ScopedPad pad(map, int32_t(std::size(map)));
    ASSERT_TRUE(pad.Ready());
    InteractorModule::InteractorManager::GetSingleton()->Initialize({1, 2});

    WallLine({kSheetRockPattern, kSheetRockPattern, kSheetRockPattern, kSheetRockPattern});
    Start(false, kGreen, -1);
    m_tool.Line(EVec3(3.0f, 4.0f, 0.0f), EVec3(7.0f, 4.0f, 0.0f));
    m_tool.Confirm();
    ASSERT_EQ(Face(4, 3, kTopLeft), kGreen);

    // The command says that one button was pressed; whether the other is down has to come from the
    // pad, so both are set up.
    pad.Hold(kRotateLeftButton);
    m_tool.OnCommandPressed(IIM::EICMD_CURSOR_ROTATE_CW, 1.0f);
    pad.Hold(kRotateRightButton);
    m_tool.OnCommandPressed(IIM::EICMD_CURSOR_ROTATE_CCW, 1.0f);
    EXPECT_EQ(Face(4, 3, kTopLeft), kGreen) << "one button alone";

    pad.Hold(kRotateLeftButton | kRotateRightButton);
    // Either rotate command will do while both buttons are down.
    m_tool.OnCommandPressed(IIM::EICMD_CURSOR_ROTATE_CW, 1.0f);
    EXPECT_EQ(Face(4, 3, kTopLeft), kSheetRockPattern) << "both: undone";
    // The buttons are still held from before, and the other command now redoes the painting.
    m_tool.OnCommandPressed(IIM::EICMD_CURSOR_ROTATE_CCW, 1.0f);
    EXPECT_EQ(Face(4, 3, kTopLeft), kGreen) << "both again: redone";
    m_tool.OnStop();
}

TEST_F(WallPainterTest, TheCursorIsShownWhilePaintingAndTheRequestGoesAtStop)
{
    InteractorModule::InteractorManager::GetSingleton()->Initialize({1, 2});
    m_tool.OnCreate();
    CURTarget* const cursor = CURTarget::Instance();
    int32_t game = 0;
    // Made before the tool starts, so the test can show that the tool leaves it alone. The same
    // variable is used to take the request back.
    cursor->AddVisibilityRef(game, "the game's own request");
    Start(false, kGreen, -1);
    EXPECT_TRUE(cursor->IsVisible()) << "shown while painting";
    m_tool.OnStop();
    EXPECT_TRUE(cursor->IsVisible()) << "the game's request on top again";
    // With the game's request gone, one forgotten by the tool would be all that still keeps the
    // cursor visible.
    cursor->DelVisibilityRef(game, "the game's own request");
    EXPECT_FALSE(cursor->IsVisible()) << "nothing of the tool's left behind";
    m_tool.OnDestroy();
}

}  // namespace
