// Input sessions over a scripted controller: the start-up lockout, the
// stick's dead zone, rows that share a command, the action-text button
// across a tool change, idle time, and a session opened before any
// controller is mapped to the player.
#include "target/game/interactor/InteractorInputManager.h"

#include "common/engine/core/EController.h"
#include "common/engine/core/EControllerManager.h"
#include "target/game/interactor/InteractorManager.h"
#include "target/game/interactor/InteractorSessionTables.h"
#include "target/game/interactor/InteractorStandIns.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using namespace InteractorModule;
using IIM = InteractorInputManager;
namespace Tables = InteractorModule::SessionTables;

// Logs every command callback as text.
class ListeningTool : public InertInteractor {
public:
    // The number in each logged line is the command's enum value, so "pressed 0 1.00" is command 0
    // at full value. A release carries no value and is logged as 0.00.
    void OnCommandPressed(InteractorCommand c, float v) override { Log("pressed", c, v); }
    void OnCommandReleased(InteractorCommand c) override { Log("released", c, 0.0f); }
    void OnCommandUpdate(InteractorCommand c, float v) override { Log("update", c, v); }
    void OnCommandRepeated(InteractorCommand c, float v) override { Log("repeated", c, v); }

    std::vector<std::string> m_log;

private:
    void Log(const char* what, InteractorCommand c, float v)
    {
        // snprintf never writes past the buffer and ends the text with a null. Two decimals keep
        // the expected strings short and free of float noise.
        char line[48];
        std::snprintf(line, sizeof line, "%s %d %.2f", what, int(c), double(v));
        m_log.push_back(line);
    }
};

// One separate bit per button, so that they can be combined in a held mask and matched against the
// command map and the filter mask.
constexpr uint32_t kSelectBit = 0x1;
constexpr uint32_t kPreviewBit = 0x2;
constexpr uint32_t kBuildBit = 0x4;
constexpr uint32_t kActionTextBit = 0x8;
constexpr float kFrame = 0.1f;

// Puts its own pad and controller manager into the globals, so that the session code reads buttons
// and sticks the test has set.
class InteractorInputManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        InteractorManager::ResetForTest();
        m_pad.SetCommandMap(m_map, int32_t(std::size(m_map)));
        // Both globals are remembered before they are replaced; TearDown puts them back because
        // the fixture's pad and manager die with the test.
        m_savedPad = EControllerManager::_ctrlPads[0];
        EControllerManager::_ctrlPads[0] = &m_pad;
        m_savedMan = _pCtrlMan;
        _pCtrlMan = &m_padMan;
        m_padMan.Init();
    }
    void TearDown() override
    {
        // The session is closed first, while the fixture's pad and manager are still the ones
        // installed.
        m_sessions.CloseSession(0);
        EControllerManager::_ctrlPads[0] = m_savedPad;
        _pCtrlMan = m_savedMan;
        InteractorManager::ResetForTest();
    }

    // One frame of the pad with these buttons held and stick 0's x there,
    // then the sessions' update.
    void Frame(uint32_t held = 0, float stickX = 0.0f)
    {
        // The pad is cleared, given this frame's state and updated before the sessions run, so
        // they see the new state in the same frame. A button missing from `held` therefore counts
        // as let go.
        m_pad.ResetControllerData(true);
        m_pad.UpdateButtonData(held);
        m_pad.UpdateStickData(0, 0, stickX);
        m_pad.Update();
        m_sessions.Update(kFrame);
    }
    // Runs exactly the lockout's number of frames, so the next Frame call is the first that can
    // give commands.
    void PassLockout(uint32_t held = 0)
    {
        for (int32_t i = 0; i < IIM::kInitialControlLockout; ++i) Frame(held);
    }
    // With nSticks at 0, no row of the stick table is mapped; a test that wants a stick command
    // has to ask for it.
    void Open(ListeningTool& tool, const IIM::ButtonSemantic* buttons, int32_t n, int32_t nSticks = 0)
    {
        m_sessions.OpenSession(0, &tool, n, buttons, nSticks, Tables::kCursorSticks, "Test", 100);
    }
    // Takes the row count from the array's type, so a table can grow without its callers changing.
    template <size_t N>
    void Open(ListeningTool& tool, const IIM::ButtonSemantic (&buttons)[N], int32_t nSticks = 0)
    {
        Open(tool, buttons, int32_t(N), nSticks);
    }

    EBtnToCmdAssoc m_map[5] = {{ECTRL_CMD_SELECT, kSelectBit},
                               {ECTRL_CMD_CURSOR_ROOM_PREVIEW, kPreviewBit},
                               {ECTRL_CMD_CURSOR_ROOM_BUILD, kBuildBit},
                               {ECTRL_CMD_VIEW_ACTION_TEXT, kActionTextBit},
                               {0x7FFFFFFF, 0}};
    EController m_pad;
    EControllerManager m_padMan;
    EController* m_savedPad = nullptr;
    EControllerManager* m_savedMan = nullptr;
    // Built for one player, so id 0 is the only one with a session; the last fixture test relies
    // on this.
    IIM m_sessions{1};
    ListeningTool m_tool;
};

