// The lot-select map over the object world: a traveller of the
// neighbourhood, lots marked visited by the lot manager and roads between
// them, the short texts of the journey, the paragraph test font for the
// information box, a scripted pointer, and the movie's side heard as the
// commands the map sends the root and the variables it is set.
#include "target/game/ui/targets/LSMTarget.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "common/engine/core/FrameGlobals.h"
#include "common/engine/wii/VoksCtrlCommands.h"
#include "target/game/app/KelViewer.h"
#include "target/game/app/VoksApp.h"
#include "target/game/kelstring/KelParagraph.h"
#include "target/game/kelstring/KelParagraphFont.h"
#include "target/game/simulator/core/LotManager.h"
#include "target/game/simulator/core/LotToLotTransition.h"
#include "target/game/statemachine/StateMachineFlow.h"
#include "target/game/ui/core/UIAUDIO.h"
#include "target/game/ui/core/UIDB.h"
#include "target/game/ui/core/UISingletons.h"
#include "target/game/ui/targets/CURTarget.h"
#include "tests/target/game/kelstring/ParagraphFixtures.h"
#include "tests/target/game/simulator/core/LotRoads.h"
#include "tests/target/game/simulator/object/ObjectWorld.h"
#include "tests/target/game/ui/targets/G2DMovie.h"
#include "tests/target/game/ui/targets/UITestTarget.h"
#include "tools/UIStringTablesWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int16_t kTraveller = 7;
// None of the roads laid in these tests has this id, so reading it back proves the person's
// transition was left alone.
constexpr int32_t kOldTransition = 55;

