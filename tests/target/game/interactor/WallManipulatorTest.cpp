// The wall tool over the object tools' 48 x 48 lot with a room drawing and
// a room manager: where the free end of a line goes, what makes a line or a
// room invalid, what a confirm builds or removes and reports, the lot's room
// and fence limits, the one level of undo, the swap, and a refused removal.
#include "target/game/interactor/WallManipulator.h"

#include "target/game/level/ERoom.h"
#include "target/game/simulator/core/cSimulator.h"
#include "target/game/simulator/object/RoomManager.h"
#include "target/game/simulator/object/cXPerson.h"
#include "target/game/simulator/objectdata/Commander.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "tests/target/game/interactor/ObjectToolWorld.h"
#include "tests/target/game/level/WallSetData.h"
#include "tests/target/game/level/WallWorld.h"
#include "target/game/simulator/core/NghResFile.h"
#include "tools/LevelWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

using namespace InteractorModule;
using WM = WallManipulator;

// Holds copies of what one notification carried, so a test can look at it after the callback has
// returned. With data of another type than the wall tool's own, segments is 0 and fences is empty.
struct Notice {
    Interactor::ClientNotificationState state;
    int32_t segments;
    std::vector<FenceSellCount> fences;
};
// Global because the tool takes a plain function as its callback, which has no room for a pointer
// to the fixture. SetUp and TearDown both clear it, so no test sees the notices of the one before.
std::vector<Notice> g_notices;

void Record(Interactor::CallbackData* data)
{
    const auto* const wall = dynamic_cast<WM::CallbackData*>(data);
    // Changes of the affordable count are dropped here. The tests check the exact number of
    // notices, so these would upset a check such as "one notice after a confirm".
    if (data->state == Interactor::CNS_EVENT_AVAILABLE_BUILD_ITEM_COUNT_CHANGED) return;
    // The cast above gives null for data of another type, hence the fallback values.
    g_notices.push_back({data->state, wall ? wall->m_numChangeInNumSegments : 0,
                         wall ? wall->m_returnedFenceSellList : std::vector<FenceSellCount>{}});
}

// Keeps each command with its argument in order of arrival. The test only has to have one alive
// while the tool works, and then compares the whole sequence.
class DispatchLog : public Commander {
public:
    bool DoCommand(int16_t command, int32_t argument) override
    {
        log.emplace_back(command, argument);
        return false;
    }
    std::vector<std::pair<int16_t, int32_t>> log;
};

// Opens the tool's protected state, so a test can place the anchor and the cursor by hand and run
// one step of a frame, without input, camera or a full Update.
class TestWallTool : public WM {
public:
    using WM::EyedropWallBetween;
    using WM::TrackSelection;
    void SetFlags(uint32_t flags) { m_StateFlags = flags; }
    void SetCursor(const EVec3& p) { m_pos = p; }
    // Replaces the budget given at the start. The fixture's default of -1 sets no limit, while 3
    // refuses a line that needs four new segments.
    void SetBudget(int32_t n) { m_segmentsThatCanBeBuilt = n; }
    // The frame's work on a line anchored at a with the cursor at b.
    void Drag(const EVec3& a, const EVec3& b, uint32_t shape = kAnchored)
    {
        // Both shape bits are cleared before the new one is set, so a room dragged after a line
        // does not count as a line as well. The other bits, among them the mode the tool was
        // started in, stay as they are.
        m_StateFlags = (m_StateFlags & ~uint32_t(kAnchored | kRoomPreview)) | shape;
        m_anchorPoint = m_anchorPointDrawPos = a;
        m_pos = b;
        // The snapped end, the validity and the number of affected walls are worked out here from
        // the three positions above, so the tests read them after a Drag.
        TrackSelection();
    }
    // Runs the confirm at once instead of leaving it to the next frame. It acts on the selection
    // that the last Drag left, so a Drag has to come first.
    void Confirm()
    {
        m_StateFlags |= kConfirmRequested;
        HandleFinalizeRequest();
    }
};

// A point at height 0. Whole coordinates are the corners of tiles, which is where lines begin and
// end.
EVec3 Corner(float x, float y) { return EVec3(x, y, 0.0f); }

