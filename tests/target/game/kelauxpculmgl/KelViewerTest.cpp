// The movie viewer over a written movie in level 0 and a scripted
// controller in slot 0: the runtime's frame time, the navigation events
// and their repeats, the button-filter stack, calls of movie functions,
// and loading, unloading and the wait that gives up.
#include "common/engine/core/EClock.h"
#include "common/engine/core/EControllerManager.h"
#include "target/external/kel/source/Kel/KelPlayer.h"
#include "target/game/hub/EGlobal.h"
#include "target/game/hub/GameData.h"
#include "target/game/ui/targets/CAFTarget.h"
#include "target/game/app/KelViewer.h"
#include "tests/target/game/kelauxpculmgl/KelAuxWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

namespace {

// Time stands still here until a test changes now. The EClock argument is ignored, so each clock
// the engine asks about reads the same value.
class ViewerTestClock : public EClockMan {
public:
    bool Init() override { return true; }
    void Update() override {}
    void Start(EClock*) override {}
    float GetSec(EClock*) override { return now; }
    double GetSecDouble(EClock*) override { return now; }
    float now = 0.0f;
};

// Its first frame says it is ready and defines what the tests call: the
// fifth and sixth arguments given, and the host's "_r" set.
KelWriterMovie ViewerTestMovie()
{
    KelWriterMovie movie;
    movie.version = '6';
    // The ready flag is set after the three definitions, so a caller that has seen viewer_ready
    // can already call fifth, sixth and reenable.
    movie.characters[0].frames = {{KelWriterControl::DoAction(R"( DefineFunction fifth (a, b, c, d, e, f)
    Push s:"e"
    GetVariable
    Return
 EndFunction
 DefineFunction sixth (a, b, c, d, e, f)
    Push s:"f"
    GetVariable
    Return
 EndFunction
 DefineFunction reenable ()
    Push s:"extern"
    GetVariable
    Push s:"_r" s:"1"
    SetMember
 EndFunction
 Push s:"extern"
 GetVariable
 Push s:"viewer_ready" s:"1"
 SetMember)")}};
    return movie;
}

// One bit for each button, so that Frame can be given several at once with |. The bits mean
// nothing to the viewer until m_map ties them to commands.
enum ViewerTestButton : uint32_t {
    kBtnUp = 0x1,
    kBtnDown = 0x2,
    kBtnLeft = 0x4,
    kBtnRight = 0x8,
    kBtnSelect = 0x10,
    kBtnRel = 0x20,
};

// Puts its own clock, pad and controller manager into the engine's globals for the length of one
// test, and gives the earlier ones back afterwards.
class KelViewerTest : public KelAuxWorld {
protected:
    void SetUp() override
    {
        KelAuxWorld::SetUp();
        StartFlashes({KelAuxFlashEntry("viewer", KelAuxMovieFiles("viewer", ViewerTestMovie()))});
        m_savedClockMan = _pClockMan;
        _pClockMan = &m_clock;
        m_savedPad = EControllerManager::_ctrlPads[0];
        EControllerManager::_ctrlPads[0] = &m_pad;
        m_savedCtrlMan = _pCtrlMan;
        _pCtrlMan = &m_ctrlMan;
        // The count covers all seven entries of m_map, the last one without a button included.
        m_pad.SetCommandMap(m_map, int32_t(std::size(m_map)));
        m_ctrlMan.MapPlayerToController(0);
        // The repeat state is reset through the class and not through a viewer, so a direction
        // held at the end of one test cannot shorten the first repeat of the next.
        KelViewer::ResetRepeatForTest();
        _gpKelViewer = &m_viewer.emplace();
    }
    void TearDown() override
    {
        // The viewer goes while the test's clock, pad and manager are still installed, so its
        // destructor never meets the restored globals.
        m_viewer.reset();
        EControllerManager::_ctrlPads[0] = m_savedPad;
        _pCtrlMan = m_savedCtrlMan;
        _pClockMan = m_savedClockMan;
        // A test may have lowered this limit, and it is kept outside the fixture, so it would
        // otherwise carry over into later tests.
        KelAuxPCUlmGL_SetWaitOnLimit(10000);
        KelAuxWorld::TearDown();
    }

    // The movie loaded with its wait, the loader's queue run on the way.
    bool LoadMovie(const char* name)
    {
        // The file is requested, the runtime updated once and the loader's queue flushed before
        // the waiting Load, so the wait starts with those queued commands already run.
        KelAuxPCUlmGL_LoadFile(name);
        KelUpdate(1);
        _pResLoader->FlushCommandQueue();
        return Viewer().Load(name, true);
    }

    KelViewer& Viewer() { return *m_viewer; }

    // One frame: the buttons down, the controller read, the input codes it
    // queued (then dropped, so each frame shows its own), the update after
    // the clock moved on by seconds.
    std::vector<int32_t> Frame(uint32_t buttons, float seconds = 0.125f)
    {
        m_pad.ResetControllerData(true);
        // The old button data is cleared first, so buttons holds everything that is down in this
        // frame; a button missing from it counts as released.
        m_pad.UpdateButtonData(buttons);
        m_pad.Update();
        Viewer().NewReadController(0, false, 0, true);
        std::vector<int32_t> codes;
        // The pool pointer is checked on each turn because a frame can also be run before a movie
        // is loaded; the result is then an empty list.
        for (int32_t i = 0; gpPool && i < gpPool->nQueuedInputs; ++i) codes.push_back(KelInputCode(gpPool->aQueuedInputs[i]));
        KelFlushInputQueue();
        // The time moves on after the controller was read and before UpdateAll, so the update sees
        // exactly these seconds as passed. The default of 0.125 is an exact binary fraction, and
        // adding it frame after frame gathers no rounding error.
        m_clock.now += seconds;
        Viewer().UpdateAll();
        return codes;
    }

    ViewerTestClock m_clock;
    EController m_pad;
    EControllerManager m_ctrlMan;
    EBtnToCmdAssoc m_map[7] = {{ECTRL_CMD_NAVIGATE_UP, kBtnUp},       {ECTRL_CMD_NAVIGATE_DOWN, kBtnDown},
                               {ECTRL_CMD_NAVIGATE_LEFT, kBtnLeft},   {ECTRL_CMD_NAVIGATE_RIGHT, kBtnRight},
                               {ECTRL_CMD_SELECT, kBtnSelect},        {ECTRL_CMD_OPEN_XAM_REL, kBtnRel},
                               {0x7FFFFFFF, 0}};
    // Optional, so that SetUp can build the viewer after the globals are in place and TearDown can
    // destroy it before they change back.
    std::optional<KelViewer> m_viewer;

private:
    EClockMan* m_savedClockMan = nullptr;
    EController* m_savedPad = nullptr;
    EControllerManager* m_savedCtrlMan = nullptr;
};

TEST_F(KelViewerTest, TheRuntimeIsFedTheFrameTimeUpToSixtySixMilliseconds)
{
    ASSERT_TRUE(LoadMovie("viewer"));
    // A reference to the live counter; each case takes its own copy in before and compares the
    // difference.
    uint32_t& count = GetULMGlobals()->m_kelUpdateCount;
    const struct {
        float seconds;
        uint32_t fed;
    } cases[] = {{0.020f, 20}, {0.070f, 66}, {-0.030f, 0}, {0.066f, 66}};
    // A frame of no length first, so that time left over from loading is not charged to the first
    // case.
    Frame(0, 0.0f);
    // The cases share one clock, which reads 0.020, 0.090, 0.060 and 0.126 s. The last one shows
    // that the viewer also takes over a time that went backwards: measured from 0.090 it would be
    // fed 36 and not 66.
    for (const auto& c : cases) {
        const uint32_t before = count;
        Frame(0, c.seconds);
        EXPECT_EQ(count - before, c.fed) << c.seconds;
    }
}

TEST_F(KelViewerTest, NavigationSendsPressesDiagonalsAndTheQueuedInputs)
{
    ASSERT_TRUE(LoadMovie("viewer"));
    Frame(0);
    // The empty frames between the presses release the buttons, so each case is a new press and
    // not a repeat. Of two opposite directions one wins: up over down, and right over left.
    const struct {
        uint32_t buttons;
        std::vector<int32_t> codes;
    } cases[] = {
        {kBtnUp | kBtnRight, {KelInputType_Up, KelInputType_Right}},
        {0, {}},
        {kBtnDown | kBtnLeft, {KelInputType_Down, KelInputType_Left}},
        {0, {}},
        {kBtnUp | kBtnDown, {KelInputType_Up}},
        {0, {}},
        {kBtnLeft | kBtnRight, {KelInputType_Right}},
        {0, {}},
        {kBtnSelect, {'x'}},
    };
    for (const auto& c : cases) EXPECT_EQ(Frame(c.buttons), c.codes) << c.buttons;

    Frame(0);
    // Frame reads controller 0, so an input queued for controller 1 must not show up in its codes.
    Viewer().AddUpToQue(1);
    EXPECT_EQ(Frame(0), std::vector<int32_t>{}) << "queued for another controller";
    // No button is down here, so the code can only come from the queue, and the frame after it
    // shows that reading took it out.
    Viewer().AddDownToQue(0);
    EXPECT_EQ(Frame(0), std::vector<int32_t>{KelInputType_Down});
    EXPECT_EQ(Frame(0), std::vector<int32_t>{}) << "sent once";
}

// At three steps of 1/30 s a frame, a repeat comes once the steps reach
// the rate: 22, then 19, 16, 13 and 12 for good.
TEST_F(KelViewerTest, AHeldDirectionRepeatsEverFasterAndAHeldPairRepeatsBoth)
{
    ASSERT_TRUE(LoadMovie("viewer"));
    Frame(0);
    ASSERT_EQ(Frame(kBtnRight), std::vector<int32_t>{KelInputType_Right});
    std::vector<int32_t> gaps;
    int32_t since = 0;
    // The six gaps add up to 33 frames, so the limit of 40 is reached only when repeats are late
    // or missing.
    for (int32_t frame = 0; frame < 40 && gaps.size() < 6; ++frame) {
        ++since;
        const std::vector<int32_t> codes = Frame(kBtnRight);
        if (codes.empty()) continue;
        EXPECT_EQ(codes, std::vector<int32_t>{KelInputType_Right});
        gaps.push_back(since);
        since = 0;
    }
    // The press frame's own check counts: the first gap is one frame short.
    EXPECT_EQ(gaps, (std::vector<int32_t>{7, 7, 6, 5, 4, 4}));

    // Letting go brings the slow first rate back, which the count of frames below relies on.
    Frame(0);
    ASSERT_EQ(Frame(kBtnUp | kBtnRight), (std::vector<int32_t>{KelInputType_Up, KelInputType_Right}));
    // Starts at 1 because the press frame counts too: seven frames make 21 steps, and the eighth
    // makes 24 and passes the rate of 22, just as for a single direction.
    int32_t frames = 1;
    std::vector<int32_t> codes;
    while (codes.empty() && frames < 20) {
        codes = Frame(kBtnUp | kBtnRight);
        ++frames;
    }
    EXPECT_EQ(codes, (std::vector<int32_t>{KelInputType_Up, KelInputType_Right}));
    EXPECT_EQ(frames, 8) << "the shared accumulator gives each direction its three steps";
}

TEST_F(KelViewerTest, NothingIsReadWithoutAMovieOrWhileReadingIsOff)
{
    EXPECT_EQ(Frame(kBtnSelect), std::vector<int32_t>{}) << "no movie";
    ASSERT_TRUE(LoadMovie("viewer"));
    // The result is true although this call turns reading off, so it must not be taken for the new
    // setting.
    EXPECT_TRUE(Viewer().AllowControllerReading(false));
    EXPECT_EQ(Frame(0), std::vector<int32_t>{});
    EXPECT_EQ(Frame(kBtnSelect), std::vector<int32_t>{});
    // The movie itself turns reading on again by setting "_r" on its extern object. A null buffer
    // of size 0 is passed since the result is not wanted.
    Viewer().NewCallFunction("reenable", nullptr, 0, nullptr, 0);
    EXPECT_TRUE(Viewer().IsControllerReadingAllowed()) << "\"_r\" reads the controller again";
    // Select was down in the last frame, so it is released once to make the next frame a new
    // press.
    EXPECT_EQ(Frame(0), std::vector<int32_t>{});
    EXPECT_EQ(Frame(kBtnSelect), std::vector<int32_t>{'x'});
}

TEST_F(KelViewerTest, TheRelativeMenuKeyRepeatsAsUOnlyOverTheCharacterScreens)
{
    ASSERT_TRUE(LoadMovie("viewer"));
    Frame(0);
    EXPECT_EQ(Frame(kBtnRel), std::vector<int32_t>{'o'});
    EXPECT_EQ(Frame(kBtnRel), std::vector<int32_t>{}) << "no character screen";
    GameData* const gd = GetGameData();
    CAFTarget familyEditor(true);
    // The button stays down from the first press on, so the 'u' codes come from holding it and
    // from this pointer being set, not from another press.
    gd->m_pCAFTarget = &familyEditor;
    EXPECT_EQ(Frame(kBtnRel), std::vector<int32_t>{'u'});
    EXPECT_EQ(Frame(kBtnRel), std::vector<int32_t>{'u'}) << "every frame it is held";
    // The editor is a local of this test, so the game data must let go of it before it is
    // destroyed.
    gd->m_pCAFTarget = nullptr;
}

TEST_F(KelViewerTest, TheFilterStackKeepsItsOrderWhenOneIsPoppedFromTheMiddle)
{
    KelViewer& v = Viewer();
    EXPECT_EQ(v.GetCurrentKelButtonFilter(), 0u) << "empty";
    const uint32_t a = v.PushKelButtonFilter("a");
    const uint32_t b = v.PushKelButtonFilter("b");
    const uint32_t c = v.PushKelButtonFilter("c");
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    ASSERT_NE(c, 0u);
    EXPECT_EQ(v.GetCurrentKelButtonFilter(), c);
    // Popping b also takes its filter off the controller. The top stays c, and once c is popped
    // the current filter is a, so no gap is left where b was.
    v.PopKelButtonFilter(b);
    EXPECT_EQ(m_pad.GetFilterIndex(b), -1);
    EXPECT_EQ(v.GetCurrentKelButtonFilter(), c);
    v.PopKelButtonFilter(12345);
    EXPECT_EQ(v.GetCurrentKelButtonFilter(), c) << "an unknown id changes nothing";
    v.PopKelButtonFilter(c);
    EXPECT_EQ(v.GetCurrentKelButtonFilter(), a);
    v.PopKelButtonFilter(a);
    EXPECT_EQ(v.GetCurrentKelButtonFilter(), 0u);

    // Every slot gives a real id, and one push more returns 0, the same value that
    // GetCurrentKelButtonFilter gives for an empty stack.
    for (int32_t i = 0; i < KelViewer::kFilterStackSize; ++i) EXPECT_NE(v.PushKelButtonFilter("f"), 0u) << i;
    EXPECT_EQ(v.PushKelButtonFilter("full"), 0u);

    v.SetUseButtonFilters(false);
    // The stack is full at this point, so the all-ones value comes from the switch and not from
    // what was pushed.
    EXPECT_EQ(v.GetCurrentKelButtonFilter(), 0xFFFFFFFFu);
    v.SetUseButtonFilters(true);
    m_ctrlMan.UnmapPlayer();
    EControllerManager::_ctrlPads[0] = nullptr;
    EXPECT_EQ(v.PushKelButtonFilter("no controller"), 0u);
    EControllerManager::_ctrlPads[0] = &m_pad;
}

// Reads pass the top filter: a filter the game put on the controller hides
// its buttons from an empty stack, not from a screen's filter above it, and
// never with filters off.
TEST_F(KelViewerTest, EveryReadPassesTheCurrentFilter)
{
    ASSERT_TRUE(LoadMovie("viewer"));
    // This filter goes straight onto the controller and not through PushKelButtonFilter, so the
    // viewer's own stack is still empty.
    const uint32_t game = m_pad.AddFilter(kBtnSelect, "game", 50);
    ASSERT_NE(game, 0u);
    const uint32_t codeSelect = 'x';
    Frame(0);
    EXPECT_EQ(Frame(kBtnSelect), std::vector<int32_t>{}) << "empty stack";
    const uint32_t screen = Viewer().PushKelButtonFilter("screen");
    ASSERT_NE(screen, 0u);
    Frame(0);
    EXPECT_EQ(Frame(kBtnSelect), std::vector<int32_t>{int32_t(codeSelect)}) << "the screen's filter is above";
    Viewer().PopKelButtonFilter(screen);
    // The game's filter is still on the controller here; with filters off the viewer reads past
    // it.
    Viewer().SetUseButtonFilters(false);
    Frame(0);
    EXPECT_EQ(Frame(kBtnSelect), std::vector<int32_t>{int32_t(codeSelect)}) << "filters off";
    m_pad.RemoveFilter(game);
}

TEST_F(KelViewerTest, MovieFunctionsGetAtMostFiveArguments)
{
    char result[16];
    // A marker text, so that a call that writes nothing can be told from one that writes an empty
    // result.
    std::strcpy(result, "unset");
    Viewer().NewCallFunction("fifth", result, sizeof result, nullptr, 1, "1");
    EXPECT_STREQ(result, "unset") << "no movie loaded";

    ASSERT_TRUE(LoadMovie("viewer"));
    Viewer().NewCallFunction("fifth", result, sizeof result, nullptr, 6, "1", "2", "3", "4", "5", "6");
    EXPECT_STREQ(result, "5");
    Viewer().NewCallFunction("sixth", result, sizeof result, nullptr, 6, "1", "2", "3", "4", "5", "6");
    // Only the absence of "6" is checked; what the movie returns for an argument that was never
    // passed is left open.
    EXPECT_STRNE(result, "6") << "the sixth is not passed";

    const char* const six[] = {"1", "2", "3", "4", "5", "6"};
    std::strcpy(result, "unset");
    // The two calls treat a sixth argument differently: NewCallFunction drops it and still calls,
    // while NewCallFunction2 does not deliver a result at all and leaves the buffer alone.
    Viewer().NewCallFunction2("fifth", result, sizeof result, nullptr, 6, six);
    EXPECT_STREQ(result, "unset");
    Viewer().NewCallFunction2("fifth", result, sizeof result, "_level0", 5, six);
    EXPECT_STREQ(result, "5");
    // Just large enough for one digit and its terminator.
    char small[2];
    Viewer().NewCallFunction2("fifth", small, sizeof small, nullptr, 5, six);
    EXPECT_STREQ(small, "5") << "cut to the buffer";
}

TEST_F(KelViewerTest, LoadAndUnLoadOnlyActOnANameAndALoadedMovie)
{
    // The tick stands in for work done: an UnLoad without a movie must return before anything
    // moves it on.
    const uint32_t tick = gnCurTick;
    Viewer().UnLoad();
    EXPECT_EQ(gnCurTick, tick) << "nothing to unload";
    EXPECT_FALSE(Viewer().Load("", true));
    EXPECT_FALSE(Viewer().IsAnimLoaded());

    ASSERT_TRUE(LoadMovie("viewer"));
    EXPECT_TRUE(Viewer().IsAnimLoaded());
    EXPECT_EQ(Viewer().GetRootMovie(), "viewer");
    EXPECT_FALSE(Viewer().Load("", false));
    EXPECT_FALSE(Viewer().Load(nullptr, false));
    EXPECT_TRUE(Viewer().IsAnimLoaded()) << "an empty name leaves the movie";
    int width = 0;
    KelGetAnimationSize(&width, nullptr);
    EXPECT_EQ(width, 640);

    Viewer().UnLoad();
    EXPECT_FALSE(Viewer().IsAnimLoaded());
    KelGetAnimationSize(&width, nullptr);
    EXPECT_EQ(width, 0) << "level 0 emptied";

    // 63 letters and a terminator. The stored name is cut to kLoadedFileSize - 1 characters, so
    // this test needs a name at least that long.
    char longName[64];
    std::memset(longName, 'n', sizeof longName - 1);
    longName[sizeof longName - 1] = '\0';
    Viewer().Load(longName, false);
    EXPECT_EQ(Viewer().GetRootMovie().size(), size_t(KelViewer::kLoadedFileSize - 1));
}

TEST_F(KelViewerTest, AWaitThatGivesUpLeavesNoMovieLoaded)
{
    ASSERT_TRUE(LoadMovie("viewer"));
    // A short limit makes the wait for a movie that does not exist end soon.
    KelAuxPCUlmGL_SetWaitOnLimit(20);
    EXPECT_FALSE(Viewer().Load("missing", true));
    EXPECT_FALSE(Viewer().IsAnimLoaded());
    EXPECT_TRUE(Traced("missing did not get ready and is not loaded"));
    // Starts at a value other than 0, so the 0 expected below must have been written by the call.
    int width = 1;
    KelGetAnimationSize(&width, nullptr);
    EXPECT_EQ(width, 0) << "the old movie went with the failed load";
    EXPECT_EQ(Frame(kBtnSelect), std::vector<int32_t>{}) << "nothing is read";
}

}  // namespace