// Each test marks lots visited and lays roads, opens the map with Open, then alternates pointer
// frames with movie variables. Results are read from the map itself, from the game's statics
// (start lot, transition type, flow request) and from the commands Heard collects. Visits and
// roads come before Open, because opening already settles which lots are visible and which are
// blocked.
class LSMTargetTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        m_tableWriters = {[](QuickdataImageBuilder& b) {
            AddUIStringTable(b, "PDAStrings",
                             {{"not_enough_energy", u"Too tired"}, {"hours_dot", u"h"}, {"hours_away", u"away"}});
        }};
        Load({});
        GetULMGlobals()->m_pPelmoUiData = m_folder.GetObjectsDatabase();
        LotToLotTransition::ResetForTest();
        LotManager::ResetForTest();
        Neighbor traveller;
        traveller.m_ID = kTraveller;
        ASSERT_TRUE(m_hood->AddNeighbor(traveller));
        // Written on the record found by id, the same lookup the tests later read it back through.
        Traveller().SetNeighborPersonData(LSMTarget::kTransitionPersonData, kOldTransition);

        m_font = MakeParagraphTestFont();
        ASSERT_NE(m_font, nullptr);
        gpParagraphFont = m_font;
        UIDB::UIDBInit();
        // Names the traveller to the map, which takes this person as the transitioning neighbour
        // when it opens.
        UIDB::UIDBSetInt("DOV_neighborID", kTraveller);
        StateMachineFlow::ResetForTest();
        EVoksApp::ResetStartForTest();
        UIAUDIO::Instance()->ResetForTest();

        m_pad.SetCommandMap(g_voksCtrlCommands, g_voksCtrlNumCommands);
        // The pad, the controller manager and the viewer are process-wide pointers, so each old
        // value is kept for TearDown to put back.
        m_savedPad = EControllerManager::_ctrlPads[0];
        EControllerManager::_ctrlPads[0] = &m_pad;
        m_savedMan = _pCtrlMan;
        _pCtrlMan = &m_padMan;
        ASSERT_TRUE(m_padMan.Init());
        m_savedViewer = _gpKelViewer;
        _gpKelViewer = &m_viewer;
        m_viewer.SetPlayersControllerForTest(&m_pad);
        m_viewer.SetAnimLoadedForTest(true);
        // Heard is static and finds the fixture through this pointer, so it is set before the
        // watcher that calls Heard.
        s_pTest = this;
        KelViewer::s_callWatcherForHost = Heard;
    }
    void TearDown() override
    {
        // The map goes first, while the pad, the viewer and the texts it was opened with are still
        // in place.
        m_map.reset();
        KelViewer::s_callWatcherForHost = nullptr;
        s_pTest = nullptr;
        _gpKelViewer = m_savedViewer;
        EControllerManager::_ctrlPads[0] = m_savedPad;
        _pCtrlMan = m_savedMan;
        CURTarget::Shutdown();
        ShutdownUITablesForTest();
        UIDB::UIDBShutdown();
        // The global is cleared before the font is deleted, so it never points at a freed font.
        // The font is null when SetUp stopped before making it.
        gpParagraphFont = nullptr;
        if (m_font) m_font->SafeDelete();
        // Only one test sets this cheat, but the flag lives in the hub and would otherwise carry
        // over into the next test.
        GetULMGlobals()->Cheats.m_debugEnableAllLotSelectMap = false;
        GetULMGlobals()->m_pPelmoUiData = nullptr;
        StateMachineFlow::ResetForTest();
        EVoksApp::ResetStartForTest();
        LotManager::ResetForTest();
        LotToLotTransition::ResetForTest();
        ObjectWorld::TearDown();
    }

    Neighbor& Traveller() { return *m_hood->FindNeighborByID(kTraveller); }
    static LotManager& Lots() { return *LotManager::Instance(); }
    // Visit, Road and Open take lot numbers, while MiddleOf, PointAt and the map's own lot calls
    // take an index one lower: visiting lot number 4 makes index 3 visible.
    static void Visit(std::initializer_list<int16_t> lots)
    {
        for (const int16_t lot : lots) Lots().LotEntered(lot);
    }
    static void Road(uint8_t id, uint8_t from, uint8_t to, int16_t hours) { AddUsedRoad(id, from, to, hours); }

    // The map opened on lot number lot; what it sent while opening is
    // dropped.
    LSMTarget& Open(int32_t lot)
    {
        // Set before the map is built, since the map works out its home lot, island and marks
        // while opening.
        UIDB::UIDBSetInt("INV_LotNumber", lot);
        m_map.emplace();
        TakeCalls();
        UIAUDIO::Instance()->ResetForTest();
        return *m_map;
    }
    // One frame with the pointer on a screen pixel of the interface.
    void Frame(float x, float y)
    {
        // The cursor goes in as -1 to 1 across a 640 by 448 screen. For x = 600 that is 280.5 /
        // 320, which comes back as 600.5 and truncates to 600. The pad is updated before the map
        // so that the map reads this frame's pointer.
        m_pad.ResetControllerData(true);
        m_pad.UpdateButtonData(0);
        // Half a pixel on, so the tracker's truncation lands on the pixel.
        m_pad.UpdateCursorData((x + 0.5f - 320.0f) / 320.0f, (y + 0.5f - 224.0f) / 224.0f);
        m_pad.Update();
        m_map->Update();
    }
    // Through the idle updates and one more, the pointer at (x, y): the
    // pointer is read at the end of an update, the lot under it found at the
    // start of the next.
    void Settle(float x, float y)
    {
        // Seven updates are idle, the eighth reads the pointer and the ninth finds the lot under
        // it. On a map already past its idle updates this is more than enough.
        for (int i = 0; i < 9; ++i) Frame(x, y);
    }
    // The screen pixel of a lot's middle with its island in view.
    static std::pair<float, float> MiddleOf(int32_t lot)
    {
        // The rectangles are in map coordinates, and the island's centre point shifts them onto
        // the screen: with island 0's (-2, -10), map point (300, 240) is at pixel (298, 230).
        const LSMTarget::LotRect& r = LSMTarget::m_LotRectTable[lot];
        const auto& centre = LSMTarget::m_islandCenterPointTable[LSMTarget::IslandOfLot(lot)];
        return {float((r.left + r.right) / 2 + centre[0]), float((r.top + r.bottom) / 2 + centre[1])};
    }
    void PointAt(int32_t lot)
    {
        const auto [x, y] = MiddleOf(lot);
        Settle(x, y);
    }
    static void Set(const char* name) { SetVariableCommandTable::Instance()->ExecuteCommand(name, name, "1"); }
    static const std::vector<uint32_t>& Played() { return UIAUDIO::Instance()->PlayedForTest(); }
    static bool Requested() { return StateMachineFlow::IsFlowRequestPending(); }
    static bool RequestedLevel()
    {
        return Requested() && StateMachineFlow::GetFlowRequest() == StateMachineFlow::GAMESTATE_ENTER_LEVEL;
    }
    // Hands over the record and leaves it empty, so each take holds only what was sent since the
    // one before.
    std::vector<std::string> TakeCalls() { return std::exchange(m_calls, {}); }
    // The blocks sent with the command ("Reflow" or "Tween") since the last
    // take.
    std::vector<std::string> Blocks(const std::string& command)
    {
        std::vector<std::string> blocks;
        // Takes the whole record, so calls of other commands are dropped too: after
        // Blocks("Reflow") the tweens of the same frames are gone. The cut skips "cmdProc ", the
        // command and one space, 15 characters for Reflow.
        for (const std::string& call : TakeCalls())
            if (call.starts_with("cmdProc " + command + " ")) blocks.push_back(call.substr(9 + command.size()));
        return blocks;
    }
    static bool AnyHolds(const std::vector<std::string>& blocks, const std::string& text)
    {
        return std::any_of(blocks.begin(), blocks.end(),
                           [&](const std::string& b) { return b.find(text) != std::string::npos; });
    }
    static int32_t Width(const std::u16string& text)
    {
        // Measured with the test font in place, so expected widths follow the font instead of
        // being fixed numbers.
        KelParagraph p;
        p.Build(EVec2{0.0f, 0.0f}, EVec2{640.0f, 448.0f}, 12.0f, EVec4{1.0f, 1.0f, 1.0f, 1.0f},
                KelStringAlignment_Left, text.c_str());
        return int32_t(p.GetPrintWidth());
    }

    // Declared before the pad and the viewer, it would be destroyed after them; TearDown therefore
    // resets it explicitly.
    std::optional<LSMTarget> m_map;
    ERFont* m_font = nullptr;
    EController m_pad;
    EControllerManager m_padMan;
    KelViewer m_viewer;

