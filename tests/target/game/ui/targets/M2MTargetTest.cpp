// The memory-card manager in the memory-card screens' world, made as its
// callers make it after setting "MEM_source", its movie's "M2M_loaded" set
// by the test: nothing before the movie, the main menu's load and new game,
// the questions before leaving, the saves from the pause menu and the
// neighbourhood screen with their destinations and "MEM_result", the save
// image dropped before requests 1 and 35, and a source that asks for
// nothing.
#include "target/game/ui/targets/M2MTarget.h"

#include "target/game/ui/targets/CAFTarget.h"
#include "target/game/dov/DovUtils.h"
#include "target/game/simulator/core/Family.h"
#include "target/game/ui/targets/CURTarget.h"
#include "target/game/ui/targets/MMUTarget.h"
#include "tests/target/game/ui/targets/MemCardFlowWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// Named for the file: its program builds its tests as one unit.
namespace m2m_target_test {

using Flow = StateMachineFlow;
using Manager = M2MTarget;

// The two amounts differ so that family 1's funds tell which world is in place: 4321 can only have
// come from the save once the world has been moved on to 99.
constexpr int32_t kSavedFunds = 4321;
constexpr int32_t kLaterFunds = 99;
// The simulator's global that forbids saving.
constexpr int32_t kNoSaveGlobal = 24;

// Each test makes its manager through MakeManager and drives it by setting movie variables and
// running frames. The main menu lives in m_menu while the game data holds a bare pointer to it, so
// whoever resets m_menu must null m_pMMUTarget too.
class M2MTargetTest : public MemCardFlowWorld {
protected:
    void TearDown() override
    {
        // The manager goes before the menu it may consult, and both go before the base class takes
        // the world down. This also runs after a test that stopped at a failed ASSERT, so nothing
        // here counts on the test having tidied up.
        m_manager.reset();
        m_menu.reset();
        GetGameData()->m_pMMUTarget = nullptr;
        // The bar on saving is simulator state, not the manager's, so it is lifted by hand. The
        // simulator may be absent here, since gtest runs TearDown even when SetUp has failed.
        if (cSimulator* const sim = GetSimulator()) sim->SetGlobal(kNoSaveGlobal, 0);
        MemCardFlowWorld::TearDown();
    }

    // The main menu on a choice, highlighted as its movie reports it.
    void ShowMainMenu(MMU_MAIN_SCREEN_CHOICE choice)
    {
        // emplace destroys an earlier menu before it builds the new one, so a test may call this
        // again on each pass. The game data gets the pointer last, once the menu is known to
        // report the wanted choice.
        m_menu.emplace();
        m_menu->SetVariable("MMU_Highlight", std::to_string(choice).c_str());
        ASSERT_EQ(m_menu->GetCurrentMainScreenChoice(), choice);
        GetGameData()->m_pMMUTarget = &*m_menu;
    }
    // The manager's movie reports itself loaded.
    static void LoadMovie() { G2DMovie::Set("M2M_loaded"); }
    static Flow::eGameState Request() { return Flow::GetFlowRequest(); }
    static int32_t MemResult() { return UIDB::UIDBGetInt("MEM_result"); }
    static int32_t Funds()
    {
        const Family* const family = Hood().GetFamily(1);
        // -1 matches neither kSavedFunds nor kLaterFunds, so a missing family fails a comparison
        // instead of crashing the test.
        return family ? family->GetFunds() : -1;
    }
    // A save of family 1 with kSavedFunds on the device, the world then
    // moved on to kLaterFunds.
    void WriteSaveOfFunds()
    {
        // The order matters: 4321 has to be in the family when the save is written, and 99 is set
        // only afterwards, in the world alone.
        Hood().GetFamily(1)->SetFunds(kSavedFunds);
        ASSERT_NO_FATAL_FAILURE(WriteEarlierSave());
        Hood().GetFamily(1)->SetFunds(kLaterFunds);
    }
    // The manager deleted as its owner deletes it, whatever it shows; its
    // dialog then goes away unanswered.
    void DeleteManager()
    {
        // The manager dies first, with its dialog possibly still up. The dialog then gets up to
        // 100 frames to go; the bound turns one that never closes into a failed assertion rather
        // than an endless loop. Call this inside ASSERT_NO_FATAL_FAILURE, as an ASSERT here
        // returns from the helper only.
        m_manager.reset();
        for (int i = 0; i < 100 && Service().GetDialogState() != eG2DState_None; ++i) Frame();
        ASSERT_EQ(Service().GetDialogState(), eG2DState_None);
        ASSERT_EQ(Service().GetWaitingRequest(), nullptr);
    }
    // Presses in order, each on the dialog on show.
    static void Press(const std::vector<const char*>& presses)
    {
        // No frame runs between two presses, so all of them must be meant for the dialog already
        // up. Down then X on a question that opens on row 0 answers with row 1.
        for (const char* press : presses) G2DMovie::Set(press);
    }