// Sets up one tool on an empty lot with funds of 1000, a wall kind at 25 and a fence kind at 10 a
// segment. The sums in the tests come from these numbers.
class WallManipulatorTest : public ObjectToolWorld {
protected:
    void SetUp() override
    {
        ObjectToolWorld::SetUp();
        // Made only if there is none yet, as TearDown does not take it down and a later test may
        // find it in place.
        if (!GetRoomManager()) RoomManager::CreateInstance();
        // The fixture owns this room drawing: TearDown deletes it and clears the pointer.
        m_house.m_pWallMan = new ERoom;
        g_notices.clear();
        UIAUDIO::Instance()->ResetForTest();
        // The base for the refund of the undo test and for the 1000 / 7 segments of the eyedropper
        // test.
        m_sim->SetFunds(1000);
        m_wallKind.Set<FenceDataLayout::cost>(25);
        m_wallKind.Set<FenceDataLayout::type>(kNormalStyle);
        m_fenceKind.Set<FenceDataLayout::cost>(10);
        m_fenceKind.Set<FenceDataLayout::type>(kFenceStyle1);
        // Without a camera the cursor stays where a test puts it. The blueprint test attaches one
        // of its own after the start.
        m_wall.AttachCamera(nullptr);
        UseTool(&m_wall, WALL_MANIPULATOR);
        m_wall.OnCreate();
    }
    void TearDown() override
    {
        // The tool is stopped and destroyed first, while the manager, the room drawing and the
        // world it works on still exist.
        m_wall.OnStop();
        m_wall.OnDestroy();
        InteractorManager::ResetForTest();
        delete m_house.m_pWallMan;
        // Cleared before the base class tears down the world, so the house is not left with a
        // pointer to the deleted drawing.
        m_house.m_pWallMan = nullptr;
        g_notices.clear();
        ObjectToolWorld::TearDown();
    }

    // The fence flag picks the record and the style id together, so the price and the style handed
    // to the tool belong to the same kind.
    WM::WallManipulatorParams Params(bool fence = false, bool sell = false, int32_t budget = -1)
    {
        WM::WallManipulatorParams p;
        p.iPlayerID = 0;
        p.fnNotificationCallBack = Record;
        p.m_inFenceMode = fence;
        p.m_inSellMode = sell;
        // The bytes belong to records that are members of the fixture, so they stay in place for
        // as long as the tool runs.
        p.m_fenceData.fenceData = FenceData((fence ? m_fenceKind : m_wallKind).Bytes());
        p.m_fenceData.id = fence ? kFenceStyle1 : kNormalStyle;
        p.m_segmentsThatCanBeBuilt = budget;
        p.m_pFireMarshall = &m_marshall;
        return p;
    }
    // The parameters live just for this call. A test may call it again without a stop between, to
    // change from building to deleting on the same tool and the same lot.
    void Start(bool fence = false, bool sell = false, int32_t budget = -1)
    {
        const WM::WallManipulatorParams p = Params(fence, sell, budget);
        m_wall.OnStart(&p);
    }

    // Every straight segment of the lot once: each is the top edge of one
    // tile.
    static int32_t Segments()
    {
        const cFixedWorld* const world = GetFixedWorld();
        int32_t n = 0;
        for (int32_t x = 0; x < world->GetXSize(); ++x) {
            for (int32_t y = 0; y < world->GetYSize(); ++y) {
                const TileWalls walls = world->GetWall(CTilePt(x, y, 1));
                // The bottom edge of a tile is the top edge of its neighbour, so counting bottom
                // edges too would count such a segment twice. Diagonals are left out.
                n += int32_t(walls.HasWall(kTopLeft)) + int32_t(walls.HasWall(kTopRight));
            }
        }
        return n;
    }
    // Adds to the tile's walls and keeps those already there; segments is a mask, so several edges
    // can go in with one call. The rooms are not recomputed here, which is why OneTileRooms does
    // it itself.
    static void AddSegments(int32_t x, int32_t y, int32_t segments, int32_t style = kNormalStyle)
    {
        TileWalls w = GetFixedWorld()->GetWall(CTilePt(x, y, 1));
        w.AddWall(segments);
        w.SetStyle(style, segments);
        GetFixedWorld()->SetWall(CTilePt(x, y, 1), w);
    }
    // n closed rooms of one tile each, away from the middle of the lot.
    static void OneTileRooms(int32_t n)
    {
        // Eight rooms to a row with a step of two tiles, so a free tile lies between neighbours
        // and they share no wall. Room 18, for instance, goes to x = 4 + 2 * 2 = 8 and y = 4 + 2 *
        // 2 = 8, far from the corners near 30 where the tests draw.
        for (int32_t i = 0; i < n; ++i)
            AddSegments(4 + 2 * (i % 8), 4 + 2 * (i / 8), kTopLeft | kTopRight | kBottomLeft | kBottomRight);
        // Once, after the last wall, since the limits are checked against rooms and not against
        // loose walls.
        GetFixedWorld()->ComputeRooms(0);
    }
    // True if the sound was played at some time since the last reset. It says nothing about how
    // often or in which order.
    static bool Played(uint32_t sound)
    {
        const std::vector<uint32_t>& played = UIAUDIO::Instance()->PlayedForTest();
        return std::find(played.begin(), played.end(), sound) != played.end();
    }