private:
    // Joins the name and the arguments with single spaces, the form Blocks matches and cuts. Calls
    // that arrive while no fixture is set are ignored.
    static void Heard(const char* name, int32_t argc, const char* const* argv)
    {
        if (!s_pTest) return;
        std::string call = name ? name : "";
        for (int32_t i = 0; i < argc; ++i) call += std::string(" ") + argv[i];
        s_pTest->m_calls.push_back(call);
    }

    static inline LSMTargetTest* s_pTest = nullptr;
    std::vector<std::string> m_calls;
    EController* m_savedPad = nullptr;
    EControllerManager* m_savedMan = nullptr;
    KelViewer* m_savedViewer = nullptr;
};

TEST_F(LSMTargetTest, OpeningSetsTheDepartureAndMarksTheLotThePlayerIsOn)
{
    // Lot numbers 4 and 8 are indices 3 and 7 in the table below; the one road joins the player's
    // lot, number 3, to number 4.
    Visit({4, 8});
    Road(3, 3, 4, 2);
    LSMTarget& map = Open(3);
    EXPECT_EQ(EVoksApp::GetStartLot(), 3);
    EXPECT_EQ(EGlobal::GetPreviousLot(), 3);
    EXPECT_EQ(EGlobal::GetTransitionType(), Globs::kTTSavedGame);
    EXPECT_EQ(EGlobal::GetTransitioningNeighborID(), kTraveller);
    // The start lot and the previous lot keep the lot number 3, while the home lot is its index,
    // 2.
    EXPECT_EQ(map.GetHomeLot(), 2);
    EXPECT_EQ(map.GetCurrentIsland(), 0);

    const struct {
        int32_t lot;
        bool visible, blocked, halomark;
    } lots[] = {
        {2, true, false, true},    // the player's lot, though never visited
        {3, true, false, false},   // visited, a road leads there
        {7, true, true, false},    // visited, no road
        {5, false, true, false},   // never visited
    };
    for (const auto& l : lots) {
        SCOPED_TRACE(l.lot);
        const LSMTarget::LotRecord* const r = map.GetLot(l.lot);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->visible, l.visible);
        EXPECT_EQ(r->blocked, l.blocked);
        EXPECT_EQ(r->halomark, l.halomark);
    }
    EXPECT_EQ(map.GetLot(7)->shaderState, LSMTarget::kShaderWrongIsland) << "lot 7 lies on island 1";
    EXPECT_EQ(map.GetLot(3)->shaderState, LSMTarget::kShaderVisible);
}

