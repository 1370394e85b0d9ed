// The background routines: the completion flag around each job, with the
// test as the application thread and the engine's background thread behind
// it on the stepped clock.
#include "common/engine/resource/Background.h"
#include "platform/dvd/DVDHost.h"
#include "platform/os/OSTestSupport.h"
#include "platform/os/OSTime.h"
#include "target/game/hub/BG.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/app/VoksApp.h"
#include "target/game/ui/targets/CAFTarget.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/NghResFile.h"
#include "target/game/simulator/core/cSoundPlayer.h"
#include "target/game/simulator/objectdata/Globs.h"
#include "target/game/ui/targets/DOVTargetMorvo.h"
#include "tests/platform/dvd/DiscFolder.h"
#include "tests/target/game/HubWorld.h"

#include <gtest/gtest.h>

namespace {

// Routines write hub and game data that outlives a test, so the fixture starts the engine anew for
// each test and TearDown puts that data back.
class BGTest : public HubWorld {
protected:
    void SetUp() override
    {
        HubWorld::SetUp();
        // The reset precedes Init so that nothing from an earlier test carries over. If Init
        // fails, the test body is skipped.
        BackgroundImpl::ResetForTest();
        ASSERT_TRUE(_pBackground->Init());
    }
    void TearDown() override
    {
        // TearDown runs even after a failed SetUp, hence the null check. The engine is shut down
        // first because the check below expects no console thread to be left.
        if (_pBackground) _pBackground->Shutdown();
        EXPECT_TRUE(m_world.Close()) << "a console thread outlived the test";
        BackgroundImpl::ResetForTest();
        // The creation targets are plain owning pointers in the game data, so they are deleted and
        // nulled here or the next test would find them.
        GameData* const gd = GetGameData();
        delete gd->m_pCharacterTarget;
        gd->m_pCharacterTarget = nullptr;
        delete gd->m_pCAFTarget;
        gd->m_pCAFTarget = nullptr;
        EVoksApp::ResetStartForTest();
        HubWorld::TearDown();
        NghResFile::ResetStaticsForTest();
        DVDResetForTest();
    }

    // Polls as a flow state does, once a frame; false when the routine
    // has not ended within a hundred polls.
    static bool AwaitRoutine()
    {
        // One poll moves the clock 16 ms, as the first test measures, so a hundred give a routine
        // about 1.6 seconds of clock time. The limit turns a routine that never ends into a failed
        // assertion instead of a hang.
        for (int i = 0; i < 100; ++i)
            if (BGCall_IsComplete()) return true;
        return false;
    }