    TestWallTool m_wall;
    UISimulatorSupport::FireMarshall m_marshall;
    TStoredRecord<FenceDataLayout> m_wallKind;
    TStoredRecord<FenceDataLayout> m_fenceKind;
};

// At 4 tiles the length is kept and the angle becomes 45 degrees: 4 * 0.7071 = 2.83 on both axes,
// which rounds to 3, so the end is (23, 23). Rounding the cursor alone, about (23.46, 22), would
// give (23, 22), so the y value tells the two apart. The second cursor is 0.9996 tiles away, just
// inside the limit.
TEST_F(WallManipulatorTest, TheFreeEndIsPulledOntoTheCompassLinesOnlyBeyondOneTile)
{
    Start();
    const EVec3 anchor = Corner(20.0f, 20.0f);
    const struct {
        EVec3 cursor;
        EVec3 want;
    } cases[] = {
        // 4 tiles at 30 degrees: the 45-degree point at the same length.
        {Corner(20.0f + 4.0f * 0.8660254f, 22.0f), Corner(23.0f, 23.0f)},
        // Within one tile at 25 degrees: the cursor's own corner, where the
        // 45-degree point would give (21, 21).
        {Corner(20.90625f, 20.421875f), Corner(21.0f, 20.0f)},
    };
    for (const auto& c : cases) {
        m_wall.Drag(anchor, c.cursor);
        EXPECT_FLOAT_EQ(m_wall.GetSnappedPos().x, c.want.x) << c.cursor.x;
        EXPECT_FLOAT_EQ(m_wall.GetSnappedPos().y, c.want.y) << c.cursor.x;
    }
}

TEST_F(WallManipulatorTest, ALineAcrossAPersonIsInvalidAndDropsThePersonsRoute)
{
    Start();
    cXPerson* const person = Make<cXPerson>(kCamTestPersonGUID);
    ASSERT_NE(person, nullptr);
    // Tile x runs along world y and tile y along world x. Tile (20, 22) therefore touches the line
    // at world y 20 between world x 22 and 23.
    person->Place(Tile(20, 22), 1, nullptr, -1);
    // An empty route is enough: the test only asks whether the line marks the current one as
    // invalid, and without an entry there would be nothing to mark.
    person->GetRouteStack().emplace_back();
    // Along world x at world y 20: tile x 20, tile y 20 to 23.
    m_wall.Drag(Corner(20.0f, 20.0f), Corner(24.0f, 20.0f));
    EXPECT_FALSE(m_wall.IsValidWallSegment());
    ASSERT_NE(person->GetCurrentRoute(), nullptr);
    EXPECT_FALSE(person->GetCurrentRoute()->GetValid());

    m_wall.Drag(Corner(20.0f, 30.0f), Corner(24.0f, 30.0f));
    EXPECT_TRUE(m_wall.IsValidWallSegment()) << "the same line away from the person";
}

// Segments that already stand cost nothing. The line from 20 to 24 has four segments, one of which
// is there, so 4 - 1 = 3 are to be paid for.
TEST_F(WallManipulatorTest, ABudgetOfThreePaysForAFourSegmentLineOnlyOverAnExistingSegment)
{
    Start(false, false, -1);
    // Puts up the second of the four segments that the later line covers.
    m_wall.Drag(Corner(21.0f, 20.0f), Corner(22.0f, 20.0f));
    m_wall.Confirm();
    ASSERT_EQ(Segments(), 1);

    m_wall.SetBudget(3);
    m_wall.Drag(Corner(20.0f, 30.0f), Corner(24.0f, 30.0f));
    EXPECT_FALSE(m_wall.IsValidWallSegment()) << "four new segments";
    m_wall.Drag(Corner(20.0f, 20.0f), Corner(24.0f, 20.0f));
    EXPECT_TRUE(m_wall.IsValidWallSegment()) << "three new, one there";
    m_wall.Confirm();
    EXPECT_EQ(Segments(), 4);
    // 3 - 3 = 0: the budget falls by the new segments and not by the length of the line.
    EXPECT_EQ(m_wall.GetSegmentsThatCanBeBuilt(), 0);
    // A confirm that succeeds lets go of the anchor, in contrast to the refused fence line further
    // down, which keeps it.
    EXPECT_FALSE(m_wall.IsAnchored());
}