TEST_F(LSMTargetTest, TheFirstSevenUpdatesDoNothingNotEvenTrackThePointer)
{
    Visit({5});
    LSMTarget& map = Open(1);
    const auto [x, y] = MiddleOf(4);
    for (int i = 0; i < 7; ++i) Frame(x, y);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(map.GetCursorPoint().x, 320.0f) << "the pointer is not read";
    EXPECT_EQ(map.GetHighlightedLot(), 0) << "still the lot the player is on";
    // This update still tests the old pointer position, where no lot is hit, and only then reads
    // the new one. The highlight is therefore lost for one frame before index 4 is found.
    Frame(x, y);
    EXPECT_EQ(map.GetHighlightedLot(), -1) << "the 8th update's hit test ran before the pointer moved";
    Frame(x, y);
    EXPECT_EQ(map.GetHighlightedLot(), 4);
    EXPECT_EQ(map.GetLot(4)->shaderState, LSMTarget::kShaderBlockedHighlight) << "no road leads there";
}

// The movie loads frames after the screen is asked for: what the map sent
// with the request reached nothing, and goes again once the movie is there.
TEST_F(LSMTargetTest, TheFirstPicturesGoAgainOnceTheMovieIsThere)
{
    LSMTarget& map = Open(3);
    // Eight frames go past the idle updates, so the missing pictures are due to the movie not
    // having reported itself. Blocks then empties the record for the check after the movie is
    // there.
    for (int i = 0; i < 8; ++i) Frame(320.0f, 224.0f);
    EXPECT_FALSE(AnyHolds(Blocks("Reflow"), "<id>LSM_halomark</id><x>")) << "no movie yet";
    // This query is the movie's sign that it is loaded; the next update sends the pictures again.
    EXPECT_EQ(UITestTarget::AnswerText(map.GetVariable("LSM_exists")), "loaded");
    Frame(320.0f, 224.0f);
    const std::vector<std::string> blocks = Blocks("Reflow");
    const LSMTarget::LotRect& r = LSMTarget::m_LotRectTable[2];
    // The halo's left edge is 16 pixels left of the middle of the player's lot, index 2, and the
    // map container sits at island 0's centre point.
    EXPECT_TRUE(AnyHolds(blocks, "<id>LSM_halomark</id><x>" + std::to_string((r.left + r.right) / 2 - 16) + "</x>"));
    EXPECT_TRUE(AnyHolds(blocks, "<id>LSM_map_container</id><x>-2</x><y>-10</y>"));
    EXPECT_TRUE(AnyHolds(blocks, "<id>LSM_2</id><v>1</v>")) << "the lots' visibility";
    Frame(320.0f, 224.0f);
    EXPECT_FALSE(AnyHolds(Blocks("Reflow"), "<id>LSM_halomark</id><x>")) << "once";
}

TEST_F(LSMTargetTest, SelectingTheLotThePlayerIsOnChangesNothingButEntersTheLevel)
{
    LSMTarget& map = Open(1);
    PointAt(0);
    ASSERT_EQ(map.GetHighlightedLot(), 0);
    // Opening set the type to a saved game. A different value is put in afterwards, so that any
    // write by the select would show.
    EGlobal::SetTransitionType(Globs::kTTNewGame);
    Set("LSM_select");
    EXPECT_TRUE(RequestedLevel());
    EXPECT_EQ(EVoksApp::GetStartLot(), 1);
    EXPECT_EQ(EGlobal::GetTransitionType(), Globs::kTTNewGame);
    EXPECT_EQ(Traveller().GetNeighborPersonData(LSMTarget::kTransitionPersonData), kOldTransition);
    EXPECT_EQ(Played(), std::vector<uint32_t>{LSMTarget::kTravelSound});
}