TEST_F(InteractorInputManagerTest, AButtonHeldAtOpenAndReleasedInTheLockoutGivesNothing)
{
    // This frame comes before the session opens, so the button is already down when the lockout
    // starts.
    Frame(kSelectBit);
    Open(m_tool, Tables::kDirectButtons);
    for (int32_t i = 0; i < 10; ++i) Frame(kSelectBit);
    Frame();
    // Ten held frames, one released and these together make up the lockout exactly, so the press
    // after them falls on the first open frame.
    for (int32_t i = 11; i < IIM::kInitialControlLockout; ++i) Frame();
    EXPECT_TRUE(m_tool.m_log.empty());
    Frame(kSelectBit);
    EXPECT_EQ(m_tool.m_log, (std::vector<std::string>{"pressed 0 1.00"})) << "the lockout is over";
}

TEST_F(InteractorInputManagerTest, TheStickIsPressedUpdatedAndReleasedAcrossTheDeadZoneAndReleasedAtRest)
{
    Open(m_tool, Tables::kDirectButtons, 0);
    // Maps stick 0, axis 0 to a command by hand, so that this is the one stick command in the log.
    m_sessions.GetSessionData(0)->AddCommandMapping(IIM::EICMD_CURSOR_TRANSLATE_X, 0, 0);
    PassLockout();
    m_tool.m_log.clear();
    // 0.5 leaves the dead zone and gives a press, 0.55 an update. 0.05 is back inside and gives a
    // release, which is then repeated on each frame at rest, so a tool must accept releases with
    // no press before them.
    for (const float x : {0.5f, 0.55f, 0.05f, 0.05f, 0.0f}) Frame(0, x);
    EXPECT_EQ(m_tool.m_log, (std::vector<std::string>{"pressed 7 0.50", "update 7 0.55", "released 7 0.00",
                                                      "released 7 0.00", "released 7 0.00"}));
}

TEST_F(InteractorInputManagerTest, OfTwoRowsOfOneCommandOnlyTheLatersButtonGivesIt)
{
    Open(m_tool, Tables::kWallButtons);
    // The pad finds the filter through the session's filter id. Both buttons stay in its mask
    // although one of them no longer leads to a command.
    const EButtonFilter& filter =
        m_pad.GetFilterEntry(m_pad.GetFilterIndex(uint32_t(m_sessions.GetSessionData(0)->GetControllerFilterId())));
    EXPECT_EQ(filter.m_filterMask & (kPreviewBit | kBuildBit), kPreviewBit | kBuildBit)
        << "the earlier row's button stays claimed";
    PassLockout();
    m_tool.m_log.clear();
    // Commands 29 and 30 are updated on every frame whatever is held, so two frames give four
    // lines. What matters is that no press of command 3 is among them.
    Frame(kPreviewBit);
    Frame();
    EXPECT_EQ(m_tool.m_log,
              (std::vector<std::string>{"update 29 0.00", "update 30 0.00", "update 29 0.00", "update 30 0.00"}))
        << "room preview gives no command";
    m_tool.m_log.clear();
    Frame(kBuildBit);
    EXPECT_EQ(m_tool.m_log, (std::vector<std::string>{"pressed 3 1.00", "update 29 0.00", "update 30 0.00"}));
}

TEST_F(InteractorInputManagerTest, TheActionTextButtonHeldAcrossAToolChangeReachesTheNewToolOnlyAfterItsRelease)
{
    const IIM::ButtonSemantic actionText[] = {{ECTRL_CMD_VIEW_ACTION_TEXT, IIM::EICMD_ACCEPT_3}};
    Open(m_tool, actionText);
    PassLockout();
    Frame(kActionTextBit);
    EXPECT_EQ(m_tool.m_log, (std::vector<std::string>{"pressed 2 1.00"}));

    // The tool changes while the button is held; it is let go and pressed
    // again just as the new session's lockout ends.
    ListeningTool next;
    m_sessions.CloseSession(0);
    Open(next, actionText);
    // One frame short of the lockout with the button held; the release below uses up the last
    // locked frame, so the new session never reports it.
    for (int32_t i = 0; i + 1 < IIM::kInitialControlLockout; ++i) Frame(kActionTextBit);
    Frame();
    Frame(kActionTextBit);
    EXPECT_TRUE(next.m_log.empty()) << "its release was never seen";
    // A release seen outside the lockout is reported and frees the button, so the press after it
    // gets through.
    Frame();
    Frame(kActionTextBit);
    EXPECT_EQ(next.m_log, (std::vector<std::string>{"released 2 0.00", "pressed 2 1.00"}));

    InteractorManager::ResetForTest();
    // The flag is static and outlives sessions, which is how the held button carried over to the
    // new tool. Left false, it would hold back the first press in a later test.
    EXPECT_TRUE(IIM::cButtonCmdUp) << "the tests' reset puts it back";
}