TEST_F(WallManipulatorTest, ASellModeRoomNeedsWallsToBeValid)
{
    Start(false, true);
    // An empty lot, so the outline of the room has nothing to remove.
    m_wall.Drag(Corner(20.0f, 20.0f), Corner(23.0f, 23.0f), WM::kRoomPreview);
    EXPECT_FALSE(m_wall.IsValidWallSegment());

    // Back to building for one wall, which lies on the edge of the room tried next.
    Start();
    m_wall.Drag(Corner(20.0f, 20.0f), Corner(21.0f, 20.0f));
    m_wall.Confirm();
    ASSERT_EQ(Segments(), 1);
    Start(false, true);
    m_wall.Drag(Corner(20.0f, 20.0f), Corner(23.0f, 23.0f), WM::kRoomPreview);
    // The 3 by 3 room has an outline of 12 segments. In the delete mode the count is of walls
    // found there, hence 1.
    EXPECT_EQ(m_wall.GetAffectedWalls(), 1);
    EXPECT_TRUE(m_wall.IsValidWallSegment()) << "one side of the room has a wall";
}

TEST_F(WallManipulatorTest, AConfirmReportsTheSegmentsUsedAndDispatchesTheRecomputations)
{
    Start(false, false, 10);
    // Made after the start, so commands sent while the tool was starting are not in the log.
    DispatchLog dispatched;
    m_wall.Drag(Corner(20.0f, 20.0f), Corner(20.0f, 24.0f));
    ASSERT_TRUE(m_wall.IsValidWallSegment());
    m_wall.Confirm();

    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].state, Interactor::CNS_OPERATION_STATE_SUCCESS);
    // The number is the change in what can still be built, so building four segments reports -4.
    EXPECT_EQ(g_notices[0].segments, -4);
    // 10 - 4 = 6. The stored parameters are brought up to date too, and not just the tool's own
    // counter.
    EXPECT_EQ(m_wall.GetParams().m_segmentsThatCanBeBuilt, 6) << "the next commit counts from here";
    // The world answers 134 with a 139 of its own.
    std::erase(dispatched.log, std::pair<int16_t, int32_t>(139, 0));
    // Compared as a whole, so a missing, extra or reordered command fails the test. The erase
    // above takes out just the 139 with argument 0; the one expected here has argument 1.
    const std::vector<std::pair<int16_t, int32_t>> want = {{134, 0}, {148, 0}, {139, 1}};
    EXPECT_EQ(dispatched.log, want);
}

TEST_F(WallManipulatorTest, UndoTakesTheNewWallsAwayAndRefundsThenRebuildsAndCharges)
{
    // Fences: the tool keeps the kind's price in fence mode.
    Start(true);
    m_wall.Drag(Corner(20.0f, 20.0f), Corner(24.0f, 20.0f));
    m_wall.Confirm();
    ASSERT_EQ(Segments(), 4);
    // Drops the notice of the confirm, so the two counted at the end are one for each press of
    // undo.
    g_notices.clear();

    EXPECT_TRUE(m_wall.OnUndoButton());
    EXPECT_EQ(Segments(), 0);
    // The confirm has left the funds at 1000, as charging for the build is up to whoever receives
    // the notice. The undo itself pays back four fences at 10, which makes 1040.
    EXPECT_EQ(m_sim->GetFunds(), 1000 + 4 * 10);
    EXPECT_TRUE(Played(WM::kSoundUndoBuild));
    // There is one level of undo and the same button works both ways: the second press builds the
    // fences again and takes the 40 back.
    EXPECT_TRUE(m_wall.OnUndoButton());
    EXPECT_EQ(Segments(), 4);
    EXPECT_EQ(m_sim->GetFunds(), 1000);
    EXPECT_TRUE(Played(WM::kSoundUndoRemoval));
    ASSERT_EQ(g_notices.size(), 2u);
    EXPECT_EQ(g_notices[1].state, Interactor::CNS_EVENT_UNDO);
}