    OSTestWorld m_world{24};
};

// With no routine started the flag already reads complete, so a caller may poll at any time, at
// the cost of one sleep.
TEST_F(BGTest, BeforeAnyRoutineTheFlagIsSetAfterItsSleep)
{
    const OSTime before = OSGetTime();
    EXPECT_TRUE(BGCall_IsComplete());
    EXPECT_EQ(OSGetTime() - before, OSMillisecondsToTicks(16));

    // The sounds' call runs where it is made and leaves the flag alone.
    GetULMGlobals()->Cheats.m_audioEnableSound = true;
    Globs::Startup();
    ASSERT_NE(Globs::pSound, nullptr);
    // Paused first, so that the check below shows the call itself resumed the sounds.
    Globs::pSound->PauseSounds();
    BGCall_SetGameModeAndResumeSounds();
    EXPECT_EQ(Globs::pSound->GetGameMode(), snd::kLive);
    EXPECT_FALSE(Globs::pSound->IsPaused());
    EXPECT_TRUE(BGCall_IsComplete());
    Globs::Shutdown();
    GetULMGlobals()->Cheats.m_audioEnableSound = false;
}

TEST_F(BGTest, SettingTheHouseGivesAnUnsetTransitionTheDefault)
{
    struct Case {
        Globs::TransitionType before, after;
    };
    for (const Case c : {Case{Globs::kTTUninitialized, Globs::kTTViaPortal}, Case{Globs::kTTNewGame, Globs::kTTNewGame},
                         Case{Globs::kTTViaMap, Globs::kTTViaMap}, Case{Globs::kTTAutoTest, Globs::kTTAutoTest},
                         Case{Globs::TransitionType(7), Globs::kTTViaPortal}}) {
        Hub().m_TransitionType = c.before;
        Hub().m_StoryModeMoveIntoHouseNum = 4;
        BGCall_SetCurHouse();
        // The hub is read only after the flag is seen, since the routine fills it on the other
        // thread.
        ASSERT_TRUE(AwaitRoutine()) << c.before;
        EXPECT_EQ(Hub().m_TransitionType, c.after) << c.before;
        ASSERT_NE(Hub()._pCurHouse, nullptr);
        EXPECT_EQ(Hub()._pCurHouse->GetLotNum(), 4);
    }
    // Five cases set five houses, so a count of 1 means the earlier four were deleted.
    EXPECT_EQ(EHouse::CountLive(), 1) << "each new house replaced the last";

    BGCall_CurHouseInit();
    ASSERT_TRUE(AwaitRoutine());
    // A count of 1 after this separate routine shows that setting the house had not initialised it
    // as well.
    EXPECT_EQ(Hub()._pCurHouse->CountInits(), 1);
}

// Modes 0, 1 and 3 make a person's target, 6 a family's, and 2, 4 and 5 neither. The flag must
// still be set when nothing is made, or the waiting flow state would never go on.
TEST_F(BGTest, TheCreationScreenFollowsTheModeAndTheFlagEndsEitherWay)
{
    struct Case {
        int32_t mode;
        bool person, family;
    };
    GameData* const gd = GetGameData();
    Hub().m_playerFamilyNumber = 3;
    for (const Case c : {Case{0, true, false}, Case{1, true, false}, Case{3, true, false}, Case{6, false, true},
                         Case{2, false, false}, Case{4, false, false}, Case{5, false, false}}) {
        // Both targets and the family number are cleared for each case, so what is found
        // afterwards was written by this run.
        delete gd->m_pCharacterTarget;
        gd->m_pCharacterTarget = nullptr;
        delete gd->m_pCAFTarget;
        gd->m_pCAFTarget = nullptr;
        gd->m_iFamilyNum = 0;
        UIDB::UIDBSetInt("DOV_mode", c.mode);
        BGCall_DOVTargetInit(true);
        ASSERT_TRUE(AwaitRoutine()) << c.mode;
        EXPECT_EQ(gd->m_iFamilyNum, 3) << c.mode;
        EXPECT_EQ(gd->m_pCharacterTarget != nullptr, c.person) << c.mode;
        EXPECT_EQ(gd->m_pCAFTarget != nullptr, c.family) << c.mode;
        EXPECT_TRUE(!gd->m_pCharacterTarget || !gd->m_pCharacterTarget->TestFlag(DOVTargetMorvo::kFlagHasUI)) << c.mode;
        EXPECT_TRUE(!gd->m_pCAFTarget || gd->m_pCAFTarget->GetMediator().GetDovMode() == 6) << c.mode;
    }
}

TEST_F(BGTest, ADefaultNeighbourhoodThatIsMissingEndsWithAFailure)
{
    DiscFolder disc;
    DVDResetForTest();
    DVDSetRootForHost(disc.Root().c_str());
    DVDInit();
    EVoksApp::SetNghName("Missing.ngh");
    Globs::Startup();
    SetNghResFile(new NghResFile);
    // Set to true beforehand, so the false read below can only come from this routine.
    BG::SetLastResult(true);

    BGCall_LoadDefaultNeighborhood();
    ASSERT_TRUE(AwaitRoutine());
    EXPECT_FALSE(BG::GetLastResult());
    EXPECT_STREQ(GetGameData()->GetLoadFailure(), "copying the default neighbourhood");
}

}  // namespace