TEST_F(InteractorInputManagerTest, IdleTimeGrowsAfterTheLockoutAndAStickMoveZeroesIt)
{
    Open(m_tool, Tables::kDirectButtons);
    PassLockout();
    EXPECT_EQ(m_tool.GetIdleTime(), 0.0f) << "the lockout counts no idle time";
    // Ten frames of 0.1 s should add up to 1 s; the tolerance takes in the rounding of repeated
    // float sums.
    for (int32_t i = 0; i < 10; ++i) Frame();
    EXPECT_NEAR(m_tool.GetIdleTime(), 10 * kFrame, 1e-5f);
    // No stick is mapped to a command in this session, so idle time follows the stick itself and
    // not the commands given.
    Frame(0, 0.1f);
    EXPECT_EQ(m_tool.GetIdleTime(), 0.0f);
    Frame(0, 0.1f);
    Frame(kSelectBit);
    EXPECT_EQ(m_tool.GetIdleTime(), 0.0f) << "a held button";
}

TEST_F(InteractorInputManagerTest, ASessionOpenedWithoutAPlayerControllerWaitsForOneAndStartsItsLockoutThen)
{
    m_padMan.UnmapPlayer();
    // A manager with no player mapped takes the place of the fixture's, so the session finds no
    // controller when it opens.
    EControllerManager unmapped;
    _pCtrlMan = &unmapped;
    Open(m_tool, Tables::kDirectButtons);
    // -1 marks a session still without a filter. The frames that follow must neither give commands
    // nor use up the lockout.
    EXPECT_EQ(m_sessions.GetSessionData(0)->GetControllerFilterId(), -1);
    PassLockout();
    Frame(kSelectBit);
    Frame();
    EXPECT_TRUE(m_tool.m_log.empty());

    unmapped.MapPlayerToController(0);
    // This update finds the new mapping and is already the first locked frame, which is why the
    // loop below starts at 1. The press at frame 5 is swallowed.
    Frame();
    EXPECT_NE(m_sessions.GetSessionData(0)->GetControllerFilterId(), -1);
    for (int32_t i = 1; i < IIM::kInitialControlLockout; ++i) Frame(i == 5 ? kSelectBit : 0u);
    EXPECT_TRUE(m_tool.m_log.empty()) << "a new lockout";
    Frame(kSelectBit);
    EXPECT_EQ(m_tool.m_log, (std::vector<std::string>{"pressed 0 1.00"}));
    m_sessions.CloseSession(0);
    // `unmapped` is a local, so the global pointer must leave it before the test returns.
    _pCtrlMan = &m_padMan;
}

TEST_F(InteractorInputManagerTest, APlayerWithoutASessionOpensAndClosesNothing)
{
    for (const int32_t player : {1, -1}) {
        // Ids on both sides of the valid range are refused, and closing them must do nothing as
        // well; player 0's session is checked afterwards for a tool set by mistake.
        EXPECT_FALSE(m_sessions.OpenSession(player, &m_tool, 1, Tables::kRayButtons, 0, Tables::kCursorSticks, "Test",
                                            100))
            << player;
        m_sessions.CloseSession(player);
    }
    EXPECT_EQ(m_sessions.GetSessionData(0)->GetInteractor(), nullptr);
}

TEST(InteractorInputNames, KnownCommandsAreNamedAndTheRestUnknown)
{
    EXPECT_STREQ(Debug_GetNameFromCommand(IIM::EICMD_ACCEPT_1), "InteractorInputManager::EICMD_ACCEPT_1");
    EXPECT_STREQ(Debug_GetNameFromCommand(IIM::EICMD_TRACK_CONTROLLER_CURSOR_Y),
                 "InteractorInputManager::EICMD_TRACK_CONTROLLER_CURSOR_Y");
    // Not every valid command has a name: the first two are real ones and still get the fallback
    // text, as does the count that ends the enum.
    for (const IIM::InteractorCommand c : {IIM::EICMD_ACCEPT_3, IIM::EICMD_UNDO, IIM::EICMD_COUNT})
        EXPECT_STREQ(Debug_GetNameFromCommand(c), "InteractorInputManager::unknown cmd") << int(c);
    int32_t stick = -1;
    int32_t axis = -1;
    // Stick and axis each take 16 bits of the packed word, so (1, 1) packs to 0x10001. Both
    // outputs start at -1 to show that unpacking wrote them.
    UnpackStickCommand(PackStickCommand(1, 1), stick, axis);
    EXPECT_EQ(PackStickCommand(1, 1), 0x10001u);
    EXPECT_EQ(stick, 1);
    EXPECT_EQ(axis, 1);
}

}  // namespace