TEST_F(WallManipulatorTest, TheTwentiethRoomIsRefusedWithTheRoomLimitWarning)
{
    // One room short of the number that the tool refuses.
    OneTileRooms(19);
    const int32_t before = Segments();
    Start();
    m_wall.Drag(Corner(30.0f, 30.0f), Corner(31.0f, 31.0f), WM::kRoomPreview);
    // The room limit is not part of the preview's validity. It shows up when the confirm tries to
    // build, so the selection is still valid here.
    ASSERT_TRUE(m_wall.IsValidWallSegment());
    m_wall.Confirm();

    EXPECT_EQ(Segments(), before) << "the walls as they were";
    // A refused room drops its preview, while a refused fence line stays anchored.
    EXPECT_FALSE(m_wall.IsRoomPreview());
    EXPECT_TRUE(m_wall.GetHelpDialog().m_enabled);
    EXPECT_EQ(m_wall.GetHelpDialog().m_iconShaderId, HelpDialog::kWarningIconShaderId);
    EXPECT_TRUE(Played(WM::kSoundError));
    // A refused confirm sends no notice, so a screen that keeps count of the money has nothing to
    // take back.
    EXPECT_TRUE(g_notices.empty());
}

TEST_F(WallManipulatorTest, TooManyFencesFailWithTheErrorSoundAndNoDialog)
{
    // 200 fences in five rows.
    for (int32_t x = 3; x < 43; ++x)
        for (int32_t y = 30; y < 35; ++y) AddSegments(x, y, kBottomRight, kFenceStyle1);
    // The loops above give 40 * 5 = 200 fences. The count is taken after them, so the check below
    // sees only what the confirm does.
    const int32_t before = Segments();
    Start(true);
    ASSERT_TRUE(m_wall.IsFenceMode());
    m_wall.Drag(Corner(10.0f, 10.0f), Corner(14.0f, 10.0f));
    // As with rooms, the limit is checked at the confirm. The line of four is valid, yet the lot
    // would then hold 204 fences.
    ASSERT_TRUE(m_wall.IsValidWallSegment());
    m_wall.Confirm();
    EXPECT_EQ(Segments(), before);
    EXPECT_TRUE(Played(WM::kSoundError));
    // The room limit opens the help dialog; for fences the error sound is the whole answer.
    EXPECT_FALSE(m_wall.GetHelpDialog().m_enabled);
    EXPECT_TRUE(m_wall.IsAnchored()) << "the line stays for another try";
}

TEST_F(WallManipulatorTest, ALineTakesWhatItsModeRemoves)
{
    // Along one row of tiles: walls on the first two, fences of a style
    // the tool does not build on the last two; each case has a row of its
    // own.
    const struct {
        // The values expected for a row: count is what the call returns, which covers plain walls
        // alone; left is the number of segments still standing; soldFences comes from the sell
        // list in the next notice.
        bool fence, sell;
        int8_t row;
        int32_t count, left;
        uint32_t soldFences;
    } cases[] = {
        {false, true, 20, 2, 0, 2},  // the delete mode takes both; fences are sold by style
        {true, false, 24, 0, 2, 2},  // fence mode: the fences only, sold, not counted
        {false, false, 28, 2, 2, 0}, // wall mode: the walls only
    };
    for (const auto& c : cases) {
        const WM::WallManipulatorParams p = Params(c.fence, c.sell);
        m_wall.OnStart(&p);
        const CTilePt from(c.row, 20, 0), to(c.row, 24, 0);
        // The direction decides which edge of a tile the line runs along. The walls are put on
        // that same edge, so they lie exactly where the tool looks.
        const CTilePt::eCTilePtDir dir = CTilePt::GetTileDirection(from, to);
        const int32_t seg = TileWalls::DirToWallSeg(dir);
        // Taken anew for each row, as the second and third cases leave two segments standing that
        // would otherwise be counted again.
        const int32_t before = Segments();
        for (int32_t y = 20; y < 24; ++y) AddSegments(c.row, y, seg, y < 22 ? kNormalStyle : kFenceStyle2);
        // Called directly, without a confirm, so nothing has been reported yet.
        const int32_t count = m_wall.HandleDeleteLine(from, to, dir, 0);
        EXPECT_EQ(count, c.count) << int(c.row);
        EXPECT_EQ(Segments() - before, c.left) << int(c.row);
        // The swap sends a notice that carries the list of sold fences, which makes it a way to
        // read the list from outside.
        m_wall.HandleSwapRequest();
        ASSERT_FALSE(g_notices.empty());
        uint32_t sold = 0;
        // Adds up the entries of the one style placed here. The last notice is used because those
        // of earlier cases are still in the list.
        for (const FenceSellCount& f : g_notices.back().fences) sold += f.fenceStyle == kFenceStyle2 ? f.sellCount : 0;
        EXPECT_EQ(sold, c.soldFences) << int(c.row);
        m_wall.OnStop();
    }
}