    std::optional<MMUTarget> m_menu;
};

// The manager is left alone for 100 frames without its movie, then the movie loads and the first
// dialog must follow. Around that, the pointer's visibility and the depth of the pad's filter
// stack are compared before, during and after the manager's life.
TEST_F(M2MTargetTest, NothingHappensNotEvenAQuestionBeforeTheMovieHasLoaded)
{
    struct Case {
        int32_t source;
        std::u16string first;  // the dialog once the movie has loaded
        bool question;         // it waits for the player
    };
    const Case cases[] = {
        {Manager::kSourceMainMenu, u"ngc_info_checkingdata_body", false},
        {Manager::kSourcePauseSave, u"ngc_info_checkingdata_body", false},
        {Manager::kSourceOptionsQuit, u"ngc_yesno_savebeforequit_body", true},
    };
    ASSERT_NO_FATAL_FAILURE(WriteSaveOfFunds());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        m_frames.clear();
        // The test takes a visibility reference of its own so that the pointer is certainly
        // showing beforehand; without it, the manager hiding the pointer could not be told from a
        // pointer that was hidden already.
        int32_t cursorRef = 0;
        CURTarget::Instance()->AddVisibilityRef(cursorRef, "M2MTargetTest");
        ASSERT_TRUE(CURTarget::Instance()->IsVisible());
        // The depth is taken as a baseline, not assumed to be zero: the manager adds one filter
        // while it lives, and its deletion must bring the stack back to exactly this depth.
        const int32_t filters = m_pad.GetFilterStackTop();
        {
            Manager& manager = MakeManager(c.source);
            EXPECT_FALSE(CURTarget::Instance()->IsVisible()) << "the pointer is hidden from the start";
            EXPECT_EQ(m_pad.GetFilterStackTop(), filters + 1) << "and every button held";
            for (int i = 0; i < 100; ++i) Frame();
            EXPECT_EQ(Shown(m_frames), std::vector<std::u16string>{});
            EXPECT_EQ(manager.GetSaveLoadTarget(), nullptr);
            EXPECT_FALSE(Flow::IsFlowRequestPending());
            // Even the device stays untouched before the movie. The count must therefore stand at
            // zero when a pass begins, which the reset at the end of the loop sees to for the next
            // one.
            EXPECT_EQ(NANDGetCallCountForTest(), 0u);
            LoadMovie();
            EXPECT_TRUE(RunUntilShown(c.first));
            if (c.question) {
                // Its own widget never shows, so its buttons do nothing.
                for (const char* button : {"M2M_DPAD_DOWN", "M2M_X_BUTTON", "M2M_CANCEL_BUTTON", "M2M_SELECT_BUTTON"})
                    G2DMovie::Set(button);
                // The service's dialog listens to the G2D_ buttons, so the manager's M2M_ ones
                // must neither close it nor post a request; five frames give a wrong reaction time
                // to show.
                for (int i = 0; i < 5; ++i) EXPECT_EQ(Frame().body, c.first);
                EXPECT_FALSE(Flow::IsFlowRequestPending());
            }
            ASSERT_NO_FATAL_FAILURE(DeleteManager());
        }
        EXPECT_TRUE(CURTarget::Instance()->IsVisible()) << "the pointer is given back";
        EXPECT_EQ(m_pad.GetFilterStackTop(), filters);
        CURTarget::Instance()->DelVisibilityRef(cursorRef, "M2MTargetTest");
        NANDResetForTest();
    }
}

