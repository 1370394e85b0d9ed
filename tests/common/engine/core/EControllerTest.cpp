// The controller's queries over its published record: button and command
// queries with the filter stack, the exclusive rule, auto-repeat, sticks,
// and the command map's lookup.
#include "common/engine/core/EController.h"
#include "common/engine/wii/VoksCtrlCommands.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kCrossUp = 0x1000;
constexpr uint32_t kButtonA = 0x40;
constexpr uint32_t kButtonB = 0x10;

// Gives each test a fresh controller with a small command map of its own, so no filter, held
// button or repeat count carries over from another test.
class EControllerTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_ctrl.SetStatus(0x7);
        // The count of 4 includes the terminator row.
        m_ctrl.SetCommandMap(m_map, 4);
    }

    // One frame in which bits are held.
    void Frame(uint32_t bits)
    {
        // The order matters: the reset opens a new window, the samples go into it, and Update
        // publishes it to the queries.
        m_ctrl.ResetControllerData(true);
        m_ctrl.UpdateButtonData(bits);
        m_ctrl.Update();
    }

    // The map is a writable member because setting it sorts the caller's rows. Declared before the
    // controller, it is also destroyed after it.
    EBtnToCmdAssoc m_map[4] = {
        {ECTRL_CMD_CANCEL, kButtonB},
        {ECTRL_CMD_NAVIGATE_UP, kCrossUp},
        {ECTRL_CMD_SELECT, kButtonA},
        {kCtrlCmdTerminator, 0},
    };
    EController m_ctrl;
};

TEST_F(EControllerTest, AnEmptyMaskIsDownAndPressedButNeverAny)
{
    Frame(0);
    // Down and pressed ask whether all the bits of the mask are set, which holds for no bits at
    // all. The Any query needs at least one common bit, so an empty mask fails it.
    EXPECT_TRUE(m_ctrl.GetBtnDown(0, EController::kNoFilter));
    EXPECT_TRUE(m_ctrl.GetBtnPressed(0, EController::kNoFilter));
    EXPECT_FALSE(m_ctrl.GetBtnDownAny(0, EController::kNoFilter));
    Frame(kButtonA);
    EXPECT_FALSE(m_ctrl.GetBtnDownAny(0, EController::kNoFilter));
    EXPECT_TRUE(m_ctrl.GetBtnDownAny(kButtonA | kButtonB, EController::kNoFilter));
    // Only 0x40 of the wanted 0x50 is held: enough for Any, but not for all.
    EXPECT_FALSE(m_ctrl.GetBtnDown(kButtonA | kButtonB, EController::kNoFilter));
}

TEST_F(EControllerTest, CommandNoneAndAControllerWithoutMapAnswerFalse)
{
    Frame(kButtonA);
    EXPECT_TRUE(m_ctrl.GetCmdPressed(ECTRL_CMD_SELECT, EController::kNoFilter));
    EXPECT_FALSE(m_ctrl.GetCmdPressed(ECTRL_CMD_NONE, EController::kNoFilter));
    // A controller without a map still answers for raw buttons, but has no row to turn a command
    // into bits.
    EController bare;
    bare.ResetControllerData(true);
    bare.UpdateButtonData(kButtonA);
    bare.Update();
    EXPECT_TRUE(bare.GetBtnPressed(kButtonA, EController::kNoFilter));
    EXPECT_FALSE(bare.GetCmdPressed(ECTRL_CMD_SELECT, EController::kNoFilter));
    EXPECT_FALSE(bare.GetCmdDown(ECTRL_CMD_SELECT, EController::kNoFilter));
}

TEST_F(EControllerTest, AMapWithoutTerminatorIsNotReadPastItsCount)
{
    // The second row lies past the count: a walk bounded only by the next
    // command would find it and fire.
    EBtnToCmdAssoc rows[2] = {{ECTRL_CMD_SELECT, kButtonA}, {ECTRL_CMD_SELECT, kButtonB}};
    m_ctrl.SetCommandMap(rows, 1);
    Frame(kButtonB);
    EXPECT_FALSE(m_ctrl.GetCmdPressed(ECTRL_CMD_SELECT, EController::kNoFilter));
    EXPECT_EQ(m_ctrl.GetCmdButtonMask(ECTRL_CMD_SELECT), kButtonA);
}