TEST_F(WallManipulatorTest, TheEyedropperOnAFenceTakesItsStyleAndEntersFenceMode)
{
    // The hub's fences: one of the style the tool builds here, 7 apiece.
    FenceDataEntry fence;
    // Differs from the fixture's price of 10, so a 7 after the pick can only have come from this
    // set.
    fence.cost = 7;
    fence.type = kFenceStyle1;
    TileSetsData sets;
    sets.fences = {fence};
    ERQuickdata* tiles = EnterTileSets(sets);
    ASSERT_NE(tiles, nullptr);
    // The pick looks the style up in this global set. It is emptied again at the end, before the
    // data behind it is released.
    GetULMGlobals()->_pFenceSet = FirstHubRow<FenceSet>(tiles, "FenceSet");

    // Two fences are built first, so there is something to pick from.
    Start(true);
    m_wall.Drag(Corner(20.0f, 20.0f), Corner(22.0f, 20.0f));
    m_wall.Confirm();
    ASSERT_EQ(Segments(), 2);
    // Starts in the delete mode, so the test also shows that the pick leaves it.
    Start(false, true);
    ASSERT_FALSE(m_wall.IsFenceMode());
    g_notices.clear();

    m_wall.EyedropWallBetween(Corner(20.0f, 20.0f), Corner(21.0f, 20.0f));
    EXPECT_TRUE(m_wall.IsFenceMode());
    EXPECT_FALSE(m_wall.IsDestructMode());
    EXPECT_FALSE(m_wall.IsSellMode());
    EXPECT_EQ(m_wall.GetStyle(), kFenceStyle1);
    EXPECT_EQ(m_wall.GetParams().m_fenceData.id, kFenceStyle1);
    EXPECT_EQ(m_wall.GetFenceData().fenceData.cost(), 7u);
    // The session began with a budget of -1. The pick works out a new one from the funds and the
    // picked price: 1000 / 7 = 142, rounded down.
    EXPECT_EQ(m_wall.GetParams().m_segmentsThatCanBeBuilt, 1000 / 7);
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].state, Interactor::CNS_EVENT_EYEDROPPER_ACTIVATED);

    // Stopped before the set is emptied and released, while the style it took is still there.
    m_wall.OnStop();
    GetULMGlobals()->_pFenceSet = FenceSet();
    ReleaseWallSet(tiles);
}

TEST_F(WallManipulatorTest, AnchoringNeedsTheFireCodesConsentOutsideTheDeleteModeAndALineHoldsTheCatalogue)
{
    using IIM = InteractorInputManager;
    const struct {
        // One press and its outcome. A sound of 0 stands for silence, and
        // CNS_OPERATION_STATE_INVALID as the notice means that none may arrive.
        bool sell, marshall, anchored;
        IIM::InteractorCommand command;
        uint32_t sound;
        bool anchoredAfter;
        Interactor::ClientNotificationState notice;
    } cases[] = {
        {false, true, false, IIM::EICMD_ACCEPT_1, WM::kSoundAnchor, true, Interactor::CNS_OPERATION_STATE_INVALID},
        {false, false, false, IIM::EICMD_ACCEPT_1, WM::kSoundError, false, Interactor::CNS_OPERATION_STATE_INVALID},
        {true, false, false, IIM::EICMD_ACCEPT_1, WM::kSoundAnchor, true, Interactor::CNS_OPERATION_STATE_INVALID},
        {false, true, true, IIM::EICMD_SHOW_CATALOG, WM::kSoundError, true, Interactor::CNS_OPERATION_STATE_INVALID},
        {false, true, true, IIM::EICMD_EXIT_TOOL, WM::kSoundError, true, Interactor::CNS_OPERATION_STATE_INVALID},
        {false, true, false, IIM::EICMD_SHOW_CATALOG, 0, false, Interactor::CNS_SHOW_CATALOG},
        {false, true, false, IIM::EICMD_EXIT_TOOL, 0, false, Interactor::CNS_EXIT_TOOL},
    };
    for (const auto& c : cases) {
        WM::WallManipulatorParams p = Params(false, c.sell);
        // Without this object the tool cannot get consent: building then plays the error sound and
        // sets no anchor, while deleting anchors all the same.
        if (!c.marshall) p.m_pFireMarshall = nullptr;
        m_wall.OnStart(&p);
        // Sets the bit by hand, so the press meets a line in progress without an earlier press
        // that would play sounds of its own.
        if (c.anchored) m_wall.SetFlags(m_wall.GetStateFlags() | WM::kAnchored);
        // After the start, so whatever the start itself played or reported is not counted.
        UIAUDIO::Instance()->ResetForTest();
        g_notices.clear();
        m_wall.OnCommandPressed(c.command, 1.0f);
        const std::vector<uint32_t>& played = UIAUDIO::Instance()->PlayedForTest();
        // The whole list is compared, so a second sound would fail the test as well as a wrong
        // one.
        EXPECT_EQ(played, c.sound ? std::vector<uint32_t>{c.sound} : std::vector<uint32_t>{}) << int(c.command);
        EXPECT_EQ(m_wall.IsAnchored(), c.anchoredAfter) << int(c.command);
        if (c.notice == Interactor::CNS_OPERATION_STATE_INVALID) {
            EXPECT_TRUE(g_notices.empty()) << int(c.command);
        } else {
            ASSERT_EQ(g_notices.size(), 1u) << int(c.command);
            EXPECT_EQ(g_notices[0].state, c.notice);
        }
        m_wall.OnStop();
    }
}