// A single save serves all passes. Each pass answers the load question, checks the request with
// the world and image it leaves, then puts the image back for the next pass.
TEST_F(M2MTargetTest, FromTheMainMenuALoadPosts34WithTheSavesWorldAndAnyOtherEnd35WithTheImageDropped)
{
    struct Case {
        bool menu;  // a main menu exists, on "continue"
        std::vector<const char*> answer;
        Flow::eGameState request;
    };
    // The question opens on "yes", so X alone loads, while down then X takes "no". The first case
    // has no main menu at all and must load just as "continue" does.
    const Case cases[] = {
        {false, {"G2D_X_BUTTON"}, Flow::GAMESTATE_MEMORY_TARGET_LOAD_ACCEPTED},
        {true, {"G2D_X_BUTTON"}, Flow::GAMESTATE_MEMORY_TARGET_LOAD_ACCEPTED},
        {true, {"G2D_DPAD_DOWN", "G2D_X_BUTTON"}, Flow::GAMESTATE_MEMORY_TARGET_LOAD_CANCELED},
    };
    ASSERT_NO_FATAL_FAILURE(WriteSaveOfFunds());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.menu << " " << c.request);
        // An earlier pass's request would satisfy RunUntilRequest at once, so it is cleared before
        // the new manager is made.
        Flow::ResetForTest();
        if (c.menu) ShowMainMenu(MMU_CONTINUE_EXISTING_NEIGHBORHOOD);
        // 3 is none of the values expected later. The manager has to set it to 0 by the time the
        // question is up, and then a load makes it 1 while a refusal leaves it at 0.
        Hub().m_playerFamilyNumber = 3;
        Manager& manager = MakeManager(Manager::kSourceMainMenu);
        LoadMovie();
        ASSERT_TRUE(RunUntilShown(u"ngc_yesno_loadgame_confirm_memcard_body"));
        EXPECT_EQ(manager.GetMode(), Manager::kModeLoading);
        EXPECT_EQ(manager.GetDevice(), DEVICE_HDD);
        EXPECT_EQ(Hub().m_playerFamilyNumber, 0);
        Press(c.answer);
        ASSERT_TRUE(RunUntilRequest());
        EXPECT_EQ(Request(), c.request);
        const bool loaded = c.request == Flow::GAMESTATE_MEMORY_TARGET_LOAD_ACCEPTED;
        EXPECT_EQ(Hub().m_playerFamilyNumber, loaded ? 1 : 0);
        EXPECT_EQ(ImageHoldsData(), loaded) << "35 drops the save image";
        if (loaded) {
            EXPECT_EQ(Funds(), kSavedFunds);
        }
        // MEM_result stays 0 even when the load succeeds; the request alone tells the two ends
        // apart.
        EXPECT_EQ(MemResult(), 0);
        EXPECT_EQ(manager.GetSaveLoadTarget(), nullptr);
        // Without a screen manager its screen counts as gone at once.
        EXPECT_EQ(manager.GetWidgetState(), Manager::WIDGETSTATE_UNLOADED);
        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_EQ(Request(), c.request) << "posted once";
        m_manager.reset();
        m_menu.reset();
        GetGameData()->m_pMMUTarget = nullptr;
        // A refusal has emptied the image, so it is filled again in two steps, device to cache and
        // cache to image. It is done after a load as well, which keeps the start of every pass the
        // same.
        ASSERT_EQ(MemoryCardCache::LoadMemoryCardToCache(kSavePort), EMC_SUCCESS);
        ASSERT_EQ(Image().LoadFromMemoryCardCache(), EMC_SUCCESS);
    }
}