TEST_F(EControllerTest, TheGameMapSortsStablyWithItsTerminatorLast)
{
    // A copy is sorted, so the game's own table keeps its order.
    std::vector<EBtnToCmdAssoc> rows(g_voksCtrlCommands, g_voksCtrlCommands + g_voksCtrlNumCommands);
    m_ctrl.SetCommandMap(rows.data(), g_voksCtrlNumCommands);
    EXPECT_EQ(rows.back().nCommandId, kCtrlCmdTerminator);
    std::vector<uint32_t> rightStick;
    for (const EBtnToCmdAssoc& r : rows)
        if (r.nCommandId == ECTRL_CMD_RIGHT_STICK) rightStick.push_back(r.nBitfield);
    // These four rows share one command, and their bits are not in rising order, so the result
    // shows that the sort kept the order of the table.
    EXPECT_EQ(rightStick, (std::vector<uint32_t>{0x100000, 0x400000, 0x800000, 0x200000}));
    EXPECT_EQ(m_ctrl.GetCmdButtonMask(ECTRL_CMD_NAVIGATE_UP), 0x11000u) << "both rows of one command";

    // Rows with bits 0 never fire, and the reboot row wants both its bits.
    Frame(0xFFFFFFFF);
    // A row with bits 0 would pass an all-bits test like the empty mask above, so command queries
    // have to rule it out themselves.
    EXPECT_FALSE(m_ctrl.GetCmdDown(ECTRL_CMD_CHAT_TOGGLE, EController::kNoFilter));
    Frame(0x800);
    EXPECT_FALSE(m_ctrl.GetCmdPressed(ECTRL_CMD_REBOOT_GAME, EController::kNoFilter));
    Frame(0x900);
    // Only 0x100 is new here, as 0x800 is held over from the frame before. The command still
    // counts as pressed once both are down.
    EXPECT_TRUE(m_ctrl.GetCmdPressed(ECTRL_CMD_REBOOT_GAME, EController::kNoFilter));
}

TEST_F(EControllerTest, TheThirtyThirdFilterGetsNoIdButTheFrameIsClearedAllTheSame)
{
    // The filters hide nothing, since their masks are 0. They only fill the stack, whose top index
    // is then 31.
    for (int i = 0; i < EController::kMaxFilters; ++i) ASSERT_NE(m_ctrl.AddFilter(0, "f", 5), 0u);
    Frame(kButtonA);
    ASSERT_TRUE(m_ctrl.GetBtnDown(kButtonA, EController::kNoFilter));
    // An id of 0 reports the refusal, so callers must not keep it as a valid filter.
    EXPECT_EQ(m_ctrl.AddFilter(kButtonA, "full", 5), 0u);
    EXPECT_EQ(m_ctrl.GetFilterStackTop(), 31);
    EXPECT_FALSE(m_ctrl.GetBtnDown(kButtonA, EController::kNoFilter)) << "the rest of the frame sees no input";
}

TEST_F(EControllerTest, FiltersStandByPriorityTheNewestHighestAmongEquals)
{
    const uint32_t a = m_ctrl.AddFilter(0x1, "A", 100);
    const uint32_t b = m_ctrl.AddFilter(0x2, "B", 100);
    const uint32_t c = m_ctrl.AddFilter(0x4, "C", 150);
    const uint32_t d = m_ctrl.AddFilter(0x8, "D", 100);
    EXPECT_EQ(a, 2u) << "the first id";
    // The last filter added goes above the two others of priority 100 but stays below the one of
    // 150.
    const uint32_t expected[] = {a, b, d, c};
    ASSERT_EQ(m_ctrl.GetFilterStackTop(), 3);
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(m_ctrl.GetFilterEntry(i).m_filterId, expected[i]) << i;

    EXPECT_EQ(m_ctrl.GetFilterMask(c), 0u) << "the top filter's reader sees everything";
    EXPECT_EQ(m_ctrl.GetFilterMask(0), 0xFu) << "id 0 reads below every filter";
    EXPECT_EQ(m_ctrl.GetFilterMask(0x999), 0xFu) << "so does an id not on the stack";
    // A reader's mask joins the masks of the filters above its own: 0x8 and 0x4 give 0xC.
    EXPECT_EQ(m_ctrl.GetFilterMask(b), 0xCu);
    EXPECT_EQ(m_ctrl.GetFilterMask(EController::kNoFilter), 0u);

    m_ctrl.RemoveFilter(b);
    EXPECT_EQ(m_ctrl.GetFilterStackTop(), 2);
    // The entries above the removed one move down by one, so an index into the stack is not a
    // lasting handle, while an id is.
    EXPECT_EQ(m_ctrl.GetFilterEntry(1).m_filterId, d);
    EXPECT_EQ(m_ctrl.GetFilterEntry(3).m_filterId, 0u) << "the former top slot is emptied";
}