TEST_F(WallManipulatorTest, InBlueprintModeASelectStartsALineOfOneSegmentThatTheNextSelectBuilds)
{
    Start(false, false, 10);
    m_wall.AttachCamera(m_cam.get());
    // Not quite on a corner: (20.2, 20.1) has to come out as the anchor (20, 20).
    m_wall.SetCursor(Corner(20.2f, 20.1f));
    m_wall.OnCommandPressed(InteractorInputManager::EICMD_ACCEPT_1, 1.0f);
    // The press sets the anchor and the update lets the selection follow, so both are needed
    // before the length and the validity mean anything.
    m_wall.Update(0.02f);
    ASSERT_TRUE(m_wall.IsAnchored());
    EXPECT_FLOAT_EQ(m_wall.GetAnchorPos().x, 20.0f);
    EXPECT_FLOAT_EQ(m_wall.GetAnchorPos().y, 20.0f);
    // The line has a length of one at once, so a second press without moving the cursor still has
    // something to build.
    EXPECT_EQ(m_wall.GetSelectionLength(), 1);
    EXPECT_TRUE(m_wall.IsValidWallSegment());

    // The cursor settles on its tile's centre, so the line may grow first.
    m_wall.OnCommandPressed(InteractorInputManager::EICMD_ACCEPT_1, 1.0f);
    // The second press asks for the confirm and this update carries it out.
    m_wall.Update(0.02f);
    EXPECT_FALSE(m_wall.IsAnchored());
    EXPECT_GT(Segments(), 0);
    ASSERT_FALSE(g_notices.empty());
    EXPECT_EQ(g_notices.back().state, Interactor::CNS_OPERATION_STATE_SUCCESS);
    // The lot was empty, so all segments now standing come from this line. Comparing with that
    // count holds however far the line grew.
    EXPECT_EQ(g_notices.back().segments, -Segments()) << "what is reported is what was built";
}