// Each pass sets up the device differently and expects either no dialog or one question. Unlike a
// load, this check never shows the "checking data" dialog, so the list of shown bodies is empty or
// holds the question alone.
TEST_F(M2MTargetTest, ANewGameGoesOnWithASaveOrSpaceAndOtherwiseAsksWhatToDo)
{
    enum Room { kSaved, kSpace, kNoRoom, kNoFiles };
    struct Case {
        Room room;
        std::u16string body;  // "" for no question
        const char* press;
        Flow::eGameState request;
    };
    // Having no room does not bar a new game: "continue", the row X takes, is accepted just as a
    // free device is. Only backing out with cancel gives the cancelled request.
    const Case cases[] = {
        {kSaved, u"", nullptr, Flow::GAMESTATE_MEMORY_TARGET_BOOTCHECK_ACCEPTED},
        {kSpace, u"", nullptr, Flow::GAMESTATE_MEMORY_TARGET_BOOTCHECK_ACCEPTED},
        {kNoRoom, u"ngc_ok_nospace_body", "G2D_X_BUTTON", Flow::GAMESTATE_MEMORY_TARGET_BOOTCHECK_ACCEPTED},
        {kNoRoom, u"ngc_ok_nospace_body", "G2D_CANCEL_BUTTON", Flow::GAMESTATE_MEMORY_TARGET_BOOTCHECK_CANCELED},
        {kNoFiles, u"wii_nospace", "G2D_CANCEL_BUTTON", Flow::GAMESTATE_MEMORY_TARGET_BOOTCHECK_CANCELED},
    };
    ShowMainMenu(MMU_CREATE_NEW_NEIGHBORHOOD);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.room << " " << (c.press ? c.press : "-"));
        m_frames.clear();
        Flow::ResetForTest();
        RemoveSave();
        if (c.room == kSaved) {
            // The device is filled only after the save is on it. An existing save must be enough
            // to go on without a question, even with no space left.
            ASSERT_NO_FATAL_FAILURE(WriteEarlierSave());
            NANDSetNoSpaceForTest(true);
        }
        if (c.room == kNoRoom) NANDSetNoSpaceForTest(true);
        // Here the blocks stay at their default and the number of files is limited to 1, so it is
        // files that run out rather than space, and the question has a different body.
        if (c.room == kNoFiles) NANDSetCapacityForHost(kNANDDefaultBlocks, 1);
        MakeManager(Manager::kSourceMainMenu);
        LoadMovie();
        if (!c.body.empty()) {
            ASSERT_TRUE(RunUntilShown(c.body));
            EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"ngc_continue", u"ngc_manage_memcard"}));
            EXPECT_FALSE(Flow::IsFlowRequestPending());
            G2DMovie::Set(c.press);
        }
        ASSERT_TRUE(RunUntilRequest());
        EXPECT_EQ(Request(), c.request);
        EXPECT_EQ(Shown(m_frames), c.body.empty() ? std::vector<std::u16string>{} : std::vector{c.body});
        // This holds for the kSaved pass too, so the set-up's own write must no longer be in the
        // count by this point.
        EXPECT_EQ(NANDGetWriteCountForTest(), 0u) << "a new game's check writes nothing";
    }
}

TEST_F(M2MTargetTest, TheMainMenuOnItsCreditsLeavesTheManagerWaiting)
{
    ShowMainMenu(MMU_CREDIT_CHOICE);
    const Manager& manager = MakeManager(Manager::kSourceMainMenu);
    LoadMovie();
    // The credits choice calls for neither a load nor a new game, so the manager posts nothing and
    // simply stays. Compare the last test, where a source without work does end in a request.
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_EQ(Shown(m_frames), std::vector<std::u16string>{});
    EXPECT_EQ(manager.GetSaveLoadTarget(), nullptr);
    EXPECT_FALSE(Flow::IsFlowRequestPending());
}

TEST_F(M2MTargetTest, QuittingFromTheOptionsAsksToSaveFirstOrWhenSavingIsBarredToLeaveUnsaved)
{
    struct Case {
        bool barred;  // the simulator forbids saving
        std::u16string body;
        std::vector<const char*> presses;
        Flow::eGameState request;
        int32_t memResult;
        bool writes;
    };
    // When saving is allowed there are three rows and the first is selected: X saves, down reaches
    // "no", and up wraps from row 0 to row 2, which goes back to the pause menu. When it is barred
    // there are two rows and the second is selected, so X alone stays in the game and up then X
    // leaves. Leaving that way gives MEM_result 0, although the request is the main menu's.
    const Case cases[] = {
        {false, u"ngc_yesno_savebeforequit_body", {"G2D_X_BUTTON"}, Flow::GAMESTATE_MAINMENU, 1, true},
        // "no" quits as a save would, unsaved.
        {false, u"ngc_yesno_savebeforequit_body", {"G2D_DPAD_DOWN", "G2D_X_BUTTON"}, Flow::GAMESTATE_MAINMENU, 1,
         false},
        {false, u"ngc_yesno_savebeforequit_body", {"G2D_DPAD_UP", "G2D_X_BUTTON"},
         Flow::GAMESTATE_PAUSE_MENU_GAME_SUBMENU, 0, false},
        {false, u"ngc_yesno_savebeforequit_body", {"G2D_CANCEL_BUTTON"}, Flow::GAMESTATE_PAUSE_MENU_GAME_SUBMENU, 0,
         false},
        {true, u"ngc_yesno_nosavebeforequit_body", {"G2D_DPAD_UP", "G2D_X_BUTTON"}, Flow::GAMESTATE_MAINMENU, 0, false},
        {true, u"ngc_yesno_nosavebeforequit_body", {"G2D_X_BUTTON"}, Flow::GAMESTATE_PAUSE_MENU_GAME_SUBMENU, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.barred << " " << c.presses.size() << " " << c.request);
        Flow::ResetForTest();
        RemoveSave();
        Sim().SetGlobal(kNoSaveGlobal, c.barred ? 1 : 0);
        // The image has to hold data now, or finding it empty after request 1 would prove nothing.
        ASSERT_TRUE(ImageHoldsData());
        // 7 is neither a success nor a failure, so the 0 read after the manager is made can only
        // be its own doing.
        UIDB::UIDBSetInt("MEM_result", 7);
        Manager& manager = MakeManager(Manager::kSourceOptionsQuit);
        EXPECT_EQ(MemResult(), 0) << "every caller starts from a failure";
        LoadMovie();
        ASSERT_TRUE(RunUntilShown(c.body));
        EXPECT_EQ(Rows().size(), c.barred ? 2u : 3u);
        EXPECT_EQ(Service().GetSelection(), c.barred ? 1 : 0);
        Press(c.presses);
        ASSERT_TRUE(RunUntilRequest());
        EXPECT_EQ(Request(), c.request);
        EXPECT_EQ(MemResult(), c.memResult);
        EXPECT_EQ(NANDGetWriteCountForTest() > 0, c.writes);
        const int32_t asked = c.barred ? Manager::kModeAskLeave : Manager::kModeAskSave;
        // The entry mode moves on to saving only when "yes" was taken; after any other answer it
        // still names the question that was asked.
        EXPECT_EQ(manager.GetEntryMode(), c.writes ? Manager::kModeSaving : asked);
        EXPECT_EQ(ImageHoldsData(), c.request != Flow::GAMESTATE_MAINMENU) << "1 drops the save image";
        m_manager.reset();
        // Most passes leave no save on the device, so the image is refilled from the default
        // neighbourhood by way of the cache, not from a save.
        if (!ImageHoldsData()) {
            ASSERT_EQ(Image().CopyDefaultNghToCache(kDefaultName), EMC_SUCCESS);
            ASSERT_EQ(Image().LoadFromMemoryCardCache(), EMC_SUCCESS);
        }
    }
}