TEST_F(EControllerTest, AFilterHidesItsCommandsFromReadersBelowButNotFromItsOwner)
{
    const uint32_t low = m_ctrl.AddFilter(0, "low", 10);
    const uint32_t high = m_ctrl.AddFilter(0, "high", 20);
    m_ctrl.AddCmdToFilter(high, ECTRL_CMD_SELECT);
    // The filters are added before the frame is fed, because adding one clears the current frame's
    // input.
    Frame(kButtonA | kButtonB);
    EXPECT_TRUE(m_ctrl.GetCmdPressed(ECTRL_CMD_SELECT, high));
    EXPECT_FALSE(m_ctrl.GetCmdPressed(ECTRL_CMD_SELECT, low));
    EXPECT_TRUE(m_ctrl.GetCmdPressed(ECTRL_CMD_CANCEL, low));
    m_ctrl.RemoveCmdFromFilter(high, ECTRL_CMD_SELECT);
    // The same frame now answers differently, so filters are applied when a query is made, not
    // when the input is published.
    EXPECT_TRUE(m_ctrl.GetCmdPressed(ECTRL_CMD_SELECT, low));
}

TEST_F(EControllerTest, AHeldButtonRepeatsAfterTenFramesThenEveryThreeAPressedOnlyButtonOnce)
{
    std::vector<int> crossPad;
    std::vector<int> remoteA;
    for (int frame = 0; frame < 20; ++frame) {
        // The cross button is held for all 20 frames, the other only in the first.
        Frame(kCrossUp | (frame == 0 ? kButtonA : 0));
        if (m_ctrl.GetCmdRepeat(ECTRL_CMD_NAVIGATE_UP, EController::kNoFilter)) crossPad.push_back(frame);
        if (m_ctrl.GetCmdRepeat(ECTRL_CMD_SELECT, EController::kNoFilter)) remoteA.push_back(frame);
    }
    // The press itself counts at frame 0, the first repeat follows at 10, and then one comes every
    // 3 frames.
    EXPECT_EQ(crossPad, (std::vector<int>{0, 10, 13, 16, 19}));
    EXPECT_EQ(remoteA, (std::vector<int>{0}));
}

TEST_F(EControllerTest, OnlyTheFirstExclusiveHitOfAFrameIsTrue)
{
    Frame(kButtonA | kButtonB);
    const uint32_t down = m_ctrl.GetBtnDownMask(EController::kNoFilter);
    EXPECT_FALSE(m_ctrl.GetCmdResult(ECTRL_CMD_NAVIGATE_UP, down, down, true)) << "a miss uses nothing up";
    // This hit uses up the frame's exclusive answer, for button queries as well as for commands.
    EXPECT_TRUE(m_ctrl.GetCmdResult(ECTRL_CMD_SELECT, down, down, true));
    EXPECT_FALSE(m_ctrl.GetCmdResult(ECTRL_CMD_CANCEL, down, down, true));
    EXPECT_FALSE(m_ctrl.GetBtnResult(down, true, kButtonB));
    EXPECT_TRUE(m_ctrl.GetCmdResult(ECTRL_CMD_CANCEL, down, down, false)) << "plain queries still answer";
    Frame(kButtonA | kButtonB);
    // The mask from the earlier frame still fits, as the same buttons are held, so only the
    // exclusive mark has changed.
    EXPECT_TRUE(m_ctrl.GetCmdResult(ECTRL_CMD_CANCEL, down, down, true)) << "the next frame starts over";
}