TEST_F(WallManipulatorTest, TheToolsSetHoldsItsPostsAndTheFenceShaderOnlyWhileFencesAreBuilt)
{
    // Fetched once and read again after the start and the stop, so the test relies on the tool
    // changing this same set in place.
    const InteractorResourceSet* const set = InteractorManager::GetVisualizer()->GetInteractorResourceSet(&m_wall);
    ASSERT_NE(set, nullptr);
    const auto holds = [](const std::vector<uint32_t>& ids, uint32_t id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    for (const uint32_t model : {0x05072619u, 0xC29189E2u, 0x153D4C3Au})
        EXPECT_TRUE(holds(set->m_ModelLoadRequestSet, model)) << std::hex << model;
    // The fixture has called OnCreate but not OnStart. The models are asked for on creation, the
    // shader when fence mode starts.
    EXPECT_FALSE(holds(set->m_ShaderLoadRequestSet, WM::kFenceShaderId));
    Start(true);
    EXPECT_TRUE(holds(set->m_ShaderLoadRequestSet, WM::kFenceShaderId));
    m_wall.OnStop();
    EXPECT_FALSE(holds(set->m_ShaderLoadRequestSet, WM::kFenceShaderId));
}

TEST_F(WallManipulatorTest, TheSwapInTheDeleteModeNotifiesWithItsSound)
{
    Start(false, true);
    // The press just leaves a request in the flags. The handler called next does the work, as a
    // frame would.
    m_wall.OnCommandPressed(InteractorInputManager::EICMD_ACCEPT_2, 1.0f);
    EXPECT_TRUE(m_wall.GetStateFlags() & WM::kSwapRequested);
    m_wall.HandleSwapRequest();
    // All flags go, the request and the delete mode alike, so the tool is left with no mode after
    // the swap.
    EXPECT_EQ(m_wall.GetStateFlags(), 0u);
    EXPECT_TRUE(Played(WM::kSoundSwap));
    ASSERT_EQ(g_notices.size(), 1u);
    EXPECT_EQ(g_notices[0].state, Interactor::CNS_SESSION_SWAP_TOOLS);
}

TEST_F(WallManipulatorTest, ARefusedRemovalLeavesNothingToUndo)
{
    Start();
    // Leaves a wall of two segments and a build that could be undone, so a stale undo would show
    // in the segment count.
    m_wall.Drag(Corner(30.0f, 30.0f), Corner(32.0f, 30.0f));
    m_wall.Confirm();
    // Now the lot is at its room limit, so no removal fits.
    OneTileRooms(20);
    const int32_t before = Segments();
    Start(false, true);
    m_wall.Drag(Corner(30.0f, 30.0f), Corner(32.0f, 30.0f));
    // The selection itself is fine; the refusal comes from the confirm, which finds too many
    // rooms.
    ASSERT_TRUE(m_wall.IsValidWallSegment());
    m_wall.Confirm();
    ASSERT_EQ(Segments(), before);
    EXPECT_TRUE(Played(WM::kSoundError));
    g_notices.clear();

    // Neither the refused removal nor the earlier build may be undone now, so the button reports
    // that it did nothing.
    EXPECT_FALSE(m_wall.OnUndoButton());
    EXPECT_EQ(Segments(), before);
    EXPECT_TRUE(g_notices.empty()) << "no undo to report";
}

// Lot 3 built with one wall on the kTopLeft edge of tile (6, 5): along
// world x at world y 6, between x 5 and 6.
class WallManipulatorFadeTest : public WallWorld {
protected:
    // Supplies the level data for the lot. The name ends in 13 because the lot is number 3 and
    // SetUp sets the offset to 10.
    void AddKinds(std::vector<ResourceEntry>& kinds) override
    {
        EByteWriter level;
        ASSERT_TRUE(WriteLevelData(level, LevelFields{}).Ok());
        kinds.push_back(KindEntry("levels", "lot_13", level.Take()));
    }
    void SetUp() override
    {
        WallWorld::SetUp();
        // Before the lot is made, so that its Init finds the wall and builds the piece the test
        // looks up.
        AddWalls(6, 5, kTopLeft);
        GetULMGlobals()->ngh_offset = 10;
        m_lot = std::make_unique<EHouse>(EVec2(0.0f, 0.0f), 3, nullptr, false, true, false, false);
        // The house becomes the current one before Init, so code that reaches it through the
        // globals during Init finds this lot.
        GetULMGlobals()->_pCurHouse = m_lot.get();
        m_lot->Init();
    }
    void TearDown() override
    {
        // The global pointer goes first, as the house it points to is destroyed on the next line.
        GetULMGlobals()->_pCurHouse = nullptr;
        m_lot.reset();
        NghResFile::ResetStaticsForTest();
        WallWorld::TearDown();
    }
    std::unique_ptr<EHouse> m_lot;
};

TEST_F(WallManipulatorFadeTest, AWallALineCrossesStaysUpUntilTheNextUpdate)
{
    CTilePt tile(6, 5, 1);
    EIWallPart* const piece = m_lot->GetWallMan()->GetWallFromTileAndSegment(kTopLeft, tile);
    ASSERT_NE(piece, nullptr);
    TestWallTool tool;
    // This tool has not been started, so the budget is set by hand.
    tool.SetBudget(-1);
    tool.Drag(Corner(4.0f, 6.0f), Corner(7.0f, 6.0f));
    // The line has three segments, from x = 4 to 7, and just the middle one, between 5 and 6, has
    // a wall.
    EXPECT_EQ(tool.GetAffectedWalls(), 1);
    EXPECT_TRUE(piece->GetForceFadeOff());
    // What each update does first.
    tool.ClearWallFadeOffList();
    EXPECT_FALSE(piece->GetForceFadeOff());
}

}  // namespace