// These sources ask nothing first: the mode is already saving before the movie loads. A failure is
// made by filling the device and backing out of the question that follows.
TEST_F(M2MTargetTest, ASaveAtOnceGoesWhereItsSourceSaysOnSuccessAndOnFailure)
{
    struct Case {
        int32_t source;
        bool fails;  // no room on the device, and the question backed out of
        Flow::eGameState request;
        bool keepsNeighbourhood;
    };
    // A quitting save that fails does not quit: it returns to the menu it came from. Of these
    // cases only the failed neighbourhood save asks for the current neighbourhood to stay loaded.
    const Case cases[] = {
        {Manager::kSourcePauseSave, false, Flow::GAMESTATE_PAUSE_MENU, false},
        {Manager::kSourcePauseSave, true, Flow::GAMESTATE_PAUSE_MENU_GAME_SUBMENU, false},
        {Manager::kSourcePauseSaveQuit, false, Flow::GAMESTATE_MAINMENU, false},
        {Manager::kSourcePauseSaveQuit, true, Flow::GAMESTATE_PAUSE_MENU_GAME_SUBMENU, false},
        {Manager::kSourceNeighborhoodSavePlay, false, Flow::GAMESTATE_PREGAME, false},
        {Manager::kSourceNeighborhoodSaveQuit, true, Flow::GAMESTATE_PREGAME_SAVEMENU, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source << " " << c.fails);
        m_frames.clear();
        Flow::ResetForTest();
        RemoveSave();
        // The flag is cleared on each pass so that a true found at the end was set by this pass's
        // manager.
        Hub().m_bKeepCurrentNGHLoaded = false;
        if (c.fails) NANDSetNoSpaceForTest(true);
        const Manager& manager = MakeManager(c.source);
        EXPECT_EQ(manager.GetMode(), Manager::kModeSaving);
        LoadMovie();
        if (c.fails) {
            ASSERT_TRUE(RunUntilShown(u"ngc_ok_nospace_body"));
            EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"ngc_continue", u"ngc_manage_memcard"}))
                << "the manager's saves offer to manage the device";
            G2DMovie::Set("G2D_CANCEL_BUTTON");
        }
        ASSERT_TRUE(RunUntilRequest());
        EXPECT_EQ(Request(), c.request);
        EXPECT_EQ(MemResult(), c.fails ? 0 : 1);
        // The save was removed at the start of the pass, so its presence shows that this pass
        // wrote it.
        EXPECT_EQ(m_nand.Exists(NghResFile::s_saveFileName), !c.fails);
        EXPECT_EQ(Hub().m_bKeepCurrentNGHLoaded, c.keepsNeighbourhood);
        if (!c.fails) {
            EXPECT_EQ(Shown(m_frames),
                      (std::vector<std::u16string>{u"ngc_info_checkingdata_body", u"ngc_info_savingdata_body"}));
        }
        m_manager.reset();
        // Only the pass that ends in the main menu's request is expected to need this, as that
        // request drops the image; the check leaves an image still in use alone.
        if (!ImageHoldsData()) {
            ASSERT_EQ(Image().CopyDefaultNghToCache(kDefaultName), EMC_SUCCESS);
            ASSERT_EQ(Image().LoadFromMemoryCardCache(), EMC_SUCCESS);
        }
    }
}

