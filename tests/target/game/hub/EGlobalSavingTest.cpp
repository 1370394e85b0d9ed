// The hub's hooks around saving, the screen's colour and offsets, and the
// automatic mapping of the player's controller.
#include "common/engine/core/EControllerManager.h"
#include "common/engine/ngc/ENgcGraphics.h"
#include "target/game/camera/CameraDirector.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/app/OptionsRecon.h"
#include "target/game/animation/SAnimator2.h"
#include "target/game/level/EHouse.h"
#include "target/game/level/EIFloor.h"
#include "tests/target/game/ui/targets/LiveDisplay.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>

namespace {

// The console's graphics manager, counting flushes and showing its screen
// offsets, standing in for `_pGfx` while it lives.
class SavingTestGraphics : public ENgcGraphics {
public:
    // The initializer saves the former manager before the body puts this one in its place. Two
    // instances alive at once would have to be destroyed in reverse order for _pGfx to come back
    // right.
    SavingTestGraphics() : m_replaced(_pGfx) { _pGfx = this; }
    ~SavingTestGraphics() override { _pGfx = m_replaced; }
    void Flush() override { ++m_flushes; }
    int32_t XOffset() const { return m_xOffset; }
    int32_t YOffset() const { return m_yOffset; }

    int32_t m_flushes = 0;

private:
    EGraphics* m_replaced;
};

class EGlobalSavingTest : public testing::Test {
protected:
    void SetUp() override { EGlobal::ResetForTest(); }
    void TearDown() override
    {
        // Tests point this at a local house that is gone by now. A failed ASSERT leaves the test
        // before its own clean-up, so the pointer is dropped here, ahead of the reset.
        GetULMGlobals()->_pCurHouse = nullptr;
        EGlobal::ResetForTest();
        GameData::ResetForTest();
    }