TEST_F(EControllerTest, HidingOneStickBitZeroesBothAxesOfThatStickOnly)
{
    // The filter's mask holds a single bit of stick 0, yet both axes of that stick must read 0 for
    // readers below it.
    const uint32_t owner = m_ctrl.AddFilter(0x10000, "stick", 1);
    m_ctrl.ResetControllerData(true);
    m_ctrl.UpdateStickData(0, 0, 0.5f);
    m_ctrl.UpdateStickData(0, 1, -0.25f);
    m_ctrl.UpdateStickData(1, 0, 0.75f);
    m_ctrl.Update();
    EXPECT_EQ(m_ctrl.GetStick(0, 0, 0), 0.0f);
    EXPECT_EQ(m_ctrl.GetStick(0, 1, 0), 0.0f);
    EXPECT_EQ(m_ctrl.GetStick(1, 0, 0), 0.75f);
    // The filter's owner reads past its own mask and gets the real value.
    EXPECT_EQ(m_ctrl.GetStick(0, 1, owner), -0.25f);
    m_ctrl.m_bAxesSwapped[0] = 1;
    m_ctrl.m_axisDirection[0][1] = -1;
    // Asking for axis 0 reads axis 1 because of the swap, and that axis's direction applies: -0.25
    // * -1 = 0.25.
    EXPECT_EQ(m_ctrl.GetStick(0, 0, owner), 0.25f) << "swapped, then the swapped axis's direction";
}

TEST_F(EControllerTest, AWindowKeepsTheStickSampleFarthestFromTheLastWindow)
{
    m_ctrl.ResetControllerData(true);
    for (const float v : {0.2f, 0.6f, 0.4f}) m_ctrl.UpdateStickData(0, 0, v);
    m_ctrl.Update();
    // Starting from rest at 0, the sample of 0.6 lies farthest away and is kept, although 0.4 came
    // last.
    EXPECT_EQ(m_ctrl.GetStick(0, 0, EController::kNoFilter), 0.6f);
    // A threshold equal to the value still counts as moved.
    EXPECT_TRUE(m_ctrl.StickMoved(0, 0.6f, EController::kNoFilter));
    m_ctrl.ResetControllerData(true);
    m_ctrl.UpdateStickData(0, 0, -0.1f);
    m_ctrl.Update();
    EXPECT_EQ(m_ctrl.GetLastStick(0, 0, EController::kNoFilter), 0.6f);
    // The value went from 0.6 to -0.1, so the stick crossed its centre between the two windows.
    EXPECT_EQ(m_ctrl.GetAppData().bThroughZero[0][0], 1);
    // Neither the new deflection of 0.1 nor the step of 0.7 from the last window reaches 0.8.
    EXPECT_FALSE(m_ctrl.StickMoved(0, 0.8f, EController::kNoFilter));
}

TEST_F(EControllerTest, PressAndReleaseInOneWindowAreBothSeenAndFlushDropsThem)
{
    m_ctrl.ResetControllerData(true);
    m_ctrl.UpdateButtonData(kButtonA);
    // The button is up again before the window is published, so comparing only the final states
    // would miss the press.
    m_ctrl.UpdateButtonData(0);
    m_ctrl.Update();
    EXPECT_TRUE(m_ctrl.GetBtnPressed(kButtonA, EController::kNoFilter));
    EXPECT_TRUE(m_ctrl.GetCmdReleased(ECTRL_CMD_SELECT, EController::kNoFilter));
    // This bit keeps the order of the two events, which the pressed and released answers alone do
    // not tell.
    EXPECT_TRUE(m_ctrl.GetAppData().bPressedFirst & kButtonA);
    EXPECT_TRUE(m_ctrl.IsInUse());
    m_ctrl.Flush();
    EXPECT_FALSE(m_ctrl.GetBtnPressed(kButtonA, EController::kNoFilter));
    EXPECT_FALSE(m_ctrl.GetCmdReleased(ECTRL_CMD_SELECT, EController::kNoFilter));
}

}  // namespace