TEST_F(LSMTargetTest, SelectingAReachableLotSendsThePersonAlongThePathsLastRoad)
{
    Visit({4, 5});
    // The only way from lot number 1 to 5 runs over roads 20, 21 and 22, so the person is given
    // 22. Lot number 3 on the way is not visited, which does not break the path.
    Road(20, 1, 3, 1);
    Road(21, 3, 4, 1);
    Road(22, 4, 5, 1);
    LSMTarget& map = Open(1);
    PointAt(4);
    ASSERT_EQ(map.GetHighlightedLot(), 4);
    Set("LSM_select");
    EXPECT_TRUE(RequestedLevel());
    EXPECT_EQ(EVoksApp::GetStartLot(), 5);
    EXPECT_EQ(EGlobal::GetTransitionType(), Globs::kTTViaMap);
    EXPECT_EQ(Traveller().GetNeighborPersonData(LSMTarget::kTransitionPersonData), 22);
    EXPECT_EQ(Played(), std::vector<uint32_t>{LSMTarget::kTravelSound});
    // The sound count stays at one, the travel sound, so the cancel was not acted on.
    Set("LSM_cancel");
    EXPECT_EQ(Played().size(), 1u) << "nothing answers while the request is pending";
}

TEST_F(LSMTargetTest, ARefusedSelectOnTheRightHalfMovesToTheNextIslandOnlyWithAVisitedLot)
{
    // A refused select plays one error sound. On the right half it also tries the next island, and
    // a second error sound follows if that is refused as well. Lot number 9 is index 8 on island
    // 1; the third case points at x = 290, left of the middle at 320, so no move is tried.
    const struct {
        const char* why;
        std::vector<int16_t> visited;
        float x, y;
        int32_t desired;
        std::vector<uint32_t> sounds;
    } cases[] = {
        {"empty map, right half, island 1 visited", {9}, 600.0f, 160.0f, 1, {UIObjectBase::kErrorSoundID}},
        {"empty map, right half, island 1 unvisited",
         {},
         600.0f,
         160.0f,
         0,
         {UIObjectBase::kErrorSoundID, UIObjectBase::kErrorSoundID}},
        // Lot 4's left end reaches past the screen's middle.
        {"blocked lot on the left half", {4}, 290.0f, 140.0f, 0, {UIObjectBase::kErrorSoundID}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Visits would otherwise add up from case to case, and lot number 9 from the first would
        // open island 1 in the second.
        LotManager::ResetForTest();
        for (const int16_t lot : c.visited) Lots().LotEntered(lot);
        LSMTarget& map = Open(1);
        Settle(c.x, c.y);
        // Only the third case has a lot under the pointer: number 4, index 3, blocked because no
        // road leads there.
        ASSERT_EQ(map.GetHighlightedLot(), c.visited == std::vector<int16_t>{4} ? 3 : -1);
        Set("LSM_select");
        EXPECT_FALSE(Requested());
        EXPECT_EQ(Played(), c.sounds);
        EXPECT_EQ(map.GetDesiredIsland(), c.desired);
        m_map.reset();
    }
}

TEST_F(LSMTargetTest, LotOneIsNeverHitAndOtherLotsOnlyInsideTheirInsetRectangle)
{
    // With every lot visited, a miss below is due to the rectangles and not to a hidden lot.
    Lots().UnlockEverything();
    LSMTarget& map = Open(1);
    const LSMTarget::LotRect& three = LSMTarget::m_LotRectTable[3];
    // A lot is hit from ten pixels inside its rectangle, edges included: left + 10 hits and left +
    // 9 does not. Where two lots overlap, the lower index wins, as at (300, 240).
    const struct {
        const char* why;
        int32_t mapX, mapY;
        int32_t lot;
    } points[] = {
        {"lot 3's inset corner, edges inclusive", three.left + 10, three.top + 10, 3},
        {"lot 3's far inset corner", three.right - 10, three.bottom - 10, 3},
        {"just outside lot 3's inset", three.left + 9, three.top + 30, -1},
        {"lot 2 is tested before lot 3", 300, 240, 2},
    };
    // Island 0's centre point moves the map by (-2, -10).
    for (const auto& p : points) {
        SCOPED_TRACE(p.why);
        // Undoes the map's shift, so map point (300, 240) is pointed at from pixel (298, 230).
        Settle(float(p.mapX - 2), float(p.mapY - 10));
        EXPECT_EQ(map.GetLotAtCursor(), p.lot);
    }
    // Wherever the pointer goes, every lot of the map visited.
    for (float y = 20.0f; y <= 428.0f; y += 8.0f) {
        // One frame for each point is enough, since the idle updates were used up by the points
        // above.
        for (float x = 20.0f; x <= 620.0f; x += 8.0f) {
            Frame(x, y);
            ASSERT_NE(map.GetLotAtCursor(), 1) << x << ", " << y;
        }
    }
}

TEST_F(LSMTargetTest, LeftMovesWithoutAskingAndRightRefusesAnIslandWithoutAVisitedLot)
{
    Visit({9});
    LSMTarget& map = Open(9);
    ASSERT_EQ(map.GetCurrentIsland(), 1);
    EXPECT_EQ(map.GetLot(8)->shaderState, LSMTarget::kShaderVisible) << "the player's lot is on the island shown";
    EXPECT_EQ(map.GetLot(0)->shaderState, LSMTarget::kShaderWrongIsland);
    // Gets past the idle updates first, so that the update after the left press can start the
    // scroll.
    Settle(320.0f, 224.0f);
    Set("LSM_right");
    EXPECT_EQ(map.GetDesiredIsland(), 1);
    EXPECT_EQ(Played(), std::vector<uint32_t>{UIObjectBase::kErrorSoundID});
    // The arrow is still shown pressed although the move is refused.
    EXPECT_TRUE(AnyHolds(Blocks("Reflow"), "PressArrow,Right"));
    Set("LSM_left");
    EXPECT_EQ(map.GetDesiredIsland(), 0) << "island 0 has no visited lot, and left does not ask";
    // The press only sets the desired island; the next update makes it the current one and starts
    // the single tween whose callback ends the scroll.
    Frame(320.0f, 224.0f);
    EXPECT_TRUE(map.IsScrolling());
    EXPECT_EQ(map.GetCurrentIsland(), 0);
    const std::vector<std::string> tweens = Blocks("Tween");
    ASSERT_EQ(tweens.size(), 1u);
    EXPECT_NE(tweens[0].find("<id>LSM_map_container</id><d>940</d><m>1</m><cb>LSM_tween_callback</cb>"),
              std::string::npos)
        << tweens[0];
    Set("LSM_right");
    EXPECT_EQ(map.GetDesiredIsland(), 0) << "not while scrolling";
    // The movie reports the end of the tween. The lots are then shaded for island 0, so the
    // player's own lot, index 8, now counts as off the island.
    Set("LSM_tween_callback");
    EXPECT_FALSE(map.IsScrolling());
    EXPECT_EQ(map.GetLot(8)->shaderState, LSMTarget::kShaderWrongIsland);
}

TEST_F(LSMTargetTest, TheCheatVisitsEveryLotAndBlocksNone)
{
    // Nothing is visited and no road is laid, so only the cheat can make the lots visible and
    // unblocked.
    GetULMGlobals()->Cheats.m_debugEnableAllLotSelectMap = true;
    LSMTarget& map = Open(1);
    for (int32_t lot = 0; lot < LSMTarget::kNumLots; ++lot) {
        SCOPED_TRACE(lot);
        EXPECT_TRUE(map.GetLot(lot)->visible);
        EXPECT_FALSE(map.GetLot(lot)->blocked);
    }
}

TEST_F(LSMTargetTest, TheTravelTextGivesHoursAndMinutesOrTooTired)
{
    Visit({3, 4, 5});
    Road(20, 1, 4, 2);
    Road(21, 4, 5, 0);  // a road of no time takes a quarter of an hour
    LSMTarget& map = Open(1);
    // Index 3 is lot number 4, two hours by road 20. Index 4 adds road 21's quarter of an hour,
    // giving 2h15. Minutes are not padded, hence 2h0. Index 2 is visited but has no road, and it
    // reads the same as pointing at no lot.
    const struct {
        int32_t lot;
        const char16_t* text;
    } cases[] = {{3, u"2h0 away"}, {4, u"2h15 away"}, {2, u"Too tired"}, {-1, u"Too tired"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lot);
        if (c.lot >= 0)
            PointAt(c.lot);
        else
            Settle(600.0f, 40.0f);
        ASSERT_EQ(map.GetHighlightedLot(), c.lot);
        EXPECT_EQ(std::u16string(map.MakeTravelTimeMsg().c_str()), c.text);
    }
}

TEST_F(LSMTargetTest, TheInformationBoxOpensAtTheTextWidthAndClosesAfterSixIdleUpdates)
{
    Visit({5});
    LSMTarget& map = Open(1);
    PointAt(4);
    ASSERT_EQ(map.GetHighlightedLot(), 4);
    // The lot cannot be reached and the disc has no house names here: the
    // travel text is the wider.
    const int32_t w = Width(u"Too tired");
    ASSERT_GT(w, 0);
    const std::vector<std::string> sizing = Blocks("Reflow");
    // The background is 12 pixels larger than the box both ways: w + 108 by 62 around w + 96 by
    // 50.
    EXPECT_TRUE(AnyHolds(sizing, "<id>LSM_info_gadget_bkg</id><ga>Resize, " + std::to_string(w + 108) + ", 62</ga>"));
    EXPECT_TRUE(AnyHolds(sizing, "<id>LSM_info_gadget</id><ga>Resize, " + std::to_string(w + 96) + ", 50</ga>"));
    EXPECT_EQ(map.GetOpenBoxLength(), w);

    // The pointer leaves here, but this update still works with lot 4 under it, and so it shows
    // the texts.
    Frame(600.0f, 40.0f);
    EXPECT_TRUE(AnyHolds(Blocks("Reflow"), "<id>LSM_travel_time</id><v>1</v><fo>12</fo>"))
        << "the texts show once the box has its width";
    // These six updates find no lot and must leave the box open; the seventh, after the loop,
    // sends the two closing tweens, one for the box and one for its background.
    for (int i = 1; i <= 6; ++i) {
        Frame(600.0f, 40.0f);
        EXPECT_TRUE(Blocks("Tween").empty()) << i << " updates without a lot";
    }
    Frame(600.0f, 40.0f);
    const std::vector<std::string> closing = Blocks("Tween");
    ASSERT_EQ(closing.size(), 2u);
    EXPECT_TRUE(AnyHolds(closing, "<id>LSM_info_gadget_bkg</id><d>125</d><m>0</m>"));
    EXPECT_TRUE(AnyHolds(closing, "<id>LSM_info_gadget</id><d>125</d><m>0</m>"));
    EXPECT_FALSE(map.IsInfoBoxOpen());
}

TEST_F(LSMTargetTest, AMapOpenedOffTheMapTouchesNoLotAndLeavesAtItsFirstUpdate)
{
    // Three numbers with no place on the map: zero, one too high and one negative.
    for (const int32_t lot : {0, 28, -3}) {
        SCOPED_TRACE(lot);
        // Marker values: opening on a lot of the map would overwrite both with that lot's number.
        EVoksApp::SetStartLot(5);
        EGlobal::SetPreviousLot(6);
        StateMachineFlow::ResetForTest();
        LSMTarget& map = Open(lot);
        EXPECT_EQ(EVoksApp::GetStartLot(), 5);
        EXPECT_EQ(EGlobal::GetPreviousLot(), 6);
        EXPECT_EQ(map.GetHomeLot(), -1);
        for (int32_t i = 0; i < LSMTarget::kNumLots; ++i) EXPECT_FALSE(map.GetLot(i)->halomark);
        // Opening alone asks for nothing. The request comes with the first update, which does not
        // wait out the seven idle ones.
        EXPECT_FALSE(Requested());
        map.Update();
        EXPECT_TRUE(RequestedLevel());
        m_map.reset();
    }
}

}  // namespace