TEST_F(M2MTargetTest, SavingFromCharacterCreationLeavesForTheLotOrTheArchetypesAnimation)
{
    struct Case {
        bool archetype;
        std::vector<const char*> presses;
        Flow::eGameState request;
        int32_t memResult;
    };
    // The first two cases both press "yes" and differ only in DOV_mode, which decides between the
    // lot and the animation. "No" still counts as a success and goes on to the animation, whereas
    // cancel gives 0 and returns to the lot even for an archetype.
    const Case cases[] = {
        {false, {"G2D_X_BUTTON"}, Flow::GAMESTATE_HUD, 1},
        {true, {"G2D_X_BUTTON"}, Flow::GAMESTATE_CAF_ANIMATION, 1},
        {true, {"G2D_DPAD_DOWN", "G2D_X_BUTTON"}, Flow::GAMESTATE_CAF_ANIMATION, 1},
        {true, {"G2D_CANCEL_BUTTON"}, Flow::GAMESTATE_HUD, 0},
    };
    // The family editor is up; "DOV_mode" 7 creates from an archetype, 1
    // edits a neighbour.
    CAFTarget family(true);
    GetGameData()->m_pCAFTarget = &family;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.archetype << " " << c.presses.size() << " " << c.request);
        Flow::ResetForTest();
        RemoveSave();
        ASSERT_TRUE(UIDB::UIDBSetInt("DOV_mode", c.archetype ? 7 : 1));
        ASSERT_EQ(DovUtils::UseArchetype(), c.archetype);
        const Manager& manager = MakeManager(Manager::kSourceCreateAVok);
        EXPECT_TRUE(manager.m_bInCreateAVok);
        LoadMovie();
        ASSERT_TRUE(RunUntilShown(u"ngc_yesno_savebeforedovexit_body"));
        Press(c.presses);
        ASSERT_TRUE(RunUntilRequest());
        EXPECT_EQ(Request(), c.request);
        EXPECT_EQ(MemResult(), c.memResult);
    }
    // family is a local object, so the game data must let go of it before the test returns.
    GetGameData()->m_pCAFTarget = nullptr;
}

// The manager holds every button until it posts the request that deletes
// it: a source it has no work for ends as a failure would.
TEST_F(M2MTargetTest, ASourceThatAsksForNothingEndsAsAFailureInsteadOfHoldingTheGame)
{
    for (const bool menu : {true, false}) {
        SCOPED_TRACE(menu);
        Flow::ResetForTest();
        if (menu) ShowMainMenu(MMU_CONTINUE_EXISTING_NEIGHBORHOOD);
        for (const int32_t source : {-1, 5}) {
            SCOPED_TRACE(source);
            Flow::ResetForTest();
            m_frames.clear();
            // Starting from 1, a success, makes the 0 expected below the manager's own answer and
            // not a leftover.
            UIDB::UIDBSetInt("MEM_result", 1);
            MakeManager(source);
            for (int i = 0; i < 10; ++i) Frame();
            EXPECT_FALSE(Flow::IsFlowRequestPending()) << "not before the movie";
            LoadMovie();
            ASSERT_TRUE(RunUntilRequest());
            // Where a failure leads depends on the main menu being there: with it the load counts
            // as cancelled, without it the game returns to the pause menu's submenu.
            EXPECT_EQ(Request(), menu ? Flow::GAMESTATE_MEMORY_TARGET_LOAD_CANCELED
                                      : Flow::GAMESTATE_PAUSE_MENU_GAME_SUBMENU);
            EXPECT_EQ(MemResult(), 0);
            EXPECT_EQ(Shown(m_frames), std::vector<std::u16string>{});
        }
        m_manager.reset();
        m_menu.reset();
        GetGameData()->m_pMMUTarget = nullptr;
    }
}

}  // namespace m2m_target_test