    SavingTestGraphics m_gfx;
};

TEST_F(EGlobalSavingTest, ASaveInLiveModeLetsTheWallsAndFloorsGoAndItsEndRebuildsTheHouse)
{
    EHouse house;
    EGlobal* const hub = GetULMGlobals();
    hub->_pCurHouse = &house;
    EIFloor::CreatePool();
    ASSERT_NE(g_eIFloorAllocPool, nullptr);
    // Every step dirties the walls the animators hide people behind.
    const auto dirtied = [] {
        // Reads the flag and then clears it, so each call answers only for the steps since the
        // call before.
        const bool dirty = SAnimator2::ShouldUpdateWallArray();
        SAnimator2::s_bwallArrayDirty = false;
        return dirty;
    };
    // Throws away whatever the set-up left in the flag, so the first checked answer belongs to
    // BeginSaveGame.
    dirtied();

    hub->_curGameState = 2;
    EGlobal::BeginSaveGame();
    EXPECT_EQ(house.CountWallDestroys(), 0) << "not live mode";
    EXPECT_TRUE(dirtied());
    EXPECT_EQ(m_gfx.m_flushes, 1) << "off the application thread only the graphics flush";

    hub->_curGameState = 1;
    EGlobal::BeginSaveGame();
    EXPECT_TRUE(dirtied());
    EXPECT_EQ(house.CountWallDestroys(), 1);
    EXPECT_EQ(g_eIFloorAllocPool, nullptr) << "the floors and their pool let go";

    EGlobal::EndSaveGame();
    EXPECT_EQ(house.CountRecalcs(), 1);
    EXPECT_TRUE(dirtied());

    // The save above destroyed the pool, so a new one is made to show that a save without a house
    // keeps it.
    hub->_pCurHouse = nullptr;
    EIFloor::CreatePool();
    EGlobal::BeginSaveGame();
    EXPECT_TRUE(dirtied());
    EGlobal::EndSaveGame();
    EXPECT_NE(g_eIFloorAllocPool, nullptr) << "no house, nothing let go";
    // Nothing in the houseless save freed this pool, so the test lets it go itself.
    EIFloor::DestroyFloors();
    EXPECT_TRUE(dirtied());
}

// A display mode refuses saving by itself (3 here), while the lock and the letter box refuse only
// together: {0, true, false} and {0, false, true} still allow it, {0, true, true} does not.
TEST_F(EGlobalSavingTest, SavingIsRefusedInADisplayModeOrALetterBoxedLockedShot)
{
    LiveDisplay display;
    CameraDirector director;
    GetULMGlobals()->m_pCameraDirector = &director;
    const struct {
        int32_t hudMode;
        bool locked;
        bool letterBox;
        bool enabled;
    } cases[] = {
        {0, false, false, true}, {3, false, false, false}, {0, true, false, true},
        {0, false, true, true},  {0, true, true, false},
    };
    for (const auto& c : cases) {
        display.Hud().RequestHUD(int16_t(c.hudMode), 1, 0);
        // Clears the lock an earlier row may have set, so it has to come before this row's own
        // lock. The letter box needs no such step, as it is set either way in each row.
        director.Reset();
        if (c.locked) director.SetLockState();
        director.LetterBox(c.letterBox);
        EXPECT_EQ(EGlobal::IsSaveGameEnabled(), c.enabled) << c.hudMode << c.locked << c.letterBox;
    }
    GetULMGlobals()->m_pCameraDirector = nullptr;
}

TEST_F(EGlobalSavingTest, TheBackgroundColourKeepsItsAlphaAndClearRequest)
{
    // Seeds an alpha of 7 and no clear request through the base class version. The hub's call
    // passes only three channels, so both values must still be there afterwards.
    m_gfx.EGraphics::SetBackgroundColor(EVec3(0.0f), 7, false);
    EGlobal::SetBackgroundColor(0.25f, 0.5f, 1.0f);
    EVec3 color;
    int alpha = 0;
    m_gfx.GetBackgroundColor(color, alpha);
    EXPECT_EQ(color.x, 0.25f);
    EXPECT_EQ(color.y, 0.5f);
    EXPECT_EQ(color.z, 1.0f);
    EXPECT_EQ(alpha, 7);
    EXPECT_FALSE(m_gfx.FrameBufferClearRequestFlag());
}

// Each axis is clamped on its own to -25..25, and the clamped value is written back to the options
// as well as given to the graphics. For {-40, 3}, x becomes -25 and y stays 3. The last row feeds
// in both ends of the int8_t range.
TEST_F(EGlobalSavingTest, ScreenOffsetsAreLimitedStoredAndApplied)
{
    OptionsRecon options;
    GetULMGlobals()->m_pOptionsRecon = &options;
    const struct {
        int8_t x, y, wantX, wantY;
    } cases[] = {{-40, 3, -25, 3}, {10, 30, 10, 25}, {-25, 25, -25, 25}, {-128, 127, -25, 25}};
    for (const auto& c : cases) {
        options.m_nScreenAdjustX = c.x;
        options.m_nScreenAdjustY = c.y;
        EGlobal::UseOptionsScreenAdjustXY();
        // The cast makes a failure print a number; an int8_t would be streamed as a character.
        EXPECT_EQ(options.m_nScreenAdjustX, c.wantX) << int(c.x);
        EXPECT_EQ(options.m_nScreenAdjustY, c.wantY) << int(c.y);
        EXPECT_EQ(m_gfx.XOffset(), c.wantX) << int(c.x);
        EXPECT_EQ(m_gfx.YOffset(), c.wantY) << int(c.y);
    }
    GetULMGlobals()->m_pOptionsRecon = nullptr;
}

// Swaps the global controller manager and the pad table for the fixture's own. Both must be put
// back in TearDown, since the pads and the manager die with the fixture.
class AutoMapTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_savedMan = _pCtrlMan;
        _pCtrlMan = &m_ctrlMan;
        for (size_t i = 0; i < m_pads.size(); ++i) {
            m_savedPads[i] = EControllerManager::_ctrlPads[i];
            EControllerManager::_ctrlPads[i] = &m_pads[i];
            // The size passed is 2, so it counts the closing entry of m_map too.
            m_pads[i].SetCommandMap(m_map, int32_t(std::size(m_map)));
        }
        m_ctrlMan.UnmapPlayer();
    }
    void TearDown() override
    {
        for (size_t i = 0; i < m_pads.size(); ++i) EControllerManager::_ctrlPads[i] = m_savedPads[i];
        _pCtrlMan = m_savedMan;
    }
    // One frame in which select is pressed on the given slots.
    void Frame(std::initializer_list<uint32_t> selecting)
    {
        for (size_t i = 0; i < m_pads.size(); ++i) {
            bool pressed = false;
            for (const uint32_t s : selecting) pressed = pressed || s == i;
            m_pads[i].ResetControllerData(true);
            // The released state goes in before the pressed one, so select goes down within this
            // frame even on a pad that held it in the frame before.
            m_pads[i].UpdateButtonData(0);
            m_pads[i].UpdateButtonData(pressed ? 0x1 : 0);
            m_pads[i].Update();
        }
    }

    EBtnToCmdAssoc m_map[2] = {{ECTRL_CMD_SELECT, 0x1}, {0x7FFFFFFF, 0}};
    std::array<EController, EControllerManager::kNumSlots> m_pads;
    std::array<EController*, EControllerManager::kNumSlots> m_savedPads{};
    EControllerManager m_ctrlMan;
    EControllerManager* m_savedMan = nullptr;
};

TEST_F(AutoMapTest, TheFirstSlotPressingSelectTakesThePlayer)
{
    Frame({});
    EXPECT_EQ(EGlobal::TryAutoMapPlayer(), -1);
    EXPECT_FALSE(m_ctrlMan.GetPlayerMapped());

    // The order in the list has no effect, because Frame goes through the pads by index. Slot 1
    // wins as the lowest one pressing.
    Frame({2, 1});
    EXPECT_EQ(EGlobal::TryAutoMapPlayer(), 1);
    EXPECT_EQ(m_ctrlMan.GetPlayerControllerIndex(), 1u) << "slots 1 and 2 in one frame: slot 1";

    m_ctrlMan.UnmapPlayer();
    Frame({3});
    EXPECT_EQ(EGlobal::TryAutoMapPlayer(), 3);
    EXPECT_EQ(m_ctrlMan.GetPlayerControllerIndex(), 3u);
    // Once a player is mapped the result is no slot number: slot 3 holds the player and slot 2
    // presses, yet 1 comes back and the mapping stays.
    Frame({2});
    EXPECT_EQ(EGlobal::TryAutoMapPlayer(), 1) << "mapped already";
    EXPECT_EQ(m_ctrlMan.GetPlayerControllerIndex(), 3u);
}

}  // namespace
