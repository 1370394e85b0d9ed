// The remote and pad back ends: what a sample becomes in the engine's bits
// and sticks, the device errors, the slots and the queries over all of them,
// the remote's information and the HOME button.
#include "common/engine/wii/VoksCtrlCommands.h"
#include "tests/common/engine/wii/ControllerWorld.h"

#include <vector>

namespace {

class EWiiControllerManagerTest : public ControllerWorld {};

TEST_F(EWiiControllerManagerTest, InitMapsThePlayerAndHandsTheRemoteLibraryItsMemory)
{
    // Init has already run in the fixture's SetUp, so these lines read what it left behind.
    EXPECT_TRUE(m_manager.GetPlayerMapped());
    EXPECT_EQ(m_manager.GetPlayerController(), &Slot(0));
    EXPECT_EQ(WPADGetAllocatorForTest(), &WPADalloc32);
    EXPECT_EQ(WPADGetFreeForTest(), &WPADfree32);
    EXPECT_EQ(WPADalloc32(64), nullptr) << "no resource heap in this program";
    for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(Slot(i).HasVibration()) << i;
    m_manager.UnmapPlayer();
    m_manager.MapPlayerToController(2);
    EXPECT_EQ(m_manager.GetPlayerController(), &Slot(2));
}

TEST_F(EWiiControllerManagerTest, ANewlyPressedButtonShowsOnceAHeldOneEveryFrame)
{
    // The sample is set once and stays held over all three updates, so the two sequences differ
    // only in how each bit is fed: 0x40 (A) comes from the new press and is gone by the second
    // frame, 0x10 (B) from the held state.
    Remote(0, KPAD_BUTTON_A | KPAD_BUTTON_B);
    std::vector<bool> a;
    std::vector<bool> b;
    for (int frame = 0; frame < 3; ++frame) {
        m_manager.Update();
        a.push_back(Slot(0).GetBtnDown(0x40, kAll));
        b.push_back(Slot(0).GetBtnDown(0x10, kAll));
    }
    EXPECT_EQ(a, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(b, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Slot(0).GetStatus(), 0x7);
}

// The pad's triggers are 0x4 and 0x8, the bits the remote library gives
// the cross-pad's down and up: whatever a remote holds, the engine never
// sees a trigger, so the credits' speed is the pad's alone.
TEST_F(EWiiControllerManagerTest, ARemoteNeverReportsThePadsTriggers)
{
    // Opposite stick corners bring in all four direction bits, and two frames cover both the newly
    // pressed and the held state of the buttons.
    for (const KPADVec2 stick : {KPADVec2{1.0f, 1.0f}, KPADVec2{-1.0f, -1.0f}}) {
        Remote(0, 0xFFFFu, true, stick);
        for (int frame = 0; frame < 2; ++frame) {
            m_manager.Update();
            // Without this check an empty mask would satisfy the next line too.
            EXPECT_NE(Slot(0).GetBtnDownMask(kAll), 0u) << "the remote's buttons are seen";
            EXPECT_EQ(Slot(0).GetBtnDownMask(kAll) & 0xCu, 0u) << stick.x << ", frame " << frame;
        }
    }
}

TEST_F(EWiiControllerManagerTest, TheNunchukStickSetsItsDirectionsPastTheDeadZoneUnlessOvershadowed)
{
    // A direction is dropped when the other axis is more than twice as strong: 0.7 against 0.3
    // leaves only up, while 0.6 against 0.4 keeps both, since 0.6 is under 0.8. Bits 0x10000 and
    // 0x20000 are up and right; 0xC0000 is down and left together.
    const struct {
        bool nunchuk;
        KPADVec2 stick;
        uint32_t bits;
    } cases[] = {
        {true, {0.3f, 0.7f}, 0x10000},                                // up more than twice right
        {true, {0.5f, 0.5f}, 0x30000},   {true, {0.2f, -0.2f}, 0x0},  // inside the dead zone
        {true, {-0.6f, -0.4f}, 0xC0000}, {false, {0.9f, 0.9f}, 0x0},  // no nunchuk, no stick
    };
    for (const auto& c : cases) {
        Remote(0, 0, c.nunchuk, c.stick);
        m_manager.Update();
        EXPECT_EQ(Slot(0).GetBtnDownMask(kAll) & 0xF0000u, c.bits) << c.stick.x << ", " << c.stick.y;
        // The dead zone governs the direction bits only: a stick at -0.2 is still returned as
        // sampled. Without a nunchuk the value is 0 although the host sample holds 0.9.
        EXPECT_EQ(Slot(0).GetStick(0, 1, kAll), c.nunchuk ? c.stick.y : 0.0f);
    }
}

TEST_F(EWiiControllerManagerTest, ThePadIsClampedScaledAndReadIntoSlotThree)
{
    // The kept 9 is divided by 40 to give 0.225. The trigger loses 30 and its bit needs more than
    // 10 left: 40 leaves 10 and sets nothing, 41 leaves 11 and sets 0x4.
    const struct {
        int8_t x, y;
        uint8_t trigger;
        float value;
        uint32_t bits;
    } cases[] = {
        {20, 20, 40, 0.225f, 0x30000},  // length 28.3 keeps 9 per axis; trigger 40 keeps 10
        {10, 10, 41, 0.0f, 0x4},        // inside the dead zone; trigger 41 keeps 11
        {0, 100, 0, 1.0f, 0x10000},     // capped at the outer radius, then clamped to 1
    };
    for (const auto& c : cases) {
        PADStatus s;
        s.err = PAD_ERR_NONE;
        s.stickX = c.x;
        s.stickY = c.y;
        s.triggerL = c.trigger;
        Pad(s);
        m_manager.Update();
        EXPECT_EQ(Slot(3).GetStick(0, 1, kAll), c.value) << int(c.x) << ", " << int(c.y);
        EXPECT_EQ(Slot(3).GetBtnDownMask(kAll), c.bits) << int(c.x) << ", " << int(c.y);
    }
}

TEST_F(EWiiControllerManagerTest, CommandQueriesOverAllSlotsFindTheFirstThatAnswers)
{
    std::vector<EBtnToCmdAssoc> map(g_voksCtrlCommands, g_voksCtrlCommands + g_voksCtrlNumCommands);
    m_manager.MapControllerCommands(map.data(), g_voksCtrlNumCommands);
    EXPECT_FALSE(m_manager.GetPlayerMapped()) << "a new map asks for the player again";
    Remote(0, KPAD_BUTTON_A);
    m_manager.Update();
    // 99 is no slot number, so the 0 expected below can only have been written by the query. A
    // caller that does not need the slot may pass null, as the next query does.
    uint32_t index = 99;
    EXPECT_TRUE(m_manager.GetCmdPressedAllCtrl(ECTRL_CMD_SELECT, &index, kAll));
    EXPECT_EQ(index, 0u);
    EXPECT_TRUE(m_manager.GetCmdPressedAllCtrl(ECTRL_CMD_SELECT, nullptr, kAll));
    EXPECT_FALSE(m_manager.GetCmdDownAllCtrl(ECTRL_CMD_CANCEL, &index, kAll));
    EXPECT_TRUE(m_manager.GetCmdPressedExclAllCtrl(ECTRL_CMD_SELECT, nullptr, kAll));
    EXPECT_FALSE(m_manager.GetCmdPressedExclAllCtrl(ECTRL_CMD_START_GAME, nullptr, kAll));
    EXPECT_EQ(m_manager.GetController(4), nullptr);
    EXPECT_EQ(m_manager.FindActiveController(), 0);
}

TEST_F(EWiiControllerManagerTest, AnUnstableReadKeepsTheDataAMissingRemoteClearsIt)
{
    Remote(0, KPAD_BUTTON_B);
    m_manager.Update();
    Remote(0, KPAD_BUTTON_B, false, {}, -2);
    m_manager.Update();
    // The kept buttons look like a fresh sample, so code that needs to tell them apart has to ask
    // IsStable.
    EXPECT_FALSE(Slot(0).IsStable());
    EXPECT_TRUE(Slot(0).GetBtnDown(0x10, kAll)) << "-2 keeps the last data";
    Remote(0, KPAD_BUTTON_B, false, {}, -1);
    m_manager.Update();
    EXPECT_EQ(Slot(0).GetStatus(), 0);
    EXPECT_FALSE(Slot(0).GetBtnDown(0x10, kAll));
    EXPECT_EQ(Slot(0).GetBtnUpMask(kAll), 0xFFFFFFFFu) << "every bit up";
}

TEST_F(EWiiControllerManagerTest, OnlyChannelZeroStaysConnectedAndChannelThreeNeverFeedsThePad)
{
    Remote(1, KPAD_BUTTON_B);
    Remote(3, KPAD_BUTTON_B);
    // Channel 1 is read and then dropped within this one update, so its slot still receives B and
    // the second update finds nothing left to disconnect. No pad status is set in this test, which
    // is why channel 3 is reset in both updates.
    m_manager.Update();
    EXPECT_EQ(WPADGetDisconnectCountForTest(1), 1u);
    EXPECT_EQ(WPADProbe(1, nullptr), WPAD_ERR_NO_CONTROLLER);
    EXPECT_TRUE(Slot(1).GetBtnDown(0x10, kAll)) << "the sample was handled before the disconnect";
    EXPECT_EQ(WPADGetDisconnectCountForTest(3), 1u);
    EXPECT_FALSE(Slot(3).GetBtnDown(0x10, kAll)) << "slot 3 is the pad's";
    EXPECT_EQ(PADGetResetCountForTest(3), 1u) << "no pad: channel 3 is reset";
    m_manager.Update();
    EXPECT_EQ(PADGetResetCountForTest(3), 2u) << "every frame until it answers";
    EXPECT_EQ(WPADGetDisconnectCountForTest(1), 1u) << "a disconnected remote reads nothing";
}

TEST_F(EWiiControllerManagerTest, TheHomePressIsSeenUntilTheNextUpdate)
{
    Remote(0, KPAD_BUTTON_HOME);
    m_manager.Update();
    EXPECT_TRUE(m_manager.WasHomeButtonPressed(true, 0));
    EXPECT_TRUE(m_manager.WasHomeButtonPressed(true, 0)) << "a second query sees the same press";
    EXPECT_TRUE(m_manager.WasHomeButtonPressed(false, -1)) << "any channel";
    EXPECT_FALSE(m_manager.WasHomeButtonPressed(false, 2));
    // The host sample is unchanged, so this update turns the new press into a held button. The
    // queries above do not consume the press; the update ends it.
    m_manager.Update();
    EXPECT_FALSE(m_manager.WasHomeButtonPressed(false, 0)) << "held is not newly pressed";
}

TEST_F(EWiiControllerManagerTest, TheRemoteInformationIsAskedPast400FramesAndTakenAtTheNextPoll)
{
    Remote(0, 0, true);
    WPADSetBatteryForHost(0, 2);
    // Frame 0 has no good read before the information step; frames 1 to
    // 401 count and frame 402 asks; the count starts over, and the poll
    // after it, at frame 804, takes the reply.
    for (int frame = 0; frame < 804; ++frame) m_manager.Update();
    // The loop runs frames 0 to 803. Each wait counts 401 frames, 1 to 401 and then 403 to 803, so
    // the update below is frame 804, the first that can store the battery level 2. Until then the
    // slot holds 4, its value without a reply.
    EXPECT_EQ(EWiiControllerManager::GetWPADInfo(0).battery, 4u) << "asked, not taken yet";
    m_manager.Update();
    EXPECT_EQ(EWiiControllerManager::GetWPADInfo(0).battery, 2u);
    EXPECT_EQ(EWiiControllerManager::GetWPADInfo(0).attach, 1);
    EXPECT_EQ(EWiiControllerManager::GetWPADInfo(3).battery, 4u) << "the pad's slot has none";
}

TEST_F(EWiiControllerManagerTest, ThePointerReadsOffScreenWhileInvalidOrDisabled)
{
    KPADRemoteState s;
    s.pos = {100.0f, 50.0f};
    s.dpdValid = 1;
    KPADSetStateForHost(0, s);
    m_manager.Update();
    EVec2 at{0.0f, 0.0f};
    Slot(0).GetControllerCursorPosition(&at);
    EXPECT_EQ(at.x, 100.0f);
    m_manager.ToggleDPD(false);
    EXPECT_FALSE(m_manager.IsDPDEnabled());
    // The host still reports a valid (100, 50). With the pointer disabled the update stores -1000
    // on both axes instead, so users of the cursor must read that pair as no position.
    m_manager.Update();
    Slot(0).GetControllerCursorPosition(&at);
    EXPECT_EQ(at.x, -1000.0f);
    EXPECT_EQ(at.y, -1000.0f);
}

}  // namespace
